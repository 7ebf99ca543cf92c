/*
 * Chooses the find box's text by precedence: a selection first, then the word at the caret if that
 * setting is on, then the history.
 */
#include "search/core/findseed.h"

#include "search/core/searchhistory.h"

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Leading and trailing blanks are the characters with codes up to 32.
QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text of blanks only ends with begin equal to end, giving an empty string.
    while (begin < end && IsBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

bool SeedNeedsWordAtCaret(const FindSeedInput &input)
{
    // Must agree with the order of tests in SeedFindText, or wordAtCaret would be read unfilled.
    return !input.hasSelection && input.findWordAtCursor;
}

QString SeedFindText(const FindSeedInput &input)
{
    if (input.hasSelection) {
        if (input.firstLine != input.lastLine)
            return input.currentText;
        QString text = input.selectedText;
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        return text;
    }
    if (input.findWordAtCursor)
        return TrimBlanks(input.wordAtCaret);
    return SeedFromHistory(input.findHistory);
}
