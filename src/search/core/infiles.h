#pragma once

// Find In Files and Replace In Files over the files on disk: the file mask and the folder as
// the dialogs take them, the walk of grep/treewalk.h with each file searched in the grep
// engine's file mode on several threads (results stay in the walk's order), the lines of the
// result list, and the replacement in one file's bytes.

#include "app/core/encodings.h"
#include "search/core/searchoptions.h"
#include "search/core/textsearch.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines of a result list, compact enough for a million: their texts one after another as the
// bytes of the lossless encoding (decoded only when a line is shown), each with the place it
// names in 16 bytes.
class ResultLines
{
public:
    static constexpr int NoFile = -1;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::string_view bytes(qsizetype i) const;
    QString text(qsizetype i) const;
    // The file a line names (NoFile: none) and its 1-based line number (0: none; a caller may
    // give other values of its own, which are kept as they are).
    int fileIndex(qsizetype i) const { return m_entries[size_t(i)].file; }
    QString fileName(qsizetype i) const;
    int line(qsizetype i) const { return m_entries[size_t(i)].line; }
    const QStringList &files() const { return m_files; }

    // A file that lines will name; returns its index.
    int addFile(const QString &name);
    void append(std::string_view text, int file = NoFile, int line = 0);
    void append(const QString &text, int file = NoFile, int line = 0);
    // Moves the lines of other to the end; the files they name become this list's.
    void appendLines(ResultLines &&other);
    void clear();
    // Ascending text order as QString compares (case-sensitive, by code unit); lines of equal
    // text keep their order.
    void sortByText();
    // The texts joined by sep, as the lossless encoding.
    QByteArray joined(std::string_view sep) const;

private:
    // The texts are kept in pieces that are never copied again when more lines come, so that
    // adding to a long list costs only what is added.
    struct Entry
    {
        quint32 chunk = 0;
        quint32 offset = 0;
        qint32 file = NoFile;
        qint32 line = 0;
    };
    static constexpr size_t ChunkSize = 1 << 20;

    std::vector<std::string> m_chunks;
    std::vector<Entry> m_entries;
    QStringList m_files;
};

// The mask of the in-files dialogs: the file-name part of what the box holds (a folder typed
// before it is dropped). One wildcard pattern matched as the system's directory search does:
// "*" any run of characters, "?" one character, every other character itself with letters of
// either case alike; a final ".*" also takes a name without a dot, so "*.*" is every file.
class FileMask
{
public:
    explicit FileMask(const QString &filesText);
    const QString &pattern() const { return m_pattern; }
    bool matches(const QString &name) const;
    // A name as the walk reports it: the bytes of the lossless encoding.
    bool matches(std::string_view name) const;

private:
    QString m_pattern;
    std::u32string m_folded;
    bool m_everything = false;
};

// The folder of the directory box: absolute (a relative one from currentDir, a leading "~" as
// homeDir), with exactly one "/" at its end.
QString SearchDirectoryOf(const QString &dirText, const QString &currentDir,
                          const QString &homeDir);

// The lines Find In Files lists.
QString findFilesHeader(const QString &findText, const QString &filesText);
// A hit: path + "  (" + number + "): " + the line, whose tabs, CR and LF are removed and as
// many blanks appended at its end.
std::string findFilesEntry(std::string_view path, uint64_t number, std::string_view line);
QString findFilesFooter(qint64 hits, const QString &path);
// "Not found", or "Found N time(s) in M file(s)".
QString findFilesSummary(qint64 hits, qint64 files);
inline const QString &findFilesCancelled()
{
    static const QString text = QStringLiteral("Search cancelled");
    return text;
}

// What a run shares with the window that waits for it, from any thread: how far it got and
// whether the user asked it to stop, which it does at its next file.
class InFilesControl
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    qint64 filesSearched() const { return m_files.load(std::memory_order_relaxed); }
    qint64 hits() const { return m_hits.load(std::memory_order_relaxed); }
    // The path of the file taken up last (lossless bytes), empty before the first.
    std::string currentFile() const;

    // For the run.
    void fileStarted(const std::string &path);
    void addHits(qint64 n) { m_hits.fetch_add(n, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_files{0};
    std::atomic<qint64> m_hits{0};
    mutable std::mutex m_mutex;
    std::string m_current;
};

// Where a run looks.
struct InFilesScope
{
    QString directory; // as SearchDirectoryOf gives it
    QString filesText; // the text of cboFiles
    bool subdirs = false;
    int threads = 0; // files searched at a time; 0: one per core, at most 8
    // A file's BOM gives its encoding; otherwise it is UTF-8, or this for one that is not.
    Encodings::Encoding legacy = Encodings::Encoding::Windows1252;
};

// How the in-files commands read a file: its encoding, decided by its BOM, else UTF-8 when all
// of it is valid UTF-8, else legacy. Read in blocks; stops at the first byte that is not UTF-8.
// Empty when the file cannot be read. scratch, when given, is the read buffer, kept from one
// call to the next.
std::optional<Encodings::Encoding> fileEncodingAt(int dirFd, const std::string &name,
                                                  Encodings::Encoding legacy,
                                                  std::string *scratch = nullptr);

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
FindFilesTotals runFindInFiles(const FindFilesRequest &request, InFilesControl &control,
                               const std::function<void(FileHits &&)> &onFile);

// The whole list for callers that wait: header, empty line, the files, the end.
ResultLines findInFilesList(const FindFilesRequest &request, InFilesControl &control);
// The header and the empty line after it.
void appendFindFilesHeader(ResultLines &lines, const FindFilesRequest &request);
// The list's end: after a stop the line "Search cancelled", then the summary.
void appendFindFilesEnd(ResultLines &lines, qint64 hits, qint64 files, bool cancelled);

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
ReplaceFilesTotals runReplaceInFiles(const ReplaceFilesRequest &request, InFilesControl &control,
                                     const std::function<void(ReplaceFileResult &&)> &onFile);
