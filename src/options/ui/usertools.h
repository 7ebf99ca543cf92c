#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class Workspace;

// The User Tools dialog: nine rows of description and command, stored as "UserTool1" to
// "UserTool9" on OK.
class TfrmUserTools : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserTools(Workspace &ws);

    static constexpr int ToolRows = 9;
    static constexpr int HelpContext = 6007;

    QTableWidget *grdTools;
    QPushButton *btnBrowse, *btnDelete, *btnMoveUp, *btnMoveDown, *btnOK, *btnCancel, *btnHelp;

protected:
    void accept() override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void sizeGrid();
    void browse();
    void deleteRow();
    void moveRow(int step);
    void rowChanged(int row);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    Workspace &m_ws;
};

// The Tools menu's items for the configured tools: "&" + n + " " + description, hidden for
// empty slots.
void RebuildUserToolsMenu(Workspace &ws);
// Starts tool n (1..9) on the current document's name.
void UserToolClick(Workspace &ws, int n);
