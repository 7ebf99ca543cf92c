#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// Letters, digits, '.', '_' and '-' stay; anything else (a '/' or ':') becomes '_'.
static QString fileSafe(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('_') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return out;
}

QString displayKey(const QString &qpaPlatform, const QString &x11Display,
                   const QString &waylandDisplay, const QString &sessionType)
{
    // "wayland;xcb" tries the first one first; "offscreen:fontengine=freetype" has options.
    QString platform = qpaPlatform.section(QLatin1Char(';'), 0, 0)
                           .section(QLatin1Char(':'), 0, 0)
                           .trimmed()
                           .toLower();
    if (platform.isEmpty())
        platform = !waylandDisplay.isEmpty() && sessionType == QLatin1String("wayland")
                       ? QStringLiteral("wayland")
                       : QStringLiteral("xcb");
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString name =
            waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
        return QStringLiteral("wayland-") + fileSafe(name);
    }
    if (platform != QLatin1String("xcb"))
        return fileSafe(platform);
    // "host:number.screen": every screen of one display is the same display.
    static const QRegularExpression re(QStringLiteral("^(.*):([0-9]+)(\\.[0-9]+)?$"));
    const QRegularExpressionMatch m = re.match(x11Display);
    if (!m.hasMatch())
        return QStringLiteral("x11-") +
               fileSafe(x11Display.isEmpty() ? QStringLiteral("none") : x11Display);
    QString host = m.captured(1);
    if (host == QLatin1String("unix"))
        host.clear();
    return QStringLiteral("x11-") + (host.isEmpty() ? QString() : fileSafe(host) + '-') +
           m.captured(2);
}

QString displayKey()
{
    return displayKey(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                      qEnvironmentVariable("WAYLAND_DISPLAY"),
                      qEnvironmentVariable("XDG_SESSION_TYPE"));
}

} // namespace Paths
