#include "search/core/infileslines.h"

namespace {

QString timesText(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

} // namespace

void findFilesShownLine(std::string_view line, std::string &out)
{
    out.clear();
    size_t removed = 0;
    for (const char c : line) {
        if (c == '\t' || c == '\r' || c == '\n')
            ++removed;
        else
            out.push_back(c);
    }
    out.append(removed, ' ');
}

QString findFilesHeader(const QString &findText, const QString &filesText)
{
    return QStringLiteral("Search for \"") + findText + QStringLiteral("\" in ") + filesText;
}

std::string findFilesEntry(std::string_view path, uint64_t number, std::string_view line)
{
    std::string shown;
    findFilesShownLine(line, shown);
    std::string entry;
    entry.reserve(path.size() + shown.size() + 24);
    entry.append(path);
    entry.append("  (");
    entry.append(std::to_string(number));
    entry.append("): ");
    entry.append(shown);
    return entry;
}

QString findFilesFooter(qint64 hits, const QString &path)
{
    return QStringLiteral("  Found ") + timesText(hits, " time", " times") +
           QStringLiteral(" in file ") + path;
}

QString findFilesSummary(qint64 hits, qint64 files)
{
    if (hits == 0)
        return QStringLiteral("Not found");
    return QStringLiteral("Found ") + timesText(hits, " time", " times") + QStringLiteral(" in ") +
           timesText(files, " file", " files");
}
