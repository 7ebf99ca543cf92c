// Feeds bytes to the reader of the error code table. The first byte picks the column and the
// row a search starts from; the rest is the table. Checked: every row has as many cells as
// the heading; the table written back as CSV (every field quoted) reads as the same table;
// a search finds the first row from its start that holds the text, ignoring the case of A
// to Z, and only such a row.
#include "fuzzcheck.h"
#include "tools/core/errorcodes.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString quoted(QString field)
{
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QByteArray written(const ErrorCodes::Table &t, bool crlf)
{
    QString out;
    QList<QStringList> all{t.heading};
    all += t.rows;
    for (const QStringList &r : all) {
        QStringList fields;
        for (const QString &f : r)
            fields << quoted(f);
        out += fields.join(QLatin1Char(',')) + (crlf ? QLatin1String("\r\n") : QLatin1String("\n"));
    }
    return out.toUtf8();
}

QString folded(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray csv(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const ErrorCodes::Table t = ErrorCodes::parseCsv(csv);
    for (const QStringList &r : t.rows)
        check(r.size() == t.heading.size());
    if (!t.heading.isEmpty()) {
        const ErrorCodes::Table again = ErrorCodes::parseCsv(written(t, data[0] & 1));
        check(again.heading == t.heading && again.rows == t.rows);
    }

    if (t.rows.isEmpty())
        return 0;
    const int column = int(data[0] >> 5) % int(t.heading.size() + 1);
    const int from = int(data[0] & 0x1F) % int(t.rows.size() + 1);
    const QString text = t.heading.value(column).left(2);
    const int found = ErrorCodes::findRow(t.rows, column, text, from);
    for (int r = from; r < (found < 0 ? int(t.rows.size()) : found); ++r)
        check(column >= t.heading.size() || !folded(t.rows[r][column]).contains(folded(text)));
    if (found >= 0)
        check(found >= from && folded(t.rows[found][column]).contains(folded(text)));
    (void)ErrorCodes::cellsText(t.rows);
    return 0;
}
