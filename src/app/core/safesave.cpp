#include "safesave.h"

#include "filetext.h"
#include "savejournal.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace SafeSave {

namespace {

// A descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A new file in a folder: its descriptor, its name there, and the journal's word of it, which
// goes when the file has taken its place or was discarded.
struct NewFile
{
    Fd fd;
    QByteArray name;
    SaveJournal::Note note;
};

// The existing file a save replaces or rewrites, reached through any links.
struct Target
{
    Fd file; // open for reading and writing
    struct stat st = {};
    Fd dir;             // the folder holding the file itself (not a link to it)
    QByteArray dirPath; // that folder's path
    QByteArray base;    // the file's name in that folder
};

// The old text put aside before a write in place, and the journal's record of the save.
struct Aside
{
    Fd fd;
    QByteArray path;
    bool isOwn = false; // the journal's copy, not the user's backup
    SaveJournal::Note record;
};

} // namespace

// The system's text for an error; a failure that set no error (a writer's own) gets a plain one.
static QString errorText(int e)
{
    if (e == 0)
        return QStringLiteral("The text could not be written");
    return QString::fromLocal8Bit(std::strerror(e));
}

static SaveResult failure(const QString &reason)
{
    SaveResult r;
    r.reason = reason;
    return r;
}

static SaveResult failure(int e)
{
    return failure(errorText(e));
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Copies the whole of `from` (from its start, whatever its offset) to `to` at its offset.
static bool copyContents(int from, int to)
{
    char buf[64 * 1024];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buf, sizeof buf, at);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(to, buf, n))
            return false;
        at += n;
    }
}

static bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder part of a path ("." for a bare name) and the last part.
static std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

static Fd openDir(const QByteArray &dir)
{
    int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) // a folder we may enter but not list
        fd = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return Fd(fd);
}

// O_EXCL under an unpredictable name: nobody can have put a file or a link there beforehand.
// The journal hears of the name first, so a crash before the file takes its place leaves word
// of it for the next start to clear away.
static std::optional<NewFile> createNewFile(int dirfd, const QByteArray &dirPath,
                                            const QByteArray &prefix, int *error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        SaveJournal::Note note = SaveJournal::noteTempFile(dirPath + '/' + name);
        const int fd =
            ::openat(dirfd, name.constData(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0)
            return NewFile{Fd(fd), name, std::move(note)};
        if (errno != EEXIST) {
            *error = errno;
            return std::nullopt;
        }
    }
    *error = EEXIST;
    return std::nullopt;
}

// A name beside `base` for the file that will replace it; short enough for any file system.
static QByteArray tempPrefix(const QByteArray &base)
{
    return '.' + base.left(200) + '.';
}

static std::optional<QList<QByteArray>> xattrNames(int fd)
{
    for (;;) {
        ssize_t n = ::flistxattr(fd, nullptr, 0);
        if (n < 0)
            return errno == ENOTSUP ? std::make_optional(QList<QByteArray>()) : std::nullopt;
        QByteArray buf(qsizetype(n), '\0');
        n = ::flistxattr(fd, buf.data(), size_t(buf.size()));
        if (n < 0 && errno == ERANGE)
            continue; // grew in between
        if (n < 0)
            return std::nullopt;
        buf.truncate(qsizetype(n));
        QList<QByteArray> names;
        for (const QByteArray &name : buf.split('\0'))
            if (!name.isEmpty())
                names << name;
        return names;
    }
}

static std::optional<QByteArray> xattrValue(int fd, const QByteArray &name)
{
    for (;;) {
        ssize_t n = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (n < 0)
            return std::nullopt;
        QByteArray value(qsizetype(n), '\0');
        n = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return std::nullopt;
        value.truncate(qsizetype(n));
        return value;
    }
}

