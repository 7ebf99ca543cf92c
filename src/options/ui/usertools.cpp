/*
 * Lets the user edit a fixed number of external tools in a two-column table, shows them in the
 * menu and runs them. The constructor fills the table from the settings, the buttons change only
 * the table, and OK checks it, writes it back and rebuilds the menu. Running a tool reads the
 * settings and not the table, so edits have no effect before OK. A tool's number is its row plus
 * one, so moving a row also changes which menu entry it belongs to.
 */
#include "usertools.h"

#include "dialogbuttons.h"

#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "options/core/optionsdata.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace OptionsData;

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

TfrmUserTools::TfrmUserTools(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmUserTools"));
    setWindowTitle(QStringLiteral("User Tools"));
    auto *layout = new QVBoxLayout(this);
    grdTools = new QTableWidget(ToolRows, 2, this);
    grdTools->setObjectName(QStringLiteral("grdTools"));
    grdTools->setAccessibleName(QStringLiteral("User tools"));
    grdTools->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Command")});
    grdTools->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTools->setMinimumSize(520, 300);
    layout->addWidget(grdTools);

    auto *row = new QHBoxLayout;
    btnBrowse = button(this, "btnBrowse", QStringLiteral("&Browse"));
    btnDelete = button(this, "btnDelete", QStringLiteral("D&elete"));
    btnMoveUp = button(this, "btnMoveUp", QStringLiteral("Move &Up"));
    btnMoveDown = button(this, "btnMoveDown", QStringLiteral("Move &Down"));
    for (QPushButton *b : {btnBrowse, btnDelete, btnMoveUp, btnMoveDown})
        row->addWidget(b);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QStringLiteral("Use one of these strings to insert the path and/or name\n"
                                  "of the current file into the command:\n"
                                  "  %f - the full name of the current file, including path\n"
                                  "  %n - the name of the current file, without the path\n"
                                  "  %p - the path of the current file, without the name"),
                   this));

    const DialogButtons okCancelHelp = addDialogButtons(this, layout, m_ws, HelpContext);
    btnOK = okCancelHelp.ok;
    btnCancel = okCancelHelp.cancel;
    btnHelp = okCancelHelp.help;
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmUserTools::browse);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmUserTools::deleteRow);
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(grdTools, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int, int) { rowChanged(r); });

    // Settings keys count from 1 and table rows from 0, so tool 1 lands in row 0.
    for (int n = 1; n <= ToolRows; ++n) {
        const UserTool tool = parseUserTool(settings().value(userToolKey(n)));
        setCell(n - 1, 0, tool.description);
        setCell(n - 1, 1, tool.command);
    }
    grdTools->setCurrentCell(0, 0);
    // Sets the move buttons directly, so their first state does not depend on the current-cell
    // signal.
    rowChanged(0);
}

void TfrmUserTools::sizeGrid()
{
    // Five pixels are held back before the 35/65 split: a viewport 505 wide gives 500, hence
    // columns of 175 and 325.
    const int width = grdTools->viewport()->width() - 5;
    grdTools->setColumnWidth(0, int(std::lround(width * 0.35)));
    grdTools->setColumnWidth(1, int(std::lround(width * 0.65)));
    // The height follows the table but never drops below the header's minimum: a table 450 high
    // gives 450 / 10 - 15 = 30, while one 300 high gives 15, and the minimum applies if it is
    // larger.
    const int height =
        qMax(grdTools->verticalHeader()->minimumSectionSize(), grdTools->height() / 10 - 15);
    for (int r = 0; r < ToolRows; ++r)
        grdTools->setRowHeight(r, height);
}

void TfrmUserTools::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    sizeGrid();
}

void TfrmUserTools::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    sizeGrid();
}

// A row added by insertRow() has no items, so a missing item is read as empty text.
QString TfrmUserTools::cell(int row, int column) const
{
    const QTableWidgetItem *item = grdTools->item(row, column);
    return item ? item->text() : QString();
}

// The table takes ownership of the new item and deletes the one it replaces, so pointers to the
// old item must not be kept.
void TfrmUserTools::setCell(int row, int column, const QString &text)
{
    grdTools->setItem(row, column, new QTableWidgetItem(text));
}

void TfrmUserTools::browse()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Browse");
    const FileDialogResult result = prompts().fileDialog(request);
    // An empty file list leaves the command as it was.
    if (result.files.isEmpty())
        return;
    // With no current row, currentRow() is -1 and the choice goes into the first row.
    setCell(qMax(0, grdTools->currentRow()), 1, result.files.first());
}

