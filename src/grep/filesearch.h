#pragma once

// File mode: runs a compiled pattern over a file's lines. The file is read in large
// blocks; the matcher searches a whole block at once and line bounds are found only
// around matches. Memory stays at one block plus the longest line. Lines end in LF,
// CR LF or CR; the last line may have no break; bytes of every value are fine.

#include "matcher.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Grep {

// A matching line as a sink sees it: the 1-based number, the text without its break and
// the match span within that text.
struct LineResult
{
    uint64_t number = 0;
    std::string_view text;
    Span match;
};

class LineSink
{
public:
    virtual ~LineSink() = default;
    // Returns false to stop the search of this file.
    virtual bool line(const LineResult &result) = 0;
};

struct FileSearchOptions
{
    bool skipBinary = false; // a file failing isTextData is reported as binary, unsearched
    size_t blockSize = 256UL * 1024;
};

// The binary-file rule: the first min(size, 2000) bytes hold none of the codes 0 to 8,
// 11, 14 to 26 and 28 to 31.
bool isTextData(const char *data, size_t size);

class FileSearcher
{
public:
    enum class Status
    {
        Line,
        End,
        Binary,
        Error
    };

    explicit FileSearcher(Matcher *matcher, FileSearchOptions options = {});
    ~FileSearcher();
    FileSearcher(const FileSearcher &) = delete;
    FileSearcher &operator=(const FileSearcher &) = delete;

    void setMatcher(Matcher *matcher) { m_matcher = matcher; }
    // Opens a regular file for reading (never blocks on a FIFO or device: those fail).
    bool open(const std::string &path);
    // The same for the file name in the folder open as dirFd (AT_FDCWD: the current one),
    // which reaches a file whose whole path would be too long.
    bool open(int dirFd, const std::string &name);
    // Reads the standard input instead, whatever it is (a pipe, a terminal, a file) but a
    // folder; it is read from where it stands, and blocks while a writer keeps it open.
    bool openStandardInput();
    // The next matching line; its text stays valid until the next call.
    Status next(LineResult &result);
    void close();
    const std::string &errorText() const { return m_error; }

private:
    bool refill();
    bool fail(const std::string &what);
    // Checks the descriptor just opened and makes ready to read it.
    bool start(bool regularOnly);

    Matcher *m_matcher;
    FileSearchOptions m_options;
    int m_fd = -1;
    std::vector<char> m_buffer;
    size_t m_data = 0;     // bytes held
    size_t m_cut = 0;      // end of the complete lines held
    size_t m_pos = 0;      // next line to search
    size_t m_countPos = 0; // where line counting stands
    uint64_t m_lineNo = 1; // number of the line at m_countPos
    uint64_t m_size = 0;   // file size at open
    uint64_t m_read = 0;
    bool m_eof = false;
    bool m_first = true;
    std::string m_error;
};

// Searches a whole file, handing each matching line to sink. Returns End, Binary or Error
// (with the message in *error).
FileSearcher::Status searchFile(Matcher &matcher, const std::string &path, LineSink &sink,
                                const FileSearchOptions &options = {},
                                std::string *error = nullptr);

} // namespace Grep
