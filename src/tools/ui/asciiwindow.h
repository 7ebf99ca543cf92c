#pragma once

#include "toolwindow.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The ASCII table (frmASCII): codes 1 to 255 with their character, which Insert or a
// double-click puts at the caret. A new window per command.
class TfrmASCII : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmASCII(Workspace &ws);

    void cmdInsertClick();

    QLabel *lblHeading;
    QListWidget *lstASCII;
    QPushButton *cmdInsert, *cmdClose, *cmdHelp;

protected:
    bool event(QEvent *e) override;
    void updateButtons() override;

private:
    void insertRow(const QListWidgetItem *item);
};
