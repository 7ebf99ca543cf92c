#include "lineops.h"

#include "jobcontrol.h"
#include "linetext.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <vector>

namespace LineOps {

namespace {

// Each line through fn, or an incomplete list when stopped or grown too large.
template <typename Fn> QStringList mapLines(const QStringList &lines, JobControl *job, Fn fn)
{
    QStringList out;
    out.reserve(lines.size());
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (stopAt(job, i, lines.size()))
            return out;
        out.append(fn(lines[i]));
        size += out.last().size() + 1;
        if (tooLarge(job, size))
            return out;
    }
    return out;
}

QCollator collator(const QLocale &locale, bool caseSensitive)
{
    QCollator c(locale);
    c.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return c;
}

// Digits of a number that is not negative.
int digits(qint64 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// The 0-based position of the wanted occurrence of text in line, ignoring case; -1 for none.
qsizetype findOccurrence(const QString &line, const DeleteByOccurrenceOptions &o)
{
    if (o.text.isEmpty())
        return -1;
    if (o.lastOccurrence)
        return line.lastIndexOf(o.text, -1, Qt::CaseInsensitive);
    qsizetype at = -1;
    for (int k = 0; k < o.occurrence; ++k) {
        at = line.indexOf(o.text, at + 1, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
    }
    return at;
}

} // namespace

QStringList sortLines(const QStringList &lines, const SortOptions &options, const QLocale &locale,
                      JobControl *job)
{
    // One collation key per line and a comparison of keys, instead of a collation per pair.
    struct Entry
    {
        QCollatorSortKey key;
        qsizetype index;
    };
    const QCollator c = collator(locale, options.caseSensitive);
    const qsizetype skip = qMax(0, options.startColumn - 1);
    const qsizetype n = lines.size();
    if (job)
        job->setSpan(0, 700);
    std::vector<Entry> entries;
    entries.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        if (stopAt(job, i, n))
            return {};
        const QString &l = lines[i];
        entries.push_back({c.sortKey(l.size() > skip ? l.sliced(skip) : QString()), i});
    }
    if (job)
        job->setSpan(700, 950);
    const bool descending = options.descending;
    std::sort(entries.begin(), entries.end(), [descending](const Entry &a, const Entry &b) {
        const int r = a.key.compare(b.key);
        if (r != 0)
            return descending ? r > 0 : r < 0;
        return a.index < b.index;
    });
    if (job)
        job->setSpan(950, 1000);
    QStringList out;
    out.reserve(n);
    for (const Entry &e : entries)
        out.append(lines[e.index]);
    return out;
}

QStringList removeLeadingSpaces(const QStringList &lines, JobControl *job)
{
    return mapLines(lines, job, [](const QString &l) {
        const QStringView t = LineText::trimBlanks(l);
        return t.size() == l.size() ? l : t.toString();
    });
}

QStringList convertMultipleSpaces(const QStringList &lines, JobControl *job)
{
    return mapLines(lines, job, [](const QString &l) {
        if (!l.contains(QLatin1String("  ")))
            return l;
        QString out;
        out.reserve(l.size());
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!(l[i] == u' ' && i > 0 && l[i - 1] == u' '))
                out.append(l[i]);
        return out;
    });
}

QStringList insertText(const QStringList &lines, const InsertTextOptions &o, JobControl *job)
{
    return mapLines(lines, job, [&o](const QString &l) {
        if (l.isEmpty())
            return l;
        if (o.endOfLine)
            return l + o.text;
        const qsizetype at = qMax(1, o.position) - 1;
        if (l.size() < at)
            return l;
        QString out = l;
        out.insert(at, o.text);
        return out;
    });
}

QStringList deleteByPosition(const QStringList &lines, const DeleteByPositionOptions &o,
                             JobControl *job)
{
    return mapLines(lines, job, [&o](const QString &l) {
        const qint64 at = qMax<qint64>(1, o.start) - 1;
        if (at >= l.size())
            return l;
        const qint64 count = o.toEndOfLine ? l.size() - at : qMin<qint64>(o.count, l.size() - at);
        QString out = l;
        out.remove(at, count);
        return out;
    });
}

