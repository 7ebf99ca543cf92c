#include "search/core/infiles.h"

#include "app/core/filetext.h"
#include "app/core/fspath.h"
#include "app/core/safesave.h"
#include "app/core/textcodec.h"
#include "grep/bytescan.h"
#include "grep/filesearch.h"
#include "grep/matcher.h"
#include "grep/treewalk.h"
#include "search/core/replaceall.h"
#include "search/core/searchpattern.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

// ---- ResultLines

std::string_view ResultLines::bytes(qsizetype i) const
{
    const size_t at = size_t(i);
    const Entry &e = m_entries[at];
    const std::string &chunk = m_chunks[e.chunk];
    const bool nextHere = at + 1 < m_entries.size() && m_entries[at + 1].chunk == e.chunk;
    const size_t end = nextHere ? m_entries[at + 1].offset : chunk.size();
    return std::string_view(chunk).substr(e.offset, end - e.offset);
}

QString ResultLines::text(qsizetype i) const
{
    const std::string_view b = bytes(i);
    return decodeText(b.data(), qsizetype(b.size()));
}

QString ResultLines::fileName(qsizetype i) const
{
    const int file = fileIndex(i);
    return file == NoFile ? QString() : m_files.at(file);
}

int ResultLines::addFile(const QString &name)
{
    m_files << name;
    return int(m_files.size() - 1);
}

void ResultLines::append(std::string_view text, int file, int line)
{
    if (m_chunks.empty() ||
        (!m_chunks.back().empty() && m_chunks.back().size() + text.size() > ChunkSize))
        m_chunks.emplace_back();
    std::string &chunk = m_chunks.back();
    m_entries.push_back(Entry{quint32(m_chunks.size() - 1), quint32(chunk.size()), file, line});
    chunk.append(text);
}

void ResultLines::append(const QString &text, int file, int line)
{
    const QByteArray bytes = encodeText(text);
    append(std::string_view(bytes.constData(), size_t(bytes.size())), file, line);
}

void ResultLines::appendLines(ResultLines &&other)
{
    if (isEmpty() && m_files.isEmpty()) {
        *this = std::move(other);
        other.clear();
        return;
    }
    const quint32 chunkShift = quint32(m_chunks.size());
    const int fileShift = int(m_files.size());
    for (std::string &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    for (Entry e : other.m_entries) {
        e.chunk += chunkShift;
        if (e.file != NoFile)
            e.file += fileShift;
        m_entries.push_back(e);
    }
    m_files << other.m_files;
    other.clear();
}

void ResultLines::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_files.clear();
}

void ResultLines::sortByText()
{
    const size_t n = m_entries.size();
    std::vector<QString> texts;
    texts.reserve(n);
    for (size_t i = 0; i < n; ++i)
        texts.push_back(text(qsizetype(i)));
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&texts](size_t a, size_t b) { return texts[a] < texts[b]; });
    ResultLines sorted;
    sorted.m_entries.reserve(n);
    sorted.m_files = m_files;
    for (const size_t i : order)
        sorted.append(bytes(qsizetype(i)), m_entries[i].file, m_entries[i].line);
    *this = std::move(sorted);
}

QByteArray ResultLines::joined(std::string_view sep) const
{
    size_t total = m_entries.size() * sep.size();
    for (const std::string &chunk : m_chunks)
        total += chunk.size();
    QByteArray out;
    out.reserve(qsizetype(total));
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            out.append(sep.data(), qsizetype(sep.size()));
        const std::string_view b = bytes(i);
        out.append(b.data(), qsizetype(b.size()));
    }
    return out;
}

// ---- The mask and the folder

namespace {

// The characters of a text, a surrogate pair as one and a lone surrogate (a byte that is not
// UTF-8, in the lossless decoding) as itself, each folded to its case-free form.
std::u32string foldedCharacters(const QString &text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        out.push_back(QChar::isSurrogate(c) ? c : QChar::toCaseFolded(c));
    }
    return out;
}

