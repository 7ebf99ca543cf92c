#pragma once

#include "toolwindow.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The error code list (frmErrorCodes): the table embedded in the program, searched by column,
// its selected cells copied or inserted. A new window per command.
class TfrmErrorCodes : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmErrorCodes(Workspace &ws);

    // The column grpSearchColumn chooses: 0 number, 1 description, 2 name.
    int searchColumn() const;
    void setSearchColumn(int column);

    void cmdSearchClick();
    void cmdCopyClick();
    void cmdInsertClick();
    // The selected cells, a row per line: TAB between cells, CR LF after each row.
    QString selectedCellsText() const;

    QTableWidget *Grid1;
    QLineEdit *txtSearch;
    QGroupBox *grpSearchColumn;
    QPushButton *cmdSearch, *cmdCopy, *cmdInsert, *cmdClose, *cmdHelp;
    QLabel *lblSource;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void updateButtons() override;

private:
    void loadTable();
    void fitColumns();

    QButtonGroup *m_columns;
    QList<QStringList> m_rows;
    int m_fittedWidth = -1;
};
