/*
 * Builds the texts of the result list: the header, the entry for a hit, the footer for a file and
 * the totals. Entries are raw bytes in a std::string, while the other lines are QStrings. Both
 * ways of showing a found line go through appendShownLine, which keeps its length in bytes
 * unchanged.
 */
#include "search/core/infileslines.h"

#include <algorithm>
#include <charconv>

namespace {

QString timesText(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

// Appends the line as shown: most lines hold none of the bytes taken out, and a line is
// copied whole, then closed up where there were some.
void appendShownLine(std::string_view line, std::string &out)
{
    const size_t at = out.size();
    out.append(line);
    // Taken only after the append, which may move the buffer. Each byte is written at o, but o
    // advances only past kept ones, so a dropped byte is overwritten by the next: "a\tb\n" becomes
    // "ab" and two blanks.
    char *o = out.data() + at;
    size_t removed = 0;
    for (const char c : line) {
        const bool drop = c == '\t' || c == '\r' || c == '\n';
        *o = c;
        o += !drop;
        removed += drop;
    }
    std::fill(o, o + removed, ' ');
}

} // namespace

void findFilesShownLine(std::string_view line, std::string &out)
{
    out.clear();
    appendShownLine(line, out);
}

QString findFilesHeader(const QString &findText, const QString &filesText)
{
    return QStringLiteral("Search for \"") + findText + QStringLiteral("\" in ") + filesText;
}

void findFilesEntry(std::string_view path, uint64_t number, std::string_view line, std::string &out)
{
    out.clear();
    out.reserve(path.size() + line.size() + 24);
    out.append(path);
    out.append("  (");
    // The largest 64-bit number has 20 digits, so the conversion always fits and its error code
    // needs no check.
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, r.ptr);
    out.append("): ");
    appendShownLine(line, out);
}

std::string findFilesEntry(std::string_view path, uint64_t number, std::string_view line)
{
    std::string entry;
    findFilesEntry(path, number, line, entry);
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
