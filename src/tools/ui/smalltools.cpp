#include "smalltools.h"

#include "app/ui/commandset.h"
#include "app/ui/workspace.h"
#include "asciiwindow.h"
#include "calcwindow.h"
#include "colorpicker.h"
#include "errorcodeswindow.h"
#include "numberconverter.h"

static void present(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

void installSmallTools(Workspace &ws)
{
    // The error code table lives in this library's resources; a static library's resources
    // are only linked in when something refers to them.
    Q_INIT_RESOURCE(tools);
    CommandSet &c = ws.commands();
    c.bind(Cmd::actASCIITable, [&ws] { present(new TfrmASCII(ws)); });
    c.bind(Cmd::actWindowsErrorCodeList, [&ws] { present(new TfrmErrorCodes(ws)); });
    c.bind(Cmd::actHTMLColorPicker, [&ws] { present(TfrmColorPicker::of(ws)); });
    c.bind(Cmd::actCalculator, [&ws] { present(new TfrmCalc(ws)); });
    c.bind(Cmd::actNumberConverter, [&ws] { present(new TfrmNumberConverter(ws)); });
}
