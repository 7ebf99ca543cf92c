#include "statistics.h"

#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "common/utf8.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Statistics {

using DelimiterTable = std::array<bool, 256>;

static DelimiterTable delimiterTable(const char *chars)
{
    DelimiterTable t{};
    for (const char *p = chars; *p; ++p)
        t[static_cast<unsigned char>(*p)] = true;
    return t;
}

// Calls take(start, end) for each token of s: a maximal run of bytes none of which is a
// delimiter. skipBreaks: CR and LF count as absent, so a token runs on across them.
template <typename Take>
static bool forEachToken(std::string_view s, const DelimiterTable &delimiter, bool skipBreaks,
                         WorkControl *control, Take take)
{
    QByteArray joined; // a token that spans a skipped line break
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        if ((i & 0xFFFFF) == 0) {
            if (stopRequested(control))
                return false;
            if (control)
                control->setProgress(qint64(i), qint64(n));
        }
        // Before a token, a skipped line break and a delimiter are passed over alike.
        if (delimiter[static_cast<unsigned char>(s[i])]) {
            ++i;
            continue;
        }
        size_t j = i;
        bool broken = false;
        while (j < n) {
            const unsigned char c = static_cast<unsigned char>(s[j]);
            if (skipBreaks && (c == '\r' || c == '\n')) {
                broken = true;
                ++j;
                continue;
            }
            if (delimiter[c])
                break;
            ++j;
        }
        if (broken) {
            joined.clear();
            for (size_t k = i; k < j; ++k)
                if (s[k] != '\r' && s[k] != '\n')
                    joined.append(s[k]);
            take(std::string_view(joined.constData(), size_t(joined.size())));
        } else {
            take(s.substr(i, j - i));
        }
        i = j;
    }
    return true;
}

Counts documentStatistics(QByteArrayView text, int lineCount, WorkControl *control)
{
    static const DelimiterTable delimiters = delimiterTable(" (),;:.?!<>{}[]&\t\n\r");
    const std::string_view s(text.data(), size_t(text.size()));
    Counts c;
    c.lines = lineCount;
    forEachToken(s, delimiters, false, control, [&c](std::string_view) { ++c.words; });
    // A character is a UTF-8 sequence, or one byte that is not part of one.
    for (size_t i = 0; i < s.size();) {
        const char b = s[i];
        if (b == '\r' || b == '\n') {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = static_cast<unsigned char>(b) < 0x80 ? 1 : Utf8::decode(s, i, cp);
        i += size_t(len > 0 ? len : 1);
        ++c.characters;
    }
    return c;
}

QString statisticsMessage(const Counts &counts)
{
    return QStringLiteral("Words: %1\nLines: %2\nCharacters: %3")
        .arg(counts.words)
        .arg(counts.lines)
        .arg(counts.characters);
}

QString countText(qint64 count)
{
    return QString::asprintf("%5lld", static_cast<long long>(count));
}

QList<WordRow> wordList(QByteArrayView text, bool binary, const QLocale &locale,
                        WorkControl *control)
{
    static const DelimiterTable delimiters =
        delimiterTable(" ,:;.!?@#$%^&*()+=[{]}/\\<>_`~|\"\t\n\r");
    const std::string_view s(text.data(), size_t(text.size()));
    // Counting first and sorting the distinct words gives the runs a sorted token list would.
    // A word is counted under a view of the text; one with capitals, or joined across a
    // line break, under a lowered copy of its own.
    std::unordered_map<std::string_view, qint64> counts;
    std::deque<std::string> copies;
    const char *const textEnd = s.data() + s.size();
    const bool complete = forEachToken(s, delimiters, binary, control, [&](std::string_view token) {
        if (static_cast<unsigned char>(token[0]) <= '/')
            return;
        const bool capitals =
            std::any_of(token.begin(), token.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        const bool inText = token.data() >= s.data() && token.data() < textEnd;
        if (!capitals) {
            if (const auto it = counts.find(token); it != counts.end()) {
                ++it->second;
                return;
            }
        }
        std::string_view key = token;
        if (capitals || !inText) {
            std::string word(token);
            for (char &ch : word)
                if (ch >= 'A' && ch <= 'Z')
                    ch = char(ch - 'A' + 'a');
            if (const auto it = counts.find(word); it != counts.end()) {
                ++it->second;
                return;
            }
            key = copies.emplace_back(std::move(word));
        }
        ++counts[key];
    });
    if (!complete)
        return {};
    // Sort keys make each comparison a plain one, which counts with a million words.
    struct Entry
    {
        QCollatorSortKey key;
        QString word;
        qint64 count;
    };
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<Entry> entries;
    entries.reserve(qsizetype(counts.size()));
    for (const auto &[bytes, count] : counts) {
        QString word = decodeText(bytes.data(), qsizetype(bytes.size()));
        entries.append({collator.sortKey(word), word, count});
    }
    if (stopRequested(control))
        return {};
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.word < b.word;
    });
    QList<WordRow> rows;
    rows.reserve(entries.size());
    for (const Entry &e : entries)
        rows.append({e.word, countText(e.count), e.count});
    return rows;
}

// Ordinal comparison with A to Z folded to a to z.
static int compareFoldingAscii(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

void sortRows(QList<WordRow> &rows, int column, bool descending)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [column, descending](const WordRow &a, const WordRow &b) {
                         const int c = column == 0            ? compareFoldingAscii(a.word, b.word)
                                       : a.number == b.number ? 0
                                       : a.number < b.number  ? -1
                                                              : 1;
                         return descending ? c > 0 : c < 0;
                     });
}

QString savedWordList(const QString &caption, const QList<WordRow> &rows)
{
    QString out = caption + QLatin1String("\r\n\r\n");
    for (const WordRow &r : rows)
        out += r.word.leftJustified(25) + r.count + QLatin1String("\r\n");
    return out;
}

} // namespace Statistics
