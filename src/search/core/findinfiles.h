#pragma once

// Find In Files: each text file of the scope searched in the grep engine's file mode, its
// matching lines listed in the walk's order.

#include "app/core/workcontrol.h"
#include "search/core/infilesrun.h"
#include "search/core/resultlines.h"
#include "search/core/searchoptions.h"

#include <QString>

#include <functional>

struct FindFilesRequest
{
    QString findText;
    SearchOptions options;
    InFilesScope scope;
};

// Why the engine does not take the find text as a pattern of its type; empty when it does.
QString findFilesPatternError(const QString &findText, const SearchOptions &options);

// One file's part of the list: its entries, its footer and an empty line.
struct FileHits
{
    ResultLines lines;
    int hits = 0;
};

struct FindFilesTotals
{
    qint64 TotalHitCount = 0;
    qint64 FilesWithHits = 0;
    bool cancelled = false;
};

// Searches each text file the walk finds, in file mode; onFile gets every file with hits in
// the walk's order, on the calling thread. After a cancel only whole files are reported, each
// before the first file that was not searched to its end.
FindFilesTotals runFindInFiles(const FindFilesRequest &request, WorkControl &control,
                               const std::function<void(FileHits &&)> &onFile);

// The whole list for callers that wait: header, empty line, the files, the end.
ResultLines findInFilesList(const FindFilesRequest &request, WorkControl &control);
// The header and the empty line after it.
void appendFindFilesHeader(ResultLines &lines, const FindFilesRequest &request);
// The list's end: after a stop the line "Search cancelled", then the summary.
void appendFindFilesEnd(ResultLines &lines, qint64 hits, qint64 files, bool cancelled);
