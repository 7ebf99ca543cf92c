#pragma once

#include "textcmd/core/columns.h"
#include "textdialogparts.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class Workspace;

// The two dialogs of the column conversions. OK (Convert) reads the delimiter and the widths
// and closes only when both are valid; an error is shown and the dialog stays.

// "Convert Fixed Width to Delimited" (frmToDelimited).
class TfrmToDelimited : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmToDelimited(Workspace &ws);
    Columns::ToDelimitedOptions options() const { return m_options; }

    QLineEdit *txtDelimiter = nullptr, *txtWidths = nullptr;
    QCheckBox *chkQuotes = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdHelp = nullptr;

private:
    void cmdOKClick();
    Columns::ToDelimitedOptions m_options;
};

// "Convert Delimited to Fixed Width" (frmToFixed). Scan asks scanner for the widths that
// fit the lines, given the delimiter and whether quotes are removed.
class TfrmToFixed : public QDialog
{
    Q_OBJECT
public:
    using Scanner = std::function<QString(const QString &delimiter, bool removeQuotes)>;
    TfrmToFixed(Workspace &ws, Scanner scanner);
    Columns::ToFixedOptions options() const { return m_options; }

    QLineEdit *txtDelimiter = nullptr, *txtWidths = nullptr;
    QCheckBox *chkQuotes = nullptr, *chkRightJust = nullptr, *chkExcludeNonDelimLines = nullptr;
    QPushButton *cmdScan = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr, *cmdHelp = nullptr;

private:
    void cmdScanClick();
    void cmdOKClick();
    Columns::ToFixedOptions m_options;
    Scanner m_scanner;
};
