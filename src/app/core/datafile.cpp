/*
 * Keeps the earliest fault met in a data file and words it for the user, with helpers that quote a
 * piece of a line and spot unreadable ones.
 */
#include "datafile.h"

void DataFileFault::note(qsizetype atLine, const QString &text)
{
    if (!isEmpty() && line <= atLine)
        return;
    line = atLine;
    what = text;
}

QString DataFileFault::message(const QString &fileName) const
{
    if (isEmpty())
        return {};
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(what);
}

QString quotedPiece(QStringView text)
{
    constexpr qsizetype Longest = 40;
    // The dots come on top of the 40 UTF-16 units, so the result reaches 45 with its quotes.
    const QString shown = text.size() > Longest
                              ? text.left(Longest).toString() + QStringLiteral("...")
                              : text.toString();
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

bool isGarbledLine(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F)
            return true;
        // What a strict decoding makes of bytes that are not UTF-8 (U+FFFD), and the lossless
        // one (a lone low surrogate).
        if (u == 0xFFFD || (c.isLowSurrogate() && (i == 0 || !line[i - 1].isHighSurrogate())))
            return true;
    }
    return false;
}
