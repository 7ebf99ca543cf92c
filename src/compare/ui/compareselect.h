#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class Workspace;

// "Select Comparison File" (frmCompareSelect): the other open documents, one of which the
// active document is compared with in the Compare Files window.
class TfrmCompareSelect : public QDialog
{
    Q_OBJECT
public:
    TfrmCompareSelect(Workspace &ws, QWidget *parent = nullptr);

    // The command: the dialog, modal, freed when it closes.
    static void run(Workspace &ws);

    void cmdSortClick();
    void cmdCompareClick();

    QLabel *lblHeader;
    QListWidget *lstFiles;
    QPushButton *cmdSort, *cmdCompare, *cmdClose;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FormActivate();
    void fillList();
    void compareWith(QListWidgetItem *item);
    void placeControls();

    Workspace &m_ws;
    bool m_sorted = false;
};

// Binds Compare Files to its command.
void installCompare(Workspace &ws);
