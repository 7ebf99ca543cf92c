/*
 * Reads a number in a chosen base, shows it in eight forms and inserts the chosen one into the
 * document. An edit of the text or a change of base runs convert, which fills the result labels
 * and sets m_valid, and updateButtons enables Insert from that. The ids in the two button groups
 * carry meaning: a base button's id is the base itself, a form button's id is the index of its
 * label. The constructor ends by trying the word at the caret as the first number.
 */
#include "numberconverter.h"

#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
#include "tools/core/numberconvert.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One source format: its caption, its object name and the base, which is also the button's id.
struct Base
{
    const char *caption;
    const char *name;
    int base;
};
constexpr Base Bases[] = {
    {"&Hex", "optHex", 16},
    {"&Decimal", "optDecimal", 10},
    {"&Octal", "optOctal", 8},
    {"&Binary", "optBinary", 2},
};

struct Form
{
    const char *caption;
    const char *option;
    const char *label;
};
// The order must be that of the texts from NumberConvert::resultTexts, because convert matches
// labels to texts by index alone.
constexpr Form Forms[NumberConvert::FormCount] = {
    {"Hex #1", "optHex1", "lblHex1"},      {"Hex #2", "optHex2", "lblHex2"},
    {"Hex #3", "optHex3", "lblHex3"},      {"Hex #4", "optHex4", "lblHex4"},
    {"Hex #5", "optHex5", "lblHex5"},      {"Decimal", "optConvDecimal", "lblDecimal"},
    {"Octal", "optConvOctal", "lblOctal"}, {"Binary", "optConvBinary", "lblBinary"},
};

} // namespace

TfrmNumberConverter::TfrmNumberConverter(Workspace &ws)
    : ToolWindow(ws, "frmNumberConverter", QStringLiteral("Number Converter"), 6012)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *prompt = new QLabel(QStringLiteral("N&umber:"), this);
    txtNumber = named(new QLineEdit(this), "txtNumber");
    txtNumber->setMaxLength(NumberConvert::MaxLength);
    prompt->setBuddy(txtNumber);

    grpOriginalFormat = named(new QGroupBox(QStringLiteral(" Format "), this), "grpOriginalFormat");
    m_bases = new QButtonGroup(this);
    auto *baseColumn = new QVBoxLayout(grpOriginalFormat);
    for (const Base &b : Bases) {
        auto *r = named(new QRadioButton(QLatin1String(b.caption), grpOriginalFormat), b.name);
        m_bases->addButton(r, b.base);
        baseColumn->addWidget(r);
    }
    // Decimal is chosen before idToggled is connected, so convert does not run while the labels
    // and buttons are still to be made.
    setOriginalBase(10);

    grpConvertedFormat =
        named(new QGroupBox(QStringLiteral("Converted Format"), this), "grpConvertedFormat");
    m_forms = new QButtonGroup(this);
    auto *results = new QGridLayout(grpConvertedFormat);
    for (int i = 0; i < NumberConvert::FormCount; ++i) {
        auto *r = named(new QRadioButton(QLatin1String(Forms[i].caption), grpConvertedFormat),
                        Forms[i].option);
        auto *l = named(new QLabel(grpConvertedFormat), Forms[i].label);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The width is reserved for 33 digits while the labels are empty; the largest value,
        // 2147483647, has 31 in binary.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(33, QLatin1Char('0'))));
        m_forms->addButton(r, i);
        results->addWidget(r, i, 0);
        results->addWidget(l, i, 1);
        lblResults << l;
    }
    results->setColumnStretch(1, 1);
    // One form is checked from the start, and cmdInsertClick relies on that when it uses the id as
    // an index.
    setConvertedFormat(0);

    cmdInsert = named(new QPushButton(QStringLiteral("Insert"), this), "cmdInsert");
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    cmdHelp = makeHelpButton(QStringLiteral("Help"));
    cmdInsert->setDefault(true);
    cmdClose->setAutoDefault(false);

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(prompt);
    numberRow->addWidget(txtNumber, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(numberRow);
    left->addWidget(grpOriginalFormat);
    left->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(grpConvertedFormat, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdInsert, cmdClose, cmdHelp})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(txtNumber, &QLineEdit::textChanged, this, &TfrmNumberConverter::convert);
    // A change of base toggles two buttons, one off and one on. Only the second counts, so the
    // number is converted once.
    connect(m_bases, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            convert();
    });
    connect(cmdInsert, &QPushButton::clicked, this, &TfrmNumberConverter::cmdInsertClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    updateButtons();
    // Comes last because it works through the connections above: setting the base and the text is
    // what runs convert.
    seedFromCaret();
}

int TfrmNumberConverter::originalBase() const
{
    return m_bases->checkedId();
}

void TfrmNumberConverter::setOriginalBase(int base)
{
    // A base that has no button leaves the choice as it is.
    if (QAbstractButton *b = m_bases->button(base))
        b->setChecked(true);
}

int TfrmNumberConverter::convertedFormat() const
{
    return m_forms->checkedId();
}

void TfrmNumberConverter::setConvertedFormat(int form)
{
    if (QAbstractButton *b = m_forms->button(form))
        b->setChecked(true);
}

QStringList TfrmNumberConverter::resultTexts() const
{
    QStringList out;
    for (const QLabel *l : lblResults)
        out << l->text();
    return out;
}

void TfrmNumberConverter::convert()
{
    const NumberConvert::Result r = NumberConvert::parse(txtNumber->text(), originalBase());
    const QStringList texts = NumberConvert::resultTexts(r);
    // "FF" in base 16 puts 255 in the decimal label; in base 10 the same text puts "Error" in all
    // eight. A text missing from the list would show as empty.
    for (int i = 0; i < lblResults.size(); ++i)
        lblResults[i]->setText(texts.value(i));
    // Set before updateButtons, which reads it.
    m_valid = r.status == NumberConvert::Status::Ok;
    updateButtons();
}

// A number at the caret becomes the starting value: decimal digits as decimal, else
// hexadecimal digits as hexadecimal. The word is selected to be looked at; when taken, the
// caret goes back where it was, and a word of neither kind stays selected.
void TfrmNumberConverter::seedFromCaret()
{
    EditorView *v = workspace().currentView();
    if (!v)
        return;
    // Taken before the word is selected, since selecting can move the caret.
    const int line = v->caretLine(), column = v->caretColumn();
    v->selectWordAtCaret();
    const SelectionRect r = v->selectionRect();
    // No word at the caret, or a selection over more than one line, gives no starting value.
    if (!v->hasSelection() || r.firstLine != r.lastLine)
        return;
    const QString word = v->line(r.firstLine).mid(r.firstColumn, r.lastColumn - r.firstColumn);
    const std::optional<int> base = NumberConvert::seedBase(word);
    if (!base)
        return;
    // The base goes first, so the text is read in it at once: "1F" set while decimal is chosen
    // would first give errors. A word such as "10" fits both kinds and is taken as decimal.
    setOriginalBase(*base);
    txtNumber->setText(word.trimmed());
    v->setCaret(line, column);
}

void TfrmNumberConverter::cmdInsertClick()
{
    // For an invalid number the labels hold "Error" or nothing, and neither may reach the
    // document.
    if (m_valid)
        insertText(lblResults.value(convertedFormat())->text());
}

void TfrmNumberConverter::updateButtons()
{
    cmdInsert->setEnabled(m_valid && hasDocument());
}
