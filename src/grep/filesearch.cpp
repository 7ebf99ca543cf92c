/*
 * Reads a file block by block, lets the matcher search each block, and gives back the matching
 * lines with their numbers. A search begins with open or openStandardInput, where start checks the
 * descriptor and resets the counters. Then next searches the buffer up to m_cut, the end of its
 * complete lines, and calls refill when they are used up. The bytes from m_cut to m_data are an
 * unfinished line, which refill carries over to the next block. searchFile runs this loop for one
 * path.
 */
#include "filesearch.h"

#include "bytescan.h"

#include <cerrno>
#include <cstring>
#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Grep {

// Every file searched passes this test: a byte at a time, it cost a fifth of a search of a
// tree of small files.
bool isTextData(const char *data, size_t size)
{
    const size_t n = size < 2000 ? size : 2000;
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xe0));
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        // A byte is below 32 exactly when its top three bits are clear: 0x1b & 0xe0 is 0, while
        // 0x80 & 0xe0 is not, so bytes from 0x80 up pass as text.
        const __m128i control = _mm_cmpeq_epi8(_mm_and_si128(v, high), zero);
        const __m128i allowed = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)), _mm_cmpeq_epi8(v, _mm_set1_epi8(10))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(12)),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(13))),
                         _mm_cmpeq_epi8(v, _mm_set1_epi8(27))));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, control)))
            return false;
    }
    // Takes the last n % 16 bytes, so no load reads past the data; a full 2000 bytes is 125 loads
    // and leaves none.
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 32 && c != 9 && c != 10 && c != 12 && c != 13 && c != 27)
            return false;
    }
    return true;
}

FileSearcher::FileSearcher(Matcher *matcher, FileSearchOptions options)
    : m_matcher(matcher), m_options(options)
{
    // The buffer grows by doubling, which a size of 0 would never get going, and the first block
    // must have room for the 2000 bytes that isTextData looks at.
    if (m_options.blockSize < 4096)
        m_options.blockSize = 4096;
}

FileSearcher::~FileSearcher()
{
    close();
}

bool FileSearcher::fail(const std::string &what)
{
    m_error = what;
    return false;
}

bool FileSearcher::open(const std::string &path)
{
    return open(AT_FDCWD, path);
}

bool FileSearcher::open(int dirFd, const std::string &name)
{
    close();
    m_error.clear();
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; start can then see what
    // it is and refuse it.
    m_fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0)
        return fail(std::strerror(errno));
    return start(true);
}

bool FileSearcher::openStandardInput()
{
    close();
    m_error.clear();
    // A duplicate is read, so close() never closes descriptor 0 itself. The two share one file
    // offset, so reading here moves standard input on as well.
    m_fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return fail(std::strerror(errno));
    return start(false);
}

