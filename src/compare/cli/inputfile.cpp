#include "inputfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Compare {

namespace {

// Binary inputs are compared in blocks of this size at least.
constexpr std::size_t kCompareBlock = 256UL * 1024;
// A bound on st_blksize, which some file systems report as megabytes.
constexpr std::size_t kMaxFirstBlock = 1024UL * 1024;

std::string errorText(int error)
{
    return std::strerror(error);
}

} // namespace

std::string DescribeSize(std::uint64_t bytes)
{
    static const char *const units[] = {"GiB", "MiB", "KiB"};
    for (int n = 0; n < 3; ++n) {
        const std::uint64_t unit = std::uint64_t(1) << (10 * (3 - n));
        if (bytes >= unit && bytes % unit == 0)
            return std::to_string(bytes / unit) + " " + units[n];
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

InputError::InputError(const std::string &name, const std::string &why)
    : std::runtime_error(name + ": " + why)
{
}

InputFile::InputFile(std::string name, std::uint64_t limit)
    : m_name(std::move(name)), m_limit(limit)
{
    // "-" is the standard input, as diff(1) takes it; a copy of the descriptor, so that
    // closing this input leaves the process's own alone.
    m_fd = m_name == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                         : ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        throw InputError(m_name, errorText(errno));
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(m_fd);
        throw InputError(m_name, errorText(error));
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_mode = st.st_mode;
    m_statSize = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // The block that decides text or binary: the file system's block, a multiple of the
    // word size, as diff(1) reads it.
    const std::size_t block = st.st_blksize > 0 ? static_cast<std::size_t>(st.st_blksize) : 512;
    m_blockSize = std::lcm(std::min(block, kMaxFirstBlock), sizeof(std::uint64_t));
}

InputFile::~InputFile()
{
    ::close(m_fd);
}

bool InputFile::sameFile(const InputFile &other) const
{
    return m_device == other.m_device && m_inode == other.m_inode;
}

bool InputFile::isRegular() const
{
    return S_ISREG(m_mode);
}

std::uint64_t InputFile::statSize() const
{
    return m_statSize;
}

void InputFile::tooLarge() const
{
    throw InputError(m_name, "too large (the limit is " + DescribeSize(m_limit) + ")");
}

void InputFile::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_held > 0)
        std::memcpy(bigger.get(), m_data.get(), m_held);
    m_data = std::move(bigger);
    m_capacity = capacity;
}

// Reads until held bytes are held or the input ends. Never reads more than one byte past
// the limit: that byte is what tells an input of exactly the limit from a longer one.
void InputFile::readUpTo(std::size_t held)
{
    held = std::min(held, m_capacity);
    while (m_held < held && !m_eof) {
        const std::uint64_t allowed = m_limit + 1 - m_total;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(held - m_held, allowed));
        const ssize_t got = ::read(m_fd, m_data.get() + m_held, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw InputError(m_name, errorText(errno));
        }
        if (got == 0) {
            m_eof = true;
            break;
        }
        m_held += static_cast<std::size_t>(got);
        m_total += static_cast<std::uint64_t>(got);
        if (m_total > m_limit)
            tooLarge();
    }
}

void InputFile::readFirstBlock()
{
    reserve(m_blockSize);
    readUpTo(m_blockSize);
    m_binary = std::memchr(m_data.get(), 0, std::min(m_held, m_blockSize)) != nullptr;
}

void InputFile::readAll()
{
    if (isRegular() && m_statSize > m_limit)
        tooLarge();
    // The most the buffer can need: what it holds and what may still be read.
    const std::uint64_t most = m_held + (m_limit + 1 - m_total);
    // One byte more than the size, so that the end is seen without growing.
    const std::uint64_t guess = isRegular() ? std::max<std::uint64_t>(m_statSize, m_held) + 1
                                            : std::max<std::uint64_t>(m_held * 2, 65536);
    reserve(static_cast<std::size_t>(std::min(guess, most)));
    while (!m_eof) {
        if (m_held == m_capacity) {
            if (m_capacity >= most)
                tooLarge();
            reserve(static_cast<std::size_t>(std::min<std::uint64_t>(m_capacity * 2, most)));
        }
        readUpTo(m_capacity);
    }
}

std::string_view InputFile::fill(std::size_t want)
{
    reserve(want);
    readUpTo(want);
    return bytes();
}

bool SameContent(InputFile &a, InputFile &b)
{
    if (a.sameFile(b))
        return true;
    // A size of 0 says nothing (files under /proc have it), nor does that of a pipe.
    if (a.isRegular() && b.isRegular() && a.statSize() > 0 && b.statSize() > 0 &&
        a.statSize() != b.statSize())
        return false;
    const std::size_t block = std::max({a.bytes().size(), b.bytes().size(), kCompareBlock});
    for (;;) {
        const std::string_view x = a.fill(block);
        const std::string_view y = b.fill(block);
        if (x != y)
            return false;
        if (x.size() < block)
            return true;
        a.drop();
        b.drop();
    }
}

} // namespace Compare
