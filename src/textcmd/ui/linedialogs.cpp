/*
 * Builds the modal dialogs in which the line commands ask for their choices, and turns the state
 * of the controls into plain option values. A dialog's constructor makes the named controls, lays
 * them out with arrange() and connects the buttons; closing the dialog changes no text. The caller
 * runs the dialog, looks at its result code and reads the options while the dialog still exists,
 * because the widgets are the sole store of the choices. The last class is a plain panel that sits
 * inside another dialog.
 */
#include "linedialogs.h"

#include "app/ui/workspace.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace TextTools;

namespace {

// Upper limit for numbers that need no practical bound; it still fits the int of a QSpinBox, whose
// largest value is 2147483647.
constexpr int Max = 2000000000;

// Makes a hint label owned by parent. Without word wrap the long sentence would ask for a single
// line and stretch the dialog.
QLabel *note(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Controls on the left, buttons in a column on the right.
void arrange(QDialog *dlg, QLayout *controls, std::initializer_list<QPushButton *> buttons)
{
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    // The stretch takes up the spare height, so the buttons stay together at the top.
    column->addStretch();
    // Giving dlg to the layout installs it as the dialog's own, so the dialog must not have a
    // layout yet. The stretch factor of 1 hands extra width to the controls.
    auto *top = new QHBoxLayout(dlg);
    top->addLayout(controls, 1);
    top->addLayout(column);
}

} // namespace

// ---- Sort ----

TfrmSort::TfrmSort(Workspace &ws) : QDialog(ws.window())
{
    setObjectName(QStringLiteral("frmSort"));
    setWindowTitle(QStringLiteral("Sort"));
    // The order of the texts fixes the indexes that options() tests: 0 is ascending, 1 is
    // descending.
    grpOrder = new ChoiceGroup("grpOrder", QStringLiteral(" Sort Order "),
                               {QStringLiteral("&Ascending"), QStringLiteral("&Descending")}, this);
    chkCase = checkBox(this, "chkCase", QStringLiteral("&Case-sensitive"));
    spnStart = spinBox(this, "spnStart", 1, 10000, 1);
    cmdSort = namedButton(this, "cmdSort", QStringLiteral("&Sort"));
    cmdClose = namedButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    cmdSort->setDefault(true);

    auto *start = new QHBoxLayout;
    start->addWidget(labelFor(spnStart, QStringLiteral("Starting column:")));
    start->addWidget(spnStart);
    start->addStretch();
    auto *controls = new QVBoxLayout;
    controls->addWidget(grpOrder);
    controls->addWidget(chkCase);
    controls->addLayout(start);
    controls->addWidget(note(this, QStringLiteral("If any lines are selected, only those lines "
                                                  "will be sorted. Otherwise the entire file "
                                                  "will be sorted.")));
    arrange(this, controls, {cmdSort, cmdClose, cmdHelp});

    connect(cmdSort, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The handler keeps a reference to ws, so the workspace has to outlive the dialog.
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5006); });
    centreOnParent(this);
}

// The braces fill SortOptions by position, so the order must match its members. Descending, with
// the case box clear and column 5, gives {true, false, 5}.
LineOps::SortOptions TfrmSort::options() const
{
    return {grpOrder->itemIndex() == 1, chkCase->isChecked(), spnStart->value()};
}

// Puts the keyboard on the order that is currently chosen. The pointer is tested first, so when
// there is no such button the focus stays where it is.
void TfrmSort::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QAbstractButton *chosen = grpOrder->choice(grpOrder->itemIndex()))
        chosen->setFocus();
}

// ---- Auto-Number ----

TfrmAutonum::TfrmAutonum(Workspace &ws) : QDialog(ws.window())
{
    setObjectName(QStringLiteral("frmAutonum"));
    setWindowTitle(QStringLiteral("Auto-Number Lines"));
    spnStart = spinBox(this, "spnStart", 0, Max, 1);
    spnIncrement = spinBox(this, "spnIncrement", 1, Max, 1);
    spnSpaces = spinBox(this, "spnSpaces", 0, 100, 1);
    txtSuffix = lineEdit(this, "txtSuffix");
    grpJustify = new ChoiceGroup("grpJustify", QStringLiteral("Justification"),
                                 {QStringLiteral("&Left "), QStringLiteral("&Right")}, this);
    chkLeadingZeros = checkBox(this, "chkLeadingZeros", QStringLiteral("&Use leading zeros"));
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout;
    int row = 0;
    // The first entry spells out its pair type, from which the type of the others follows. row
    // moves on only after the control is placed, so label and control share a row: the four fields
    // fill rows 0 to 3, the justification row 4 and the note row 5.
    for (auto [control, text] : {std::pair<QWidget *, const char *>{spnStart, "Start"},
                                 {spnIncrement, "Increment"},
                                 {spnSpaces, "Spaces after number"},
                                 {txtSuffix, "Text after number"}}) {
        grid->addWidget(labelFor(control, QLatin1String(text)), row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->addWidget(grpJustify, row, 0);
    grid->addWidget(chkLeadingZeros, row++, 1, Qt::AlignBottom);
    grid->addWidget(note(this, QStringLiteral("If any lines are selected, only those lines will "
                                              "be numbered. Otherwise the entire file will be "
                                              "numbered.")),
                    row, 0, 1, 2);
    arrange(this, grid, {cmdOK, cmdCancel, cmdHelp});

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5011); });
    connect(grpJustify, &ChoiceGroup::itemIndexChanged, this, &TfrmAutonum::justifyChanged);
    centreOnParent(this);
    // Sets the starting state of the zeros box, as the slot otherwise runs on a change of
    // justification alone.
    justifyChanged();
}