// Gives `to` exactly the extended attributes of `from`: also drops those it got elsewhere (a
// folder's default ACL), so the copy grants what the original granted and no more.
static bool copyXattrs(int from, int to)
{
    const std::optional<QList<QByteArray>> names = xattrNames(from);
    const std::optional<QList<QByteArray>> had = xattrNames(to);
    if (!names || !had)
        return false;
    for (const QByteArray &name : *had)
        if (!names->contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    for (const QByteArray &name : *names) {
        const std::optional<QByteArray> value = xattrValue(from, name);
        if (!value ||
            ::fsetxattr(to, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the original's owner and group; false when the system refuses.
static bool keepOwner(int fd, const struct stat &original)
{
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (now.st_uid == original.st_uid && now.st_gid == original.st_gid)
        return true;
    return ::fchown(fd, original.st_uid, original.st_gid) == 0;
}

// Gives the new file the original's permission bits, calling the system only when they
// differ: a file system without modes (FAT) refuses the call but has nothing to keep.
static bool keepMode(int fd, mode_t mode)
{
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return false;
    return (now.st_mode & 07777) == (mode & 07777) || ::fchmod(fd, mode & 07777) == 0;
}

// Follows a chain of links to the name that does not exist yet.
static std::optional<QByteArray> danglingTarget(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0)
            return errno == ENOENT ? std::make_optional(path) : std::nullopt;
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST; // it appeared meanwhile
            return std::nullopt;
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        if (n < 0)
            return std::nullopt;
        to.truncate(qsizetype(n));
        if (!to.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            to.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = to;
    }
    errno = ELOOP;
    return std::nullopt;
}

static void syncDir(const QByteArray &filePath)
{
    const Fd dir = openDir(splitPath(filePath).first);
    if (dir)
        ::fsync(dir.get()); // the new name survives a crash; O_PATH descriptors just refuse
}

static SaveResult saveNew(const QByteArray &path, const Writer &write)
{
    // The mode 0666 is cut by the process's umask, as for any new file.
    Fd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd)
        return failure(errno);
    errno = 0;
    if (!write(fd.get())) {
        const int e = errno;
        ::unlink(path.constData());
        return failure(errorText(e));
    }
    if (::fsync(fd.get()) != 0) {
        const int e = errno;
        ::unlink(path.constData());
        return failure(e);
    }
    SaveResult r;
    r.ok = true;
    r.identity = FsPath::identityOf(fd.get());
    syncDir(path);
    return r;
}

static SaveResult openTarget(const QByteArray &path, Target &t)
{
    // Opening through the links lets the kernel apply its rules for links in shared folders.
    t.file.reset(::open(path.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!t.file)
        return failure(errno);
    if (::fstat(t.file.get(), &t.st) != 0)
        return failure(errno);
    if (!S_ISREG(t.st.st_mode))
        return failure(QStringLiteral("Not a regular file"));
    ::fcntl(t.file.get(), F_SETFL, ::fcntl(t.file.get(), F_GETFL) & ~O_NONBLOCK);
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return failure(errno);
    const QByteArray real(resolved);
    std::free(resolved);
    std::tie(t.dirPath, t.base) = splitPath(real);
    t.dir = openDir(t.dirPath);
    if (!t.dir)
        return failure(errno);
    struct stat there = {};
    if (::fstatat(t.dir.get(), t.base.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameInode(there, t.st))
        return failure(QStringLiteral("The file was replaced while it was being saved"));
    SaveResult ok;
    ok.ok = true;
    return ok;
}

// A new file that takes the original's place; nullopt when that would lose the owner, group
// or attributes, or the folder takes no new file: the caller then writes in place.
static std::optional<SaveResult> saveByRename(const Target &t, const Writer &write)
{
    int error = 0;
    const std::optional<NewFile> tmp =
        createNewFile(t.dir.get(), t.dirPath, tempPrefix(t.base), &error);
    if (!tmp) {
        if (error == EACCES || error == EPERM || error == EROFS)
            return std::nullopt;
        return failure(error);
    }
    const int fd = tmp->fd.get();
    const auto discard = [&] { ::unlinkat(t.dir.get(), tmp->name.constData(), 0); };
    // Settled before the writer runs, so that a refusal can still turn to a write in place.
    if (!keepOwner(fd, t.st) || !keepMode(fd, t.st.st_mode) || !copyXattrs(t.file.get(), fd)) {
        discard();
        return std::nullopt;
    }
    errno = 0;
    if (!write(fd)) {
        const int e = errno;
        discard();
        return failure(errorText(e));
    }
    // A write drops set-user-ID bits (unless root writes) and file capabilities: give them back.
    if (!keepMode(fd, t.st.st_mode) ||
        (xattrNames(fd) != xattrNames(t.file.get()) && !copyXattrs(t.file.get(), fd)) ||
        ::fsync(fd) != 0) {
        const int e = errno;
        discard();
        return failure(e);
    }
    // Still the file opened at the start? Otherwise the rename would drop someone else's file.
    struct stat there = {};
    if (::fstatat(t.dir.get(), t.base.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameInode(there, t.st)) {
        discard();
        return failure(QStringLiteral("The file was replaced while it was being saved"));
    }
    if (::renameat(t.dir.get(), tmp->name.constData(), t.dir.get(), t.base.constData()) != 0) {
        const int e = errno;
        discard();
        return failure(e);
    }
    SaveResult r;
    r.ok = true;
    r.identity = FsPath::identityOf(fd); // after the rename, which sets the change time
    ::fsync(t.dir.get());
    return r;
}

// A path from the root, for records read by another process in another folder.
static QByteArray absolute(const QByteArray &path)
{
    return path.startsWith('/') ? path : encodePath(FsPath::currentPath()) + '/' + path;
}

// Copies the whole of `from` into the empty file `to` the cheapest way the system offers: a
// clone sharing the blocks where the file system can, else a copy inside the kernel, else
// through a buffer.
static bool copyToEmpty(int from, int to)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    loff_t in = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (in == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                        errno == EINVAL || errno == EBADF))
            break; // not between these files: the plain copy does it
        return false;
    }
    return copyContents(from, to);
}

// Records the write in place that is about to begin, once its copy is whole on disk.
static SaveResult recordInPlace(const Target &t, Aside &aside, bool ownCopy)
{
    SaveJournal::InPlaceSave save;
    save.file = t.dirPath + '/' + t.base;
    save.copy = aside.path;
    save.ownCopy = ownCopy;
    save.oldSize = qint64(t.st.st_size);
    save.oldModifiedMs = qint64(t.st.st_mtim.tv_sec) * 1000 + t.st.st_mtim.tv_nsec / 1000000;
    save.started = QDateTime::currentDateTimeUtc();
    aside.record = SaveJournal::noteInPlaceSave(save);
    if (aside.record.isNull())
        return failure(QStringLiteral("The save could not be recorded in ") +
                       SaveJournal::ownFolder() + QStringLiteral(": ") + errorText(errno));
    SaveResult ok;
    ok.ok = true;
    return ok;
}

// The copy of the old text for a write in place: on disk in the journal's folder, and
// recorded there, before the file's first byte is touched, so that a crash at any instant
// leaves the old text for the next start to offer back.
static SaveResult durableCopy(const Target &t, Aside &aside)
{
    QByteArray path;
    Fd copy(SaveJournal::createCopyFile(&path));
    if (!copy)
        return failure(QStringLiteral("No place for a copy of the old text: ") + errorText(errno));
    if (!copyToEmpty(t.file.get(), copy.get()) || ::fsync(copy.get()) != 0) {
        const int e = errno;
        ::unlink(path.constData());
        return failure(e);
    }
    aside.fd = std::move(copy);
    aside.path = path;
    aside.isOwn = true;
    SaveResult recorded = recordInPlace(t, aside, true);
    if (!recorded.ok)
        ::unlink(path.constData());
    return recorded;
}

static bool rewrite(int fd, const Writer &write)
{
    if (::lseek(fd, 0, SEEK_SET) != 0 || ::ftruncate(fd, 0) != 0)
        return false;
    errno = 0;
    return write(fd) && ::fsync(fd) == 0;
}

// The file holds a whole text again: the record goes first, then the copy it names.
static void settle(Aside &aside)
{
    aside.record.remove(true);
    if (aside.isOwn)
        ::unlink(aside.path.constData());
}

static SaveResult saveInPlace(const Target &t, const Writer &write, Aside &aside)
{
    if (!aside.fd) {
        SaveResult copied = durableCopy(t, aside);
        if (!copied.ok)
            return copied;
    } else if (SaveResult recorded = recordInPlace(t, aside, false); !recorded.ok) {
        return recorded;
    }
    const int fd = t.file.get();
    SaveResult r;
    if (rewrite(fd, write)) {
        r.ok = true;
        r.identity = FsPath::identityOf(fd);
        settle(aside);
        return r;
    }
    r.reason = errorText(errno);
    const int copyFd = aside.fd.get();
    if (rewrite(fd, [copyFd](int to) { return copyContents(copyFd, to); })) {
        r.identity = FsPath::identityOf(fd);
        settle(aside);
        return r;
    }
    r.reason += QStringLiteral("\nThe old text could not be put back; it is kept in ") +
                decodePath(aside.path);
    return r;
}

// The backup of the open original, renamed over `bakPath`; `kept` receives the copy's
// descriptor, so a write in place can restore from it.
static SaveResult backupFrom(int from, const struct stat &st, const QByteArray &bakPath, Fd *kept)
{
    const QString shown = decodePath(bakPath);
    const auto fail = [&](int e) {
        SaveResult r = failure(QStringLiteral("The backup copy ") + shown +
                               QStringLiteral(" could not be written: ") + errorText(e));
        r.backupFailed = true;
        return r;
    };
    const auto [dir, base] = splitPath(bakPath);
    const Fd dirfd = openDir(dir);
    if (!dirfd)
        return fail(errno);
    int error = 0;
    std::optional<NewFile> copy =
        createNewFile(dirfd.get(), absolute(dir), tempPrefix(base), &error);
    if (!copy)
        return fail(error);
    const int fd = copy->fd.get();
    // Whatever the system refuses to keep, the copy grants less than the original, never more.
    mode_t mode = st.st_mode & 0777;
    if (!keepOwner(fd, st) && ::fchown(fd, uid_t(-1), st.st_gid) != 0)
        mode &= ~mode_t(070);
    const bool attributes = copyXattrs(from, fd);
    if (!attributes)
        mode &= 0700;
    if (!copyContents(from, fd) || !keepMode(fd, mode) || ::fsync(fd) != 0 ||
        ::renameat(dirfd.get(), copy->name.constData(), dirfd.get(), base.constData()) != 0) {
        const int e = errno;
        ::unlinkat(dirfd.get(), copy->name.constData(), 0);
        return fail(e);
    }
    ::fsync(dirfd.get());
    SaveResult r;
    r.ok = true;
    r.identity = FsPath::identityOf(fd);
    if (kept)
        *kept = std::move(copy->fd);
    return r;
}

SaveResult writeBackup(const QString &name)
{
    const QByteArray path = encodePath(name);
    const QByteArray bak = encodePath(FileText::backupName(name));
    if (path.isEmpty() || path.contains('\0'))
        return failure(ENOENT);
    const int fd = FsPath::openForReading(name);
    if (fd < 0)
        return failure(errno);
    const Fd from(fd);
    struct stat st = {};
    if (::fstat(from.get(), &st) != 0)
        return failure(errno);
    return backupFrom(from.get(), st, bak, nullptr);
}

SaveResult saveFile(const QString &name, const Writer &write, const SaveOptions &options)
{
    const QByteArray path = encodePath(name);
    if (path.isEmpty() || path.contains('\0'))
        return failure(ENOENT);
    struct stat lst = {};
    if (::lstat(path.constData(), &lst) != 0) {
        if (errno != ENOENT)
            return failure(errno);
        return saveNew(path, write);
    }
    struct stat st = {};
    if (S_ISLNK(lst.st_mode) && ::stat(path.constData(), &st) != 0 && errno == ENOENT) {
        // A link to a file not made yet: the link stays and the file it names is made.
        const std::optional<QByteArray> target = danglingTarget(path);
        if (!target)
            return failure(errno);
        return saveNew(*target, write);
    }
    Target t;
    if (SaveResult opened = openTarget(path, t); !opened.ok)
        return opened;
    Aside aside;
    if (options.backup) {
        aside.path = absolute(encodePath(FileText::backupName(name)));
        SaveResult b = backupFrom(t.file.get(), t.st, aside.path, &aside.fd);
        if (!b.ok)
            return b;
    }
    // Other hard links would keep the old text if a new file took this name.
    if (t.st.st_nlink == 1)
        if (std::optional<SaveResult> r = saveByRename(t, write))
            return *r;
    return saveInPlace(t, write, aside);
}

SaveResult restoreInPlace(const QByteArray &path, const QByteArray &copy)
{
    const Fd from(::open(copy.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!from)
        return failure(errno);
    const Writer fromCopy = [&from](int to) { return copyContents(from.get(), to); };
    Fd file(::open(path.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file && errno == ENOENT)
        return saveNew(path, fromCopy);
    if (!file)
        return failure(errno);
    struct stat st = {};
    if (::fstat(file.get(), &st) != 0)
        return failure(errno);
    if (!S_ISREG(st.st_mode))
        return failure(QStringLiteral("Not a regular file"));
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    // The copy stays until this is done: a crash now leaves it to be offered again.
    if (!rewrite(file.get(), fromCopy))
        return failure(errno);
    SaveResult r;
    r.ok = true;
    r.identity = FsPath::identityOf(file.get());
    return r;
}

SaveResult saveBytes(const QString &name, const QByteArray &bytes, const SaveOptions &options)
{
    return saveFile(
        name, [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, options);
}

} // namespace SafeSave
