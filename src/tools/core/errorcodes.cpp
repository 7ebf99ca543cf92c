/*
 * Reads CSV text into a heading and rows of equal width, searches one column of such rows, and
 * turns rows back into tab-separated text. Parsing goes in two passes: records splits the
 * characters into fields of varying number, then parseCsv takes the first record as the heading
 * and fits the others to its width.
 */
#include "errorcodes.h"

namespace ErrorCodes {

// Splits the text into records of fields; quoted fields may span lines.
static QList<QStringList> records(const QString &text)
{
    QList<QStringList> out;
    QStringList fields;
    QString field;
    // Tells a blank line, which is dropped, from a record whose only field is empty: a line
    // holding just two quotes sets any and is kept.
    bool quoted = false, any = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                // Only the quoting ends here, not the field: characters up to the next comma or
                // line break are still appended, so "a"b reads as ab.
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one break; a CR alone ends the record too.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                fields << field;
                out << fields;
            }
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last record may lack a line break, or end inside an open quote; what was collected is
    // still kept.
    if (any || !field.isEmpty()) {
        fields << field;
        out << fields;
    }
    return out;
}

Table parseCsv(const QByteArray &csv)
{
    QList<QStringList> all = records(QString::fromUtf8(csv));
    Table t;
    if (all.isEmpty())
        return t;
    t.heading = all.takeFirst();
    const qsizetype width = t.heading.size();
    t.rows.reserve(all.size());
    for (QStringList &r : all) {
        while (r.size() < width)
            r << QString();
        r.resize(width);
        t.rows << r;
    }
    return t;
}

static QChar foldAscii(QChar c)
{
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return QChar(char16_t(c.unicode() - 'a' + 'A'));
    return c;
}

// Tries each starting place in turn. An empty text matches at once, even in an empty cell, and a
// text longer than the cell never enters the loop.
static bool containsFolded(const QString &cell, const QString &text)
{
    const qsizetype n = cell.size(), m = text.size();
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && foldAscii(cell[i + j]) == foldAscii(text[j]))
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

int findRow(const QList<QStringList> &rows, int column, const QString &text, int from)
{
    // A negative start means the first row; one past the end finds nothing.
    for (qsizetype r = qMax(from, 0); r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        if (column >= 0 && column < cells.size() && containsFolded(cells[column], text))
            return int(r);
    }
    return -1;
}

QString notFoundMessage(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"') + QStringLiteral(" not found");
}

QString cellsText(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &r : rows)
        out += r.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return out;
}

} // namespace ErrorCodes
