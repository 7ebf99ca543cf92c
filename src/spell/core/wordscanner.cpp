/*
 * Cuts a line into the words a spelling checker has to look at and marks repetitions and double
 * capitals on the way. The line is first divided at white space, so that a whole chunk can be
 * passed over as an internet address, and each remaining chunk is then split into words. The last
 * word is carried along in lower case and dropped at anything that breaks a repetition; the caller
 * can pass it on from line to line.
 */
#include "wordscanner.h"

#include <QRegularExpression>

namespace {

// The code point at i (a surrogate pair read as one) and how many code units it takes.
char32_t codePointAt(const QString &s, int i, int *units)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

bool isWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019';
}

bool isLetterAt(const QString &s, int i)
{
    if (i >= s.size())
        return false;
    int units = 0;
    return QChar::isLetter(codePointAt(s, i, &units));
}

// What the skip and capitals rules need to know of a word. allUpper starts true and says nothing
// for a word without letters, so it is to be read together with letters.
struct WordShape
{
    bool hasDigit = false;
    int letters = 0;
    bool allUpper = true;
    bool anyLower = false;
};

WordShape shapeOf(const QString &word)
{
    WordShape shape;
    for (int i = 0; i < word.size();) {
        int units = 0;
        const char32_t c = codePointAt(word, i, &units);
        i += units;
        // Numerals that are not decimal digits, such as a one-half sign, count as digits too.
        if (QChar::isDigit(c) || (QChar::isNumber(c) && !QChar::isLetter(c)))
            shape.hasDigit = true;
        if (!QChar::isLetter(c))
            continue;
        ++shape.letters;
        if (QChar::isLower(c))
            shape.anyLower = true;
        // Letters without case also clear allUpper, so a word in a script without capitals is not
        // taken for an abbreviation.
        if (!QChar::isUpper(c))
            shape.allUpper = false;
    }
    return shape;
}

// "THe": the first two characters capitals, and a small letter later on.
bool hasDoubleCapitals(const QString &word, const WordShape &shape)
{
    return word.size() >= 3 && shape.anyLower && word.at(0).isUpper() && word.at(1).isUpper();
}

} // namespace

bool WordScanner::isInternetAddress(const QString &chunk)
{
    // Strips brackets, quotes and closing punctuation, so an address in brackets or at the end of
    // a sentence is still recognised.
    static const QRegularExpression trim(QStringLiteral("^[(<\\[\"']+|[)>\\]\"'.,;:!?]+$"));
    QString s = chunk;
    s.remove(trim);
    if (s.contains(QLatin1String("://")))
        return true;
    if (s.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression mail(QStringLiteral("^[\\w.+%-]+@[\\w-]+(\\.[\\w-]+)+$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return mail.match(s).hasMatch();
}

QList<ScannedWord> WordScanner::scan(const QString &line, QString *previous) const
{
    QList<ScannedWord> out;
    QString prev = previous ? *previous : QString();
    int lastWordEnd = -1; // on this line
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && !line.at(j).isSpace())
            ++j;
        if (m_options.skipInternetAddresses && isInternetAddress(line.mid(i, j - i))) {
            prev.clear();
            i = j;
            continue;
        }
        for (int k = i; k < j;) {
            int units = 0;
            if (!isWordChar(codePointAt(line, k, &units))) {
                // Any separator ends a possible repetition: neither "the, the" nor "the-the" is
                // reported.
                prev.clear();
                k += units;
                continue;
            }
            const int start = k;
            while (k < j) {
                const char32_t c = codePointAt(line, k, &units);
                // The run began with a word character, so k - 1 is never below zero when an
                // apostrophe is met. In "dogs' " the apostrophe has no letter after it and ends
                // the word.
                if (isWordChar(c) ||
                    (isApostrophe(c) && isLetterAt(line, k + 1) && isLetterAt(line, k - 1))) {
                    k += units;
                    continue;
                }
                break;
            }
            ScannedWord w;
            w.start = start;
            w.length = k - start;
            w.text = line.mid(start, k - start);
            const WordShape shape = shapeOf(w.text);
            const QString lower = w.text.toLower();
            const bool skipped =
                (m_options.skipNumbers && shape.hasDigit) ||
                (m_options.skipAbbreviations && shape.letters >= 2 && shape.allUpper);
            if (skipped) {
                // A skipped word is no first half of a repetition, so "HTML HTML" is not reported
                // while abbreviations are skipped.
                prev.clear();
                lastWordEnd = k;
                continue;
            }
            if (m_options.repeatedWords && !prev.isEmpty() && lower == prev) {
                w.kind = ScannedWord::Kind::Repeated;
                // In "the  the" the first word ends at 3 and the second starts at 5, so gapStart
                // is 3 and deleting 3 to 8 leaves "the". When the first word was on an earlier
                // line there is no gap here to remove.
                w.gapStart = lastWordEnd >= 0 ? lastWordEnd : start;
            } else if (m_options.doubleCapitals && hasDoubleCapitals(w.text, shape)) {
                w.kind = ScannedWord::Kind::DoubleCapitals;
            }
            out.append(w);
            prev = lower;
            lastWordEnd = k;
        }
        i = j;
    }
    // White space alone does not clear prev, so a repetition is found across blank lines as well.
    if (previous)
        *previous = prev;
    return out;
}