// Leading zeros only pad right-justified numbers.
void TfrmAutonum::justifyChanged()
{
    const bool right = grpJustify->itemIndex() == 1;
    chkLeadingZeros->setEnabled(right);
    // A disabled box would still show its tick, so it is cleared too. Going from right to left and
    // back therefore leaves it unticked.
    if (!right)
        chkLeadingZeros->setChecked(false);
}

LineOps::AutoNumberOptions TfrmAutonum::options() const
{
    LineOps::AutoNumberOptions o;
    o.start = spnStart->value();
    o.increment = spnIncrement->value();
    o.spaces = spnSpaces->value();
    o.suffix = txtSuffix->text();
    o.right = grpJustify->itemIndex() == 1;
    // The justification is tested again, so leading zeros are not reported for left-justified
    // numbers, whatever state the box is in.
    o.leadingZeros = o.right && chkLeadingZeros->isChecked();
    return o;
}

void TfrmAutonum::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    spnStart->setFocus();
}

// ---- Insert Text ----

TfrmInsertText::TfrmInsertText(Workspace &ws) : QDialog(ws.window())
{
    setObjectName(QStringLiteral("frmInsertText"));
    setWindowTitle(QStringLiteral("InsertText In Each Line"));
    txtInsert = lineEdit(this, "txtInsert");
    spnPosition = spinBox(this, "spnPosition", 1, 2000, 1);
    chkEndOfLine = checkBox(this, "chkEndOfLine", QStringLiteral("Insert at end of line"));
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(labelFor(txtInsert, QStringLiteral("Text to insert")), 0, 0);
    grid->addWidget(txtInsert, 0, 1);
    grid->addWidget(labelFor(spnPosition, QStringLiteral("Insert at position")), 1, 0);
    grid->addWidget(spnPosition, 1, 1, Qt::AlignLeft);
    grid->addWidget(chkEndOfLine, 2, 1);
    grid->addWidget(note(this, QStringLiteral("If any lines are selected, text will be inserted "
                                              "only in those lines. Otherwise it will be "
                                              "inserted in every line.")),
                    3, 0, 1, 2);
    arrange(this, grid, {cmdOK, cmdCancel, cmdHelp});

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5009); });
    centreOnParent(this);
}

// The position is passed on even when the end-of-line box is ticked, as the spin box stays enabled
// in this dialog.
LineOps::InsertTextOptions TfrmInsertText::options() const
{
    return {txtInsert->text(), spnPosition->value(), chkEndOfLine->isChecked()};
}

// ---- Delete Text ----

