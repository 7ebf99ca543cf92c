/*
 * Gives the test process a temporary home folder and a filter on Qt's messages. The folder's path
 * is held in a static that marks the setup as done and tells the exit handler what to delete. The
 * variables must be set before the application object exists, because Qt reads the platform choice
 * while building it.
 */
#include "testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace VellumoTest {

static QString s_home;

static void removeHome()
{
    // An empty path would make QDir mean the current folder, whose contents would then be deleted.
    if (!s_home.isEmpty())
        QDir(s_home).removeRecursively();
}

static void setVar(const char *name, const QString &dir)
{
    // Owner-only mode matters for XDG_RUNTIME_DIR, which has to be closed to other users.
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    qputenv(name, QFile::encodeName(dir));
}

QString prepareEnvironment()
{
    if (!s_home.isEmpty())
        return s_home;
    // mkdtemp writes the final name over the X's, so the buffer must be writable.
    std::string templ = QDir::tempPath().toStdString() + "/vellumo-test-XXXXXX";
    if (!::mkdtemp(templ.data()))
        qFatal("cannot create a temporary folder for the test");
    s_home = QString::fromStdString(templ);
    setVar("HOME", s_home);
    setVar("XDG_CONFIG_HOME", s_home + "/.config");
    setVar("XDG_DATA_HOME", s_home + "/.local/share");
    setVar("XDG_CACHE_HOME", s_home + "/.cache");
    setVar("XDG_STATE_HOME", s_home + "/.local/state");
    setVar("XDG_RUNTIME_DIR", s_home + "/runtime");
    QDir().mkpath(s_home + "/Documents");
    // The program's data files as the build put them beside the program.
    if (qEnvironmentVariableIsEmpty("VELLUMO_DATA_DIR"))
        qputenv("VELLUMO_DATA_DIR", VELLUMO_RUNTIME_DIR);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::atexit(removeHome);
    return s_home;
}

QString testHome()
{
    return s_home;
}

static QtMessageHandler s_previous = nullptr;

static void filterMessages(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // The offscreen platform's notices about window-manager requests it cannot honour.
    if (msg.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (s_previous)
        s_previous(type, ctx, msg);
}

void installMessageFilter()
{
    // The handler replaced here is kept, and messages that pass the filter go on to it.
    s_previous = qInstallMessageHandler(filterMessages);
}

} // namespace VellumoTest
