/*
 * Each function builds and returns a new string and leaves its argument alone. upper and lower
 * hand the whole text to the locale, and invert decides code point by code point without one.
 * properCase and capitalizeWords first lower everything, then raise single characters in place, so
 * no capital of the input survives by itself. The raising keeps the length fixed, which lets both
 * walk the string by index while changing it.
 */
#include "textcase.h"

#include <QStringList>

namespace TextCase {

const QStringList &properCaseExceptions()
{
    static const QStringList words{"i",      "c",        "pascal",    "delphi",
                                   "monday", "tuesday",  "wednesday", "thursday",
                                   "friday", "saturday", "sunday"};
    return words;
}

QString upper(const QString &text, const QLocale &locale)
{
    return locale.toUpper(text);
}
QString lower(const QString &text, const QLocale &locale)
{
    return locale.toLower(text);
}

QString invert(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // By code point, so letters outside the basic plane are inverted too.
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype len = 1;
        // A high surrogate without its partner counts as one unit and has no case, so it is copied
        // through unchanged.
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        const char32_t up = QChar::toUpper(cp);
        const char32_t result = up != cp ? up : QChar::toLower(cp);
        if (QChar::requiresSurrogates(result)) {
            out += QChar(QChar::highSurrogate(result));
            out += QChar(QChar::lowSurrogate(result));
        } else {
            out += QChar(char16_t(result));
        }
        i += len;
    }
    return out;
}

static bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';');
}

QString properCase(const QString &text, const QLocale &locale)
{
    QString s = locale.toLower(text);
    const qsizetype n = s.size();
    // A capital longer than one unit is refused: "ß" becomes "SS", which would shift the positions
    // still to be visited, so it stays lower case.
    auto capitalise = [&](qsizetype at) {
        const QString up = locale.toUpper(s.mid(at, 1));
        if (up.size() == 1)
            s[at] = up[0];
    };
    auto testWord = [&](qsizetype from, qsizetype to) {
        if (properCaseExceptions().contains(s.mid(from, to - from)))
            capitalise(from);
    };
    qsizetype p = 0;
    while (p < n) {
        while (p < n && (isSeparator(s[p]) || s[p] == QLatin1Char('.')))
            ++p;
        if (p >= n)
            break;
        capitalise(p); // the first character of a sentence
        // -1 marks the sentence's first word, which is capitalised already and needs no test
        // against the exceptions.
        qsizetype w = -1;
        while (p < n && s[p] != QLatin1Char('.')) {
            if (!isSeparator(s[p])) {
                ++p;
                continue;
            }
            if (w >= 0)
                testWord(w, p);
            while (p < n && isSeparator(s[p]))
                ++p;
            if (p >= n)
                break;
            w = p;
            // So in "see .net now" the word is ".net" and the sentence runs on to "now".
            ++p; // the word's first character, even a period, is not examined
        }
        if (w >= 0)
            testWord(w, qMin(p, n));
    }
    return s;
}

QString capitalizeWords(const QString &text, const QString &delimiters, const QLocale &locale)
{
    QString s = locale.toLower(text);
    // Space and the control characters count even when delimiters is empty. With "-" among them
    // "jean-paul" gives "Jean-Paul", without it "Jean-paul".
    auto isDelimiter = [&](QChar c) { return c.unicode() <= 32 || delimiters.contains(c); };
    bool atStart = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            atStart = true;
            continue;
        }
        if (!isDelimiter(c) && atStart) {
            const QString up = locale.toUpper(QString(c));
            if (up.size() == 1)
                s[i] = up[0];
        }
        atStart = isDelimiter(c);
    }
    return s;
}

} // namespace TextCase