QStringList deleteByOccurrence(const QStringList &lines, const DeleteByOccurrenceOptions &o,
                               JobControl *job)
{
    return mapLines(lines, job, [&o](const QString &l) {
        const qsizetype d = findOccurrence(l, o);
        if (d < 0)
            return l;
        const qsizetype n = o.text.size();
        switch (o.part) {
        case DeletePart::BeforeText:
            return l.sliced(d);
        case DeletePart::BeforeAndText:
            return l.sliced(d + n);
        case DeletePart::AfterText:
            return l.first(d + n);
        case DeletePart::TextAndAfter:
            break;
        }
        return l.first(d);
    });
}

QStringList autoNumber(const QStringList &lines, const AutoNumberOptions &o, JobControl *job)
{
    // Start and increment go up to 2,000,000,000 each, so the numbers need 64 bits.
    const qint64 count = lines.size();
    const int width = digits(o.start + o.increment * count);
    const QString suffix = LineText::trimBlanks(o.suffix).toString();
    const QString spaces(qMax(0, o.spaces), u' ');
    const QChar pad = o.right && o.leadingZeros ? u'0' : u' ';
    QStringList out;
    out.reserve(lines.size());
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (stopAt(job, i, lines.size()))
            return {};
        const QString number = QString::number(o.start + o.increment * qint64(i));
        const QString head = o.right ? number.rightJustified(width, pad) + suffix
                                     : (number + suffix).leftJustified(width + suffix.size(), u' ');
        out.append(head + spaces + lines[i]);
        size += out.last().size() + 1;
        if (tooLarge(job, size))
            return {};
    }
    return out;
}

QStringList invertLines(const QStringList &lines)
{
    QStringList out(lines.crbegin(), lines.crend());
    return out;
}

QStringList deleteBlankLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &l : lines)
        if (!l.isEmpty())
            out.append(l);
    return out;
}

QStringList listLines(const QStringList &lines, int firstNumber, ListKind kind, bool withNumbers,
                      const QLocale &locale, JobControl *job)
{
    struct Entry
    {
        QCollatorSortKey key;
        qsizetype index;
    };
    const QCollator c = collator(locale, false);
    const qsizetype n = lines.size();
    if (job)
        job->setSpan(0, 700);
    std::vector<Entry> entries;
    entries.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        if (stopAt(job, i, n))
            return {};
        if (!LineText::isBlank(lines[i]))
            entries.push_back({c.sortKey(lines[i]), i});
    }
    if (job)
        job->setSpan(700, 950);
    // Lines that collate equal but differ (in case, say) are ordered by their exact text, so
    // identical lines always end up next to each other.
    std::sort(entries.begin(), entries.end(), [&lines](const Entry &a, const Entry &b) {
        if (const int r = a.key.compare(b.key))
            return r < 0;
        if (const int r = QString::compare(lines[a.index], lines[b.index], Qt::CaseSensitive))
            return r < 0;
        return a.index < b.index;
    });
    if (job)
        job->setSpan(950, 1000);
    auto same = [&](size_t a, size_t b) {
        return lines[entries[a].index] == lines[entries[b].index];
    };
    QStringList out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool asBefore = i > 0 && same(i - 1, i);
        const bool asAfter = i + 1 < entries.size() && same(i, i + 1);
        if (kind == ListKind::Distinct ? asBefore : !(asBefore || asAfter))
            continue;
        const QString &text = lines[entries[i].index];
        if (withNumbers)
            out.append(QString::number(firstNumber + entries[i].index).rightJustified(8) +
                       QLatin1String("  ") + text);
        else
            out.append(text);
    }
    return out;
}

QString listReport(ListKind kind, const QString &documentName, const QStringList &entries,
                   QStringView eol)
{
    QString out = (kind == ListKind::Distinct ? QStringLiteral("Distinct lines in ")
                                              : QStringLiteral("Duplicate lines in ")) +
                  documentName;
    out.append(eol);
    out.append(eol);
    qsizetype size = out.size();
    for (const QString &e : entries)
        size += e.size() + eol.size();
    out.reserve(size);
    for (const QString &e : entries) {
        out.append(e);
        out.append(eol);
    }
    return out;
}

} // namespace LineOps
