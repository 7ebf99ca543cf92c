#include "search/core/findinfiles.h"

#include "app/core/textcodec.h"
#include "grep/bytescan.h"
#include "grep/filesearch.h"
#include "grep/matcher.h"
#include "grep/orderedrun.h"
#include "search/core/infileslines.h"
#include "search/core/searchpattern.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using InFiles::encodingOf;
using InFiles::isTextFileData;
using InFiles::pathText;
using InFiles::view;

namespace {

struct FindPatterns
{
    std::unique_ptr<Grep::Matcher> matcher; // the file-mode search; null: the text does not compile
    // For a regular expression with a final "$": the lines found must end in a match of this.
    std::unique_ptr<Grep::Matcher> check;
};

FindPatterns compileFindPatterns(const QString &text, const SearchOptions &options,
                                 Grep::CompileError *error = nullptr)
{
    FindPatterns p;
    Grep::CompileOptions co;
    co.ignoreCase = !options.matchCase;
    switch (options.searchType) {
    case SearchType::Literal:
    case SearchType::RegularExpression: {
        const bool endAnchored = MakeEnginePattern(text, options, CompileMode::File).appendCrLf;
        // A final "$" is left out of the search; the lines found are checked for it after.
        const QString body = endAnchored ? text.chopped(1) : text;
        const EnginePattern search =
            MakeEnginePattern(body, options, CompileMode::File, FinalDollar::AsTyped);
        co.ignoreCase = search.caseFlag == 0;
        p.matcher = Grep::compileRegex(view(search.pattern), co, error);
        if (endAnchored) {
            Grep::CompileOptions check;
            check.ignoreCase = !options.matchCase;
            p.check = Grep::compileRegex(view(encodeText(body) + "\\r\\n"), check);
        }
        break;
    }
    case SearchType::Approximate:
        co.maxErrors =
            std::clamp(options.maxErrors, SearchOptions::MinMaxErrors, SearchOptions::MaxMaxErrors);
        p.matcher = Grep::compileApproximate(view(encodeText(text)), co, error);
        break;
    case SearchType::Soundex:
        p.matcher = Grep::compileSoundex(view(encodeText(text)), error);
        break;
    }
    return p;
}

// Hands onLine the number and the text of each line of text that holds a match, until it
// returns false to stop.
template <typename OnLine>
void searchText(Grep::Matcher &matcher, std::string_view text, OnLine onLine)
{
    const char *b = text.data();
    const size_t n = text.size();
    size_t pos = 0, countPos = 0;
    uint64_t lineNo = 1; // the number of the line at countPos
    while (pos < n) {
        Grep::LineHit hit;
        if (!matcher.findLine(b, pos, n, hit))
            return;
        lineNo += Grep::countLineBreaks(b + countPos, b + hit.lineStart);
        const uint64_t number = lineNo;
        // Counting goes on after the line's break, so that the next line, when it is a hit
        // too, has nothing to count.
        countPos = hit.nextLine;
        lineNo += hit.nextLine > hit.lineEnd;
        if (!onLine(number, std::string_view(b + hit.lineStart, hit.lineEnd - hit.lineStart)))
            return;
        pos = hit.nextLine > pos ? hit.nextLine : n;
    }
}

// Searches files for Find In Files, on one thread, with its own copies of the patterns.
class FindWorker
{
public:
    using Result = FileHits;

    FindWorker(const FindPatterns &p, WorkControl &control, const InFilesScope &scope)
        : m_matcher(p.matcher->clone()), m_check(p.check ? p.check->clone() : nullptr),
          m_searcher(m_matcher.get(), searchOptions()), m_control(control), m_scope(scope)
    {
        m_matcher->setSpansWanted(false); // the lines are listed whole
    }

    // A file is opened once and, up to InFiles::WholeReadLimit, read whole at once: its encoding,
    // the binary-file rule and the search all go over those bytes.
    bool process(int dirFd, const std::string &name, const std::string &path, FileHits &out)
    {
        m_control.stepTo(path);
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return true; // cannot be read: passed over
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return true;
        }
        if (st.st_size > InFiles::WholeReadLimit)
            return processLarge(fd, st.st_size, dirFd, name, path, out);
        const std::optional<size_t> got = InFiles::readInto(fd, size_t(st.st_size), m_raw);
        if (!got)
            return true;
        const std::string_view raw(m_raw.data(), *got);
        const Encodings::Encoding e =
            InFiles::encodingOf(Encodings::detect(raw, m_scope.legacy), m_scope, raw);
        if (!isTextFileData(e, raw))
            return true;
        if (e == Encodings::Encoding::Utf8)
            return searchWhole(raw, path, out);
        const QByteArray text = Encodings::decode(e, raw);
        return searchWhole(std::string_view(text.constData(), size_t(text.size())), path, out);
    }

private:
    // Larger files are not held whole: a first pass over fd finds the encoding, then a UTF-8
    // file is searched block by block and one in another encoding read whole and decoded.
    bool processLarge(int fd, off_t size, int dirFd, const std::string &name,
                      const std::string &path, FileHits &out)
    {
        const std::optional<Encodings::Encoding> e =
            fileEncodingOf(fd, size, m_scope.legacy, &m_probe);
        if (e && *e != Encodings::Encoding::Utf8) {
            std::string raw;
            if (::lseek(fd, 0, SEEK_SET) != 0) {
                ::close(fd);
                return true;
            }
            if (!InFiles::readAll(fd, size, raw))
                return true;
            const Encodings::Encoding found = InFiles::encodingOf(*e, m_scope, raw);
            if (!isTextFileData(found, raw))
                return true;
            const QByteArray text = Encodings::decode(found, raw);
            raw = std::string();
            return searchWhole(std::string_view(text.constData(), size_t(text.size())), path, out);
        }
        ::close(fd);
        if (!e || !m_searcher.open(dirFd, name))
            return true; // cannot be read: passed over
        Grep::LineResult r;
        int hits = 0;
        int file = ResultLines::NoFile;
        for (;;) {
            const Grep::FileSearcher::Status s = m_searcher.next(r);
            if (s == Grep::FileSearcher::Status::Binary) {
                out = FileHits();
                return true;
            }
            if (s != Grep::FileSearcher::Status::Line)
                break; // the end, or a read error: what was found stays
            if (m_control.stopped()) {
                m_searcher.close();
                return false;
            }
            if (m_check && !endsInCheck(r.text))
                continue;
            if (file == ResultLines::NoFile)
                file = out.lines.addFile(pathText(path));
            ++hits;
            findFilesEntry(path, r.number, r.text, m_entry);
            out.lines.append(m_entry, file, int(std::min<uint64_t>(r.number, INT32_MAX)));
        }
        m_searcher.close();
        endFile(hits, path, out);
        return true;
    }

