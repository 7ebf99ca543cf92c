#pragma once

// The lines of Find In Files' result list.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The lines Find In Files lists.
QString findFilesHeader(const QString &findText, const QString &filesText);
// A hit: path + "  (" + number + "): " + the line, whose tabs, CR and LF are removed and as
// many blanks appended at its end.
std::string findFilesEntry(std::string_view path, uint64_t number, std::string_view line);
// The same into out, whose room serves entry after entry.
void findFilesEntry(std::string_view path, uint64_t number, std::string_view line,
                    std::string &out);
QString findFilesFooter(qint64 hits, const QString &path);
// "Not found", or "Found N time(s) in M file(s)".
QString findFilesSummary(qint64 hits, qint64 files);
inline const QString &findFilesCancelled()
{
    static const QString text = QStringLiteral("Search cancelled");
    return text;
}

// The line as the list shows it: tabs, CR and LF taken out and as many blanks put at its end.
void findFilesShownLine(std::string_view line, std::string &out);
