#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

QString dataDir()
{
    // Set by the tests, and by anyone who runs the program from elsewhere.
    const QString forced = qEnvironmentVariable("VELLUMO_DATA_DIR");
    if (!forced.isEmpty())
        return forced;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(exeDir + QLatin1String("/help")) ||
        QFileInfo::exists(exeDir + QLatin1String("/SYNTAX")))
        return exeDir;
    const QString installed = QDir::cleanPath(exeDir + QLatin1String("/../share/vellumo"));
    if (QFileInfo::exists(installed))
        return installed;
    return exeDir;
}

QString dataFile(const QString &relative)
{
    return dataDir() + QLatin1Char('/') + relative;
}

// A folder that is ours alone: owned by us, not a link, mode 0700.
static bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString privateTempDir()
{
    static QString cached;
    if (!cached.isEmpty() && isPrivateFolder(QFile::encodeName(cached)))
        return cached;
    const QString dir =
        QDir::tempPath() + QStringLiteral("/vellumo-%1").arg(static_cast<qulonglong>(::getuid()));
    const QByteArray enc = QFile::encodeName(dir);
    if (::mkdir(enc.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isPrivateFolder(enc))
        return {}; // someone else's, or a link: never write there
    cached = dir;
    return cached;
}

QString runtimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(QFile::encodeName(xdg)))
        return xdg;
    return privateTempDir();
}

} // namespace Paths
