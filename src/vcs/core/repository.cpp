#include "repository.h"

#include "app/core/textcodec.h"
#include "vcs/core/linechanges.h"

#include <QDir>
#include <QFileInfo>

#include <git2.h>

#include <memory>
#include <mutex>

namespace Vcs {

namespace {

void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { git_libgit2_init(); });
}

// Owners of libgit2's objects, freed on every way out.
template <typename T, void (*Free)(T *)> struct Owned
{
    T *p = nullptr;
    Owned() = default;
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    ~Owned()
    {
        if (p)
            Free(p);
    }
};
using RepoPtr = Owned<git_repository, git_repository_free>;
using IndexPtr = Owned<git_index, git_index_free>;
using RefPtr = Owned<git_reference, git_reference_free>;
using CommitPtr = Owned<git_commit, git_commit_free>;
using TreePtr = Owned<git_tree, git_tree_free>;
using EntryPtr = Owned<git_tree_entry, git_tree_entry_free>;
using BlobPtr = Owned<git_blob, git_blob_free>;
using BlamePtr = Owned<git_blame, git_blame_free>;

struct Buf
{
    git_buf b = GIT_BUF_INIT;
    Buf() = default;
    Buf(const Buf &) = delete;
    Buf &operator=(const Buf &) = delete;
    ~Buf() { git_buf_dispose(&b); }
};

// The canonical form of a path, so that a link to the file or to the work tree reaches the
// same entry; the file itself may be gone (deleted outside), its folder not.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    QString whole = info.canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    const QString dir = info.absoluteDir().canonicalPath();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + info.fileName();
}

QString branchName(git_repository *repo)
{
    RefPtr head;
    const int rc = git_repository_head(&head.p, repo);
    if (rc == GIT_EUNBORNBRANCH) {
        // HEAD names a branch without a commit: its name is all there is.
        RefPtr sym;
        if (git_reference_lookup(&sym.p, repo, "HEAD") == 0 &&
            git_reference_type(sym.p) == GIT_REFERENCE_SYMBOLIC)
            return decodeText(QByteArray(git_reference_symbolic_target(sym.p)))
                .section(QLatin1Char('/'), 2);
        return {};
    }
    if (rc != 0)
        return {};
    if (git_reference_is_branch(head.p))
        return decodeText(QByteArray(git_reference_shorthand(head.p)));
    const git_oid *oid = git_reference_target(head.p);
    if (!oid)
        return {};
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, oid);
    return QString::fromLatin1(hex, 7);
}

// Opens the repository of the file's folder; null (with the state set) for none usable.
bool openRepository(const QString &file, RepoPtr &repo, BaseText &out)
{
    const QByteArray dir = encodeText(QFileInfo(file).path());
    if (git_repository_open_ext(&repo.p, dir.constData(), 0, nullptr) != 0) {
        out.state = FileState::NoRepository;
        return false;
    }
    const char *workdir = git_repository_workdir(repo.p);
    if (git_repository_is_bare(repo.p) || !workdir) {
        out.state = FileState::NoRepository;
        return false;
    }
    out.workDir = canonical(decodeText(QByteArray(workdir)));
    if (out.workDir.isEmpty()) {
        out.state = FileState::Failed;
        return false;
    }
    if (!out.workDir.endsWith(QLatin1Char('/')))
        out.workDir += QLatin1Char('/');
    if (!file.startsWith(out.workDir)) {
        out.state = FileState::NoRepository;
        return false;
    }
    out.path = file.mid(out.workDir.size());
    // The repository's own folder is no part of its work tree.
    if (out.path == QLatin1String(".git") || out.path.startsWith(QLatin1String(".git/"))) {
        out.state = FileState::NoRepository;
        return false;
    }
    return true;
}

// The blob id of the path in the base; false when the base has none.
bool blobId(git_repository *repo, const QByteArray &path, Base base, git_oid &id, bool &failed)
{
    failed = false;
    if (base == Base::Index) {
        IndexPtr index;
        if (git_repository_index(&index.p, repo) != 0) {
            failed = true;
            return false;
        }
        const git_index_entry *e = git_index_get_bypath(index.p, path.constData(), 0);
        if (!e)
            return false;
        id = e->id;
        return true;
    }
    RefPtr head;
    const int rc = git_repository_head(&head.p, repo);
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND)
        return false;
    CommitPtr commit;
    TreePtr tree;
    EntryPtr entry;
    if (rc != 0 ||
        git_reference_peel(reinterpret_cast<git_object **>(&commit.p), head.p, GIT_OBJECT_COMMIT) !=
            0 ||
        git_commit_tree(&tree.p, commit.p) != 0) {
        failed = true;
        return false;
    }
    if (git_tree_entry_bypath(&entry.p, tree.p, path.constData()) != 0)
        return false;
    if (git_tree_entry_type(entry.p) != GIT_OBJECT_BLOB)
        return false;
    id = *git_tree_entry_id(entry.p);
    return true;
}

