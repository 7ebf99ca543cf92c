/*
 * Builds the button row the dialogs share and wires it to the dialog's own slots, handing the
 * buttons back so that the caller can keep them.
 */
#include "dialogbuttons.h"

#include "app/ui/workspace.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, Workspace &ws, int helpContext)
{
    auto *box = new QDialogButtonBox(dialog);
    const DialogButtons b{
        button(dialog, "btnOK", QCoreApplication::translate("DialogButtons", "OK")),
        button(dialog, "btnCancel", QCoreApplication::translate("DialogButtons", "&Cancel")),
        button(dialog, "btnHelp", QCoreApplication::translate("DialogButtons", "&Help"))};
    b.ok->setDefault(true);
    box->addButton(b.ok, QDialogButtonBox::AcceptRole);
    box->addButton(b.cancel, QDialogButtonBox::RejectRole);
    box->addButton(b.help, QDialogButtonBox::HelpRole);
    layout->addWidget(box);
    // accept is virtual, so a dialog that overrides it gets its own version called from here.
    QObject::connect(b.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The workspace is held by reference and must outlive the dialog; the connection ends with the
    // dialog.
    QObject::connect(b.help, &QPushButton::clicked, dialog,
                     [&ws, helpContext] { ws.showHelpContext(helpContext); });
    return b;
}
