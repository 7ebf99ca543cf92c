/*
 * Evaluates the typed expression with TMathParser and inserts the formatted value into the
 * document. m_value links the steps: it is filled only by a successful calculation and emptied by
 * an error or by an edit of the expression, so Insert cannot put in a result that no longer fits
 * the text. Each of these changes is followed by updateButtons.
 */
#include "calcwindow.h"

#include "tools/core/mathparser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

TfrmCalc::TfrmCalc(Workspace &ws) : ToolWindow(ws, "frmCalc", QStringLiteral("Calculator"), 6004)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *prompt = new QLabel(QStringLiteral("&Expression:"), this);
    txtExpr = named(new QLineEdit(this), "txtExpr");
    prompt->setBuddy(txtExpr);
    lblResult = named(new QLabel(this), "lblResult");
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reserves the height of a line, so the row does not collapse while the label is empty.
    lblResult->setMinimumHeight(lblResult->fontMetrics().height() + 6);
    cmdCalc = named(new QPushButton(QStringLiteral("C&alculate"), this), "cmdCalc");
    cmdInsert = named(new QPushButton(QStringLiteral("&Insert"), this), "cmdInsert");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    cmdHelp = makeHelpButton();
    // Enter in the expression field calculates; Insert and Close give up auto-default so that they
    // do not take Enter over.
    cmdCalc->setDefault(true);
    for (QPushButton *b : {cmdInsert, cmdClose})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdCalc, cmdInsert, cmdClose, cmdHelp})
        buttons->addWidget(b);
    auto *layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(txtExpr, 0, 1);
    layout->addWidget(lblResult, 1, 1);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(txtExpr, &QLineEdit::textChanged, this, [this] {
        lblResult->clear();
        m_value.clear();
        updateButtons();
    });
    connect(cmdCalc, &QPushButton::clicked, this, &TfrmCalc::cmdCalcClick);
    connect(cmdInsert, &QPushButton::clicked, this, &TfrmCalc::cmdInsertClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    resize(420, sizeHint().height());
    TfrmCalc::updateButtons();
}

void TfrmCalc::cmdCalcClick()
{
    TMathParser parser;
    parser.setExpression(txtExpr->text());
    parser.parse();
    if (parser.parseError()) {
        // Dropping the old value disables Insert. The position counts from 1: "2+" ends too early
        // and reports character 3.
        m_value.clear();
        lblResult->setText(QStringLiteral("Invalid expression - error at character ") +
                           QString::number(parser.errorPosition()));
    } else {
        // Uses the first character of the locale's decimal point, or a full stop if there is none;
        // with a comma, 1.5 is shown and inserted as "1,5".
        const QString point = QLocale().decimalPoint();
        m_value = formatCalcValue(parser.value(), point.isEmpty() ? QLatin1Char('.') : point[0]);
        lblResult->setText(QStringLiteral("Result: ") + m_value);
    }
    updateButtons();
}

void TfrmCalc::cmdInsertClick()
{
    if (!m_value.isEmpty())
        insertText(m_value);
}

void TfrmCalc::updateButtons()
{
    // Needs both a result and a document to receive it.
    cmdInsert->setEnabled(!m_value.isEmpty() && hasDocument());
}