bool wildcardMatch(std::u32string_view p, std::u32string_view s)
{
    size_t pi = 0, si = 0, star = std::u32string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == U'?' || (p[pi] != U'*' && p[pi] == s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = si;
        } else if (star != std::u32string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

} // namespace

FileMask::FileMask(const QString &filesText)
    : m_pattern(filesText.mid(filesText.lastIndexOf(QLatin1Char('/')) + 1)),
      m_folded(foldedCharacters(m_pattern))
{
    m_everything = m_pattern == QLatin1String("*") || m_pattern == QLatin1String("*.*");
}

bool FileMask::matches(const QString &name) const
{
    if (m_everything)
        return true;
    const std::u32string folded = foldedCharacters(name);
    if (wildcardMatch(m_folded, folded))
        return true;
    // As the system's search has it, "name.*" also takes the name without any extension.
    const std::u32string_view p(m_folded);
    return p.size() >= 2 && p.substr(p.size() - 2) == U".*" &&
           folded.find(U'.') == std::u32string::npos &&
           wildcardMatch(p.substr(0, p.size() - 2), folded);
}

bool FileMask::matches(std::string_view name) const
{
    if (m_everything)
        return true;
    return matches(decodeText(name.data(), qsizetype(name.size())));
}

QString SearchDirectoryOf(const QString &dirText, const QString &currentDir, const QString &homeDir)
{
    QString dir = dirText;
    if (dir == QLatin1String("~") || dir.startsWith(QLatin1String("~/")))
        dir = homeDir + dir.mid(1);
    if (!dir.startsWith(QLatin1Char('/'))) {
        QString base = currentDir;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        dir = base + dir;
    }
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/');
}

// ---- Result lines

namespace {

QString timesText(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

// The line as the list shows it: tabs, CR and LF taken out and as many blanks put at its end.
void displayLine(std::string_view line, std::string &out)
{
    out.clear();
    size_t removed = 0;
    for (const char c : line) {
        if (c == '\t' || c == '\r' || c == '\n')
            ++removed;
        else
            out.push_back(c);
    }
    out.append(removed, ' ');
}

} // namespace

QString findFilesHeader(const QString &findText, const QString &filesText)
{
    return QStringLiteral("Search for \"") + findText + QStringLiteral("\" in ") + filesText;
}

std::string findFilesEntry(std::string_view path, uint64_t number, std::string_view line)
{
    std::string shown;
    displayLine(line, shown);
    std::string entry;
    entry.reserve(path.size() + shown.size() + 24);
    entry.append(path);
    entry.append("  (");
    entry.append(std::to_string(number));
    entry.append("): ");
    entry.append(shown);
    return entry;
}

QString findFilesFooter(qint64 hits, const QString &path)
{
    return QStringLiteral("  Found ") + timesText(hits, " time", " times") +
           QStringLiteral(" in file ") + path;
}

QString findFilesSummary(qint64 hits, qint64 files)
{
    if (hits == 0)
        return QStringLiteral("Not found");
    return QStringLiteral("Found ") + timesText(hits, " time", " times") + QStringLiteral(" in ") +
           timesText(files, " file", " files");
}

// ---- The run's shared state

std::string InFilesControl::currentFile() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void InFilesControl::fileStarted(const std::string &path)
{
    m_files.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_current = path;
}

// ---- Files searched on several threads, reported in the walk's order

namespace {

int threadCount(int asked)
{
    if (asked > 0)
        return asked;
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

QString pathText(const std::string &path)
{
    return decodeText(path.data(), qsizetype(path.size()));
}

// Each file the walk finds goes to one of the threads; its result is handed on, on the
// walking thread, once it and every file before it are done. A file waiting for a thread
// keeps a descriptor of its folder, so how many may wait is bounded by the process's limit.
// A Worker has `bool process(int dirFd, const std::string &name, const std::string &path,
// Result &out)`, false when it left the file midway; out starts as the result add() was given.
template <typename Worker> class OrderedRun
{
public:
    using Result = typename Worker::Result;
    using MakeWorker = std::function<std::unique_ptr<Worker>()>;
    // complete: the file was taken up and gone through; false after a stop.
    using Deliver = std::function<void(Result &result, bool complete)>;

    OrderedRun(int threads, MakeWorker make, const InFilesControl &control, Deliver deliver)
        : m_threadCount(size_t(threadCount(threads))), m_make(std::move(make)), m_control(control),
          m_deliver(std::move(deliver)), m_maxPending(maxPending())
    {
    }

    ~OrderedRun() { finish(); }

    // Returns false once the run is stopped, which ends the walk.
    bool add(const Grep::WalkFile &f, Result initial = Result())
    {
        if (m_control.cancelled())
            return false;
        if (m_threadCount <= 1) {
            runHere(f.dirFd, f.name, f.path, std::move(initial));
            return !m_control.cancelled();
        }
        deliverReady();
        while (m_pending.size() >= m_maxPending)
            deliverFirst();
        const int fd = ::fcntl(f.dirFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            // Out of descriptors: this file is done here, after the ones before it.
            drain();
            runHere(f.dirFd, f.name, f.path, std::move(initial));
            return !m_control.cancelled();
        }
        auto job = std::make_unique<Job>();
        job->dirFd = fd;
        job->name = f.name;
        job->path = f.path;
        job->result = std::move(initial);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_todo.push_back(job.get());
            m_pending.push_back(std::move(job));
        }
        m_work.notify_one();
        if (m_threads.size() < m_threadCount)
            m_threads.emplace_back([this] { work(); });
        return !m_control.cancelled();
    }

    void finish()
    {
        drain();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }

private:
    struct Job
    {
        int dirFd = -1; // a copy of the folder's descriptor, closed once the file is done
        std::string name;
        std::string path;
        Result result;
        bool done = false;
        bool complete = false;
    };

    // Enough files ahead that a slow one does not hold up the threads, but no more than a
    // quarter of the process's descriptors: the walk holds up to an eighth, and each file
    // being read needs one more.
    size_t maxPending() const
    {
        size_t most = 32 * m_threadCount;
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            most = std::min(most, size_t(limit.rlim_cur / 4));
        return std::max<size_t>(most, 1);
    }

    void runHere(int dirFd, const std::string &name, const std::string &path, Result r)
    {
        if (!m_here)
            m_here = m_make();
        const bool complete = !m_control.cancelled() && m_here->process(dirFd, name, path, r);
        m_deliver(r, complete);
    }

    void deliverFirst()
    {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_pending.front()->done; });
            job = std::move(m_pending.front());
            m_pending.pop_front();
        }
        m_deliver(job->result, job->complete);
    }

    // Hands on what is done at the front without waiting, so results flow while the walk
    // goes on.
    void deliverReady()
    {
        for (;;) {
            std::unique_ptr<Job> job;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_pending.empty() || !m_pending.front()->done)
                    return;
                job = std::move(m_pending.front());
                m_pending.pop_front();
            }
            m_deliver(job->result, job->complete);
        }
    }

    void drain()
    {
        while (!m_pending.empty())
            deliverFirst();
    }

    void work()
    {
        std::unique_ptr<Worker> worker;
        for (;;) {
            Job *job = nullptr;
            bool run = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [this] { return !m_todo.empty() || m_closing; });
                if (m_todo.empty())
                    return;
                job = m_todo.front();
                m_todo.pop_front();
                // Taken in the walk's order: the files taken up before a stop are the first.
                run = !m_control.cancelled();
            }
            bool complete = false;
            if (run) {
                if (!worker)
                    worker = m_make();
                complete = worker->process(job->dirFd, job->name, job->path, job->result);
            }
            ::close(job->dirFd);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                job->done = true;
                job->complete = complete;
            }
            m_done.notify_all();
        }
    }

    const size_t m_threadCount;
    const MakeWorker m_make;
    const InFilesControl &m_control;
    const Deliver m_deliver;
    const size_t m_maxPending;
    std::unique_ptr<Worker> m_here;
    std::deque<std::unique_ptr<Job>> m_pending; // added, not yet handed on
    std::deque<Job *> m_todo;                   // added, not yet taken up
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    bool m_closing = false;
};

