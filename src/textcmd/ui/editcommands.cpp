#include "editcommands.h"

#include "app/ui/documenttabs.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "textaccess.h"
#include "textcmd/core/textcase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>

void installEditCommands(TfrmMain *window)
{
    new EditCommands(window, window->tabs());
}

EditCommands::EditCommands(TfrmMain *main, DocumentTabs *tabs)
    : QObject(main), m_main(main), m_tabs(tabs)
{
    bind("actUndo", &EditorView::undoEdit, true);
    bind("actRedo", &EditorView::redoEdit, true);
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
    // The clipboard's text followed by the selected text (which ends with CR LF), with no
    // separator.
    auto append = [this](bool cut) {
        EditorView *v = m_tabs->CurrentView();
        if (!v || !v->hasSelection() || (cut && v->isReadOnly()))
            return;
        QClipboard *cb = QApplication::clipboard();
        cb->setText(cb->text() + TextAccess(v).selectedText());
        if (cut)
            v->deleteSelection();
    };
    c.bind(QStringLiteral("actCutAppend"), [append] { append(true); });
    c.bind(QStringLiteral("actCopyAppend"), [append] { append(false); });
    const QLocale locale;
    caseCommand("actUpperCase", [locale](const QString &t) { return TextCase::upper(t, locale); });
    caseCommand("actLowerCase", [locale](const QString &t) { return TextCase::lower(t, locale); });
    caseCommand("actInvertCase", &TextCase::invert);
    caseCommand("actProperCase",
                [locale](const QString &t) { return TextCase::properCase(t, locale); });
    caseCommand("actCapitalizeWords", [locale](const QString &t) {
        return TextCase::capitalizeWords(t, QString::fromLatin1(WordDelimiters), locale);
    });
    c.bind(QStringLiteral("actInsertDateTime"), [this] {
        EditorView *v = m_tabs->CurrentView();
        if (!v || v->isReadOnly())
            return;
        const QLocale l;
        const QDateTime now = QDateTime::currentDateTime();
        v->insertAtCaret(l.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         l.toString(now.time(), QLocale::LongFormat));
    });
    c.bind(QStringLiteral("actColumnBlockMode"),
           [this] { setColumnBlockMode(!m_main->ColumnBlockMode); });
}

void EditCommands::caseCommand(const char *name, std::function<QString(const QString &)> fn)
{
    m_main->commands().bind(QLatin1String(name), [this, fn] {
        EditorView *v = m_tabs->CurrentView();
        if (!v || v->isReadOnly() || !v->hasSelection())
            return;
        TextAccess(v).transformSelection(fn);
    });
}

void EditCommands::bind(const char *name, void (EditorView::*op)(), bool hourglass)
{
    m_main->commands().bind(QLatin1String(name), [this, op, hourglass] {
        EditorView *v = m_tabs->CurrentView();
        if (!v)
            return;
        if (hourglass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        (v->*op)();
        if (hourglass)
            QApplication::restoreOverrideCursor();
    });
}

void EditCommands::setColumnBlockMode(bool on)
{
    m_main->ColumnBlockMode = on;
    m_main->action(QStringLiteral("actColumnBlockMode"))->setChecked(on);
    m_tabs->forEachView([on](EditorView *v) { v->setColumnBlockMode(on); });
}