    // A file's hits end with its footer and a blank line.
    void endFile(int hits, const std::string &path, FileHits &out)
    {
        if (hits > 0) {
            m_control.addFound(hits);
            out.lines.append(findFilesFooter(hits, pathText(path)));
            out.lines.append(std::string_view());
        }
        out.hits = hits;
    }

    // Searches a file's whole text (its bytes, or the UTF-8 its encoding gives).
    bool searchWhole(std::string_view text, const std::string &path, FileHits &out)
    {
        int hits = 0;
        int file = ResultLines::NoFile;
        bool stopped = false;
        searchText(*m_matcher, text, [&](uint64_t number, std::string_view line) {
            if (m_control.stopped()) {
                stopped = true;
                return false;
            }
            if (m_check && !endsInCheck(line))
                return true;
            if (file == ResultLines::NoFile)
                file = out.lines.addFile(pathText(path));
            ++hits;
            findFilesEntry(path, number, line, m_entry);
            out.lines.append(m_entry, file, int(std::min<uint64_t>(number, INT32_MAX)));
            return true;
        });
        if (stopped)
            return false;
        endFile(hits, path, out);
        return true;
    }

    static Grep::FileSearchOptions searchOptions()
    {
        Grep::FileSearchOptions o;
        o.skipBinary = true; // the rule of IsTextFile
        return o;
    }

    // The line as listed, without blanks at either end and with CR LF appended, must hold a
    // match of the check pattern (which ends in CR LF).
    bool endsInCheck(std::string_view line)
    {
        findFilesShownLine(line, m_scratch);
        size_t start = 0, end = m_scratch.size();
        while (start < end && static_cast<unsigned char>(m_scratch[start]) <= ' ')
            ++start;
        while (end > start && static_cast<unsigned char>(m_scratch[end - 1]) <= ' ')
            --end;
        m_scratch.resize(end);
        m_scratch.erase(0, start);
        m_scratch += "\r\n";
        Grep::Span span;
        return m_check->find(m_scratch, span);
    }

    std::unique_ptr<Grep::Matcher> m_matcher;
    std::unique_ptr<Grep::Matcher> m_check;
    Grep::FileSearcher m_searcher;
    WorkControl &m_control;
    const InFilesScope m_scope;
    std::string m_scratch;
    std::string m_entry; // the entry being made
    std::string m_raw;   // the file read whole, kept from file to file
    std::string m_probe; // the encoding check's read buffer, for a large file
};

} // namespace

QString findFilesPatternError(const QString &findText, const SearchOptions &options)
{
    Grep::CompileError error;
    if (compileFindPatterns(findText, options, &error).matcher)
        return {};
    return error.message.empty() ? QStringLiteral("not a pattern")
                                 : QString::fromStdString(error.message);
}

FindFilesTotals runFindInFiles(const FindFilesRequest &request, WorkControl &control,
                               const std::function<void(FileHits &&)> &onFile)
{
    FindFilesTotals totals;
    const FindPatterns patterns = compileFindPatterns(request.findText, request.options);
    if (patterns.matcher) {
        bool stopped = false;
        Grep::OrderedRun<FindWorker> run(
            InFiles::threadsFor(request.scope),
            [&](bool) { return std::make_unique<FindWorker>(patterns, control, request.scope); },
            [&](const std::string &, FileHits &hits, bool complete) {
                if (stopped || !complete) {
                    stopped = true; // a file not gone through: none after it either
                    return;
                }
                if (hits.hits == 0)
                    return;
                totals.TotalHitCount += hits.hits;
                ++totals.FilesWithHits;
                onFile(std::move(hits));
            },
            [&control] { return control.stopped(); });
        InFiles::walkScope(request.scope, [&run](const Grep::WalkFile &f) { return run.add(f); });
        run.finish();
    }
    totals.cancelled = control.stopped();
    return totals;
}

void appendFindFilesHeader(ResultLines &lines, const FindFilesRequest &request)
{
    lines.append(findFilesHeader(request.findText, request.scope.filesText));
    lines.append(std::string_view());
}

void appendFindFilesEnd(ResultLines &lines, qint64 hits, qint64 files, bool cancelled)
{
    if (cancelled)
        lines.append(findFilesCancelled());
    lines.append(findFilesSummary(hits, files));
}

ResultLines findInFilesList(const FindFilesRequest &request, WorkControl &control)
{
    ResultLines lines;
    appendFindFilesHeader(lines, request);
    const FindFilesTotals t = runFindInFiles(
        request, control, [&lines](FileHits &&h) { lines.appendLines(std::move(h.lines)); });
    appendFindFilesEnd(lines, t.TotalHitCount, t.FilesWithHits, t.cancelled);
    return lines;
}
