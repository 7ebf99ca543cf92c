#include "subsystems.h"

#include "app/ui/mainwindow.h"
#include "app/ui/recovery.h"
#include "compare/ui/compareselect.h"
#include "lsp/ui/lspworkspace.h"
#include "options/ui/optionscommands.h"
#include "print/ui/printing.h"
#include "search/ui/finddialog.h"
#include "search/ui/findfilesdialog.h"
#include "search/ui/navigation.h"
#include "search/ui/replacedialog.h"
#include "search/ui/replacefilesdialog.h"
#include "spell/ui/spellcommands.h"
#include "textcmd/ui/clippanel.h"
#include "textcmd/ui/editcommands.h"
#include "textcmd/ui/htmlcommands.h"
#include "textcmd/ui/textcommands.h"
#include "textcmd/ui/wordlistdialog.h"
#include "tools/ui/smalltools.h"
#include "vcs/ui/changemarker.h"

void registerSubsystems()
{
    TfrmMain::addSubsystem(&installEditCommands);
    TfrmMain::addSubsystem(&installTextTools);
    TfrmMain::addSubsystem(&installSpellCommands);
    TfrmMain::addSubsystem(&installNavigationCommands);
    TfrmMain::addSubsystem(&installOutputAndFind);
    TfrmMain::addSubsystem(&installReplace);
    TfrmMain::addSubsystem(&installFindInFiles);
    TfrmMain::addSubsystem(&installReplaceInFiles);
    TfrmMain::addSubsystem(&installHtmlCommands);
    TfrmMain::addSubsystem(&installStatisticsCommands);
    TfrmMain::addSubsystem(&installClipLists);
    TfrmMain::addSubsystem(&installSmallTools);
    TfrmMain::addSubsystem(&installOptionsCommands);
    TfrmMain::addSubsystem(&installPrinting);
    TfrmMain::addSubsystem(&installCompare);
    TfrmMain::addSubsystem(&installVersionControl);
    TfrmMain::addSubsystem(&installRecovery);
    TfrmMain::addSubsystem(&installLanguageServers);
}
