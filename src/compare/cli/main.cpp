// vellumo-diff: compares two files line by line and prints the difference listing.
// Exit status: 0 the files are the same, 1 they differ, 2 trouble.

#include "cmdline/options.h"
#include "compare/cli/inputfile.h"
#include "compare/core/diff.h"
#include "compare/core/lineids.h"
#include "compare/core/lines.h"
#include "compare/core/listing.h"

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char *const usage =
    "Usage: vellumo-diff [OPTION]... FILE1 FILE2\n"
    "Compare two files line by line and print the difference listing. A FILE of - or\n"
    "/dev/stdin is the standard input.\n"
    "\n"
    "  -i, --ignore-case     lines that differ only in letter case are equal\n"
    "  -b, --ignore-blanks   spaces and tabs do not count\n"
    "      --brief           print only the number of changed lines on each side\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Short options may be grouped (-ib), long ones shortened to any prefix that names\n"
    "one option only (--ignore-c). After -- every argument is a FILE, one that starts\n"
    "with - too.\n"
    "\n"
    "Lines end at CR LF, CR or LF; bytes are compared as they are. A file with a zero\n"
    "byte in its first block is binary: for binary files only \"Binary files FILE1 and\n"
    "FILE2 differ\" is printed, when they do.\n";

// The limit comes from kMaxInputBytes, so the help cannot drift from it. stdout is buffered, so a
// failed write may show only at the flush.
bool printUsage()
{
    std::fputs(usage, stdout);
    std::printf("A file larger than %s is refused.\n",
                Compare::DescribeSize(Compare::kMaxInputBytes).c_str());
    std::fputs("Exit status is 0 if the files are the same, 1 if they differ, 2 if trouble.\n",
               stdout);
    return std::fflush(stdout) == 0;
}

struct Options
{
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    bool brief = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> files;
};

enum OptionId
{
    Help,
    Version,
    IgnoreCase,
    IgnoreBlanks,
    Brief
};

// A 0 in place of the letter marks an option with a long name only. A new option needs an
// OptionId, a row here, a case in parseArguments and a line in usage.
const CmdLine::Option kOptions[] = {
    {Help, 'h', "help"},
    {Version, 0, "version"},
    {IgnoreCase, 'i', "ignore-case"},
    {IgnoreBlanks, 'b', "ignore-blanks"},
    {Brief, 0, "brief"},
};

// Throws CmdLine::OptionError.
Options parseArguments(int argc, char **argv)
{
    const CmdLine::Arguments args = CmdLine::Parse(argc, argv, kOptions);
    Options options;
    for (const CmdLine::GivenOption &given : args.options) {
        switch (given.id) {
        case Help:
            options.help = true;
            break;
        case Version:
            options.version = true;
            break;
        case IgnoreCase:
            options.ignoreCase = true;
            break;
        case IgnoreBlanks:
            options.ignoreBlanks = true;
            break;
        case Brief:
            options.brief = true;
            break;
        default:
            break;
        }
    }
    options.files = args.operands;
    // Help and version need no operands. The message reads files[2] only when there are at least
    // three, and so names the first one too many.
    if (!options.help && !options.version && options.files.size() != 2)
        throw CmdLine::OptionError(options.files.size() < 2
                                       ? "missing file operand"
                                       : "extra operand '" + options.files[2] + "'");
    return options;
}

// One text input, read whole and split. The lines are views into the buffer of the InputFile, so
// that object has to outlive this one and must not be filled again meanwhile.
struct LoadedFile
{
    std::vector<std::string_view> lines;
    std::vector<std::uint64_t> hashes; // for comparing without options only

    LoadedFile(Compare::InputFile &input, bool hash)
    {
        input.readAll();
        lines = Compare::SplitLines(input.bytes());
        // HashLines sees the raw lines, so its hashes serve only where equal means the same bytes.
        // With -i or -b two lines may be equal though their hashes differ.
        if (hash)
            hashes = Compare::HashLines(lines);
    }
};

