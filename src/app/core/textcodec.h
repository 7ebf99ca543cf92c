#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The lossless decoding between document bytes and QString. Valid UTF-8 becomes its
// characters; each byte that is not part of valid UTF-8 (always 0x80 or above) becomes
// the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which encodeText turns back into that same
// byte. So every byte survives a round trip, where QString::fromUtf8/toUtf8 would replace such
// bytes.
QString decodeText(const char *data, qsizetype size);
inline QString decodeText(const QByteArray &bytes)
{
    return decodeText(bytes.constData(), bytes.size());
}
QByteArray encodeText(QStringView text);

// The line ends a text uses. Reading splits at CR LF, CR or LF.
enum class LineEnd
{
    LF,
    CRLF,
    CR
};
const char *lineEndBytes(LineEnd e);
// The first line end of the text; LF when it has none.
LineEnd detectLineEnd(const QByteArray &bytes);
QStringList splitLines(const QString &text);
