/*
 * Finds the best way to place a pattern's letters in order within a name, and ranks lists of names
 * by the result. Blanks are removed from the pattern first; a table then scores the possible
 * placements, and a second table leads back from the best end to the positions. Single matching
 * returns those positions, while ranking keeps just the score and the word-start flag for its
 * sort. The work vectors are kept per thread and refilled for each name.
 */
#include "fuzzymatch.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace Fuzzy {

namespace {

constexpr int MatchScore = 1;
constexpr int WordStartBonus = 8;
constexpr int NameStartBonus = 10;
constexpr int RunBonus = 5; // the letter right after the one before it
constexpr int ExactCaseBonus = 1;
constexpr int LastNameBonus = 3; // a letter in the last name of a path ("a/b/name")
constexpr int GapCost = 1;       // each letter skipped between two matched ones
constexpr int MaxLeadCost = 3;   // letters skipped before the first match cost at most this
// Marks a cell with no valid placement. Cells are compared with it before any sum, and it lies far
// enough from INT_MIN to leave room for costs.
constexpr int Impossible = INT_MIN / 4;

bool isWordStart(QStringView name, qsizetype j)
{
    if (j == 0)
        return true;
    const QChar prev = name[j - 1];
    const QChar cur = name[j];
    // In "foo_bar" the b starts a word, and in "fooBar" the B does. The S in "HTTPServer" does
    // not, as the letter before it is upper case.
    if (!prev.isLetterOrNumber())
        return cur.isLetterOrNumber();
    return prev.isLower() && cur.isUpper();
}

QString lettersOf(QStringView pattern)
{
    QString out;
    out.reserve(pattern.size());
    for (QChar c : pattern)
        if (!c.isSpace())
            out.append(c);
    return out;
}

bool sameLetter(QChar a, QChar b)
{
    if (a == b)
        return true;
    const char16_t x = a.unicode();
    const char16_t y = b.unicode();
    // ASCII letters are compared without the Unicode folding tables, as this runs for each pair of
    // letters.
    if (x < 128 && y < 128) {
        const auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; };
        return lower(x) == lower(y);
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

// The match of the pattern's letters (blanks gone); the positions are left in positions.
std::optional<Match> matchLetters(QStringView letters, QStringView name,
                                  std::vector<int> &positions)
{
    const qsizetype m = letters.size();
    const qsizetype n = name.size();
    // An empty or blank pattern matches every name with a default result and leaves positions as
    // it was.
    if (m == 0)
        return Match{};
    if (m > n)
        return std::nullopt;
    // Most names fail here, before any table is made.
    for (qsizetype i = 0, j = 0; i < m; ++j) {
        // Taking the first fitting letter each time is enough to tell whether a match exists,
        // though not which one is best.
        if (j == n)
            return std::nullopt;
        if (sameLetter(letters[i], name[j]))
            ++i;
    }

    // best[i][j]: the best score of the first i + 1 letters with letter i at name[j];
    // from[i][j]: where letter i - 1 then matched.
    const qsizetype lastName = name.lastIndexOf(QLatin1Char('/')) + 1;
    // The tables are kept from call to call: a picker matches many names in a row.
    thread_local std::vector<int> best;
    thread_local std::vector<int> from;
    // Resets each cell, so no score of the name before leaks into this one.
    best.assign(size_t(m * n), Impossible);
    from.assign(size_t(m * n), -1);
    auto at = [n](qsizetype i, qsizetype j) { return size_t(i * n + j); };
    for (qsizetype i = 0; i < m; ++i) {
        // The best of best[i - 1][k] + GapCost * k over k <= j - 2, and its k.
        int runningBest = Impossible;
        int runningFrom = -1;
        // Letter i needs i letters before it, so it cannot stand earlier than position i.
        for (qsizetype j = i; j < n; ++j) {
            // Position j - 1 is left out here because it counts as a run, scored separately below.
            if (i > 0 && j >= 2) {
                const int k = int(j - 2);
                const int prev = best[at(i - 1, k)];
                // Adding the cost of k now lets one running maximum serve all later j, so no inner
                // loop over k is needed. On a tie the earlier k stays.
                if (prev > Impossible && prev + GapCost * k > runningBest) {
                    runningBest = prev + GapCost * k;
                    runningFrom = k;
                }
            }
            // Comes after the running maximum is updated, since positions that do not match must
            // still bring in their k.
            if (!sameLetter(letters[i], name[j]))
                continue;
            int gain = MatchScore;
            if (isWordStart(name, j))
                gain += j == 0 ? NameStartBonus : WordStartBonus;
            if (letters[i] == name[j])
                gain += ExactCaseBonus;
            // A name without "/" has lastName 0 and gets no bonus, as all its letters would earn
            // it alike.
            if (lastName > 0 && j >= lastName)
                gain += LastNameBonus;
            if (i == 0) {
                best[at(i, j)] = gain - int(std::min<qsizetype>(j, MaxLeadCost));
                continue;
            }
            int score = Impossible;
            int source = -1;
            const int run = best[at(i - 1, j - 1)];
            if (run > Impossible) {
                score = run + gain + RunBonus;
                source = int(j - 1);
            }
            if (runningBest > Impossible) {
                // With k = 2 and j = 5 this is prev + 2 - 4, a cost of 2 for the skipped letters 3
                // and 4. For "fb" in "fooBar", f scores 12, and B adds 9 less 2 for the gap: 19.
                const int gapped = runningBest - GapCost * int(j - 1) + gain;
                // A run wins a tie against a gap.
                if (gapped > score) {
                    score = gapped;
                    source = runningFrom;
                }
            }
            best[at(i, j)] = score;
            from[at(i, j)] = source;
        }
    }

    Match out;
    qsizetype j = -1;
    out.score = Impossible;
    // Of equal scores the earliest end wins.
    for (qsizetype k = m - 1; k < n; ++k)
        if (best[at(m - 1, k)] > out.score) {
            out.score = best[at(m - 1, k)];
            j = k;
        }
    if (j < 0)
        return std::nullopt;
    positions.resize(size_t(m));
    // Walks back from the last letter. Row 0 holds -1 in from, so j is no longer an index once the
    // loop ends.
    for (qsizetype i = m - 1; i >= 0; --i) {
        positions[size_t(i)] = int(j);
        j = from[at(i, j)];
    }
    out.allAtWordStarts = true;
    for (qsizetype i = 0; i < m; ++i) {
        const int p = positions[size_t(i)];
        // A letter right after its predecessor continues that word and needs no start of its own.
        // So "fob" in "fooBar" passes with f, o and B at 0, 1 and 3. Only the best-scoring
        // placement is judged.
        const bool runsOn = i > 0 && positions[size_t(i) - 1] == p - 1;
        if (!runsOn && !isWordStart(name, p)) {
            out.allAtWordStarts = false;
            break;
        }
    }
    return out;
}

} // namespace

std::optional<Match> match(QStringView pattern, QStringView name)
{
    thread_local std::vector<int> positions;
    positions.clear();
    std::optional<Match> m = matchLetters(lettersOf(pattern), name, positions);
    // Copied out, because the vector is used again by the next call on this thread.
    if (m)
        m->positions = QList<int>(positions.begin(), positions.end());
    return m;
}

QList<Ranked> rank(QStringView pattern, const QList<QString> &names, const QList<int> &recency,
                   int ordered)
{
    QList<int> all(names.size());
    std::iota(all.begin(), all.end(), 0);
    return rankAmong(pattern, names, recency, all, ordered);
}

QList<Ranked> rankAmong(QStringView pattern, const QList<QString> &names, const QList<int> &recency,
                        const QList<int> &among, int ordered)
{
    const QString letters = lettersOf(pattern);
    std::vector<int> positions;
    QList<Ranked> out;
    // The entries of among must be valid indexes into names; the results carry these same indexes.
    for (int i : among)
        if (std::optional<Match> m = matchLetters(letters, names[i], positions))
            out.append(Ranked{i, m->score, m->allAtWordStarts});
    auto recencyOf = [&recency](int index) {
        const int r = index < recency.size() ? recency[index] : -1;
        // Smaller values sort first. A negative or absent entry counts as INT_MAX and goes behind
        // the known ones.
        return r < 0 ? INT_MAX : r;
    };
    // Word starts outrank recency, and recency outranks score. The index settles what is left, so
    // the order is fixed although the sorts used are not stable.
    const auto better = [&](const Ranked &a, const Ranked &b) {
        if (a.allAtWordStarts != b.allAtWordStarts)
            return a.allAtWordStarts;
        const int ra = recencyOf(a.index);
        const int rb = recencyOf(b.index);
        if (ra != rb)
            return ra < rb;
        if (a.score != b.score)
            return a.score > b.score;
        return a.index < b.index;
    };
    // Only the first ordered results are then in order; the others follow in no set order. A
    // negative value, or one not below the number of results, sorts them all.
    if (ordered >= 0 && ordered < out.size())
        std::partial_sort(out.begin(), out.begin() + ordered, out.end(), better);
    else
        std::sort(out.begin(), out.end(), better);
    return out;
}

} // namespace Fuzzy