// A file staged but never committed is compared, against the last commit, with nothing.
bool stagedOnly(git_repository *repo, const QByteArray &path)
{
    git_oid id;
    bool failed = false;
    return blobId(repo, path, Base::Index, id, failed);
}

} // namespace

BaseText ReadBase(const QString &fileName, Base base)
{
    initOnce();
    BaseText out;
    const QString file = canonical(fileName);
    if (file.isEmpty())
        return out;
    RepoPtr repo;
    if (!openRepository(file, repo, out))
        return out;
    out.branch = branchName(repo.p);
    const QByteArray path = encodeText(out.path);
    git_oid id;
    bool failed = false;
    if (!blobId(repo.p, path, base, id, failed)) {
        if (failed) {
            out.state = FileState::Failed;
            return out;
        }
        if (base == Base::Head && stagedOnly(repo.p, path)) {
            out.state = FileState::Tracked;
            return out;
        }
        int ignored = 0;
        git_ignore_path_is_ignored(&ignored, repo.p, path.constData());
        out.state = ignored ? FileState::Ignored : FileState::Untracked;
        return out;
    }
    BlobPtr blob;
    if (git_blob_lookup(&blob.p, repo.p, &id) != 0) {
        out.state = FileState::Failed;
        return out;
    }
    // The text as a checkout would write it: the repository's line-end and filter rules.
    Buf filtered;
    git_blob_filter_options opts = GIT_BLOB_FILTER_OPTIONS_INIT;
    if (git_blob_filter(&filtered.b, blob.p, path.constData(), &opts) == 0)
        out.bytes = QByteArray(filtered.b.ptr, qsizetype(filtered.b.size));
    else
        out.bytes = QByteArray(static_cast<const char *>(git_blob_rawcontent(blob.p)),
                               qsizetype(git_blob_rawsize(blob.p)));
    out.state = FileState::Tracked;
    return out;
}

LineBlame BlameLine(const QString &fileName, const QByteArray &text, int line)
{
    initOnce();
    LineBlame out;
    BaseText where;
    const QString file = canonical(fileName);
    RepoPtr repo;
    if (file.isEmpty() || line < 0 || !openRepository(file, repo, where))
        return out;
    // The line's place in the last commit, by our own comparison with the committed text
    // (libgit2's blame of a buffer loses memory on edited texts).
    const BaseText base = ReadBase(file, Base::Head);
    if (base.state != FileState::Tracked)
        return out;
    const std::vector<std::string_view> oldLines =
        LinesWithEnds({base.bytes.constData(), size_t(base.bytes.size())});
    const std::vector<std::string_view> newLines =
        LinesWithEnds({text.constData(), size_t(text.size())});
    if (size_t(line) >= newLines.size())
        return out;
    int committedLine = line;
    for (const Hunk &h : DiffHunks(oldLines, newLines)) {
        if (line < h.newStart)
            break;
        if (line < h.newStart + h.newCount) {
            out.status = LineBlame::NotCommitted;
            return out;
        }
        committedLine += h.oldCount - h.newCount;
    }
    const QByteArray path = encodeText(where.path);
    git_blame_options opts = GIT_BLAME_OPTIONS_INIT;
    BlamePtr committed;
    if (git_blame_file(&committed.p, repo.p, path.constData(), &opts) != 0)
        return out;
    const git_blame_hunk *h = git_blame_get_hunk_byline(committed.p, size_t(committedLine) + 1);
    if (!h || git_oid_is_zero(&h->final_commit_id))
        return out;
    out.status = LineBlame::Committed;
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &h->final_commit_id);
    out.commit = QString::fromLatin1(hex, 7);
    if (const git_signature *sig = h->final_signature) {
        out.author = decodeText(QByteArray(sig->name));
        out.time = sig->when.time;
        out.offsetMinutes = sig->when.offset;
    }
    CommitPtr commit;
    if (git_commit_lookup(&commit.p, repo.p, &h->final_commit_id) == 0)
        if (const char *summary = git_commit_summary(commit.p))
            out.summary = decodeText(QByteArray(summary));
    return out;
}

QString BranchOf(const QString &fileName)
{
    initOnce();
    BaseText out;
    const QString file = canonical(fileName);
    RepoPtr repo;
    if (file.isEmpty() || !openRepository(file, repo, out))
        return {};
    return branchName(repo.p);
}

} // namespace Vcs
