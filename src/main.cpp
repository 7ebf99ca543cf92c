#include "app/core/commandline.h"
#include "app/core/fspath.h"
#include "app/core/paths.h"
#include "app/core/product.h"
#include "app/ui/application.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "subsystems.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// How long a waiting start gives the window it launched to come up and take its files.
static constexpr int LaunchPatienceMs = 15000;

static int printed(const QByteArray &text)
{
    std::fputs(text.constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

static QByteArray readStandardInput()
{
    QByteArray all;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0)
            all.append(buffer, qsizetype(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    return all;
}

// The window. With single set it first hands its files to a program already running on this
// display and ends; requests are opened at the first show.
static int runWindow(int argc, char *argv[], const Handover &mine, bool single,
                     TfrmMain::Start start)
{
    VellumoApplication app(argc, argv);
    VellumoApplication::installTranslations(QLocale::system());
    SingleInstance instance;
    if (single) {
        // While another process holds the lock this one never opens a window of its own,
        // even when that process does not answer: the files would be open twice.
        const SingleInstance::Role role = instance.start(mine);
        if (role == SingleInstance::Role::HandedOver)
            return 0;
        if (role == SingleInstance::Role::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(instance.errorString()));
            return 1;
        }
    }
    registerSubsystems();
    TfrmMain window({}, start);
    window.setStartRequests(mine);
    QObject::connect(
        &instance, &SingleInstance::handedOver, &window, [&window, &instance](const Handover &h) {
            std::function<void()> closed;
            if (h.wait)
                closed = [&instance, ticket = h.ticket] { instance.filesClosed(ticket); };
            window.acceptHandover(h, closed);
        });
    window.show();
    return app.exec();
}

// A start that waits is never the window itself: that one goes on after the files closed,
// with whatever else the user opened in it. It launches the window as a process of its own,
// detached from the caller's terminal and output, unless one is running (then the launched
// one only brings it to the front and ends), and hands its files over to whichever serves,
// waiting for the word that they were closed.
static int waitForFiles(int argc, char *argv[], const Handover &mine)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("vellumo: cannot start the window");
        return 1;
    }
    if (child == 0) {
        // Twice, so the window belongs to no one here and is never left unreaped.
        ::setsid();
        const pid_t window = ::fork();
        if (window != 0)
            ::_exit(window < 0 ? 1 : 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            if (null > STDERR_FILENO)
                ::close(null);
        }
        // Started for the files, it opens nothing else; started for none, it starts as a
        // start without files does.
        const TfrmMain::Start start =
            mine.files.isEmpty() ? TfrmMain::Start::Session : TfrmMain::Start::Nothing;
        return runWindow(argc, argv, Handover{mine.directory, {}, false}, true, start);
    }
    ::waitpid(child, nullptr, 0);
    const QCoreApplication core(argc, argv);
    SingleInstance instance;
    instance.setPatience(LaunchPatienceMs);
    if (instance.handOver(mine) == SingleInstance::Role::HandedOver)
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(instance.errorString()));
    return 1;
}

int main(int argc, char *argv[])
{
    // File names are bytes: decoded without loss, so a name that is not valid text still opens.
    const QStringList arguments = argumentsFromArgv(argc, argv).mid(1);
    CommandLine line =
        parseCommandLine(arguments, [](const QString &name) { return FsPath::exists(name); });

    // Questions about the program itself, and a wrong command line, are answered before any
    // display, window or single-instance lock is touched, so they work from a script.
    switch (line.action) {
    case CommandLine::Action::Error:
        std::fprintf(stderr, "%s\n%s\n", qPrintable(line.error), qPrintable(usageHint()));
        return CommandLine::UsageError;
    case CommandLine::Action::Version:
        return printed(QByteArray("vellumo ") + Product::Version + '\n');
    case CommandLine::Action::Help:
        return printed(helpText().toUtf8());
    case CommandLine::Action::DataDir: {
        const QCoreApplication core(argc, argv); // for the program's own folder
        return printed(QFile::encodeName(Paths::dataDir()) + '\n');
    }
    case CommandLine::Action::Open:
        break;
    }

    if (line.readsStandardInput()) {
        const QByteArray text = readStandardInput();
        for (FileRequest &r : line.files)
            if (r.standardInput) {
                r.text = text;
                break; // standard input is read once: a second "-" is an empty document
            }
    }
    const Handover mine{FsPath::currentPath(), line.files, line.wait};
    if (line.wait && !line.newInstance)
        return waitForFiles(argc, argv, mine);
    // A window of its own (--new-instance) neither hands over nor serves; waiting, it
    // returns when it is closed, with every file it opened.
    return runWindow(argc, argv, mine, !line.newInstance, TfrmMain::Start::Session);
}
