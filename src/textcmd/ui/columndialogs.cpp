/*
 * Builds the two column conversion dialogs and collects their options; the conversion itself is
 * left to the caller, who reads options(). Both constructors take the delimiter and width boxes
 * from layoutBoxes, add their check boxes below them and let arrange set the buttons at the right.
 * The OK handlers pass the boxes through readBoxes and copy the check boxes and accept only when
 * it succeeds, so options() is complete only once the dialog has been accepted. In the second
 * dialog, Scan fills the width box through a function given to the constructor, and the user can
 * still edit the result before converting.
 */
#include "columndialogs.h"

#include "app/ui/prompts.h"
#include "app/ui/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TextTools;

namespace {

// The delimiter and width boxes with their labels, shared by both dialogs.
QGridLayout *layoutBoxes(QDialog *dlg, QLineEdit *&delimiter, QLineEdit *&widths)
{
    // The boxes are returned through the reference parameters, which are the dialogs' own public
    // members, so the handlers and readBoxes work on the same widgets.
    delimiter = lineEdit(dlg, "txtDelimiter");
    // Three characters leave room for a code such as 124 as well as for a single delimiter
    // character.
    delimiter->setMaxLength(3);
    delimiter->setText(QStringLiteral(","));
    delimiter->setMaximumWidth(delimiter->fontMetrics().horizontalAdvance(u'W') * 6);
    widths = lineEdit(dlg, "txtWidths");
    // The grid has no parent yet; it joins the dialog when arrange adds it to the top layout. Rows
    // 0 to 3 are taken here, so what a dialog adds itself starts at row 4.
    auto *grid = new QGridLayout;
    grid->addWidget(labelFor(delimiter, QStringLiteral("Delimiter Character\nor ASCII Code")), 0,
                    0);
    grid->addWidget(delimiter, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Enter either a single delimiter character or an\n"
                                              "ASCII code for the delimiter. For Tab, enter 9."),
                               dlg),
                    1, 0, 1, 2);
    grid->addWidget(labelFor(widths, QStringLiteral("Column widths (separate with commas)")), 2, 0,
                    1, 2);
    grid->addWidget(widths, 3, 0, 1, 2);
    return grid;
}

void arrange(QDialog *dlg, QLayout *controls, std::initializer_list<QPushButton *> buttons)
{
    // Buttons appear from top to bottom in the order of the list, and the stretch after them keeps
    // them at the top when the dialog grows.
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch();
    // Constructing the layout with dlg installs it as the dialog's layout. A widget can have just
    // one, so arrange is to be called once per dialog. The stretch factor of 1 gives extra width
    // to the controls, not to the buttons.
    auto *top = new QHBoxLayout(dlg);
    top->addLayout(controls, 1);
    top->addLayout(column);
}

// ReadDelimiter and ReadWidths with their messages; false when either refused.
bool readBoxes(const QLineEdit *delimiter, const QLineEdit *widths, QString &delimiterOut,
               QList<int> &widthsOut)
{
    // The delimiter is checked first, so when both boxes are wrong the user sees one message, for
    // the delimiter, and the one for the widths on the next try.
    const Columns::DelimiterResult d = Columns::ReadDelimiter(delimiter->text());
    if (!d.ok) {
        ShowError(d.error);
        return false;
    }
    const Columns::WidthsResult w = Columns::ReadWidths(widths->text());
    if (!w.ok) {
        ShowError(w.error);
        return false;
    }
    // The outputs are written after both checks have passed. A refused OK therefore leaves the
    // caller's options as they were, with no new delimiter beside old widths.
    delimiterOut = d.delimiter;
    widthsOut = w.widths;
    return true;
}

} // namespace

// ---- Fixed width to delimited ----

