/*
 * Supplies the steps for going over files on disk: the thread count, the walk of a folder by mask,
 * opening a regular file, reading it whole and settling its encoding. A descriptor from
 * openRegular belongs to the caller until readAll or readInto takes it, as both close it on
 * success and on failure. fileEncodingOf leaves its descriptor open, and fileEncodingAt closes the
 * one it opened itself.
 */
#include "search/core/infilesrun.h"

#include "app/core/filetext.h"
#include "app/core/textcodec.h"
#include "grep/filesearch.h"
#include "search/core/filemask.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace InFiles {

size_t threadsFor(const InFilesScope &scope)
{
    if (scope.threads > 0)
        return size_t(scope.threads);
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1;
    // 32 cores give 8.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

QString pathText(const std::string &path)
{
    return decodeText(path.data(), qsizetype(path.size()));
}

void walkScope(const InFilesScope &scope, const Grep::WalkFileFn &onFile)
{
    const FileMask mask(scope.filesText);
    Grep::WalkOptions walk;
    walk.recurse = scope.subdirs;
    walk.acceptName = [&mask](const std::string &name) { return mask.matches(name); };
    const QByteArray root = encodePath(scope.directory);
    Grep::walkTree(root.toStdString(), walk, onFile,
                   [](const std::string &, const std::string &) {});
}

int openRegular(int dirFd, const std::string &name, FileIdentity &identity, off_t &size)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is checked afterwards on the
    // descriptor, so it holds for the very file that was opened.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st = {};
    const std::optional<FileIdentity> id = FsPath::identityOf(fd);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !id) {
        ::close(fd);
        return -1;
    }
    // Both outputs are set only on success; after -1 they keep their old values.
    identity = *id;
    size = st.st_size;
    return fd;
}

bool readAll(int fd, off_t size, std::string &text)
{
    text.clear();
    text.resize(size_t(size));
    size_t got = 0;
    for (;;) {
        // A read of zero bytes would look like the end of the file, so there must always be room
        // left. A file of 10 bytes fills the buffer, which then grows to 4096 for the read that
        // returns 0.
        if (got == text.size())
            text.resize(std::max<size_t>(text.size() * 2, 4096)); // it grew meanwhile
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return true;
}

// Returns how many bytes of buf are the file's. The buffer is never shrunk, so that it can serve
// the next file, and what lies past the count is left over.
std::optional<size_t> readInto(int fd, size_t size, std::string &buf)
{
    constexpr size_t Piece = size_t(256) * 1024;
    if (buf.size() < std::max(size, Piece))
        buf.resize(std::max(size, Piece));
    size_t got = 0;
    for (;;) {
        if (got == buf.size())
            buf.resize(buf.size() * 2); // it grew meanwhile, or its size told nothing
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += size_t(n);
        // Read up to the size it had at its opening: done, without the read that finds the end.
        if (size > 0 && got >= size)
            break;
    }
    ::close(fd);
    return got;
}

bool isTextFileData(Encodings::Encoding e, std::string_view bytes)
{
    // Only the first 2000 bytes are judged here, and fromRawData wraps them without a copy.
    if (Encodings::isUtf16(e) || Encodings::isUtf32(e))
        return FileText::isTextBlock(
            QByteArray::fromRawData(bytes.data(), qsizetype(std::min<size_t>(bytes.size(), 2000))));
    return Grep::isTextData(bytes.data(), bytes.size());
}

Encodings::Encoding encodingOf(Encodings::Encoding e, const InFilesScope &scope,
                               std::string_view bytes)
{
    // Only a file that came out as the legacy encoding is looked at again; when detection yields
    // nothing, the scope's legacy encoding stands.
    if (!scope.detectLegacy || e != scope.legacy)
        return e;
    return Encodings::detectLegacy(bytes).value_or(scope.legacy);
}

} // namespace InFiles

std::optional<Encodings::Encoding> fileEncodingAt(int dirFd, const std::string &name,
                                                  Encodings::Encoding legacy, std::string *scratch)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const std::optional<Encodings::Encoding> result =
        fileEncodingOf(fd, st.st_size, legacy, scratch);
    ::close(fd);
    return result;
}

// Reads block by block from the descriptor's current position, which must be the start for the BOM
// to be seen. UTF-8 is the answer if no BOM says otherwise and every byte is valid; a read error
// gives nullopt.
std::optional<Encodings::Encoding> fileEncodingOf(int fd, off_t size, Encodings::Encoding legacy,
                                                  std::string *scratch)
{
    constexpr size_t Block = size_t(256) * 1024;
    std::string own;
    std::string &buf = scratch ? *scratch : own;
    // The extra 4 bytes leave room for the up to 3 carried over in front of a full block.
    if (buf.size() < Block + 4)
        buf.resize(Block + 4);
    size_t held = 0; // a sequence cut by the end of the last block, moved to the front
    bool first = true;
    std::optional<Encodings::Encoding> result = Encodings::Encoding::Utf8;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data() + held, Block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = std::nullopt;
            break;
        }
        const std::string_view s(buf.data(), held + size_t(n));
        if (first) {
            first = false;
            // The BOM decides (UTF-16 and UTF-32 only for a whole number of units).
            if (const auto marked = Encodings::markedEncoding(s.substr(0, 4), size)) {
                result = marked;
                break;
            }
        }
        const size_t valid = Encodings::validUtf8Prefix(s);
        if (valid < s.size()) {
            const size_t rest = s.size() - valid;
            // A UTF-8 sequence has at most 4 bytes, so a cut one leaves at most 3; a longer rest
            // is invalid, as is one still open at the end of the file. If a block ends in the
            // first byte of a two-byte character, rest is 1 and the next block is read in behind
            // it.
            if (n == 0 || rest > 3) {
                result = legacy;
                break;
            }
            // In a short read the rest may overlap its new place, for example 3 bytes moved down
            // by 1, hence memmove.
            std::memmove(buf.data(), buf.data() + valid, rest);
            held = rest;
        } else {
            held = 0;
        }
        if (n == 0)
            break;
    }
    return result;
}
