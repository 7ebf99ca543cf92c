// vellumo-grep: the grep engine on the command line, with the editor's result format.

#include "cmdline/options.h"
#include "grep/filesearch.h"
#include "grep/matcher.h"
#include "grep/orderedrun.h"
#include "grep/treewalk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const char kHelp[] =
    "Usage: vellumo-grep [OPTION]... PATTERN [PATH]...\n"
    "Search the files at each PATH (a file, or a folder's files) for PATTERN and list\n"
    "each matching line as\n"
    "    PATH  (LINE): TEXT\n"
    "the format of the editor's Find In Files results (tabs in TEXT become blanks at its\n"
    "end). Without PATH the current folder is searched; a PATH of - or /dev/stdin is the\n"
    "standard input (shown as \"(standard input)\" for -). Binary files are skipped.\n"
    "\n"
    "Short options may be grouped, and take their value glued on: -ri, -j4, -ia2.\n"
    "Long ones take it after = or as the next argument, and may be shortened to any\n"
    "prefix that names one option only: --inc='*.c'. After -- every argument is\n"
    "PATTERN or a PATH, one that starts with - too.\n"
    "\n"
    "Matchers (the pattern is a plain string unless one of these is given):\n"
    "  -E, --regex          PATTERN is a regular expression (see below)\n"
    "  -a, --approx N       approximate match with at most N errors (0 to 15):\n"
    "                       insertions, deletions and substitutions of characters\n"
    "  -s, --soundex        words that sound alike (American Soundex codes)\n"
    "\n"
    "Matching:\n"
    "  -i, --ignore-case    ignore case (Unicode simple case folding, UTF-8 included)\n"
    "  -w, --word           whole words only (literal and regular expression)\n"
    "\n"
    "Files:\n"
    "  -r, --recursive      also search the subfolders of each folder; a folder's files\n"
    "                       (sorted by name, ignoring case) come before its subfolders;\n"
    "                       links to folders are not followed\n"
    "      --include MASK   only files whose name matches MASK (* and ?); may be repeated\n"
    "  -j, --threads N      search N files at a time (output stays in walk order); 0 is\n"
    "                       one per processor; 1 unless given, at most 1024\n"
    "\n"
    "Output:\n"
    "  -c, --count          only a count of matching lines per file: PATH: COUNT\n"
    "  -l, --files-with-matches  only the names of files with a match\n"
    "      --report         after each file's lines a line \"  Found N times in file PATH\"\n"
    "                       and an empty line; at the end \"Found N times in M files\"\n"
    "                       or \"Not found\"\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Regular expressions:\n"
    "  c       a character stands for itself; ( ) ? { } < > are ordinary\n"
    "  \\c      the character c literally; \\r CR, \\n LF, \\t tab\n"
    "  .       any character but a line break\n"
    "  [a-z]   a class; [^...] anything else but a line break\n"
    "  ^ $     start and end of the line\n"
    "  \\< \\>   start and end of a word (letters, digits and _, of UTF-8 text too)\n"
    "  x* x+ x-  zero or more, one or more, zero or one of x\n"
    "  a|b     a or b          a&b     both a and b somewhere in the line\n"
    "The leftmost-longest match is taken. No pattern can take exponential time.\n"
    "\n"
    "Exit status: 0 when a line was found, 1 when none was, 2 on an error (a wrong\n"
    "option or pattern, a file that could not be read).\n"
    "Examples:\n"
    "  vellumo-grep -r --include '*.cpp' -w main src\n"
    "  vellumo-grep -E -i 'colou-r|grey' notes.txt\n"
    "  vellumo-grep -a 2 recieve -r .\n";

// What parseArgs makes of the command line. Each FileOutput and Worker keeps a reference to it, so
// main's object has to outlive the queue.
struct Options
{
    // A plain string is no kind of its own: it is Regex with compile.literal set, which parseArgs
    // does before it reads any option.
    Grep::MatcherKind kind = Grep::MatcherKind::Regex;
    Grep::CompileOptions compile;
    bool recurse = false;
    std::vector<std::string> masks;
    bool count = false;
    bool filesOnly = false;
    bool report = false;
    int threads = 1;
    bool help = false;
    bool version = false;
    std::string pattern;
    std::vector<std::string> paths;
};

enum OptionId
{
    Help,
    Version,
    Recursive,
    IgnoreCase,
    Word,
    Regex,
    Approx,
    Soundex,
    Count,
    FilesOnly,
    Report,
    Include,
    Threads
};

