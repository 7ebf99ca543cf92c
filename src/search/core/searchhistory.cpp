/*
 * Keeps each list of recent texts free of duplicates and limited in length.
 */
#include "search/core/searchhistory.h"

void SearchHistory::clear()
{
    findTexts.clear();
    replaceTexts.clear();
    fileMasks.clear();
    directories.clear();
}

SearchHistory &SearchHistory::shared()
{
    static SearchHistory history;
    return history;
}

void AddToHistory(QStringList &list, const QString &text)
{
    // Removing before prepending means that reusing an old text reorders the list without pushing
    // another entry out.
    list.removeAll(text);
    list.prepend(text);
    while (list.size() > SearchHistory::MaxEntries)
        list.removeLast();
}

QString SeedFromHistory(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.first();
}
