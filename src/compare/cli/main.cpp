// vellumo-diff: compares two files line by line and prints the difference listing.
// Exit status: 0 the files are the same, 1 they differ, 2 trouble.

#include "compare/core/diff.h"
#include "compare/core/lineids.h"
#include "compare/core/lines.h"
#include "compare/core/listing.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const usage =
    "Usage: vellumo-diff [OPTION]... FILE1 FILE2\n"
    "Compare two files line by line and print the difference listing.\n"
    "\n"
    "  -i, --ignore-case     lines that differ only in letter case are equal\n"
    "  -b, --ignore-blanks   spaces and tabs do not count\n"
    "      --brief           print only the number of changed lines on each side\n"
    "      --help            show this help and exit\n"
    "\n"
    "Lines end at CR LF, CR or LF; bytes are compared as they are.\n"
    "Exit status is 0 if the files are the same, 1 if they differ, 2 if trouble.\n";

struct Options
{
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    bool brief = false;
    bool help = false;
    std::vector<std::string> files;
};

class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

Options parseArguments(int argc, char **argv)
{
    Options options;
    bool optionsEnded = false;
    for (int n = 1; n < argc; ++n) {
        const std::string_view arg = argv[n];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--brief") {
            options.brief = true;
        } else if (arg == "--ignore-case") {
            options.ignoreCase = true;
        } else if (arg == "--ignore-blanks") {
            options.ignoreBlanks = true;
        } else if (arg[1] != '-') {
            for (const char c : arg.substr(1)) {
                if (c == 'i')
                    options.ignoreCase = true;
                else if (c == 'b')
                    options.ignoreBlanks = true;
                else
                    throw UsageError(std::string("unknown option -- '") + c + "'");
            }
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!options.help && options.files.size() != 2)
        throw UsageError(options.files.size() < 2 ? "missing file operand"
                                                  : "extra operand '" + options.files[2] + "'");
    return options;
}

class FileError : public std::runtime_error
{
public:
    FileError(const std::string &name, int error)
        : std::runtime_error(name + ": " + std::strerror(error))
    {
    }
};

// The whole file as bytes, read as they are.
class FileBytes
{
public:
    explicit FileBytes(const std::string &name)
    {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw FileError(name, errno);
        try {
            readAll(fd, name);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
    }

    std::string_view view() const { return {m_data.get(), m_size}; }

private:
    void readAll(int fd, const std::string &name)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0)
            throw FileError(name, errno);
        if (S_ISDIR(st.st_mode))
            throw FileError(name, EISDIR);
        // One byte more than the size, so that the end is seen without growing.
        std::size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0
                                   ? static_cast<std::size_t>(st.st_size) + 1
                                   : 65536;
        m_data = std::make_unique_for_overwrite<char[]>(capacity);
        for (;;) {
            if (m_size == capacity) {
                auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
                std::memcpy(bigger.get(), m_data.get(), m_size);
                m_data = std::move(bigger);
                capacity *= 2;
            }
            const ssize_t got = ::read(fd, m_data.get() + m_size, capacity - m_size);
            if (got == 0)
                return;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError(name, errno);
            }
            m_size += static_cast<std::size_t>(got);
        }
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

struct LoadedFile
{
    FileBytes bytes;
    std::vector<std::string_view> lines;
    std::vector<std::uint64_t> hashes; // for comparing without options only

    LoadedFile(const std::string &name, bool hash)
        : bytes(name), lines(Compare::SplitLines(bytes.view()))
    {
        if (hash)
            hashes = Compare::HashLines(lines);
    }
};

bool writeAll(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int run(const Options &options)
{
    // The second file is read while the first one is read and numbered.
    const bool plain = !options.ignoreCase && !options.ignoreBlanks;
    auto second = std::async(std::launch::async,
                             [&] { return std::make_unique<LoadedFile>(options.files[1], plain); });
    std::unique_ptr<LoadedFile> file1;
    std::unique_ptr<Compare::LineNumbering> numbering;
    std::vector<std::int32_t> ids1;
    try {
        file1 = std::make_unique<LoadedFile>(options.files[0], plain);
        numbering = std::make_unique<Compare::LineNumbering>(file1->lines.size());
        ids1 = plain ? numbering->number(file1->lines, file1->hashes)
                     : numbering->number(file1->lines, options.ignoreCase, options.ignoreBlanks);
        std::vector<std::uint64_t>().swap(file1->hashes);
    } catch (...) {
        second.wait();
        throw;
    }
    const std::unique_ptr<LoadedFile> file2 = second.get();
    const std::vector<std::string_view> &lines1 = file1->lines;
    const std::vector<std::string_view> &lines2 = file2->lines;
    Compare::TDiff diff;
    {
        const std::vector<std::int32_t> ids2 =
            plain ? numbering->number(lines2, file2->hashes)
                  : numbering->number(lines2, options.ignoreCase, options.ignoreBlanks);
        std::vector<std::uint64_t>().swap(file2->hashes);
        numbering.reset();
        if (!diff.Execute(ids1, ids2)) {
            std::fprintf(stderr, "vellumo-diff: the files are too large to compare\n");
            return 2;
        }
        std::vector<std::int32_t>().swap(ids1);
    }
    const bool same = diff.ChangeCount() == 0;

    bool written = true;
    if (options.brief) {
        const Compare::ChangedLines n = Compare::CountChangedLines(diff.changes());
        const auto count = [](long long lines) {
            return std::to_string(lines) + (lines == 1 ? " line" : " lines");
        };
        written = writeAll(count(n.file1) + " changed in file 1, " + count(n.file2) +
                           " changed in file 2\n");
    } else {
        Compare::ForEachListingLine(options.files[0], options.files[1], lines1, lines2,
                                    diff.changes(), [&written](std::string_view line) {
                                        written = written && writeAll(line) &&
                                                  std::fputc('\n', stdout) != EOF;
                                    });
    }
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vellumo-diff: write error: %s\n", std::strerror(errno));
        return 2;
    }
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Lower-casing of letters outside ASCII follows the user's locale.
    std::setlocale(LC_CTYPE, "");
    try {
        const Options options = parseArguments(argc, argv);
        if (options.help) {
            std::fputs(usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
        return run(options);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "vellumo-diff: %s\nTry 'vellumo-diff --help' for more information.\n",
                     e.what());
    } catch (const FileError &e) {
        std::fprintf(stderr, "vellumo-diff: %s\n", e.what());
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "vellumo-diff: out of memory\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vellumo-diff: %s\n", e.what());
    }
    return 2;
}