bool writeAll(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Binary inputs: only whether they differ, as diff(1) reports it.
int compareBinary(Compare::InputFile &input1, Compare::InputFile &input2)
{
    if (Compare::SameContent(input1, input2))
        return 0;
    const std::string message =
        "Binary files " + input1.name() + " and " + input2.name() + " differ\n";
    if (!writeAll(message) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vellumo-diff: write error: %s\n", std::strerror(errno));
        return 2;
    }
    return 1;
}

// Text inputs: the difference listing or its summary. oneFile: both names reach one file,
// which input1 reads for both.
int compareText(const Options &options, Compare::InputFile &input1, Compare::InputFile &input2,
                bool oneFile)
{
    // The second file is read while the first one is read and numbered.
    const bool plain = !options.ignoreCase && !options.ignoreBlanks;
    std::future<std::unique_ptr<LoadedFile>> second;
    // launch::async starts a thread at once; the default policy could put the reading off until
    // get(). The thread uses input2 and plain by reference, so this function may not end before it
    // does.
    if (!oneFile)
        second = std::async(std::launch::async,
                            [&] { return std::make_unique<LoadedFile>(input2, plain); });
    std::unique_ptr<LoadedFile> file1;
    std::unique_ptr<Compare::LineNumbering> numbering;
    std::vector<std::int32_t> ids1;
    try {
        file1 = std::make_unique<LoadedFile>(input1, plain);
        // One numbering serves both files, so that equal lines get equal numbers across them. The
        // threads do not share it: the second file is numbered only after second.get().
        numbering = std::make_unique<Compare::LineNumbering>(file1->lines.size());
        ids1 = plain ? numbering->number(file1->lines, file1->hashes)
                     : numbering->number(file1->lines, options.ignoreCase, options.ignoreBlanks);
        // Swapping with an empty vector gives the memory back, which clear() would not: 8 bytes a
        // line, 80 MB for ten million lines.
        std::vector<std::uint64_t>().swap(file1->hashes);
    } catch (...) {
        // With one file the future is empty, and wait() on it would be undefined. Otherwise an
        // error of the second file stays in the future, and the first file's error is the one
        // reported.
        if (second.valid())
            second.wait();
        throw;
    }
    // get() rethrows what went wrong while reading the second file. With one file file2 stays
    // null, and lines2 refers to lines1 instead.
    const std::unique_ptr<LoadedFile> file2 = oneFile ? nullptr : second.get();
    const std::vector<std::string_view> &lines1 = file1->lines;
    const std::vector<std::string_view> &lines2 = oneFile ? lines1 : file2->lines;
    Compare::TDiff diff;
    {
        std::vector<std::int32_t> ids2;
        if (oneFile) {
            ids2 = ids1;
        } else {
            ids2 = plain ? numbering->number(lines2, file2->hashes)
                         : numbering->number(lines2, options.ignoreCase, options.ignoreBlanks);
            std::vector<std::uint64_t>().swap(file2->hashes);
        }
        // The numbering is freed before the diff allocates its own arrays. Nothing here asks the
        // diff to stop, so false is reported as a refusal by size.
        numbering.reset();
        if (!diff.Execute(ids1, ids2)) {
            std::fprintf(stderr, "vellumo-diff: the files are too large to compare\n");
            return 2;
        }
        // ids2 goes with this block and ids1 here, since the listing needs only the lines and the
        // change list.
        std::vector<std::int32_t>().swap(ids1);
    }
    // Same under the options: with -i, files that differ only in letter case give no changes and
    // status 0.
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
        // Lines are gathered into blocks: one write per line costs more than the listing.
        std::string block;
        block.reserve(1 << 16);
        Compare::ForEachListingLine(options.files[0], options.files[1], lines1, lines2,
                                    diff.changes(), [&](std::string_view line) {
                                        block.append(line);
                                        block.push_back('\n');
                                        // A block goes out once it holds 65536 bytes or more.
                                        // After a failed write nothing more is written, but the
                                        // block is still cleared, so it does not grow with the
                                        // listing.
                                        if (block.size() >= (1 << 16)) {
                                            written = written && writeAll(block);
                                            block.clear();
                                        }
                                    });
        written = written && writeAll(block);
    }
    // Short output may still sit in the stdio buffer until the flush. A write error outranks the
    // result of the comparison: status 2, not 0 or 1.
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vellumo-diff: write error: %s\n", std::strerror(errno));
        return 2;
    }
    return same ? 0 : 1;
}

int run(const Options &options)
{
    Compare::InputFile input1(options.files[0]);
    Compare::InputFile input2(options.files[1]);
    // One file named twice is read once: a pipe or device could not give its bytes twice.
    const bool oneFile = input1.sameFile(input2);
    input1.readFirstBlock();
    if (!oneFile)
        input2.readFirstBlock();
    // When both names reach one file, input2 has no first block and is not asked. One binary input
    // is enough for both to be compared as bytes.
    if (input1.looksBinary() || (!oneFile && input2.looksBinary()))
        return compareBinary(input1, input2);
    return compareText(options, input1, input2, oneFile);
}

} // namespace

int main(int argc, char **argv)
{
    // Lower-casing of letters outside ASCII follows the user's locale.
    std::setlocale(LC_CTYPE, "");
    try {
        const Options options = parseArguments(argc, argv);
        if (options.help)
            return printUsage() ? 0 : 2;
        if (options.version)
            return CmdLine::PrintVersion("vellumo-diff") ? 0 : 2;
        return run(options);
    } catch (const CmdLine::OptionError &e) {
        return CmdLine::ReportUsageError("vellumo-diff", e.what());
    } catch (const Compare::InputError &e) {
        std::fprintf(stderr, "vellumo-diff: %s\n", e.what());
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "vellumo-diff: out of memory\n");
    } catch (const std::exception &e) {
        // InputError and std::bad_alloc derive from std::exception, so this handler has to come
        // last or it would take them. The handlers that only print go on to the return of 2 below.
        std::fprintf(stderr, "vellumo-diff: %s\n", e.what());
    }
    return 2;
}
