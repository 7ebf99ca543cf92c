#include "columns.h"

#include "app/core/workcontrol.h"
#include "linetext.h"

namespace Columns {

namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit() would also accept digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// A field between quote characters, as the remove-quotes option strips it.
bool isQuoted(QStringView field)
{
    // The size test keeps a lone quote from serving as both ends; two quotes alone are a quoted
    // empty field.
    return field.size() > 1 && field.front() == u'"' && field.back() == u'"';
}

} // namespace

DelimiterResult ReadDelimiter(const QString &text)
{
    DelimiterResult r;
    QStringView digits = text;
    // A sign is skipped only for the digit test, so "-5" gets the range message and "+44" gives a
    // comma, while "+" alone has no digits left and stands for itself.
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (allDigits(digits)) {
        bool ok = false;
        const int code = text.toInt(&ok);
        // Numbers too large for an int fail the conversion and get the same message as 0 or 256.
        if (!ok || code < 1 || code > 255) {
            r.error = QStringLiteral("ASCII code must be between 1 and 255");
            return r;
        }
        r.ok = true;
        r.delimiter = QString(QChar(char16_t(code)));
        return r;
    }
    if (text.size() > 1) {
        r.error = QStringLiteral("Delimiter can be only a single character");
        return r;
    }
    r.ok = true;
    r.delimiter = text;
    return r;
}

WidthsResult ReadWidths(const QString &text)
{
    WidthsResult r;
    const QStringList pieces = splitFields(text, u",");
    // Set in advance so that the early returns carry it; it is cleared once all the pieces have
    // passed.
    r.error = QStringLiteral("Column widths missing or invalid");
    if (text.isEmpty() || pieces.size() > MaxColumns)
        return r;
    for (const QString &p : pieces) {
        const QStringView digits = LineText::trimBlanks(p);
        bool ok = false;
        const int w = digits.toInt(&ok);
        // The digit test refuses signs and empty pieces, so "5,,3" fails, and the conversion flag
        // catches overflow. A width of 0 is accepted.
        if (!allDigits(digits) || !ok) {
            r.widths.clear();
            return r;
        }
        r.widths.append(w);
    }
    r.ok = true;
    r.error.clear();
    return r;
}

QStringList splitFields(QStringView line, QStringView delimiter)
{
    QStringList fields;
    // An empty delimiter would be found at the same place again and again, and the loop below
    // would not end.
    if (delimiter.isEmpty()) {
        fields.append(line.toString());
        return fields;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = line.indexOf(delimiter, start);
        if (at < 0)
            break;
        fields.append(line.sliced(start, at - start).toString());
        start = at + delimiter.size();
    }
    // "a,,b," gives "a", "" and "b": after the last delimiter start equals the length, so nothing
    // is added. The second test gives an empty line its one empty field.
    if (start < line.size() || fields.isEmpty())
        fields.append(line.sliced(start).toString());
    return fields;
}

bool isNumber(QStringView field, QStringView decimalSeparator)
{
    const QStringView t = LineText::trimBlanks(field);
    if (t.isEmpty())
        return true;
    if (!isDigit(t.front()) && t.front() != u'-')
        return false;
    for (qsizetype i = 1; i < t.size();) {
        if (isDigit(t[i])) {
            // The separator may be longer than one character, so it is stepped over whole. Its
            // count is not checked: "1.2.3" passes, and so does "-" alone, but ".5" fails on its
            // first character.
            ++i;
        } else if (!decimalSeparator.isEmpty() && t.sliced(i).startsWith(decimalSeparator)) {
            i += decimalSeparator.size();
        } else {
            return false;
        }
    }
    return true;
}

QStringList fixedToDelimited(const QStringList &lines, const ToDelimitedOptions &o,
                             WorkControl *job)
{
    QStringList out;
    out.reserve(lines.size());
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (stopAt(job, i, lines.size()))
            return {};
        const QString &line = lines[i];
        QString joined;
        qint64 start = 0;
        for (qsizetype k = 0; k < o.widths.size(); ++k) {
            if (k > 0)
                joined.append(o.delimiter);
            QStringView field;
            if (start < line.size())
                field =
                    QStringView(line).sliced(start, qMin<qint64>(o.widths[k], line.size() - start));
            field = LineText::trimBlanks(field);
            if (o.quotes)
                joined.append(u'"');
            joined.append(field);
            if (o.quotes)
                joined.append(u'"');
            start += o.widths[k];
        }
        size += joined.size() + 1;
        if (tooLarge(job, size))
            return {};
        out.append(joined);
    }
    return out;
}

QStringList delimitedToFixed(const QStringList &lines, const ToFixedOptions &o, WorkControl *job)
{
    QStringList out;
    out.reserve(lines.size());
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (stopAt(job, i, lines.size()))
            return {};
        const QString &line = lines[i];
        if (o.excludeNonDelimited && (o.delimiter.isEmpty() || !line.contains(o.delimiter)))
            continue;
        QString fixed;
        const QStringList fields = splitFields(line, o.delimiter);
        for (qsizetype k = 0; k < fields.size(); ++k) {
            QStringView f = fields[k];
            if (o.removeQuotes && isQuoted(f))
                f = f.sliced(1, f.size() - 2);
            const qint64 width = k < o.widths.size() ? o.widths[k] : 0;
            const qint64 pad = qMax<qint64>(0, width - f.size());
            if (tooLarge(job, size + fixed.size() + f.size() + pad))
                return {};
            const bool left = o.rightJustifyNumbers && isNumber(f, o.decimalSeparator);
            if (left)
                fixed.append(QString(pad, u' '));
            fixed.append(f);
            if (!left)
                fixed.append(QString(pad, u' '));
        }
        size += fixed.size() + 1;
        out.append(fixed);
    }
    return out;
}

QString scanWidths(const QStringList &lines, QStringView delimiter, bool removeQuotes)
{
    QList<int> widths;
    for (const QString &line : lines) {
        if (delimiter.isEmpty() || !line.contains(delimiter))
            continue;
        const QStringList fields = splitFields(line, delimiter);
        for (qsizetype k = 0; k < fields.size() && k < MaxColumns; ++k) {
            const QStringView f = fields[k];
            const int len = int(removeQuotes && isQuoted(f) ? f.size() - 2 : f.size());
            // Positions are visited in order, so a new one is always the next to append. "a,bbb"
            // and "cccc,d" give "4,3"; a line with fewer fields leaves the later widths alone.
            if (k >= widths.size())
                widths.append(len);
            else
                widths[k] = qMax(widths[k], len);
        }
    }
    QStringList parts;
    for (int w : widths)
        parts.append(QString::number(w));
    return parts.join(u',');
}

} // namespace Columns
