/*
 * Binds three commands to functions that build their dialog on the spot, so each opening starts
 * with a new one.
 */
#include "optionscommands.h"

#include "app/ui/commandset.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "consolecommand.h"
#include "optionsdialog.h"
#include "usertools.h"

#include <QAction>

void installOptionsCommands(Workspace &ws)
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actOptions, [&ws] {
        TfrmOptions dlg(ws);
        prompts().execDialog(&dlg);
    });
    c.bind(Cmd::actConfigureUserTools, [&ws] {
        TfrmUserTools dlg(ws);
        prompts().execDialog(&dlg);
    });
    c.bind(Cmd::actDOSCommand, [&ws] {
        TfrmDOS dlg(ws);
        prompts().execDialog(&dlg);
    });
    // Tool numbers start at 1, and one without an action is skipped. The lambda copies n, which is
    // gone when it fires.
    for (int n = 1; n <= TfrmUserTools::ToolRows; ++n)
        if (QAction *a = c.userTool(n))
            QObject::connect(a, &QAction::triggered, &ws, [&ws, n] { UserToolClick(ws, n); });
    RebuildUserToolsMenu(ws);
}
