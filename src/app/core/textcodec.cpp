/*
 * Converts document bytes to QString and back, and finds and splits line ends. A byte that is not
 * valid UTF-8 travels through the QString as a lone surrogate in U+DC80..U+DCFF, and encodeText()
 * recognises that range, so the two functions must agree on it. detectLineEnd() looks at raw
 * bytes, splitLines() at decoded text.
 */
#include "textcodec.h"

#include "common/utf8.h"

#include <QStringList>

#include <string_view>

QString decodeText(const char *data, qsizetype size)
{
    QString out;
    // Enough for the whole result, as no sequence yields more UTF-16 units than it has bytes: four
    // bytes become two units, a stray byte one.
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
        char32_t cp = 0;
        const int len = Utf8::decode(std::string_view(data, size_t(size)), size_t(i), cp);
        if (len == 0) {
            // Only this one byte is taken, and decoding resumes at the next: 41 FF 42 becomes "A",
            // U+DCFF, "B".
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
    // Only a first estimate, since a non-ASCII unit can need up to three bytes; append() grows the
    // array.
    out.reserve(text.size());
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u < 0x80) {
            // Runs of ASCII are written in one go: appending them one by one made saving and
            // replacing a large document slow.
            qsizetype j = i + 1;
            while (j < n && p[j] < 0x80)
                ++j;
            const qsizetype at = out.size();
            out.resize(at + (j - i));
            // Fetched after the resize, which may move the buffer.
            char *dst = out.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *dst++ = char(p[k]);
            // The loop's own ++i then steps to j, the first unit after the run.
            i = j - 1;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00)); // a byte kept from the file
        } else if (QChar::isHighSurrogate(u) && i + 1 < n &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(QStringView(text.data() + i, 2).toUtf8());
            // The low half is consumed with the high one. U+1F480 is D83D DC80, and its second
            // unit would otherwise be written as the raw byte 0x80.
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

// Only the first line end counts: "a\r\nb\n" gives CRLF. A CR as the last byte gives CR.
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

// The result has one more entry than the text has line ends: "a\r\nb\n" gives "a", "b" and "", and
// an empty text gives one empty line.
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
        // CR LF is one line end, so its LF is skipped and starts no empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}
