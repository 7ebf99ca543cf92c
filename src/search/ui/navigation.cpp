/*
 * Binds the go-to, match-brace, symbol and bookmark commands to handlers that act on whichever
 * editor view is current when the command runs. For a go-to, the dialog collects a number and an
 * action, goToTarget turns them into a 0-based position, and goTo moves the caret there. Numbers
 * are 1-based in the dialog and 0-based in the view, so the conversion happens once on the way in
 * and once in goToTarget.
 */
#include "navigation.h"

#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "symbolpicker.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmGoToLine::TfrmGoToLine(Mode mode, int current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoToLine"));
    const bool line = mode == Mode::Line;
    setWindowTitle(line ? tr("Go To Line") : tr("Go To Column"));
    auto *label = new QLabel(tr("Number:"), this);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("spnNumber"));
    // The range must come before the value: a spin box clips setValue to its range, and the
    // default range ends at 99.
    m_spin->setRange(1, 2000000000);
    m_spin->setValue(current);
    label->setBuddy(m_spin);
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("grpAction"));
    m_group = new QButtonGroup(this);
    const QStringList items =
        line ? QStringList{tr("&Go to given line number"), tr("Move &up given number of lines"),
                           tr("Move &down given number of lines")}
             : QStringList{tr("&Go to given column number"),
                           tr("Move &left given number of columns"),
                           tr("Move &right given number of columns")};
    auto *boxLayout = new QVBoxLayout(box);
    // The loop index becomes the button id and action() casts that id to Action, so both string
    // lists must keep the order GoTo, Back, Forward.
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        m_group->addButton(b, i);
        boxLayout->addWidget(b);
    }
    m_group->button(0)->setChecked(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_spin, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(box);
    layout->addWidget(buttons);
    m_spin->selectAll();
    m_spin->setFocus();
}

int TfrmGoToLine::number() const
{
    return m_spin->value();
}
TfrmGoToLine::Action TfrmGoToLine::action() const
{
    // checkedId() is -1 when no button is checked; qMax turns that into GoTo.
    return Action(qMax(0, m_group->checkedId()));
}

// From current 9 (the tenth line) and number 3, Back gives 6, Forward gives 12 and GoTo gives 2.
// Only Back is limited here, at 0; the upper end is left to the caller.
int goToTarget(int current, int number, TfrmGoToLine::Action action)
{
    switch (action) {
    case TfrmGoToLine::Back:
        return qMax(0, current - number);
    case TfrmGoToLine::Forward:
        return current + number;
    case TfrmGoToLine::GoTo:
        break;
    }
    return number - 1;
}

static void goTo(Workspace &ws, TfrmGoToLine::Mode mode)
{
    EditorView *v = ws.currentView();
    if (!v)
        return;
    const bool line = mode == TfrmGoToLine::Mode::Line;
    const int current = line ? v->caretLine() : v->caretColumn();
    TfrmGoToLine dlg(mode, current + 1, ws.window());
    if (prompts().execDialog(&dlg) != QDialog::Accepted)
        return;
    const int target = goToTarget(current, dlg.number(), dlg.action());
    // A target past the end lands on the last line: 150 in a text of 100 lines becomes 99. A line
    // jump also puts the caret in column 0.
    if (line)
        v->setCaret(qMin(target, v->lineCount() - 1), 0);
    else
        v->setCaretColumn(target);
    v->ensureCursorVisible();
    v->setFocus();
}

// Selects from the bracket at the caret through its partner; the caret ends on the partner.
static void matchBrace(EditorView *v)
{
    // The view's matchBrace() moves the caret itself, so the start has to be saved first; an
    // unmoved caret afterwards means there is nothing to select.
    const int l0 = v->caretLine(), c0 = v->caretColumn();
    if (!v->matchBrace())
        return;
    const int l1 = v->caretLine(), c1 = v->caretColumn();
    if (l0 == l1 && c0 == c1)
        return;
    // Both brackets belong to the selection, so the later one needs its column plus one. With
    // brackets at columns 4 and 9 of a line, going forward selects 4 to 10, going back 10 to 4.
    if (l0 < l1 || (l0 == l1 && c0 < c1))
        v->selectRange(c0, l0, c1 + 1, l1, false);
    else
        v->selectRange(c0 + 1, l0, c1, l1, false);
}

void installNavigationCommands(Workspace &ws)
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actGotoLine, [&ws] { goTo(ws, TfrmGoToLine::Mode::Line); });
    c.bind(Cmd::actGoToColumn, [&ws] { goTo(ws, TfrmGoToLine::Mode::Column); });
    auto *symbols = new SymbolPicker(ws);
    c.bind(Cmd::actGoToSymbol, [symbols] { symbols->show(); });
    c.bind(Cmd::actMatchBrace, [&ws] {
        if (EditorView *v = ws.currentView())
            matchBrace(v);
    });
    c.bind(Cmd::actClearBookmarks, [&ws] {
        if (EditorView *v = ws.currentView())
            v->clearBookmarks();
    });
    for (int n = 1; n <= 9; ++n) {
        // n is captured by value because the loop variable is gone by the time the command runs.
        c.bind(toggleBookmarkCommand(n), [&ws, n] {
            if (EditorView *v = ws.currentView())
                v->toggleBookmark(n);
        });
        c.bind(goToBookmarkCommand(n), [&ws, n] {
            if (EditorView *v = ws.currentView())
                v->gotoBookmark(n);
        });
    }
}
