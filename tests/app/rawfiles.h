#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// Files made and looked at with plain system calls on byte names, so a test sees the disk as
// it is and not through the code under test.
namespace RawFiles {

inline bool write(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// Empty when the file cannot be read.
inline std::optional<QByteArray> read(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, n);
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return out;
}

inline struct stat statOf(const QByteArray &path)
{
    struct stat st = {};
    ::stat(path.constData(), &st);
    return st;
}

inline struct stat lstatOf(const QByteArray &path)
{
    struct stat st = {};
    ::lstat(path.constData(), &st);
    return st;
}

// The names in a folder, sorted, without "." and "..".
inline QByteArrayList entries(const QByteArray &dir)
{
    QByteArrayList out;
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            out << name;
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Removes a folder and all in it, whatever bytes the names hold (QDir::removeRecursively
// cannot reach names that are not text).
inline bool removeTree(const QByteArray &path)
{
    const auto remove = [](const char *p, const struct stat *, int, struct FTW *) {
        return ::remove(p);
    };
    return ::nftw(path.constData(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// True once the system clock that stamps change times has moved past `since`: a probe file in
// `dir` is touched and looked at. A test that changes a file's change time only waits on this
// first, as the clock ticks more coarsely than its nanoseconds suggest.
inline bool changeTimePassed(const QByteArray &dir, const struct stat &since)
{
    const QByteArray probe = dir + "/.clock-probe";
    if (!write(probe, "x"))
        return false;
    const struct stat st = statOf(probe);
    ::unlink(probe.constData());
    return st.st_ctim.tv_sec > since.st_ctim.tv_sec || (st.st_ctim.tv_sec == since.st_ctim.tv_sec &&
                                                        st.st_ctim.tv_nsec > since.st_ctim.tv_nsec);
}

} // namespace RawFiles
