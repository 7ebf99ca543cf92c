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
std::string readFile(const std::string &name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(name, errno);
    std::string bytes;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError(name, EISDIR);
    }
    std::size_t used = 0;
    bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                       : 65536);
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw FileError(name, error);
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool writeAll(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int run(const Options &options)
{
    const std::string bytes1 = readFile(options.files[0]);
    const std::string bytes2 = readFile(options.files[1]);
    const std::vector<std::string_view> lines1 = Compare::SplitLines(bytes1);
    const std::vector<std::string_view> lines2 = Compare::SplitLines(bytes2);
    Compare::TDiff diff;
    {
        const Compare::LineIds ids =
            Compare::MakeLineIds(lines1, lines2, options.ignoreCase, options.ignoreBlanks);
        if (!diff.Execute(ids.ids1, ids.ids2)) {
            std::fprintf(stderr, "vellumo-diff: the files are too large to compare\n");
            return 2;
        }
    }
    const bool same = diff.ChangeCount() == 0;

    std::string out;
    if (options.brief) {
        const Compare::ChangedLines n = Compare::CountChangedLines(diff.changes());
        out = std::to_string(n.file1) + " lines changed in file 1, " + std::to_string(n.file2) +
              " lines changed in file 2\n";
    } else {
        const std::vector<std::string> listing = Compare::BuildDifferenceListing(
            options.files[0], options.files[1], lines1, lines2, diff.changes());
        for (const std::string &line : listing) {
            out += line;
            out += '\n';
        }
    }
    if (!writeAll(out) || std::fflush(stdout) != 0) {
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
