#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class Workspace;

namespace TextTools {
class ChoiceGroup;
}

// The "Reformat/Word Wrap Settings" dialog (frmReformat): the right margin, the alignment
// Reformat Paragraph uses and where soft word wrap breaks. Made once and shown again; each
// time it shows the stored settings. OK only writes the settings: the views follow them.
class TfrmReformat : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReformat(Workspace &ws);

    QSpinBox *spnRightMargin;
    TextTools::ChoiceGroup *grpJustify;
    TextTools::ChoiceGroup *grpWordWrap;
    QPushButton *cmdOK, *cmdCancel, *cmdHelp;

    // Shows the stored settings and remembers the margin and alignment for Cancel; runs
    // each time the dialog is shown.
    void FormShow();

protected:
    void done(int result) override;

private:
    void cmdOKClick();
    void cmdCancelClick();

    Workspace &m_ws;
    int m_margin = 80;
    int m_justifyIndex = 0;
};

// The alignment letter of a Justification setting: the second character of its choice
// ("&Left", "&Center", "&Right"); L for a value out of range.
QChar justificationLetter(int justification);
// RightMarginPos as the commands use it: 80 when it is 0 or missing.
int rightMargin();
