#pragma once

#include "search/core/searchoptions.h"

#include <QString>

// One line of a result list: the text shown and, for an entry of a matching line, where that
// line is, so that following the entry never reads the place back out of the text.
struct SearchResultItem
{
    QString text;
    QString fileName; // the document's name as its tab shows it; empty: the line names no place
    int line = 0;     // 1-based; 0 when the line names no place
};

// The lines of a result list.
QString hitsText(int count, const QString &one, const QString &many); // "3 times", "1 time"
QString findListHeader(SearchType type, const QString &name, const QString &shown);
QString findListEntry(SearchType type, const QString &name, int number, const QString &line);
QString findListFooter(int hits, const QString &name);
QString findListSummary(int hits, int files);

// A line of a result list that names no place: a header, a count, a blank line.
inline SearchResultItem resultText(const QString &text)
{
    return SearchResultItem{text, QString(), 0};
}

// The entry of a matching line as an item. Approximate and Soundex entries show the line's
// number without the file's name, and name no place either.
SearchResultItem findListItem(SearchType type, const QString &name, int number,
                              const QString &line);