bool FileSearcher::start(bool regularOnly)
{
    struct stat st = {};
    if (fstat(m_fd, &st) != 0) {
        // The text is taken before close(), which may change errno.
        const std::string why = std::strerror(errno);
        close();
        return fail(why);
    }
    if (S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
        close();
        return fail(S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
    }
    // Only a regular file's size tells where it ends; a file read from the middle (standard
    // input redirected from one) has the rest of it to give.
    m_size = 0;
    if (S_ISREG(st.st_mode)) {
        // With 1000 bytes and standard input standing at 400, m_size becomes 600. It stays 0 where
        // the offset can't be told or lies past the end, and reading then goes on until read
        // returns 0.
        const off_t at = regularOnly ? 0 : ::lseek(m_fd, 0, SEEK_CUR);
        if (at >= 0 && at <= st.st_size)
            m_size = static_cast<uint64_t>(st.st_size - at);
    }
    if (m_buffer.size() < m_options.blockSize)
        m_buffer.resize(m_options.blockSize);
    m_data = m_cut = m_pos = m_countPos = 0;
    m_lineNo = 1;
    m_read = 0;
    m_eof = false;
    m_first = true;
    return true;
}

void FileSearcher::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool FileSearcher::refill()
{
    // Keep the unfinished line; count the lines given up.
    m_lineNo += countLineBreaks(m_buffer.data() + m_countPos, m_buffer.data() + m_cut);
    if (m_cut > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_cut, m_data - m_cut);
        m_data -= m_cut;
    }
    m_cut = m_pos = m_countPos = 0;
    for (;;) {
        // A read into a full buffer would ask for 0 bytes and return 0, which is taken for the end
        // of the file.
        if (m_data == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2); // a line longer than the block
        ssize_t n = ::read(m_fd, m_buffer.data() + m_data, m_buffer.size() - m_data);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::strerror(errno));
        }
        m_data += static_cast<size_t>(n);
        m_read += static_cast<uint64_t>(n);
        // A file read up to the size it had at open is done: spare the extra read.
        if (n == 0 || (m_size > 0 && m_read >= m_size))
            m_eof = true;
        // A pipe may give a few bytes at a time; the first block is gathered up to 2000 bytes so
        // that the binary test doesn't judge by a short piece.
        if (!m_eof && m_data < m_buffer.size() && m_first && m_data < 2000)
            continue;
        if (m_first && m_options.skipBinary && !isTextData(m_buffer.data(), m_data)) {
            m_first = false;
            return fail("binary");
        }
        m_first = false;
        if (m_eof) {
            // At the end of the file the last line counts as complete even without a break.
            m_cut = m_data;
            return true;
        }
        // Cut after the last line break; a CR at the very end may still get its LF.
        const char *b = m_buffer.data();
        const void *lf = memrchr(b, '\n', m_data);
        // For "a\r\nb\r" the last CR is left out, the LF at 2 is the last break and m_cut is 3;
        // "b\r" waits for the next read. Cutting after that CR could split a CR LF and count it as
        // two breaks.
        const void *cr = m_data > 1 ? memrchr(b, '\r', m_data - 1) : nullptr;
        const char *last = static_cast<const char *>(lf);
        if (cr && (!last || static_cast<const char *>(cr) > last))
            last = static_cast<const char *>(cr);
        if (last) {
            m_cut = static_cast<size_t>(last - b) + 1;
            return true;
        }
    }
}

FileSearcher::Status FileSearcher::next(LineResult &result)
{
    // The message outlives the descriptor, so a call after a failure doesn't look like a normal
    // end.
    if (m_fd < 0)
        return m_error.empty() ? Status::End : Status::Error;
    for (;;) {
        if (m_pos < m_cut) {
            LineHit hit;
            const char *b = m_buffer.data();
            if (m_matcher->findLine(b, m_pos, m_cut, hit)) {
                m_lineNo += countLineBreaks(b + m_countPos, b + hit.lineStart);
                result.number = m_lineNo;
                // Counting goes on after the line's break: when the next line matches too
                // (the common case where most lines match) there is nothing to count.
                m_countPos = hit.nextLine;
                m_lineNo += hit.nextLine > hit.lineEnd;
                result.text = std::string_view(b + hit.lineStart, hit.lineEnd - hit.lineStart);
                result.match.start = hit.match.start - hit.lineStart;
                result.match.end = hit.match.end - hit.lineStart;
                // Moves on after every hit, so the same one can't be returned forever.
                m_pos = hit.nextLine > m_pos ? hit.nextLine : m_cut;
                return Status::Line;
            }
            m_pos = m_cut;
        }
        if (m_eof)
            return Status::End;
        if (!refill()) {
            // Only the message tells a binary file from a failed read, so this word must stay the
            // same as the one refill passes to fail.
            const bool binary = m_error == "binary";
            close();
            return binary ? Status::Binary : Status::Error;
        }
    }
}

FileSearcher::Status searchFile(Matcher &matcher, const std::string &path, LineSink &sink,
                                const FileSearchOptions &options, std::string *error)
{
    FileSearcher searcher(&matcher, options);
    if (!searcher.open(path)) {
        if (error)
            *error = searcher.errorText();
        return FileSearcher::Status::Error;
    }
    LineResult r;
    for (;;) {
        const FileSearcher::Status s = searcher.next(r);
        if (s == FileSearcher::Status::Line) {
            // A sink that stops the search gets End, the same as a file read to its end. The text
            // in r points into the searcher's buffer, so a sink that keeps it must copy it.
            if (!sink.line(r))
                return FileSearcher::Status::End;
            continue;
        }
        if (s == FileSearcher::Status::Error && error)
            *error = searcher.errorText();
        return s;
    }
}

} // namespace Grep