TfrmToDelimited::TfrmToDelimited(Workspace &ws) : QDialog(ws.window())
{
    setObjectName(QStringLiteral("frmToDelimited"));
    setWindowTitle(QStringLiteral("Convert Fixed Width to Delimited"));
    QGridLayout *grid = layoutBoxes(this, txtDelimiter, txtWidths);
    chkQuotes = checkBox(this, "chkQuotes", QStringLiteral("Include quotes around each field"));
    grid->addWidget(chkQuotes, 4, 0, 1, 2);
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    // Enter in one of the text boxes presses this button.
    cmdOK->setDefault(true);
    arrange(this, grid, {cmdOK, cmdCancel, cmdHelp});

    connect(cmdOK, &QPushButton::clicked, this, &TfrmToDelimited::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5022); });
    centreOnParent(this);
}

void TfrmToDelimited::cmdOKClick()
{
    // readBoxes writes straight into m_options; on a refusal it has already shown the message, and
    // returning without accept() keeps the dialog open.
    if (!readBoxes(txtDelimiter, txtWidths, m_options.delimiter, m_options.widths))
        return;
    m_options.quotes = chkQuotes->isChecked();
    accept();
}

// ---- Delimited to fixed width ----

TfrmToFixed::TfrmToFixed(Workspace &ws, Scanner scanner)
    : QDialog(ws.window()), m_scanner(std::move(scanner))
{
    setObjectName(QStringLiteral("frmToFixed"));
    setWindowTitle(QStringLiteral("Convert Delimited to Fixed Width"));
    QGridLayout *grid = layoutBoxes(this, txtDelimiter, txtWidths);
    // The group box is the parent of the three check boxes, and its own layout stacks them in the
    // order of the list below. In the dialog's grid it takes one cell row, the first one free
    // after the shared boxes.
    auto *group = new QGroupBox(QStringLiteral(" Options "), this);
    chkQuotes = checkBox(group, "chkQuotes", QStringLiteral("Remove quotes around each field"));
    chkRightJust = checkBox(group, "chkRightJust", QStringLiteral("Right-justify numbers"));
    chkExcludeNonDelimLines =
        checkBox(group, "chkExcludeNonDelimLines",
                 QStringLiteral("Exclude lines not containing delimiter (headers and footers)"));
    auto *options = new QVBoxLayout(group);
    for (QCheckBox *c : {chkQuotes, chkRightJust, chkExcludeNonDelimLines})
        options->addWidget(c);
    grid->addWidget(group, 4, 0, 1, 2);
    cmdScan = namedButton(this, "cmdScan", QStringLiteral("&Scan"));
    cmdScan->setToolTip(QStringLiteral("Scan file to automatically determine column widths"));
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("Con&vert"));
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    cmdOK->setDefault(true);
    arrange(this, grid, {cmdOK, cmdScan, cmdCancel, cmdHelp});

    connect(cmdScan, &QPushButton::clicked, this, &TfrmToFixed::cmdScanClick);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmToFixed::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5021); });
    centreOnParent(this);
}

void TfrmToFixed::cmdScanClick()
{
    // A scan needs a valid delimiter but no widths, so this reads the delimiter alone instead of
    // calling readBoxes, which would also check the width box that the scan is about to fill.
    const Columns::DelimiterResult d = Columns::ReadDelimiter(txtDelimiter->text());
    if (!d.ok) {
        ShowError(d.error);
        return;
    }
    txtWidths->clear();
    // The scanner runs within this call, so the window does not respond until it returns. Override
    // cursors stack, so this one needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The widths fit the state of the quotes box at this moment. Changing the box or the delimiter
    // later does not update them; another Scan does.
    const QString widths = m_scanner(d.delimiter, chkQuotes->isChecked());
    QApplication::restoreOverrideCursor();
    txtWidths->setText(widths);
}

void TfrmToFixed::cmdOKClick()
{
    if (!readBoxes(txtDelimiter, txtWidths, m_options.delimiter, m_options.widths))
        return;
    m_options.removeQuotes = chkQuotes->isChecked();
    m_options.rightJustifyNumbers = chkRightJust->isChecked();
    m_options.excludeNonDelimited = chkExcludeNonDelimLines->isChecked();
    // No box asks for the decimal separator: it is that of the default locale when Convert is
    // pressed, for instance a comma under a German locale.
    m_options.decimalSeparator = QLocale().decimalPoint();
    accept();
}
