/*
 * Counts the words of texts in a map ordered without regard to ASCII case, and picks completions
 * for a prefix from it. forEachWord cuts text into words; add and merge change counts through
 * addWord, which keeps the smaller map of frequent words in step, while build fills both maps
 * directly from a sorted list. Because words sharing a prefix lie side by side, forPrefix and best
 * need one lookup and then walk on. rankCompletions works apart from the index: it merges
 * candidates from several sources and sorts them.
 */
#include "wordindex.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <vector>

static unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c | 0x20 : c;
}

bool WordIndex::FoldLess::operator()(std::string_view a, std::string_view b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Only the case differs here: "FOO", "Foo", "foo" come in that order, which the lookups
    // through capitals() rely on.
    return a < b;
}

// Calls fn for each word of text of two bytes or more.
template <typename Fn> static void forEachWord(std::string_view text, Fn &&fn)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && !WordIndex::isWordByte(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        while (i < n && WordIndex::isWordByte(static_cast<unsigned char>(text[i])))
            ++i;
        // Bytes are counted, not characters: a lone accented letter takes two bytes in UTF-8 and
        // is kept.
        if (i - start >= 2)
            fn(text.substr(start, i - start));
    }
}

// The word must be the key held in m_words, as m_frequent stores only a view of it. Going from 3
// to 4 adds the word, going from 4 to 3 removes it.
void WordIndex::setFrequent(const std::string &word, qint64 before, qint64 after)
{
    const bool was = before >= FrequentCount, is = after >= FrequentCount;
    if (is)
        m_frequent[word] = after;
    else if (was)
        m_frequent.erase(word);
}

void WordIndex::addWord(std::string_view word, qint64 n)
{
    if (n == 0)
        return;
    auto it = m_words.find(word);
    if (it == m_words.end()) {
        it = m_words.emplace(std::string(word), n).first;
        setFrequent(it->first, 0, n);
        return;
    }
    // Must come before the erase below: a frequent word falling to 0 has to leave m_frequent while
    // its text still exists.
    setFrequent(it->first, it->second, it->second + n);
    it->second += n;
    // Entries at 0 go, but negative ones stay, so that a difference of -2 merged into a built
    // count of 2 cancels out.
    if (it->second == 0)
        m_words.erase(it);
}

void WordIndex::add(std::string_view text, int sign)
{
    forEachWord(text, [&](std::string_view w) { addWord(w, sign); });
}

void WordIndex::merge(const WordIndex &other)
{
    for (const auto &[word, n] : other.m_words)
        addWord(word, n);
}

