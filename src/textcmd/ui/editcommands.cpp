#include "editcommands.h"

#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

void installEditCommands(TfrmMain *window) { new EditCommands(window, window->tabs()); }

EditCommands::EditCommands(TfrmMain *main, DocumentTabs *tabs)
    : QObject(main), m_main(main), m_tabs(tabs)
{
    bind("actUndo", &EditorView::undoEdit);
    bind("actRedo", &EditorView::redoEdit);
    bind("actCut", &EditorView::cutSelection);
    bind("actPaste", &EditorView::pasteClipboard);
    bind("actSelectWord", &EditorView::selectWordAtCaret);
    bind("actSelectLine", &EditorView::selectCaretLine);
    bind("actSelectAll", &EditorView::selectAll2);
    bind("actDeleteWord", &EditorView::deleteWordAtCaret);
    bind("actDeleteLine", &EditorView::deleteCaretLine);
    bind("actDeleteToEndOfLine", &EditorView::deleteToLineEnd);
    bind("actDeleteToStartOfLine", &EditorView::deleteToLineStart);
    bind("actIndent", &EditorView::indentSelection);
    bind("actUnindent", &EditorView::unindentSelection);
    CommandSet &c = main->commands();
    c.bind(QStringLiteral("actCopy"), [this] {
        if (EditorView *v = m_tabs->CurrentView())
            v->copySelection();
    });
    // The clipboard's text followed by the selection, with no separator.
    auto append = [this](bool cut) {
        EditorView *v = m_tabs->CurrentView();
        if (!v || !v->hasSelection() || (cut && v->isReadOnly()))
            return;
        QClipboard *cb = QApplication::clipboard();
        const QString before = cb->text();
        v->copySelection();
        cb->setText(before + cb->text());
        if (cut)
            v->deleteSelection();
    };
    c.bind(QStringLiteral("actCutAppend"), [append] { append(true); });
    c.bind(QStringLiteral("actCopyAppend"), [append] { append(false); });
    c.bind(QStringLiteral("actColumnBlockMode"), [this] { setColumnBlockMode(!m_main->ColumnBlockMode); });
}

void EditCommands::bind(const char *name, void (EditorView::*op)())
{
    m_main->commands().bind(QLatin1String(name), [this, op] {
        if (EditorView *v = m_tabs->CurrentView())
            (v->*op)();
    });
}

void EditCommands::setColumnBlockMode(bool on)
{
    m_main->ColumnBlockMode = on;
    m_main->action(QStringLiteral("actColumnBlockMode"))->setChecked(on);
    m_tabs->forEachView([on](EditorView *v) { v->setColumnBlockMode(on); });
}