// Walks the scope's folder, handing each regular file the mask takes to run, or to onFile,
// which hands it on.
template <typename Worker>
void walkScope(const InFilesScope &scope, OrderedRun<Worker> &run,
               const Grep::WalkFileFn &onFile = {})
{
    const FileMask mask(scope.filesText);
    Grep::WalkOptions walk;
    walk.recurse = scope.subdirs;
    walk.acceptName = [&mask](const std::string &name) { return mask.matches(name); };
    const QByteArray root = encodePath(scope.directory);
    // Folders that cannot be read are passed over, as files that cannot be read are.
    const Grep::WalkFileFn add = [&run](const Grep::WalkFile &f) { return run.add(f); };
    Grep::walkTree(root.toStdString(), walk, onFile ? onFile : add,
                   [](const std::string &, const std::string &) {});
    run.finish();
}

// ---- Find In Files

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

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

// Searches files for Find In Files, on one thread, with its own copies of the patterns.
// The whole file named in the folder dirFd, and its identity when it was opened. False for
// what is no readable regular file (a FIFO or device is refused without blocking).
bool readWhole(int dirFd, const std::string &name, std::string &text, FileIdentity &identity);

// The binary-file rule, for text in any encoding: UTF-16 is judged by its units.
bool isTextFileData(Encodings::Encoding e, std::string_view bytes)
{
    if (Encodings::isUtf16(e))
        return FileText::isTextBlock(
            QByteArray::fromRawData(bytes.data(), qsizetype(std::min<size_t>(bytes.size(), 2000))));
    return Grep::isTextData(bytes.data(), bytes.size());
}