WordIndex WordIndex::build(std::string_view text, WorkControl *control)
{
    // Counted in a hash over the text itself, then ordered once: far fewer distinct words
    // than words, and an ordered insertion per word would cost a search each.
    std::unordered_map<std::string_view, qint64> counts;
    // Guesses one distinct word per 64 bytes, capped at 4,194,304 so that a huge text does not
    // reserve ever more.
    counts.reserve(std::min<size_t>(text.size() / 64 + 16, size_t(1) << 22));
    constexpr size_t Step = size_t(1) << 20;
    size_t at = 0;
    while (at < text.size()) {
        if (control) {
            control->setProgress(qint64(at), qint64(text.size()));
            if (control->stopped())
                break;
        }
        // A step ends after a word, never inside one.
        size_t end = std::min(text.size(), at + Step);
        while (end < text.size() && isWordByte(static_cast<unsigned char>(text[end])))
            ++end;
        forEachWord(text.substr(at, end - at), [&](std::string_view w) { ++counts[w]; });
        at = end;
    }
    std::vector<std::pair<std::string_view, qint64>> sorted(counts.begin(), counts.end());
    // Frees the hash before the map is filled, to lower the peak memory; the views in sorted point
    // into text, not into the hash.
    counts = {};
    const FoldLess less;
    std::sort(sorted.begin(), sorted.end(),
              [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    WordIndex index;
    for (const auto &[word, n] : sorted) {
        // Words arrive in the map's own order, so the hint at the end spares a search. The
        // frequent map takes its view from the new entry, not from text, which the index may
        // outlive.
        const auto it = index.m_words.emplace_hint(index.m_words.end(), std::string(word), n);
        if (n >= FrequentCount)
            index.m_frequent.emplace_hint(index.m_frequent.end(), it->first, n);
    }
    return index;
}

qint64 WordIndex::count(std::string_view word) const
{
    const auto it = m_words.find(word);
    return it == m_words.end() ? 0 : it->second;
}

// Capitals sort before small letters: the prefix in capitals comes before every spelling of
// it.
static std::string capitals(std::string_view prefix)
{
    std::string s(prefix);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 0x20);
    return s;
}

static bool startsFolded(std::string_view word, std::string_view prefix)
{
    if (word.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (fold(word[i]) != fold(prefix[i]))
            return false;
    return true;
}

void WordIndex::forPrefix(std::string_view prefix,
                          const std::function<void(std::string_view, qint64)> &fn) const
{
    // Starting at "fo" would miss "FO" and "Fo", which sort before it.
    const std::string first = capitals(prefix);
    for (auto it = m_words.lower_bound(std::string_view(first));
         it != m_words.end() && startsFolded(it->first, prefix); ++it)
        if (it->second > 0)
            fn(it->first, it->second);
}

std::vector<std::pair<std::string_view, qint64>> WordIndex::best(std::string_view prefix,
                                                                 size_t n) const
{
    std::vector<std::pair<std::string_view, qint64>> all;
    const std::string first = capitals(prefix);
    size_t scanned = 0;
    auto it = m_words.lower_bound(std::string_view(first));
    // Entries with a count below 0 are not offered but still use up the limit.
    for (; it != m_words.end() && scanned < ScanLimit && startsFolded(it->first, prefix);
         ++it, ++scanned)
        if (it->second > 0)
            all.emplace_back(it->first, it->second);
    if (it != m_words.end() && startsFolded(it->first, prefix)) {
        // Too many to look at: the frequent ones past those seen.
        size_t more = 0;
        // The entry before it is the last one seen; upper_bound starts strictly after that, so no
        // word is taken twice.
        for (auto f = m_frequent.upper_bound(std::string_view(std::prev(it)->first));
             f != m_frequent.end() && more < ScanLimit && startsFolded(f->first, prefix);
             ++f, ++more)
            all.emplace_back(f->first, f->second);
    }
    const auto better = [&](const auto &a, const auto &b) {
        const bool ca = a.first.starts_with(prefix), cb = b.first.starts_with(prefix);
        if (ca != cb)
            return ca;
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    };
    if (all.size() > n) {
        // Moves the best n to the front without ordering the rest, so only n entries are fully
        // sorted.
        std::nth_element(all.begin(), all.begin() + ptrdiff_t(n), all.end(), better);
        all.resize(n);
    }
    std::sort(all.begin(), all.end(), better);
    return all;
}

QStringList rankCompletions(const QString &prefix, QList<WordCandidate> candidates, int limit)
{
    // Each word once, from its best source, its counts summed.
    QHash<QString, qsizetype> seen;
    QList<WordCandidate> words;
    words.reserve(candidates.size());
    for (WordCandidate &c : candidates) {
        // The prefix "foo" drops "foo" itself but keeps "Foo".
        if (c.word == prefix || !c.word.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const auto it = seen.constFind(c.word);
        if (it == seen.cend()) {
            seen.insert(c.word, words.size());
            words.append(std::move(c));
            continue;
        }
        WordCandidate &w = words[*it];
        // The lower source number is the better one: Document with count 3 and Server with count 0
        // become Server with count 3.
        w.source = std::min(w.source, c.source);
        w.count += c.count;
        w.near = w.near || c.near;
    }
    const auto key = [&](const WordCandidate &c) {
        // Compared from left to right, smaller first: false sorts before true and the count is
        // negated, so the preferred property gives the smaller value.
        return std::make_tuple(!c.word.startsWith(prefix), int(c.source), !c.near, -c.count,
                               c.word.size());
    };
    const auto better = [&](const WordCandidate &a, const WordCandidate &b) {
        const auto ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a.word < b.word;
    };
    // A negative limit gives an empty list.
    const qsizetype n = std::min<qsizetype>(qMax(0, limit), words.size());
    std::partial_sort(words.begin(), words.begin() + n, words.end(), better);
    QStringList out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(words[i].word);
    return out;
}