const CmdLine::Option kOptions[] = {
    {Help, 'h', "help"},
    {Version, 0, "version"},
    {Recursive, 'r', "recursive"},
    {IgnoreCase, 'i', "ignore-case"},
    {Word, 'w', "word"},
    {Regex, 'E', "regex"},
    {Approx, 'a', "approx", true},
    {Soundex, 's', "soundex"},
    {Count, 'c', "count"},
    {FilesOnly, 'l', "files-with-matches"},
    {Report, 0, "report"},
    {Include, 0, "include", true},
    {Threads, 'j', "threads", true},
};

// The most files searched at a time.
constexpr int kMaxThreads = 1024;

// Throws CmdLine::OptionError.
Options parseArgs(int argc, char **argv)
{
    const CmdLine::Arguments args = CmdLine::Parse(argc, argv, kOptions);
    Options o;
    o.compile.literal = true;
    // The options apply in the order of args.options, so the last matcher option sets the kind: -E
    // followed by -s ends as Soundex, with literal still false from -E.
    for (const CmdLine::GivenOption &given : args.options) {
        switch (given.id) {
        case Help:
            o.help = true;
            break;
        case Version:
            o.version = true;
            break;
        case Recursive:
            o.recurse = true;
            break;
        case IgnoreCase:
            o.compile.ignoreCase = true;
            break;
        case Word:
            o.compile.wholeWord = true;
            break;
        case Regex:
            o.kind = Grep::MatcherKind::Regex;
            o.compile.literal = false;
            break;
        case Approx:
            o.kind = Grep::MatcherKind::Approximate;
            o.compile.maxErrors = CmdLine::NumberValue(given, 0, Grep::kMaxApproxErrors);
            break;
        case Soundex:
            o.kind = Grep::MatcherKind::Soundex;
            break;
        case Count:
            o.count = true;
            break;
        case FilesOnly:
            o.filesOnly = true;
            break;
        case Report:
            o.report = true;
            break;
        case Include:
            o.masks.push_back(given.value);
            break;
        case Threads:
            o.threads = CmdLine::NumberValue(given, 0, kMaxThreads);
            // hardware_concurrency may return 0 when the count is not known; the clamp makes that
            // 1, and holds a machine with more than 1024 processors to kMaxThreads.
            if (o.threads == 0)
                o.threads =
                    int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMaxThreads)));
            break;
        default:
            break;
        }
    }
    // Leaving before the operands are checked lets -h and --version work without a pattern.
    // pattern and paths are then empty, so main must handle both flags before it uses them.
    if (o.help || o.version)
        return o;
    if (args.operands.empty())
        throw CmdLine::OptionError("no pattern given");
    o.pattern = args.operands.front();
    o.paths.assign(args.operands.begin() + 1, args.operands.end());
    if (o.paths.empty())
        o.paths.push_back(".");
    return o;
}

