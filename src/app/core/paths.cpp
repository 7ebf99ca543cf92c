#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

// A build puts the data folders beside the program; an installed program's folder (bin) may
// hold anything else named "help", such as a user's script, so only a folder counts.
static bool holdsData(const QString &dir)
{
    return QFileInfo(dir + QLatin1String("/SYNTAX")).isDir() ||
           QFileInfo(dir + QLatin1String("/help")).isDir();
}

QString dataDirFor(const QString &programDir)
{
    if (holdsData(programDir))
        return programDir;
    QString installed = QDir::cleanPath(programDir + QLatin1String("/../share/vellumo"));
    if (QFileInfo(installed).isDir())
        return installed;
    return programDir;
}

QString dataDir()
{
    // Set by the tests, and by anyone who runs the program from elsewhere.
    QString forced = qEnvironmentVariable("VELLUMO_DATA_DIR");
    if (!forced.isEmpty())
        return forced;
    return dataDirFor(QCoreApplication::applicationDirPath());
}

QString dataFile(const QString &relative)
{
    return dataDir() + QLatin1Char('/') + relative;
}

// A folder that is ours alone: owned by us, not a link, mode 0700.
static bool isPrivateFolder(const QByteArray &path)
{
    struct stat st = {};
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
    QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(QFile::encodeName(xdg)))
        return xdg;
    return privateTempDir();
}

} // namespace Paths
