#pragma once

// The inputs of vellumo-diff. An input is opened, then its first block is read to tell text
// from binary (a zero byte in that block makes it binary, as diff(1) decides); a text input
// is then read whole for the line comparison, a binary one compared block by block. No input
// is ever read past a limit, so an endless one (/dev/zero, a pipe) ends in an error instead
// of filling the memory.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace Compare {

// The most bytes read from one input. With at most one line per byte, every line number
// stays well inside the engine's 32-bit ones.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t(1) << 30;

// "1 GiB", "64 KiB", "100 bytes": a limit as a message shows it.
std::string DescribeSize(std::uint64_t bytes);

class InputError : public std::runtime_error
{
public:
    InputError(const std::string &name, const std::string &why);
};

class InputFile
{
public:
    // Opens the input (a FIFO waits here for its writer). Throws InputError.
    explicit InputFile(std::string name, std::uint64_t limit = kMaxInputBytes);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const std::string &name() const { return m_name; }
    // Both names reach one file (device and inode), which must then be read only once.
    bool sameFile(const InputFile &other) const;

    // Reads the first block: st_blksize bytes, or up to the end.
    void readFirstBlock();
    // A zero byte in the first block.
    bool looksBinary() const { return m_binary; }

    // Reads the rest of the input; bytes() is then all of it. Throws InputError past the
    // limit, before reading anything when the file's size already tells.
    void readAll();
    std::string_view bytes() const { return {m_data.get(), m_held}; }

    // For a comparison block by block: reads until want bytes are held or the input ends,
    // and returns what is held; drop() lets the held bytes go (they still count towards
    // the limit).
    std::string_view fill(std::size_t want);
    void drop() { m_held = 0; }

    bool isRegular() const;
    std::uint64_t statSize() const;

private:
    void reserve(std::size_t capacity);
    void readUpTo(std::size_t held);
    [[noreturn]] void tooLarge() const;

    std::string m_name;
    std::uint64_t m_limit;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    mode_t m_mode = 0;
    std::uint64_t m_statSize = 0;
    std::size_t m_blockSize = 0;
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_held = 0;
    std::uint64_t m_total = 0; // bytes read, held or dropped
    bool m_eof = false;
    bool m_binary = false;
};

// Whether two binary inputs hold the same bytes, from what each holds on to their ends;
// stops reading at the first difference. Regular files of different sizes differ unread.
bool SameContent(InputFile &a, InputFile &b);

} // namespace Compare
