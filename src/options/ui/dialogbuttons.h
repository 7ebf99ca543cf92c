#pragma once

#include "app/ui/formsettings.h"

#include <QPushButton>

class QBoxLayout;
class QDialog;
class Workspace;

// A push button named as the tests and settings find it ("btnBrowse").
inline QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

// The OK, Cancel and Help row of the options dialogs (btnOK, btnCancel, btnHelp): OK is the
// default and accepts (the dialog's own accept, with its checks), Cancel rejects, Help shows
// the help context.
struct DialogButtons
{
    QPushButton *ok, *cancel, *help;
};
DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, Workspace &ws, int helpContext);
