/*
 * Builds the lines of a result list as text: header, entries, footer and summary. The search type
 * decides the header's wording and whether an entry carries the document's name. findListItem
 * pairs an entry's text with the place it names, using the same test as the text, so the two
 * agree.
 */
#include "search/core/resultlist.h"

static bool namesFile(SearchType type)
{
    return type == SearchType::Literal || type == SearchType::RegularExpression;
}

QString hitsText(int count, const QString &one, const QString &many)
{
    // Only exactly 1 takes the singular, so zero reads "0 times".
    return QString::number(count) + (count == 1 ? one : many);
}

QString findListHeader(SearchType type, const QString &name, const QString &shown)
{
    QString kind = QStringLiteral("Search results in ");
    if (type == SearchType::Approximate)
        kind = QStringLiteral("Approximate search results in ");
    else if (type == SearchType::Soundex)
        kind = QStringLiteral("Soundex search results in ");
    return kind + name + QStringLiteral(" for \"") + shown + QStringLiteral("\":");
}

QString findListEntry(SearchType type, const QString &name, int number, const QString &line)
{
    if (!namesFile(type))
        return QString::asprintf("%6d: ", number) + line;
    return name + QStringLiteral("  (") + QString::number(number) + QStringLiteral("): ") + line;
}

QString findListFooter(int hits, const QString &name)
{
    return QStringLiteral("  Found ") +
           hitsText(hits, QStringLiteral(" time"), QStringLiteral(" times")) +
           QStringLiteral(" in file ") + name;
}

QString findListSummary(int hits, int files)
{
    return QStringLiteral("Found ") +
           hitsText(hits, QStringLiteral(" time"), QStringLiteral(" times")) +
           QStringLiteral(" in ") +
           hitsText(files, QStringLiteral(" file"), QStringLiteral(" files"));
}

SearchResultItem findListItem(SearchType type, const QString &name, int number, const QString &line)
{
    // Starts as an item that names no place, which is how Approximate and Soundex entries stay.
    SearchResultItem item{findListEntry(type, name, number, line), QString(), 0};
    if (namesFile(type)) {
        item.fileName = name;
        item.line = number;
    }
    return item;
}
