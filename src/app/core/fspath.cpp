/*
 * Wraps the system's file calls so that names pass as lossless bytes in both directions. Names
 * going in are encoded and checked by one helper, whose empty result stands for a name that cannot
 * be used. Queries by name follow links through stat, while reading goes through one guarded open
 * and then works on the descriptor. Descriptors and buffers obtained on the way are released here,
 * except for the descriptor that openForReading hands to its caller.
 */
#include "fspath.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList argumentsFromArgv(int argc, char **argv)
{
    QStringList out;
    // Also stops at a null entry, should argc promise more than argv holds.
    for (int i = 0; i < argc && argv[i]; ++i)
        out << decodePath(QByteArray(argv[i]));
    return out;
}

namespace FsPath {

// The bytes to hand to the system; empty for a name that cannot be one.
static QByteArray systemName(const QString &name)
{
    QByteArray bytes = encodePath(name);
    if (bytes.contains('\0'))
        return {};
    return bytes;
}

static bool statOf(const QString &name, struct stat &st)
{
    const QByteArray bytes = systemName(name);
    if (bytes.isEmpty()) {
        // No system call was made, so the reason is set by hand.
        errno = ENOENT;
        return false;
    }
    return ::stat(bytes.constData(), &st) == 0;
}

static FileIdentity identityFrom(const struct stat &st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedSec = qint64(st.st_mtim.tv_sec);
    id.modifiedNsec = qint64(st.st_mtim.tv_nsec);
    id.changedSec = qint64(st.st_ctim.tv_sec);
    id.changedNsec = qint64(st.st_ctim.tv_nsec);
    return id;
}

bool exists(const QString &name)
{
    struct stat st = {};
    return statOf(name, st);
}

bool isRegularFile(const QString &name)
{
    struct stat st = {};
    return statOf(name, st) && S_ISREG(st.st_mode);
}

bool isDir(const QString &name)
{
    struct stat st = {};
    return statOf(name, st) && S_ISDIR(st.st_mode);
}

bool isWritable(const QString &name)
{
    const QByteArray bytes = systemName(name);
    // AT_EACCESS checks the effective user, where a plain check would use the real one.
    return !bytes.isEmpty() && ::faccessat(AT_FDCWD, bytes.constData(), W_OK, AT_EACCESS) == 0;
}

qint64 size(const QString &name)
{
    struct stat st = {};
    return statOf(name, st) ? qint64(st.st_size) : -1;
}

QString currentPath()
{
    QByteArray buf(PATH_MAX, Qt::Uninitialized);
    // ERANGE means the buffer is too small for the path, so it doubles and tries again. Any other
    // failure falls back to Qt's answer.
    while (!::getcwd(buf.data(), size_t(buf.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buf.resize(buf.size() * 2);
    }
    // Building from the plain pointer stops at the terminating zero and leaves out the rest of the
    // buffer.
    return decodePath(QByteArray(buf.constData()));
}

QString canonicalPath(const QString &name)
{
    const QByteArray bytes = systemName(name);
    if (bytes.isEmpty())
        return {};
    // With a null buffer realpath allocates the result, which has to be freed after decoding.
    char *resolved = ::realpath(bytes.constData(), nullptr);
    if (!resolved)
        return {};
    QString out = decodePath(QByteArray(resolved));
    std::free(resolved);
    return out;
}

QString sameFileKey(const QString &name)
{
    QString canonical = canonicalPath(name);
    if (!canonical.isEmpty())
        return canonical;
    // QDir::cleanPath works on the text alone, so the kept bytes survive it.
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    // A relative name is tied to the current folder, so its key changes when that folder does. In
    // /a, the missing "x/../b" gives "/a/b".
    return QDir::cleanPath(currentPath() + QLatin1Char('/') + name);
}

int openForReading(const QString &name)
{
    const QByteArray bytes = systemName(name);
    if (bytes.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The descriptor is examined, not the name, so the answer holds for the file really opened
    // even if the name is replaced meanwhile.
    struct stat st = {};
    const bool ok = ::fstat(fd, &st) == 0;
    if (!ok || !S_ISREG(st.st_mode)) {
        // Picked before the close, which may overwrite errno.
        const int e = !ok ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readFile(const QString &name, FileIdentity *identity)
{
    const int fd = openForReading(name);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Taken before the first byte is read. Taken afterwards, it would hide a write that happened
    // during the read.
    if (identity)
        *identity = identityFrom(st);
    // The size is a hint only: the file may grow or shrink while it is read.
    QByteArray out;
    out.reserve(qsizetype(st.st_size) + 1);
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kept across the close so that the caller sees why the read failed.
            const int e = errno;
            ::close(fd);
            errno = e;
            return std::nullopt;
        }
        out.append(buf, qsizetype(n));
    }
    ::close(fd);
    return out;
}

std::optional<FileIdentity> identityOf(const QString &name)
{
    struct stat st = {};
    if (!statOf(name, st))
        return std::nullopt;
    return identityFrom(st);
}

// Describes the file that is open, even when its name has since been removed or given to another
// file.
std::optional<FileIdentity> identityOf(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return identityFrom(st);
}

} // namespace FsPath
