#include "textcodec.h"

#include <QStringList>

// Length of the valid UTF-8 sequence starting at p (n bytes available), 0 when invalid.
static int validSequence(const unsigned char *p, qsizetype n)
{
    const unsigned char c = p[0];
    int len;
    char32_t min;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    char32_t cp = c & (0xFF >> (len + 1));
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

QString decodeText(const char *data, qsizetype size)
{
    QString out;
    out.reserve(size);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII go straight through.
        if (p[i] < 0x80) {
            qsizetype j = i;
            while (j < size && p[j] < 0x80)
                ++j;
            out.append(QLatin1String(data + i, j - i));
            i = j;
            continue;
        }
        const int len = validSequence(p + i, size - i);
        if (len == 0) {
            out.append(QChar(char16_t(0xDC00 + p[i]))); // U+DC80..U+DCFF
            ++i;
            continue;
        }
        out.append(QString::fromUtf8(data + i, len));
        i += len;
    }
    return out;
}

QByteArray encodeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00)); // a byte kept from the file
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(QStringView(text.data() + i, 2).toUtf8());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out.append("\xEF\xBF\xBD"); // a lone surrogate from elsewhere cannot be UTF-8
        } else {
            out.append(QStringView(text.data() + i, 1).toUtf8());
        }
    }
    return out;
}

const char *lineEndBytes(LineEnd e)
{
    switch (e) {
    case LineEnd::CRLF:
        return "\r\n";
    case LineEnd::CR:
        return "\r";
    case LineEnd::LF:
        break;
    }
    return "\n";
}

LineEnd detectLineEnd(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return LineEnd::LF;
        if (bytes[i] == '\r')
            return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? LineEnd::CRLF : LineEnd::CR;
    }
    return LineEnd::LF;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}