void TfrmUserTools::deleteRow()
{
    const int row = grdTools->currentRow();
    if (row < 0)
        return;
    if (!AskConfirm(QStringLiteral("Are you sure you want to delete ") + cell(row, 0) +
                    QLatin1Char('?')))
        return;
    // Removing a row shifts the later ones up, so deleting row 2 turns tool 4 into tool 3. The
    // blank row added at the end keeps the count at ToolRows, which the loops over the table rely
    // on.
    grdTools->removeRow(row);
    grdTools->insertRow(ToolRows - 1);
    // The inserted row comes with the default height, so the heights are set again.
    sizeGrid();
    grdTools->setCurrentCell(qMin(row, ToolRows - 1), qMax(0, grdTools->currentColumn()));
    // Called directly because the current cell may keep its old position, in which case no signal
    // fires although the row below now has other contents.
    rowChanged(grdTools->currentRow());
}

void TfrmUserTools::moveRow(int step)
{
    // A step of -1 from row 0 gives -1, and a step of 1 from the last row gives ToolRows; both are
    // turned away here.
    const int row = grdTools->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= ToolRows)
        return;
    for (int column = 0; column < 2; ++column) {
        // takeItem() detaches an item without deleting it, so both must be taken before either is
        // put back; setItem() on an occupied cell would destroy its item. A null from an empty
        // cell simply leaves the target empty.
        QTableWidgetItem *a = grdTools->takeItem(row, column);
        QTableWidgetItem *b = grdTools->takeItem(other, column);
        grdTools->setItem(row, column, b);
        grdTools->setItem(other, column, a);
    }
    // The selection follows the moved tool, and the resulting signal updates the buttons through
    // rowChanged().
    grdTools->setCurrentCell(other, qMax(0, grdTools->currentColumn()));
}

void TfrmUserTools::rowChanged(int row)
{
    btnMoveUp->setEnabled(row > 0);
    const int next = row + 1;
    // Moving down needs a next row with both cells filled, so with tools in rows 0 to 2 the button
    // is off at row 2.
    btnMoveDown->setEnabled(row >= 0 && next < ToolRows && !cell(next, 0).isEmpty() &&
                            !cell(next, 1).isEmpty());
}

void TfrmUserTools::accept()
{
    for (int r = 0; r < ToolRows; ++r) {
        // The test is true when exactly one cell is empty, such as a description without a
        // command; a wholly blank row is an unused slot and passes. All rows are checked before
        // the first write, so a refusal leaves the settings unchanged and the dialog open.
        if (cell(r, 0).isEmpty() != cell(r, 1).isEmpty()) {
            ShowAppMessage(QStringLiteral("You have entered one or more tools with\n"
                                          "either the description or command blank"),
                           QStringLiteral("Error"), {QMessageBox::Warning});
            return;
        }
    }
    // Blank rows are written too, so a deleted tool's former value is overwritten.
    for (int r = 0; r < ToolRows; ++r)
        settings().setValue(userToolKey(r + 1), userToolValue({cell(r, 0), cell(r, 1)}));
    // A failed write is reported, but the menu is still rebuilt and the dialog still closes.
    if (!settings().writeMain())
        ShowError(settings().lastError());
    // Must follow the setValue() loop, since the rebuild takes its captions from the settings.
    RebuildUserToolsMenu(m_ws);
    QDialog::accept();
}

void RebuildUserToolsMenu(Workspace &ws)
{
    for (int n = 1; n <= TfrmUserTools::ToolRows; ++n) {
        QAction *a = ws.commands().userTool(n);
        // Numbers without an action are skipped; an empty caption hides the entry.
        if (!a)
            continue;
        const QString caption = userToolCaption(n, settings().value(userToolKey(n)));
        a->setVisible(!caption.isEmpty());
        a->setText(caption);
    }
}

void UserToolClick(Workspace &ws, int n)
{
    const UserTool tool = parseUserTool(settings().value(userToolKey(n)));
    const ToolLaunch launch = userToolLaunch(tool.command, ws.state().CurrentFileName());
    // The program gets the file name as its one argument, never through a shell, so no name
    // can add a command of its own.
    const QStringList arguments =
        launch.parameter.isEmpty() ? QStringList{} : QStringList{launch.parameter};
    // The empty program is tested first, so nothing is started for it. startDetached() does not
    // wait for the tool to finish, so the message covers only a failure to start, not a tool that
    // later ends with an error.
    if (launch.program.isEmpty() || !QProcess::startDetached(launch.program, arguments))
        ShowAppMessage(QStringLiteral("Unable to execute command ") + launch.command,
                       QStringLiteral("Error"), {QMessageBox::Warning});
}