TfrmDeleteText::TfrmDeleteText(Workspace &ws) : QDialog(ws.window())
{
    setObjectName(QStringLiteral("frmDeleteText"));
    setWindowTitle(QStringLiteral("Delete Text"));
    // Each way of deleting has a group box that is the parent of its controls. Both halves can be
    // filled in at once; the Delete button pressed decides which is used.
    auto *byPosition = new QGroupBox(QStringLiteral(" Delete By Position "), this);
    spnStartingPosition = spinBox(byPosition, "spnStartingPosition", 1, Max, 1);
    spnNumChars = spinBox(byPosition, "spnNumChars", 1, Max, 1);
    chkEndOfLine = checkBox(byPosition, "chkEndOfLine",
                            QStringLiteral("From starting position to end of line"));
    cmdDeleteByPosition = namedButton(byPosition, "cmdDeleteByPosition", QStringLiteral("&Delete"));
    auto *pos = new QGridLayout(byPosition);
    pos->addWidget(labelFor(spnStartingPosition, QStringLiteral("Starting position")), 0, 0);
    pos->addWidget(spnStartingPosition, 0, 1);
    pos->addWidget(labelFor(spnNumChars, QStringLiteral("Number of characters")), 1, 0);
    pos->addWidget(spnNumChars, 1, 1);
    pos->addWidget(chkEndOfLine, 2, 0, 1, 2);
    pos->addWidget(cmdDeleteByPosition, 0, 2);

    auto *byString = new QGroupBox(QStringLiteral(" Delete By Occurrence of a Text String "), this);
    txtSearch = lineEdit(byString, "txtSearch");
    spnOccurrence = spinBox(byString, "spnOccurrence", 1, Max, 1);
    chkLastOccurrence = checkBox(byString, "chkLastOccurrence", QStringLiteral("Last occurrence"));
    // occurrenceOptions() casts the chosen index straight to LineOps::DeletePart, so these four
    // texts and the enum values must be reordered together.
    grpDelete = new ChoiceGroup("grpDelete", QStringLiteral(" Text to delete "),
                                {QStringLiteral("From beginning of line, up to search text"),
                                 QStringLiteral("From beginning of line, including search text"),
                                 QStringLiteral("To end of line, starting after search text"),
                                 QStringLiteral("To end of line, including search text")},
                                byString);
    cmdDeleteByString = namedButton(byString, "cmdDeleteByString", QStringLiteral("&Delete"));
    auto *str = new QGridLayout(byString);
    str->addWidget(labelFor(txtSearch, QStringLiteral("Search text")), 0, 0);
    str->addWidget(txtSearch, 0, 1);
    str->addWidget(labelFor(spnOccurrence, QStringLiteral("Occurrence")), 1, 0);
    str->addWidget(spnOccurrence, 1, 1);
    str->addWidget(chkLastOccurrence, 2, 0, 1, 2);
    str->addWidget(grpDelete, 3, 0, 1, 2);
    str->addWidget(cmdDeleteByString, 0, 2);

    cmdClose = namedButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdHelp = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    auto *controls = new QVBoxLayout;
    controls->addWidget(byPosition);
    controls->addWidget(byString);
    controls->addWidget(note(this, QStringLiteral("If any lines are selected, text will be "
                                                  "deleted only in those lines. Otherwise it "
                                                  "will be deleted in every line.")));
    arrange(this, controls, {cmdClose, cmdHelp});

    // The codes 2 and 3 differ from Rejected (0) and Accepted (1), so a caller has to compare with
    // them; a test for Accepted would miss both buttons.
    connect(cmdDeleteByPosition, &QPushButton::clicked, this, [this] { done(DeleteByPosition); });
    connect(cmdDeleteByString, &QPushButton::clicked, this, [this] { done(DeleteByString); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [&ws] { ws.showHelpContext(5010); });
    connect(chkEndOfLine, &QCheckBox::toggled, this, &TfrmDeleteText::updateControls);
    connect(chkLastOccurrence, &QCheckBox::toggled, this, &TfrmDeleteText::updateControls);
    connect(txtSearch, &QLineEdit::textChanged, this, &TfrmDeleteText::updateControls);
    centreOnParent(this);
    // The search text is empty at first, so this call greys the second Delete button before the
    // dialog is shown.
    updateControls();
}

// Greys the inputs that another choice makes pointless, working out the full state afresh on each
// call. The greyed numbers are kept and count again when the box is cleared.
void TfrmDeleteText::updateControls()
{
    spnNumChars->setEnabled(!chkEndOfLine->isChecked());
    spnOccurrence->setEnabled(!chkLastOccurrence->isChecked());
    cmdDeleteByString->setEnabled(!txtSearch->text().isEmpty());
}

LineOps::DeleteByPositionOptions TfrmDeleteText::positionOptions() const
{
    return {spnStartingPosition->value(), spnNumChars->value(), chkEndOfLine->isChecked()};
}

LineOps::DeleteByOccurrenceOptions TfrmDeleteText::occurrenceOptions() const
{
    // The index is held to 0..3 before the cast, so -1 would give the first part instead of a
    // value outside these four. Index 2, to end of line starting after the search text, passes
    // unchanged.
    return {txtSearch->text(), spnOccurrence->value(), chkLastOccurrence->isChecked(),
            LineOps::DeletePart(qBound(0, grpDelete->itemIndex(), 3))};
}

// ---- Insert File Names ----

TfrmInsertFilenamesDialogExt::TfrmInsertFilenamesDialogExt()
{
    // The panel is made without a parent, so its maker has to see to its deletion. The tick lasts
    // as long as the panel does.
    setObjectName(QStringLiteral("TfrmInsertFilenamesDialogExt"));
    chkNoPath = checkBox(this, "chkNoPath", QStringLiteral("Insert file name only (without path)"));
    auto *layout = new QHBoxLayout(this);
    // No margins of its own, as the dialog around the panel already has some.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkNoPath);
    layout->addStretch();
}
