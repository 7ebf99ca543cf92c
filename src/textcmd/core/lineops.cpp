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

// Collation keys of lines, compared with one another instead of collating each pair. In the C
// locale QCollator's keys ignore the case setting, so there the key is the text itself, case
// folded when case does not count, compared by code.
class Keys
{
public:
    Keys(const QLocale &locale, bool caseSensitive)
        : m_plain(locale.language() == QLocale::C), m_caseSensitive(caseSensitive),
          m_collator(locale)
    {
        m_collator.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    void reserve(qsizetype n)
    {
        if (m_plain)
            m_texts.reserve(size_t(n));
        else
            m_keys.reserve(size_t(n));
    }
    void add(const QString &text)
    {
        if (!m_plain)
            m_keys.push_back(m_collator.sortKey(text));
        else
            m_texts.push_back(m_caseSensitive ? text : text.toCaseFolded());
    }
    int compare(qsizetype a, qsizetype b) const
    {
        if (!m_plain)
            return m_keys[size_t(a)].compare(m_keys[size_t(b)]);
        return QString::compare(m_texts[size_t(a)], m_texts[size_t(b)], Qt::CaseSensitive);
    }

private:
    bool m_plain;
    bool m_caseSensitive;
    QCollator m_collator;
    std::vector<QCollatorSortKey> m_keys;
    std::vector<QString> m_texts;
};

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
    const qsizetype skip = qMax(0, options.startColumn - 1);
    const qsizetype n = lines.size();
    if (job)
        job->setSpan(0, 700);
    Keys keys(locale, options.caseSensitive);
    keys.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (stopAt(job, i, n))
            return {};
        const QString &l = lines[i];
        keys.add(l.size() > skip ? l.sliced(skip) : QString());
    }
    if (job)
        job->setSpan(700, 950);
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    const bool descending = options.descending;
    std::sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
        const int r = keys.compare(a, b);
        if (r != 0)
            return descending ? r > 0 : r < 0;
        return a < b;
    });
    if (job)
        job->setSpan(950, 1000);
    QStringList out;
    out.reserve(n);
    for (qsizetype i : order)
        out.append(lines[i]);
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
    const qsizetype n = lines.size();
    if (job)
        job->setSpan(0, 700);
    Keys keys(locale, false);
    std::vector<qsizetype> entries; // indexes of the non-blank lines, then their order
    for (qsizetype i = 0; i < n; ++i) {
        if (stopAt(job, i, n))
            return {};
        if (LineText::isBlank(lines[i]))
            continue;
        keys.add(lines[i]);
        entries.push_back(i);
    }
    if (job)
        job->setSpan(700, 950);
    // Key k belongs to entries[k]. Lines that collate equal but differ (in case, say) are
    // ordered by their exact text, so identical lines always end up next to each other.
    std::vector<qsizetype> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = qsizetype(k);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (const int r = keys.compare(a, b))
            return r < 0;
        const QString &ta = lines[entries[size_t(a)]];
        const QString &tb = lines[entries[size_t(b)]];
        if (const int r = QString::compare(ta, tb, Qt::CaseSensitive))
            return r < 0;
        return a < b;
    });
    if (job)
        job->setSpan(950, 1000);
    auto line = [&](size_t k) -> const QString & { return lines[entries[size_t(order[k])]]; };
    QStringList out;
    for (size_t k = 0; k < order.size(); ++k) {
        const bool asBefore = k > 0 && line(k - 1) == line(k);
        const bool asAfter = k + 1 < order.size() && line(k) == line(k + 1);
        if (kind == ListKind::Distinct ? asBefore : !(asBefore || asAfter))
            continue;
        if (withNumbers)
            out.append(QString::number(firstNumber + entries[size_t(order[k])]).rightJustified(8) +
                       QLatin1String("  ") + line(k));
        else
            out.append(line(k));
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
