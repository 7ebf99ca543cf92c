#include "app/core/fspath.h"
#include "app/core/paths.h"
#include "app/core/product.h"
#include "app/ui/application.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "subsystems.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Questions about the program itself are answered before any display, window or
    // single-instance lock is touched, so they work from a script or a package check.
    const char *const query = argc > 1 ? argv[1] : "";
    if (std::strcmp(query, "--version") == 0) {
        std::printf("vellumo %s\n", Product::Version);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(query, "--help") == 0) {
        std::fputs("Usage: vellumo [FILE]...\n"
                   "Open each FILE in the editor; a program already running opens them in its "
                   "window.\n\n"
                   "      --data-dir  print the folder the program reads its data files from\n"
                   "      --help      show this help and exit\n"
                   "      --version   print the version and exit\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(query, "--data-dir") == 0) {
        const QCoreApplication core(argc, argv); // for the program's own folder
        std::printf("%s\n", QFile::encodeName(Paths::dataDir()).constData());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    VellumoApplication app(argc, argv);
    // File names are bytes: decoded without loss, so a name that is not valid text still opens.
    const QStringList arguments = argumentsFromArgv(argc, argv).mid(1);

    // A later start hands its files to the running program and ends before any window or
    // setting is touched. While another process holds the lock it never opens a window of its
    // own, even when that process does not answer: the files would be open twice.
    SingleInstance instance;
    const SingleInstance::Role role = instance.start({FsPath::currentPath(), arguments});
    if (role == SingleInstance::Role::HandedOver)
        return 0;
    if (role == SingleInstance::Role::Failed) {
        std::fprintf(stderr, "%s\n", qPrintable(instance.errorString()));
        return 1;
    }

    registerSubsystems();
    TfrmMain window(arguments);
    QObject::connect(&instance, &SingleInstance::handedOver, &window, &TfrmMain::acceptHandover);
    window.show();
    return app.exec();
}