std::string plural(uint64_t n, const char *word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

class Printer;

// "-" or "/dev/stdin" among the paths given: the standard input, whatever it is.
bool isStandardInput(int dirFd, const std::string &name)
{
    // The dirFd test keeps a file named - that is reached through an open folder from being read
    // as the standard input. A user can name such a file as ./-, which equals neither string.
    return dirFd == AT_FDCWD && (name == "-" || name == "/dev/stdin");
}

// How a path given shows in the output; "-" as grep names it.
std::string shownPath(const std::string &path)
{
    return path == "-" ? "(standard input)" : path;
}

// Collects one file's output; the printer writes the files' outputs in walk order. Given the
// printer, the lines go straight to its buffer, written out as it fills.
class FileOutput : public Grep::LineSink
{
public:
    // Keeps references to the options, path and output string, which must outlive the sink;
    // process makes one sink per file on its stack. A null printer leaves the lines in out.
    FileOutput(const Options &o, const std::string &path, std::string &out, Printer *printer)
        : m_o(o), m_path(path), m_out(out), m_printer(printer)
    {
    }

    // Returning false asks the search to stop: process then closes the file without reading
    // further.
    bool line(const Grep::LineResult &r) override
    {
        // Counted before the options are looked at, as the exit status and totals need it in each
        // mode. With -l the search stops after the first line, so hits is 1 however many lines
        // match.
        ++hits;
        if (m_o.filesOnly)
            return false;
        if (m_o.count)
            return true;
        m_out += m_path;
        m_out += "  (";
        m_out += std::to_string(r.number);
        m_out += "): ";
        // Tabs go, and as many blanks go to the end, as in the editor's result list.
        size_t removed = 0;
        const char *p = r.text.data();
        const char *end = p + r.text.size();
        // Copies the stretches between tabs: a, tab, b, tab, c comes out as abc and two blanks, so
        // the line keeps its length.
        while (p < end) {
            const char *tab = static_cast<const char *>(std::memchr(p, '\t', end - p));
            const char *stop = tab ? tab : end;
            m_out.append(p, stop);
            if (!tab)
                break;
            ++removed;
            p = tab + 1;
        }
        m_out.append(removed, ' ');
        m_out += '\n';
        // Called after the newline, so the buffer is written out at the end of a whole line.
        flushIfFull();
        return true;
    }

    // Called once the search of the file has ended. The order of the tests makes -l win over -c
    // and -c over --report, and a file without hits gets no line, not even a count of 0.
    void finish()
    {
        if (hits == 0)
            return;
        if (m_o.filesOnly) {
            m_out += m_path + "\n";
        } else if (m_o.count) {
            m_out += m_path + ": " + std::to_string(hits) + "\n";
        } else if (m_o.report) {
            m_out += "  Found " + plural(hits, "time") + " in file " + m_path + "\n\n";
        }
    }

    uint64_t hits = 0;

private:
    void flushIfFull();

    const Options &m_o;
    const std::string &m_path;
    std::string &m_out;
    Printer *m_printer;
};

// What a worker hands to Printer::add for one file. An empty error means none; out stays empty
// when the worker wrote straight to the printer's buffer.
struct FileResult
{
    std::string out;
    std::string error;
    uint64_t hits = 0;
};

// Searches files one at a time, on one thread. Given the printer (on the thread that prints),
// the lines go to it as they are found, not to the result's out.
class Worker
{
public:
    using Result = FileResult;

    Worker(const Options &o, const Grep::Matcher &m, Printer *printer)
        : m_o(o), m_matcher(m.clone()), m_searcher(m_matcher.get(), searchOptions()),
          m_printer(printer)
    {
        m_matcher->setSpansWanted(false); // the lines are printed whole
    }

    // dirFd and name reach the file (AT_FDCWD and the path for a file named by the user).
    bool process(int dirFd, const std::string &name, const std::string &path, FileResult &res);

private:
    static Grep::FileSearchOptions searchOptions()
    {
        Grep::FileSearchOptions f;
        f.skipBinary = true;
        return f;
    }
    const Options &m_o;
    // Must stay declared before m_searcher: members are initialised in this order and destroyed in
    // reverse, and the searcher is given the raw pointer.
    std::unique_ptr<Grep::Matcher> m_matcher;
    Grep::FileSearcher m_searcher;
    Printer *const m_printer;
};

// Gathers the output in one buffer and the totals from which main makes the report and the exit
// status. It has no lock; the workers on other threads are given no pointer to it.
class Printer
{
public:
    ~Printer() { flush(); }
    void add(const FileResult &r, const std::string &path)
    {
        if (!r.error.empty()) {
            flush();
            std::fprintf(stderr, "vellumo-grep: %s: %s\n", path.c_str(), r.error.c_str());
            errors = true;
        }
        // For a worker that wrote straight to the buffer r.out is empty and this adds nothing; the
        // totals come from r.hits in both cases.
        m_buf += r.out;
        total += r.hits;
        files += r.hits > 0;
        flushIfFull();
    }
    void text(const std::string &s) { m_buf += s; }
    std::string &buffer() { return m_buf; }
    void flushIfFull()
    {
        if (m_buf.size() > (1u << 16))
            flush();
    }
    void flush()
    {
        if (!m_buf.empty())
            std::fwrite(m_buf.data(), 1, m_buf.size(), stdout);
        m_buf.clear();
    }
    uint64_t total = 0, files = 0;
    bool errors = false;

private:
    std::string m_buf;
};

void FileOutput::flushIfFull()
{
    if (m_printer)
        m_printer->flushIfFull();
}

bool Worker::process(int dirFd, const std::string &name, const std::string &path, FileResult &res)
{
    std::string &out = m_printer ? m_printer->buffer() : res.out;
    // The printer's buffer may still hold earlier files' lines: with 500 bytes in it start is 500,
    // and cutting back to start keeps them.
    const size_t start = out.size();
    FileOutput sink(m_o, path, out, m_printer);
    const bool opened = isStandardInput(dirFd, name) ? m_searcher.openStandardInput()
                                                     : m_searcher.open(dirFd, name);
    if (!opened) {
        // A file that cannot be opened is reported through res, with hits left at 0; the return
        // value is the same as for a file that was searched.
        res.error = m_searcher.errorText();
        return true;
    }
    Grep::LineResult r;
    for (;;) {
        const auto s = m_searcher.next(r);
        if (s == Grep::FileSearcher::Status::Line) {
            if (sink.line(r))
                continue;
            m_searcher.close();
            break;
        }
        // An error in mid-file keeps the lines found before it: finish still runs and the hits
        // still count.
        if (s == Grep::FileSearcher::Status::Error)
            res.error = m_searcher.errorText();
        // A file found binary has given no line yet: this drops nothing written out.
        if (s == Grep::FileSearcher::Status::Binary && out.size() > start)
            out.resize(start);
        break;
    }
    sink.finish();
    res.hits = sink.hits;
    return true;
}

using SearchQueue = Grep::OrderedRun<Worker>;

// Each path is a file to search or a folder to walk; the results come in that order.
void searchPaths(const Options &o, SearchQueue &queue, Printer &printer)
{
    Grep::WalkOptions walk;
    walk.recurse = o.recurse;
    // The masks act in the walk alone: a file named on the command line is searched whatever its
    // name. The lambda holds o by reference, which outlives walk.
    if (!o.masks.empty())
        walk.acceptName = [&o](const std::string &name) {
            return Grep::maskMatches(o.masks, name);
        };
    const Grep::WalkFileFn onFile = [&queue](const Grep::WalkFile &f) {
        queue.add(f.dirFd, f.name, f.path);
        return true;
    };
    // A folder error has to come out in its place among the results, so the files queued so far
    // are drained and the buffer flushed before the message. The flag makes the exit status 2.
    const Grep::WalkErrorFn onError = [&](const std::string &path, const std::string &why) {
        queue.drain();
        printer.flush();
        std::fprintf(stderr, "vellumo-grep: %s: %s\n", path.c_str(), why.c_str());
        printer.errors = true;
    };
    for (const std::string &p : o.paths) {
        // stat follows links, so a link to a folder given as a path is walked. The test for the
        // standard input comes first, so that - is not looked up as a file.
        struct stat st = {};
        if (isStandardInput(AT_FDCWD, p))
            queue.add(AT_FDCWD, p, shownPath(p));
        else if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            Grep::walkTree(p, walk, onFile, onError);
        else
            queue.add(AT_FDCWD, p, p); // errors (missing, FIFO) come from the search itself
    }
}

} // namespace

