#pragma once

#include <QDialog>

class QButtonGroup;
class QSpinBox;
class Workspace;

// Adds Go To Line, Go To Column, Match Brace and the bookmark commands to a main window.
void installNavigationCommands(Workspace &ws);

// The go-to dialog (frmGoToLine), in line or column mode.
class TfrmGoToLine : public QDialog
{
    Q_OBJECT
public:
    enum class Mode
    {
        Line,
        Column
    };
    enum Action
    {
        GoTo = 0,
        Back = 1,
        Forward = 2
    }; // up/left, down/right

    TfrmGoToLine(Mode mode, int current, QWidget *parent = nullptr);

    int number() const;
    Action action() const;
    QSpinBox *spin() const { return m_spin; }
    QButtonGroup *group() const { return m_group; }

private:
    QSpinBox *m_spin;
    QButtonGroup *m_group;
};

// Where a go-to lands (0-based), from the caret, the number typed and the chosen item.
int goToTarget(int current, int number, TfrmGoToLine::Action action);
