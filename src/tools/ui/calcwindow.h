#pragma once

#include "toolwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The calculator (frmCalc): an expression evaluated by TMathParser, its value inserted at
// the caret. A new window per command.
class TfrmCalc : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmCalc(Workspace &ws);

    void cmdCalcClick();
    void cmdInsertClick();

    QLineEdit *txtExpr;
    QLabel *lblResult;
    QPushButton *cmdCalc, *cmdInsert, *cmdClose, *cmdHelp;

protected:
    void updateButtons() override;

private:
    QString m_value; // the last value calculated, as shown; empty after an error or an edit
};