// Each line of text holding a match, as file mode finds them in a file: onLine(number, line)
// returns false to stop.
template <typename OnLine>
void searchText(Grep::Matcher &matcher, std::string_view text, OnLine onLine)
{
    const char *b = text.data();
    const size_t n = text.size();
    size_t pos = 0, countPos = 0;
    uint64_t lineNo = 1;
    while (pos < n) {
        Grep::LineHit hit;
        if (!matcher.findLine(b, pos, n, hit))
            return;
        lineNo += Grep::countLineBreaks(b + countPos, b + hit.lineStart);
        countPos = hit.lineStart;
        if (!onLine(lineNo, std::string_view(b + hit.lineStart, hit.lineEnd - hit.lineStart)))
            return;
        pos = hit.nextLine > pos ? hit.nextLine : n;
    }
}

class FindWorker
{
public:
    using Result = FileHits;

    FindWorker(const FindPatterns &p, InFilesControl &control, Encodings::Encoding legacy)
        : m_matcher(p.matcher->clone()), m_check(p.check ? p.check->clone() : nullptr),
          m_searcher(m_matcher.get(), searchOptions()), m_control(control), m_legacy(legacy)
    {
    }

    bool process(int dirFd, const std::string &name, const std::string &path, FileHits &out)
    {
        m_control.fileStarted(path);
        const std::optional<Encodings::Encoding> e =
            fileEncodingAt(dirFd, name, m_legacy, &m_probe);
        if (!e)
            return true; // cannot be read: passed over
        if (*e != Encodings::Encoding::Utf8)
            return processDecoded(dirFd, name, path, *e, out);
        if (!m_searcher.open(dirFd, name))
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
            if (m_control.cancelled()) {
                m_searcher.close();
                return false;
            }
            if (m_check && !endsInCheck(r.text))
                continue;
            if (file == ResultLines::NoFile)
                file = out.lines.addFile(pathText(path));
            ++hits;
            out.lines.append(findFilesEntry(path, r.number, r.text), file,
                             int(std::min<uint64_t>(r.number, INT32_MAX)));
        }
        m_searcher.close();
        endFile(hits, path, out);
        return true;
    }

