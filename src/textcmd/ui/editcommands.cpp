/*
 * Ties the edit commands to the view that is current when a command runs. The constructor does all
 * the binding: bind wraps plain EditorView methods, caseCommand wraps text functions that rewrite
 * the selection, and the remaining commands have lambdas of their own. The handlers ask the
 * workspace for the view on each call instead of keeping one, so they follow the user from
 * document to document. Column block mode differs in that it is one setting applied to all views.
 */
#include "editcommands.h"

#include "app/ui/commandset.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
#include "textaccess.h"
#include "textcmd/core/textcase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>

void installEditCommands(Workspace &ws)
{
    // No pointer is kept because the workspace becomes the parent and deletes the object.
    new EditCommands(ws);
}

EditCommands::EditCommands(Workspace &ws) : QObject(&ws), m_ws(ws)
{
    bind(Cmd::actUndo, &EditorView::undoEdit, true);
    bind(Cmd::actRedo, &EditorView::redoEdit, true);
    bind(Cmd::actCut, &EditorView::cutSelection);
    bind(Cmd::actPaste, &EditorView::pasteClipboard);
    bind(Cmd::actSelectWord, &EditorView::selectWordAtCaret);
    bind(Cmd::actSelectLine, &EditorView::selectCaretLine);
    bind(Cmd::actSelectAll, &EditorView::selectAll2);
    bind(Cmd::actAddNextOccurrence, &EditorView::addNextOccurrence);
    bind(Cmd::actSelectAllOccurrences, &EditorView::selectAllOccurrences);
    bind(Cmd::actDeleteWord, &EditorView::deleteWordAtCaret);
    bind(Cmd::actDeleteLine, &EditorView::deleteCaretLine);
    bind(Cmd::actDeleteToEndOfLine, &EditorView::deleteToLineEnd);
    bind(Cmd::actDeleteToStartOfLine, &EditorView::deleteToLineStart);
    bind(Cmd::actIndent, &EditorView::indentSelection);
    bind(Cmd::actUnindent, &EditorView::unindentSelection);
    CommandSet &c = ws.commands();
    c.bind(Cmd::actCopy, [this] {
        if (EditorView *v = m_ws.currentView())
            v->copySelection();
    });
    // The clipboard's text followed by the selected text (which ends with CR LF), with no
    // separator.
    auto append = [this](bool cut) {
        EditorView *v = m_ws.currentView();
        // Copying works on a read-only view; cutting also removes text and so does not.
        if (!v || !v->hasSelection() || (cut && v->isReadOnly()))
            return;
        QClipboard *cb = QApplication::clipboard();
        // With "ab" on the clipboard and "cd" selected, the clipboard ends up with "abcd". The
        // deletion follows, since selectedText() needs the selection to be there still.
        cb->setText(cb->text() + TextAccess(v).selectedText());
        if (cut)
            v->deleteSelection();
    };
    c.bind(Cmd::actCutAppend, [append] { append(true); });
    c.bind(Cmd::actCopyAppend, [append] { append(false); });
    // The case commands keep this copy of the default locale, while the date command makes a fresh
    // one on each use. A later change of the default locale would reach only the latter.
    const QLocale locale;
    caseCommand(Cmd::actUpperCase,
                [locale](const QString &t) { return TextCase::upper(t, locale); });
    caseCommand(Cmd::actLowerCase,
                [locale](const QString &t) { return TextCase::lower(t, locale); });
    caseCommand(Cmd::actInvertCase, &TextCase::invert);
    caseCommand(Cmd::actProperCase,
                [locale](const QString &t) { return TextCase::properCase(t, locale); });
    caseCommand(Cmd::actCapitalizeWords, [locale](const QString &t) {
        return TextCase::capitalizeWords(t, QString::fromLatin1(WordDelimiters), locale);
    });
    c.bind(Cmd::actInsertDateTime, [this] {
        EditorView *v = m_ws.currentView();
        if (!v || v->isReadOnly())
            return;
        const QLocale l;
        // Date and time come from one reading of the clock, so they cannot fall on different sides
        // of midnight.
        const QDateTime now = QDateTime::currentDateTime();
        v->insertAtCaret(l.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         l.toString(now.time(), QLocale::LongFormat));
    });
    c.bind(Cmd::actColumnBlockMode,
           [this] { setColumnBlockMode(!m_ws.state().ColumnBlockMode()); });
}

void EditCommands::caseCommand(Cmd id, std::function<QString(const QString &)> fn)
{
    // The function is moved into the lambda and so lives as long as the binding.
    m_ws.commands().bind(id, [this, fn = std::move(fn)] {
        EditorView *v = m_ws.currentView();
        if (!v || v->isReadOnly() || !v->hasSelection())
            return;
        TextAccess(v).transformSelection(fn);
    });
}

void EditCommands::bind(Cmd id, void (EditorView::*op)(), bool hourglass)
{
    m_ws.commands().bind(id, [this, op, hourglass] {
        EditorView *v = m_ws.currentView();
        if (!v)
            return;
        // The cursor is set after the test for a view, so the early return cannot leave an
        // hourglass behind.
        if (hourglass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        (v->*op)();
        if (hourglass)
            QApplication::restoreOverrideCursor();
    });
}

void EditCommands::setColumnBlockMode(bool on)
{
    // State, menu check mark and open views are changed together here. The command toggles from
    // the stored state, so a change that bypassed this method could leave them disagreeing.
    m_ws.state().setColumnBlockMode(on);
    m_ws.commands().action(Cmd::actColumnBlockMode)->setChecked(on);
    m_ws.forEachView([on](EditorView *v) { v->setColumnBlockMode(on); });
}
