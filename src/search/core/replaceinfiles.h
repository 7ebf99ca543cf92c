#pragma once

// Replace In Files: the matches in each text file of the scope replaced, and each changed file
// written back once, under the first of its names in the walk's order.

#include "app/core/workcontrol.h"
#include "search/core/infilesrun.h"
#include "search/core/searchoptions.h"
#include "search/core/textsearch.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file by device and inode: every name of it (a link, another hard link) is the same file.
struct FileKey
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileKey &, const FileKey &) = default;
};
std::optional<FileKey> fileKeyOf(const QString &name);

struct ReplaceFilesRequest
{
    QString findText;
    QString replaceText; // always literal
    SearchOptions options;
    InFilesScope scope;
    std::vector<FileKey> openFiles; // the files open in the editor: never changed
};

// What became of one file the walk found.
struct ReplaceFileResult
{
    enum class Outcome
    {
        Unchanged,   // no match, binary or unreadable: the file keeps its bytes and times
        Open,        // open in the editor: left alone
        Replaced,    // written back
        WriteFailed, // had matches but could not be written: unchanged on disk
        Changed,     // changed by someone else while it was taken up: not written
        SameFile     // another name of a file taken up before it (sameAs): left alone
    };
    Outcome outcome = Outcome::Unchanged;
    QString path;
    int count = 0;  // the matches replaced, or that would have been
    QString reason; // why a write failed
    QString sameAs; // SameFile: the name the file was taken up under
};

// A name the walk found after the first name of its file, which alone was taken up.
struct OtherName
{
    QString path;
    QString sameAs;
    friend bool operator==(const OtherName &, const OtherName &) = default;
};

struct ReplaceFilesTotals
{
    qint64 TotalReplaceCount = 0; // in the files written back and in those that could not be
    qint64 FilesChanged = 0;      // distinct files written back
    bool cancelled = false;
    // The other names of the files written back or refused, in the walk's order.
    std::vector<OtherName> otherNames;
};

// "Replaced N occurrences in M files", then the other names of those files, if any, at most
// `listed` of them by name.
QString replaceFilesSummary(const ReplaceFilesTotals &totals, int listed = 10);

// The file's bytes with every match the engine reports replaced by `with`, as Replace All does
// in a document: the file's own line ends and final line break stay. count gets the number
// replaced; 0 leaves the result empty.
std::string replacedBytes(CompiledSearch &c, std::string_view text, std::string_view with,
                          int *count);

// Whether Replace In Files may write the file: the system lets this user write it and its mode
// gives someone write permission (a file marked read-only stays so, even for the superuser).
bool mayRewrite(const QString &path);

// Replaces in each text file the walk finds and writes each changed one back atomically (a new
// file renamed over it, owner, mode and attributes kept); a file changed by someone else since
// it was read is not written. A file is known by device and inode: only the first of its names
// in the walk's order is replaced, the others are reported as the same file. onFile
// gets every file that is open, written, failed or changed, and every other name of such a
// file, in the walk's order. After a cancel the files taken up before it are finished and
// reported.
ReplaceFilesTotals runReplaceInFiles(const ReplaceFilesRequest &request, WorkControl &control,
                                     const std::function<void(ReplaceFileResult &&)> &onFile);