private:
    // A file's hits end with its footer and a blank line.
    void endFile(int hits, const std::string &path, FileHits &out)
    {
        if (hits > 0) {
            m_control.addHits(hits);
            out.lines.append(findFilesFooter(hits, pathText(path)));
            out.lines.append(std::string_view());
        }
        out.hits = hits;
    }

    // A file in another encoding than UTF-8 is searched whole, as the text its encoding gives.
    bool processDecoded(int dirFd, const std::string &name, const std::string &path,
                        Encodings::Encoding e, FileHits &out)
    {
        FileIdentity identity;
        if (!readWhole(dirFd, name, m_raw, identity) || !isTextFileData(e, m_raw))
            return true;
        const QByteArray text = Encodings::decode(e, m_raw);
        m_raw.clear();
        int hits = 0;
        int file = ResultLines::NoFile;
        bool stopped = false;
        searchText(*m_matcher, std::string_view(text.constData(), size_t(text.size())),
                   [&](uint64_t number, std::string_view line) {
                       if (m_control.cancelled()) {
                           stopped = true;
                           return false;
                       }
                       if (m_check && !endsInCheck(line))
                           return true;
                       if (file == ResultLines::NoFile)
                           file = out.lines.addFile(pathText(path));
                       ++hits;
                       out.lines.append(findFilesEntry(path, number, line), file,
                                        int(std::min<uint64_t>(number, INT32_MAX)));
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
        displayLine(line, m_scratch);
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
    InFilesControl &m_control;
    const Encodings::Encoding m_legacy;
    std::string m_scratch;
    std::string m_raw;
    std::string m_probe; // the encoding check's read buffer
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

FindFilesTotals runFindInFiles(const FindFilesRequest &request, InFilesControl &control,
                               const std::function<void(FileHits &&)> &onFile)
{
    FindFilesTotals totals;
    const FindPatterns patterns = compileFindPatterns(request.findText, request.options);
    if (patterns.matcher) {
        bool stopped = false;
        OrderedRun<FindWorker> run(
            request.scope.threads,
            [&] { return std::make_unique<FindWorker>(patterns, control, request.scope.legacy); },
            control,
            [&](FileHits &hits, bool complete) {
                if (stopped || !complete) {
                    stopped = true; // a file not gone through: none after it either
                    return;
                }
                if (hits.hits == 0)
                    return;
                totals.TotalHitCount += hits.hits;
                ++totals.FilesWithHits;
                onFile(std::move(hits));
            });
        walkScope(request.scope, run);
    }
    totals.cancelled = control.cancelled();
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

ResultLines findInFilesList(const FindFilesRequest &request, InFilesControl &control)
{
    ResultLines lines;
    appendFindFilesHeader(lines, request);
    const FindFilesTotals t = runFindInFiles(
        request, control, [&lines](FileHits &&h) { lines.appendLines(std::move(h.lines)); });
    appendFindFilesEnd(lines, t.TotalHitCount, t.FilesWithHits, t.cancelled);
    return lines;
}

// ---- Replace In Files

std::optional<FileKey> fileKeyOf(const QString &name)
{
    const std::optional<FileIdentity> id = FsPath::identityOf(name);
    if (!id)
        return std::nullopt;
    return FileKey{id->device, id->inode};
}

std::string replacedBytes(CompiledSearch &c, std::string_view text, std::string_view with,
                          int *count)
{
    const TextEdit e = replaceAllIn(c, text, 0, text.size(), with);
    *count = e.count;
    if (e.count == 0)
        return {};
    std::string out;
    out.reserve(text.size() - (e.end - e.start) + e.text.size());
    out.append(text.substr(0, e.start));
    out.append(e.text);
    out.append(text.substr(e.end));
    return out;
}

bool mayRewrite(const QString &path)
{
    struct stat st;
    const QByteArray name = encodePath(path);
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & 0222) != 0 &&
           FsPath::isWritable(path);
}

namespace {

// Opens a regular file named in the folder dirFd for reading, with its identity; -1 for what is
// no readable regular file (a FIFO or device is refused without blocking).
int openRegular(int dirFd, const std::string &name, FileIdentity &identity, off_t &size)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    const std::optional<FileIdentity> id = FsPath::identityOf(fd);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !id) {
        ::close(fd);
        return -1;
    }
    identity = *id;
    size = st.st_size;
    return fd;
}

// Reads the rest of fd, which the size at its opening is a hint of, and closes it.
bool readAll(int fd, off_t size, std::string &text)
{
    text.clear();
    text.resize(size_t(size));
    size_t got = 0;
    for (;;) {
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

bool readWhole(int dirFd, const std::string &name, std::string &text, FileIdentity &identity)
{
    off_t size = 0;
    const int fd = openRegular(dirFd, name, identity, size);
    return fd >= 0 && readAll(fd, size, text);
}

struct FileKeyHash
{
    size_t operator()(const FileKey &k) const noexcept
    {
        return std::hash<quint64>()(k.inode ^ (k.device * 0x9e3779b97f4a7c15ull));
    }
};

// Which file each name of one Replace In Files run reached, shared by its threads, so that a
// file is written under the first of its names in the walk's order only. A name is known by
// its place in the walk (1, 2, ...); the threads take the names in that order and each says
// which file it reached as soon as it has opened it, so a thread about to write waits only
// for the names just before its own.
class FileClaims
{
public:
    // The name at `at` reached the file key (none: it could not be opened).
    void reached(uint64_t at, const std::optional<FileKey> &key)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (key) {
            const auto [it, added] = m_first.try_emplace(*key, at);
            if (!added && at < it->second)
                it->second = at;
        }
        if (at != m_known + 1) {
            m_ahead.insert(at);
            return;
        }
        m_known = at;
        while (m_ahead.erase(m_known + 1) != 0)
            ++m_known;
        m_advanced.notify_all();
    }
    // A file this run makes to take the place of the file of the name at `at`: its other
    // names lead to it once it is renamed over the old one.
    void made(const FileKey &key, uint64_t at)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_first.insert_or_assign(key, at);
    }
    // Whether the name at `at` is the first that reached key, once every name before it
    // has said which file it reached.
    bool isFirst(const FileKey &key, uint64_t at)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_advanced.wait(lock, [&] { return m_known + 1 >= at; });
        const auto it = m_first.find(key);
        return it == m_first.end() || it->second == at;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_advanced;
    std::unordered_map<FileKey, uint64_t, FileKeyHash> m_first;
    std::unordered_set<uint64_t> m_ahead; // places past m_known that have said
    uint64_t m_known = 0;                 // every name up to this one has said
};

// A file of Replace In Files on its way from the walk to a thread and back: the place of its
// name in the walk, the file the name reached, the one written in its place, and what became
// of it.
struct ReplaceItem
{
    uint64_t at = 0;
    std::optional<FileKey> key;
    std::optional<FileKey> made;
    ReplaceFileResult file;
};

// Replaces in files for Replace In Files, on one thread, with its own compiled pattern.
class ReplaceWorker
{
public:
    using Result = ReplaceItem;

    ReplaceWorker(const ReplaceFilesRequest &request, InFilesControl &control, FileClaims &claims)
        : m_search(compileSearch(request.findText, request.options)),
          m_with(encodeText(request.replaceText)), m_open(request.openFiles), m_control(control),
          m_claims(claims), m_legacy(request.scope.legacy)
    {
    }

    bool process(int dirFd, const std::string &name, const std::string &path, ReplaceItem &item)
    {
        m_control.fileStarted(path);
        ReplaceFileResult &out = item.file;
        out.path = pathText(path);
        FileIdentity identity;
        off_t size = 0;
        const int fd = openRegular(dirFd, name, identity, size);
        if (fd >= 0)
            item.key = FileKey{identity.device, identity.inode};
        m_claims.reached(item.at, item.key); // on every way, or later names would wait
        if (fd < 0)
            return true;
        if (std::find(m_open.begin(), m_open.end(), *item.key) != m_open.end()) {
            ::close(fd);
            out.outcome = ReplaceFileResult::Outcome::Open;
            return true;
        }
        if (!readAll(fd, size, m_text))
            return true;
        const std::string_view raw(m_text);
        const Encodings::Encoding e = Encodings::detect(raw, m_legacy);
        if (!isTextFileData(e, raw))
            return true;
        // The replacement works on the characters the file's encoding gives; the file is
        // written back in that encoding, with its own line ends, which the text keeps.
        QByteArray decoded;
        if (e != Encodings::Encoding::Utf8)
            decoded = Encodings::decode(e, raw);
        const std::string_view text =
            e == Encodings::Encoding::Utf8
                ? raw
                : std::string_view(decoded.constData(), size_t(decoded.size()));
        int count = 0;
        std::string bytes = replacedBytes(m_search, text, view(m_with), &count);
        if (count == 0)
            return true;
        // Another name of this file came first: it is that name's to change.
        if (!m_claims.isFirst(*item.key, item.at)) {
            out.outcome = ReplaceFileResult::Outcome::SameFile;
            return true;
        }
        out.count = count;
        if (e != Encodings::Encoding::Utf8) {
            if (const auto u = Encodings::findUnencodable(e, bytes)) {
                failed(out, Encodings::unencodableMessage(e, *u));
                return true;
            }
            const QByteArray encoded = Encodings::encode(e, bytes);
            bytes.assign(encoded.constData(), size_t(encoded.size()));
        }
        write(item, identity, bytes);
        m_control.addHits(count);
        return true;
    }

private:
    static void failed(ReplaceFileResult &out, const QString &reason)
    {
        out.outcome = ReplaceFileResult::Outcome::WriteFailed;
        out.reason = reason;
    }

    void write(ReplaceItem &item, const FileIdentity &identity, const std::string &bytes)
    {
        ReplaceFileResult &out = item.file;
        if (!mayRewrite(out.path))
            return failed(out, QStringLiteral("The file is read-only"));
        // Someone else's change since the read would be lost.
        if (FsPath::identityOf(out.path) != identity) {
            out.outcome = ReplaceFileResult::Outcome::Changed;
            return;
        }
        const SafeSave::SaveResult saved = SafeSave::saveFile(out.path, [&](int fd) {
            // A new file that will be renamed over the old one is claimed before any name
            // can reach it.
            if (const std::optional<FileIdentity> made = FsPath::identityOf(fd)) {
                item.made = FileKey{made->device, made->inode};
                m_claims.made(*item.made, item.at);
            }
            return SafeSave::writeAll(fd, bytes.data(), qsizetype(bytes.size()));
        });
        if (!saved.ok)
            return failed(out, saved.reason);
        out.outcome = ReplaceFileResult::Outcome::Replaced;
    }

    CompiledSearch m_search;
    const QByteArray m_with;
    const std::vector<FileKey> &m_open;
    InFilesControl &m_control;
    FileClaims &m_claims;
    const Encodings::Encoding m_legacy;
    std::string m_text;
};

} // namespace

ReplaceFilesTotals runReplaceInFiles(const ReplaceFilesRequest &request, InFilesControl &control,
                                     const std::function<void(ReplaceFileResult &&)> &onFile)
{
    using Outcome = ReplaceFileResult::Outcome;
    ReplaceFilesTotals totals;
    if (!compileSearch(request.findText, request.options).isValid()) {
        totals.cancelled = control.cancelled();
        return totals;
    }
    FileClaims claims;
    // The files reported, by identity (also the one written in a file's place), with the name
    // they were taken up under. The results come in the walk's order, so a file's first name
    // is here before any other name of it comes.
    std::unordered_map<FileKey, QString, FileKeyHash> reported;
    OrderedRun<ReplaceWorker> run(
        request.scope.threads,
        [&] { return std::make_unique<ReplaceWorker>(request, control, claims); }, control,
        [&](ReplaceItem &item, bool complete) {
            ReplaceFileResult &r = item.file;
            if (!complete)
                return;
            switch (r.outcome) {
            case Outcome::Unchanged:
            case Outcome::SameFile: {
                // Another name of a file reported; the others were left alone unseen.
                const auto first = item.key ? reported.find(*item.key) : reported.end();
                if (first == reported.end())
                    return;
                r.outcome = Outcome::SameFile;
                r.count = 0;
                r.sameAs = first->second;
                totals.otherNames.push_back(OtherName{r.path, r.sameAs});
                break;
            }
            case Outcome::Open:
                break;
            case Outcome::Replaced:
                ++totals.FilesChanged;
                [[fallthrough]];
            case Outcome::WriteFailed:
                totals.TotalReplaceCount += r.count;
                [[fallthrough]];
            case Outcome::Changed:
                // An inode freed by a rename earlier in the run may be given to a file made
                // later, so the latest use of a number is the one that counts.
                for (const std::optional<FileKey> &k : {item.key, item.made})
                    if (k)
                        reported.insert_or_assign(*k, r.path);
                break;
            }
            onFile(std::move(r));
        });
    uint64_t walked = 0;
    walkScope(request.scope, run, [&](const Grep::WalkFile &f) {
        ReplaceItem item;
        item.at = ++walked;
        return run.add(f, std::move(item));
    });
    totals.cancelled = control.cancelled();
    return totals;
}

QString replaceFilesSummary(const ReplaceFilesTotals &totals, int listed)
{
    QString text = QStringLiteral("Replaced %1 occurrences in %2 files")
                       .arg(totals.TotalReplaceCount)
                       .arg(totals.FilesChanged);
    const qsizetype others = qsizetype(totals.otherNames.size());
    if (others == 0)
        return text;
    text += others == 1
                ? QStringLiteral("\n\n1 other name of these files was left alone:")
                : QStringLiteral("\n\n%1 other names of these files were left alone:").arg(others);
    for (qsizetype i = 0; i < std::min<qsizetype>(others, listed); ++i) {
        const OtherName &o = totals.otherNames[size_t(i)];
        text += QLatin1Char('\n') + o.path + QStringLiteral(" is the same file as ") + o.sameAs;
    }
    if (others > listed)
        text += QStringLiteral("\nand %1 more").arg(others - listed);
    return text;
}

std::optional<Encodings::Encoding> fileEncodingAt(int dirFd, const std::string &name,
                                                  Encodings::Encoding legacy, std::string *scratch)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    constexpr size_t Block = 256 * 1024;
    std::string own;
    std::string &buf = scratch ? *scratch : own;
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
            // The BOM decides (UTF-16 only for a whole number of units).
            const std::string_view head = s.substr(0, 3);
            const bool even = st.st_size % 2 == 0;
            if (head.starts_with("\xEF\xBB\xBF")) {
                result = Encodings::Encoding::Utf8Bom;
                break;
            }
            if (even && head.starts_with("\xFF\xFE")) {
                result = Encodings::Encoding::Utf16LE;
                break;
            }
            if (even && head.starts_with("\xFE\xFF")) {
                result = Encodings::Encoding::Utf16BE;
                break;
            }
        }
        const size_t valid = Encodings::validUtf8Prefix(s);
        if (valid < s.size()) {
            const size_t rest = s.size() - valid;
            if (n == 0 || rest > 3) {
                result = legacy;
                break;
            }
            std::memmove(buf.data(), buf.data() + valid, rest);
            held = rest;
        } else {
            held = 0;
        }
        if (n == 0)
            break;
    }
    ::close(fd);
    return result;
}
