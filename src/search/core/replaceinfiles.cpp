#include "search/core/replaceinfiles.h"

#include "app/core/fspath.h"
#include "app/core/safesave.h"
#include "app/core/textcodec.h"
#include "grep/orderedrun.h"
#include "search/core/replaceall.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

using InFiles::encodingOf;
using InFiles::isTextFileData;
using InFiles::openRegular;
using InFiles::pathText;
using InFiles::readAll;
using InFiles::view;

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
    struct stat st = {};
    const QByteArray name = encodePath(path);
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & 0222) != 0 &&
           FsPath::isWritable(path);
}

namespace {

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

    ReplaceWorker(const ReplaceFilesRequest &request, WorkControl &control, FileClaims &claims)
        : m_search(compileSearch(request.findText, request.options)),
          m_with(encodeText(request.replaceText)), m_open(request.openFiles), m_control(control),
          m_claims(claims), m_scope(request.scope)
    {
    }

    bool process(int dirFd, const std::string &name, const std::string &path, ReplaceItem &item)
    {
        m_control.stepTo(path);
        ReplaceFileResult &out = item.file;
        out.path = pathText(path);
        FileIdentity identity;
        off_t size = 0;
        const int fd = openRegular(dirFd, name, identity, size);
        if (fd < 0) {
            m_claims.reached(item.at, item.key); // on every way, or later names would wait
            return true;
        }
        const FileKey key{identity.device, identity.inode};
        item.key = key;
        m_claims.reached(item.at, item.key);
        if (std::find(m_open.begin(), m_open.end(), key) != m_open.end()) {
            ::close(fd);
            out.outcome = ReplaceFileResult::Outcome::Open;
            return true;
        }
        if (!readAll(fd, size, m_text))
            return true;
        const std::string_view raw(m_text);
        const Encodings::Encoding e =
            encodingOf(Encodings::detect(raw, m_scope.legacy), m_scope, raw);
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
        if (!m_claims.isFirst(key, item.at)) {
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
        m_control.addFound(count);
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
    WorkControl &m_control;
    FileClaims &m_claims;
    const InFilesScope m_scope;
    std::string m_text;
};

} // namespace

ReplaceFilesTotals runReplaceInFiles(const ReplaceFilesRequest &request, WorkControl &control,
                                     const std::function<void(ReplaceFileResult &&)> &onFile)
{
    using Outcome = ReplaceFileResult::Outcome;
    ReplaceFilesTotals totals;
    if (!compileSearch(request.findText, request.options).isValid()) {
        totals.cancelled = control.stopped();
        return totals;
    }
    FileClaims claims;
    // The files reported, by identity (also the one written in a file's place), with the name
    // they were taken up under. The results come in the walk's order, so a file's first name
    // is here before any other name of it comes.
    std::unordered_map<FileKey, QString, FileKeyHash> reported;
    Grep::OrderedRun<ReplaceWorker> run(
        InFiles::threadsFor(request.scope),
        [&](bool) { return std::make_unique<ReplaceWorker>(request, control, claims); },
        [&](const std::string &, ReplaceItem &item, bool complete) {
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
        },
        [&control] { return control.stopped(); });
    uint64_t walked = 0;
    InFiles::walkScope(request.scope, [&](const Grep::WalkFile &f) {
        ReplaceItem item;
        item.at = ++walked;
        return run.add(f, std::move(item));
    });
    run.finish();
    totals.cancelled = control.stopped();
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
