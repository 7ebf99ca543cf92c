#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Matching typed letters against names, as the pickers of commands, files and symbols do:
// the letters of the pattern must appear in the name in their order, ignoring case; blanks in
// the pattern only separate its words. A letter at the start of a word of the name (after a
// blank or punctuation, a lower-case letter followed by a capital, or the name's start) counts
// most, a letter right after the one before it next, and a gap costs a little; in a path, the
// letters in its last name count more than those in its folders.
namespace Fuzzy {

struct Match
{
    int score = 0;
    bool allAtWordStarts = false; // every letter of the pattern began a word or ran on from one
    QList<int> positions;         // where in the name each letter of the pattern matched
};

// nullopt when the letters do not appear in order. An empty pattern matches every name with
// score 0.
std::optional<Match> match(QStringView pattern, QStringView name);

struct Ranked
{
    int index = 0;
    int score = 0;
    bool allAtWordStarts = false;
};

// The names that match, best first: matches of word starts before the others, then the
// recently used (most recent first), then by score, then in the caller's order. recency[i]
// is 0 for the name used last, 1 for the one before, ..., and -1 (or missing) for never.
// With ordered >= 0 only that many of the best come first in order, the other matches after
// them in no order (a picker lists the best few and keeps the rest for the next key).
QList<Ranked> rank(QStringView pattern, const QList<QString> &names, const QList<int> &recency = {},
                   int ordered = -1);
// The same over the names at the indexes among only (the matches of a shorter pattern that
// the new one extends, say).
QList<Ranked> rankAmong(QStringView pattern, const QList<QString> &names, const QList<int> &recency,
                        const QList<int> &among, int ordered = -1);

} // namespace Fuzzy
