/*
 * Stateless helpers that cut text into lines, trim or pad single lines, find where two lists
 * differ and join lines again. joinLines undoes splitLines, except that every break becomes the
 * given eol. alignedLength makes the same test as align without building the string, so the two
 * conditions must change together.
 */
#include "linetext.h"

namespace LineText {

// The result points into the caller's characters and is valid only as long as they are.
QStringView trimBlanks(QStringView line)
{
    qsizetype a = 0;
    qsizetype b = line.size();
    while (a < b && isBlankChar(line[a]))
        ++a;
    while (b > a && isBlankChar(line[b - 1]))
        --b;
    return line.sliced(a, b - a);
}

bool isBlank(QStringView line)
{
    return trimBlanks(line).isEmpty();
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    const QChar *p = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // The LF of a CR LF pair is skipped here; otherwise "a\r\nb" would give an extra empty
        // line.
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start).toString());
    return lines;
}

QString joinLines(const QStringList &lines, QStringView eol)
{
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + eol.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.append(eol);
        out.append(lines[i]);
    }
    return out;
}

LineChange changeBetween(const QStringList &before, const QStringList &after)
{
    const qsizetype common = qMin(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && before[head] == after[head])
        ++head;
    // Stopping at common - head keeps a line from counting in both head and tail: {x, x} to {x}
    // gives head 1, tail 0, so one line removed at 1.
    qsizetype tail = 0;
    while (tail < common - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    LineChange c;
    c.first = head;
    c.removed = before.size() - head - tail;
    c.inserted = after.mid(head, after.size() - head - tail);
    return c;
}

qint64 alignedLength(qsizetype length, QChar alignment, qint64 width)
{
    if (length >= width || (alignment != u'C' && alignment != u'R'))
        return length;
    return width;
}

QString align(QStringView line, QChar alignment, qint64 width)
{
    const qsizetype len = line.size();
    if (len >= width || (alignment != u'C' && alignment != u'R'))
        return line.toString();
    QString out;
    out.reserve(width);
    // An odd space goes behind: width 10 and length 5 give 2 in front, 3 behind.
    const qint64 front = alignment == u'C' ? (width - len) / 2 : width - len;
    out.append(QString(front, u' '));
    out.append(line);
    if (alignment == u'C')
        out.append(QString(width - len - front, u' '));
    return out;
}

} // namespace LineText
