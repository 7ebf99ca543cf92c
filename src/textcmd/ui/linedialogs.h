#pragma once

#include "textcmd/core/lineops.h"
#include "textdialogparts.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Workspace;

// The dialogs of the line commands. Each is made when its command runs, shown modally over
// the main window and gives its choices as the plain options of the line operations.

// "Sort" (frmSort).
class TfrmSort : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSort(Workspace &ws);
    LineOps::SortOptions options() const;

    TextTools::ChoiceGroup *grpOrder;
    QCheckBox *chkCase;
    QSpinBox *spnStart;
    QPushButton *cmdSort, *cmdClose, *cmdHelp;

protected:
    void showEvent(QShowEvent *e) override;
};

// "Auto-Number Lines" (frmAutonum).
class TfrmAutonum : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAutonum(Workspace &ws);
    LineOps::AutoNumberOptions options() const;

    QSpinBox *spnStart, *spnIncrement, *spnSpaces;
    QLineEdit *txtSuffix;
    TextTools::ChoiceGroup *grpJustify;
    QCheckBox *chkLeadingZeros;
    QPushButton *cmdOK, *cmdCancel, *cmdHelp;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void justifyChanged();
};

// "InsertText In Each Line" (frmInsertText).
class TfrmInsertText : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInsertText(Workspace &ws);
    LineOps::InsertTextOptions options() const;

    QLineEdit *txtInsert;
    QSpinBox *spnPosition;
    QCheckBox *chkEndOfLine;
    QPushButton *cmdOK, *cmdCancel, *cmdHelp;
};

// "Delete Text" (frmDeleteText): by position or by an occurrence of a text, each with its own
// Delete button, whose result code tells which was chosen.
class TfrmDeleteText : public QDialog
{
    Q_OBJECT
public:
    enum Result
    {
        DeleteByPosition = 2,
        DeleteByString = 3
    };
    explicit TfrmDeleteText(Workspace &ws);
    LineOps::DeleteByPositionOptions positionOptions() const;
    LineOps::DeleteByOccurrenceOptions occurrenceOptions() const;

    QSpinBox *spnStartingPosition, *spnNumChars;
    QCheckBox *chkEndOfLine;
    QPushButton *cmdDeleteByPosition;
    QLineEdit *txtSearch;
    QSpinBox *spnOccurrence;
    QCheckBox *chkLastOccurrence;
    TextTools::ChoiceGroup *grpDelete;
    QPushButton *cmdDeleteByString;
    QPushButton *cmdClose, *cmdHelp;

private:
    void updateControls();
};

// The panel under the file list of "Insert File Names".
class TfrmInsertFilenamesDialogExt : public QWidget
{
    Q_OBJECT
public:
    TfrmInsertFilenamesDialogExt();
    QCheckBox *chkNoPath;
};