// Parses the arguments, compiles the pattern once, runs the queue over the paths and turns the
// printer's totals into the exit status. Help and version leave before a pattern is compiled.
int main(int argc, char **argv)
{
    // Large buffers (each searcher's block) come from the heap: one mapped on its own was
    // measured a third slower to read files into when the reads alternate with the walk's
    // directory listings.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    Options o;
    try {
        o = parseArgs(argc, argv);
    } catch (const CmdLine::OptionError &e) {
        return CmdLine::ReportUsageError("vellumo-grep", e.what());
    }
    if (o.help) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (o.version)
        return CmdLine::PrintVersion("vellumo-grep") ? 0 : 2;
    Grep::CompileError error;
    std::unique_ptr<Grep::Matcher> matcher = Grep::compile(o.kind, o.pattern, o.compile, &error);
    if (!matcher) {
        std::fprintf(stderr, "vellumo-grep: bad pattern at position %zu: %s\n", error.position + 1,
                     error.message.c_str());
        return 2;
    }
    // Declared outside the block so that it outlives the queue, whose workers and callback point
    // to it.
    Printer printer;
    {
        // Each file's output goes out in the order the files come.
        SearchQueue queue(
            size_t(o.threads),
            [&](bool callingThread) {
                // The worker on the calling thread writes into the printer's buffer; the rest get
                // null and fill FileResult::out, which reaches the printer through add.
                return std::make_unique<Worker>(o, *matcher, callingThread ? &printer : nullptr);
            },
            [&printer](const std::string &path, FileResult &r, bool) { printer.add(r, path); }, {},
            SearchQueue::HandOn::WhenFull);
        searchPaths(o, queue, printer);
    }
    // Read after the block has closed and the queue is gone. With 3 hits in 2 files this gives
    // "Found 3 times in 2 files"; with -l, where a file's hits stop at 1, both numbers are equal.
    if (o.report)
        printer.text(printer.total == 0 ? std::string("Not found\n")
                                        : "Found " + plural(printer.total, "time") + " in " +
                                              plural(printer.files, "file") + "\n");
    printer.flush();
    // An error outweighs a match: the status is 2 even when lines were found in other files.
    if (printer.errors)
        return 2;
    return printer.total > 0 ? 0 : 1;
}
