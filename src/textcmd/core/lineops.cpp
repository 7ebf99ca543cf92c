#include "lineops.h"

#include "app/core/workcontrol.h"
#include "linetext.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iterator>
#include <thread>
#include <type_traits>
#include <vector>

namespace LineOps {

namespace {

// Each line through fn, or an incomplete list when stopped or grown too large.
template <typename Fn> QStringList mapLines(const QStringList &lines, WorkControl *job, Fn fn)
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

// QCollatorSortKey has no move constructor: sorting would copy every key it moves, counting
// its references up and down each time.
class MovableKey : public QCollatorSortKey
{
public:
    MovableKey() : QCollatorSortKey(nullptr) {}
    explicit MovableKey(QCollatorSortKey &&key) : QCollatorSortKey(nullptr) { swap(key); }
    MovableKey(MovableKey &&other) noexcept : QCollatorSortKey(nullptr) { swap(other); }
    MovableKey &operator=(MovableKey &&other) noexcept
    {
        swap(other);
        return *this;
    }
};

// Runs fn with the two halves of a collation: a factory of functions that make the key of a
// text (one per thread: a QCollator is not to be shared between threads), and a function
// comparing two keys. A key per line compared with others is much cheaper than collating each
// pair. In the C locale QCollator's keys ignore the case setting, so there the key is the text
// itself, case folded when case does not count, compared by code.
template <typename Fn> auto withCollation(const QLocale &locale, bool caseSensitive, Fn fn)
{
    if (locale.language() == QLocale::C)
        return fn(
            [caseSensitive] {
                return [caseSensitive](const QString &s) {
                    return caseSensitive ? s : s.toCaseFolded();
                };
            },
            [](const QString &a, const QString &b) {
                return QString::compare(a, b, Qt::CaseSensitive);
            });
    return fn(
        [&locale, caseSensitive] {
            QCollator collator(locale);
            collator.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
            return [collator](const QString &s) { return MovableKey(collator.sortKey(s)); };
        },
        [](const MovableKey &a, const MovableKey &b) { return a.compare(b); });
}

// Making the keys is most of the work of a long sort, and each key stands alone: a long list
// has them made on a few threads, no more than the cores the process may run on (its CPU
// affinity, which taskset or a container's CPU set narrows).
constexpr qsizetype KeysPerThread = 1 << 16;
constexpr unsigned MaxKeyThreads = 4;

unsigned keyThreads(qsizetype n)
{
    const unsigned cores = unsigned(qMax(1, QThread::idealThreadCount()));
    return unsigned(qBound<qsizetype>(1, n / KeysPerThread, qMin(cores, MaxKeyThreads)));
}

// How many of a come first among the first k entries of the merge of sorted a and b, under an
// order in which no two entries are equal: the cut that lets the two sides of it be merged
// apart.
template <typename Entry, typename Less>
size_t mergeCut(const std::vector<Entry> &a, const std::vector<Entry> &b, size_t k, Less &less)
{
    size_t lo = k > b.size() ? k - b.size() : 0;
    size_t hi = std::min(k, a.size());
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (less(a[mid], b[k - mid - 1]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The indexes, ordered by the keys of their texts and, between equal keys, by tieLess. The
// keys sit beside their indexes, so the sort compares neighbours in memory.
template <typename KeyMakers, typename CompareKeys, typename TieLess>
std::vector<qsizetype> orderByKeys(const std::vector<qsizetype> &indexes,
                                   const std::function<QString(qsizetype)> &textOf,
                                   KeyMakers keyMakers, CompareKeys compareKeys, bool descending,
                                   TieLess tieLess, WorkControl *job)
{
    using MakeKey = std::invoke_result_t<KeyMakers>;
    using Key = std::invoke_result_t<MakeKey, const QString &>;
    struct Entry
    {
        Key key;
        qsizetype index = 0;
    };
    const qsizetype n = qsizetype(indexes.size());
    if (job)
        job->setPhase(0, 700);
    auto less = [&](const Entry &a, const Entry &b) {
        if (const int r = compareKeys(a.key, b.key))
            return descending ? r > 0 : r < 0;
        return tieLess(a.index, b.index);
    };
    // Each thread makes the keys of one stretch of the indexes and sorts them; the first
    // reports progress. The sorted stretches are then merged: the order is total (ties go by
    // tieLess), so the result is that of one sort of all the entries.
    const unsigned threads = keyThreads(n);
    std::vector<std::vector<Entry>> parts(threads);
    auto makePart = [&](unsigned t) {
        const qsizetype from = n * t / threads;
        const qsizetype to = n * (t + 1) / threads;
        MakeKey makeKey = keyMakers();
        std::vector<Entry> &part = parts[t];
        part.reserve(size_t(to - from));
        for (qsizetype i = from; i < to; ++i) {
            if (t == 0 ? stopAt(job, i - from, to - from)
                       : (job && (i & 1023) == 0 && job->stopped()))
                return;
            part.push_back({makeKey(textOf(indexes[size_t(i)])), indexes[size_t(i)]});
        }
        std::sort(part.begin(), part.end(), less);
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(makePart, t);
    makePart(0);
    for (std::thread &w : workers)
        w.join();
    if (job && job->stopped())
        return {};
    if (job)
        job->setPhase(700, 950);
    // Each level merges pairs of stretches, every pair cut into pieces merged on threads of
    // their own, so that the threads stay busy as the pairs get fewer.
    while (parts.size() > 1) {
        const size_t pairs = parts.size() / 2;
        const size_t pieces = std::max<size_t>(1, threads / pairs);
        std::vector<std::vector<Entry>> merged(pairs);
        std::vector<std::thread> mergers;
        for (size_t k = 0; k < pairs; ++k) {
            std::vector<Entry> &a = parts[2 * k];
            std::vector<Entry> &b = parts[2 * k + 1];
            std::vector<Entry> &both = merged[k];
            both.resize(a.size() + b.size());
            size_t fromA = 0, fromB = 0;
            for (size_t p = 1; p <= pieces; ++p) {
                const size_t to = both.size() * p / pieces;
                const size_t toA = p == pieces ? a.size() : mergeCut(a, b, to, less);
                const size_t toB = to - toA;
                mergers.emplace_back([&a, &b, &both, fromA, fromB, toA, toB, &less] {
                    std::merge(std::make_move_iterator(a.begin() + ptrdiff_t(fromA)),
                               std::make_move_iterator(a.begin() + ptrdiff_t(toA)),
                               std::make_move_iterator(b.begin() + ptrdiff_t(fromB)),
                               std::make_move_iterator(b.begin() + ptrdiff_t(toB)),
                               both.begin() + ptrdiff_t(fromA + fromB), less);
                });
                fromA = toA;
                fromB = toB;
            }
        }
        for (std::thread &m : mergers)
            m.join();
        if (parts.size() % 2)
            merged.push_back(std::move(parts.back()));
        parts = std::move(merged);
    }
    std::vector<Entry> entries = std::move(parts[0]);
    parts.clear();
    if (job)
        job->setPhase(950, 1000);
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry &e : entries)
        order.push_back(e.index);
    // Keys freed in the order they were made go back to the allocator more than twice as fast
    // as in the order of the text, which scatters a million small frees.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.index < b.index; });
    return order;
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
                      WorkControl *job)
{
    const qsizetype skip = qMax(0, options.startColumn - 1);
    std::vector<qsizetype> all(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        all[size_t(i)] = i;
    // The key text: the line from the starting column on.
    const std::function<QString(qsizetype)> keyText = [&lines, skip](qsizetype i) {
        const QString &l = lines[i];
        if (skip == 0)
            return l;
        return l.size() > skip ? l.sliced(skip) : QString();
    };
    const std::vector<qsizetype> order =
        withCollation(locale, options.caseSensitive, [&](auto keyMakers, auto compareKeys) {
            return orderByKeys(all, keyText, keyMakers, compareKeys, options.descending,
                               std::less<qsizetype>(), job);
        });
    if (job && job->stopped())
        return {};
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i : order)
        out.append(lines[i]);
    return out;
}

QStringList removeLeadingSpaces(const QStringList &lines, WorkControl *job)
{
    return mapLines(lines, job, [](const QString &l) {
        const QStringView t = LineText::trimBlanks(l);
        return t.size() == l.size() ? l : t.toString();
    });
}

QStringList trimTrailingBlanks(const QStringList &lines, WorkControl *job)
{
    return mapLines(lines, job, [](const QString &l) {
        qsizetype n = l.size();
        while (n > 0 && (l[n - 1] == u' ' || l[n - 1] == u'\t'))
            --n;
        return n == l.size() ? l : l.left(n);
    });
}

QStringList convertMultipleSpaces(const QStringList &lines, WorkControl *job)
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

QStringList insertText(const QStringList &lines, const InsertTextOptions &o, WorkControl *job)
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
                             WorkControl *job)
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
                               WorkControl *job)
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

QStringList autoNumber(const QStringList &lines, const AutoNumberOptions &o, WorkControl *job)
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
                      const QLocale &locale, WorkControl *job)
{
    std::vector<qsizetype> nonBlank;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!LineText::isBlank(lines[i]))
            nonBlank.push_back(i);
    const std::function<QString(qsizetype)> textOf = [&lines](qsizetype i) { return lines[i]; };
    // Lines that collate equal but differ (in case, say) are ordered by their exact text, so
    // identical lines always end up next to each other.
    auto tieLess = [&lines](qsizetype a, qsizetype b) {
        if (const int r = QString::compare(lines[a], lines[b], Qt::CaseSensitive))
            return r < 0;
        return a < b;
    };
    const std::vector<qsizetype> order =
        withCollation(locale, false, [&](auto keyMakers, auto compareKeys) {
            return orderByKeys(nonBlank, textOf, keyMakers, compareKeys, false, tieLess, job);
        });
    if (job && job->stopped())
        return {};
    auto line = [&](size_t k) -> const QString & { return lines[order[k]]; };
    QStringList out;
    for (size_t k = 0; k < order.size(); ++k) {
        const bool asBefore = k > 0 && line(k - 1) == line(k);
        const bool asAfter = k + 1 < order.size() && line(k) == line(k + 1);
        if (kind == ListKind::Distinct ? asBefore : !(asBefore || asAfter))
            continue;
        if (withNumbers)
            out.append(QString::number(firstNumber + order[k]).rightJustified(8) +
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
