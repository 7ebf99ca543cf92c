/*
 * Lists the character codes and inserts the chosen character into the document. Each item carries
 * its code as user data, so inserting does not depend on the text shown, which may be an
 * abbreviation. The Insert button and a double-click both end in insertRow, while updateButtons
 * keeps the button in step with the selection and the document.
 */
#include "asciiwindow.h"

#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
#include "tools/core/asciitable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmASCII::TfrmASCII(Workspace &ws)
    : ToolWindow(ws, "frmASCII", QStringLiteral("ASCII Table"), 6003)
{
    // Closing destroys the window, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    lblHeading = named(new QLabel(AsciiTable::heading(), this), "lblHeading");
    lstASCII = named(new QListWidget(this), "lstASCII");
    lstASCII->setAccessibleName(QStringLiteral("ASCII Table"));
    for (int code = AsciiTable::FirstCode; code <= AsciiTable::LastCode; ++code) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto *item = new QListWidgetItem(AsciiTable::displayRow(code), lstASCII);
        item->setData(Qt::UserRole, code);
    }
    // The rows line up in the document's own font and colour.
    if (EditorView *v = ws.currentView()) {
        const QFont f = v->font();
        lblHeading->setFont(f);
        lstASCII->setFont(f);
        QPalette p = lstASCII->palette();
        p.setColor(QPalette::Text, v->color());
        lstASCII->setPalette(p);
    }
    cmdInsert = named(new QPushButton(QStringLiteral("&Insert"), this), "cmdInsert");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    cmdHelp = makeHelpButton();
    // Enter inserts the selected row; Close gives up auto-default so that it does not take over
    // Enter when it has the focus.
    cmdInsert->setDefault(true);
    cmdClose->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdInsert);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lstASCII, 1);
    layout->addLayout(buttons);

    connect(cmdInsert, &QPushButton::clicked, this, &TfrmASCII::cmdInsertClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(lstASCII, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertRow(item); });
    connect(lstASCII, &QListWidget::itemSelectionChanged, this, &TfrmASCII::updateButtons);
    resize(qMax(sizeHint().width(), 260), 420);
    rememberSize();
    // Nothing is selected yet, so Insert starts out disabled.
    updateButtons();
}

void TfrmASCII::cmdInsertClick()
{
    const QList<QListWidgetItem *> selected = lstASCII->selectedItems();
    if (!selected.isEmpty())
        insertRow(selected.first());
}

void TfrmASCII::insertRow(const QListWidgetItem *item)
{
    // A double-click does not pass through the button's enabled state, so the check for a document
    // is made here as well.
    if (item && hasDocument())
        insertText(AsciiTable::character(item->data(Qt::UserRole).toInt()));
}

bool TfrmASCII::event(QEvent *e)
{
    // Whenever the window becomes active the list gets the focus, so the arrow keys choose a row
    // at once. The event still goes on to the base class.
    if (e->type() == QEvent::WindowActivate)
        lstASCII->setFocus();
    return ToolWindow::event(e);
}

void TfrmASCII::updateButtons()
{
    cmdInsert->setEnabled(hasDocument() && !lstASCII->selectedItems().isEmpty());
}
