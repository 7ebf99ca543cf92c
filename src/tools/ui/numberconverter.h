#pragma once

#include "toolwindow.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The number converter (frmNumberConverter): a number in one base shown in eight forms, the
// chosen one inserted at the caret. A new window per command; it starts from the number at
// the caret when there is one.
class TfrmNumberConverter : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmNumberConverter(Workspace &ws);

    // The base grpOriginalFormat chooses: 16, 10, 8 or 2.
    int originalBase() const;
    void setOriginalBase(int base);
    // The form grpConvertedFormat chooses: 0 Hex #1 ... 7 Binary.
    int convertedFormat() const;
    void setConvertedFormat(int form);
    QStringList resultTexts() const;

    void cmdInsertClick();

    QLineEdit *txtNumber;
    QGroupBox *grpOriginalFormat, *grpConvertedFormat;
    QList<QLabel *> lblResults; // lblHex1 ... lblBinary
    QPushButton *cmdInsert, *cmdClose, *cmdHelp;

protected:
    void updateButtons() override;

private:
    void convert();
    void seedFromCaret();

    QButtonGroup *m_bases, *m_forms;
    bool m_valid = false;
};
