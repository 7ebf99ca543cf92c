#include "app/core/fspath.h"
#include "app/ui/application.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "compare/ui/compareselect.h"
#include "search/ui/finddialog.h"
#include "search/ui/navigation.h"
#include "search/ui/replacedialog.h"
#include "spell/ui/spellcommands.h"
#include "textcmd/ui/editcommands.h"

#include <cstdio>

int main(int argc, char *argv[])
{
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

    TfrmMain::addSubsystem(&installEditCommands);
    TfrmMain::addSubsystem(&installSpellCommands);
    TfrmMain::addSubsystem(&installNavigationCommands);
    TfrmMain::addSubsystem(&installOutputAndFind);
    TfrmMain::addSubsystem(&installReplace);
    TfrmMain::addSubsystem(&installCompare);
    TfrmMain window(arguments);
    QObject::connect(&instance, &SingleInstance::handedOver, &window, &TfrmMain::acceptHandover);
    window.show();
    return app.exec();
}
