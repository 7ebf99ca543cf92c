/*
 * Passes reads and edits on to one EditorView, giving inserted text the view's own line breaks and
 * grouping single-line edits into undo steps. It also holds autosave off for as long as an
 * AutosaveBlock object lives. TextAccess does not own its view, which must outlive it.
 */
#include "textaccess.h"

#include "app/ui/editorview.h"
#include "app/ui/workspace.h"

bool TextAccess::hasSelection() const
{
    return !selectedText().isEmpty();
}
QString TextAccess::selectedText() const
{
    return m_view->selectedTextWithBreaks();
}
QString TextAccess::documentText() const
{
    return m_view->wholeText();
}

void TextAccess::replaceSelection(const QString &text)
{
    // For a view with CR LF, "a\nb\n" splits into a and b, is joined as "a\r\nb" and gets its last
    // break back below.
    const QString eol = QString::fromLatin1(m_view->lineEnd());
    QString joined = TextConventions::textLines(text).join(eol);
    // A text that ends with a break keeps the line structure after the selection.
    if (!text.isEmpty() && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
        joined += eol;
    m_view->replaceSelection(joined);
}

void TextAccess::setDocumentText(const QString &text)
{
    m_view->setWholeText(text);
}

void TextAccess::setLine(int i, const QString &text)
{
    m_view->beginUndoAction();
    m_view->setLine(i, text);
    m_view->endUndoAction();
}

void TextAccess::deleteLine(int i)
{
    m_view->beginUndoAction();
    m_view->deleteLine(i);
    m_view->endUndoAction();
}

TextConventions::LineRange TextAccess::SelectedLineRange() const
{
    const SelectionRect r = m_view->selectionRect();
    return TextConventions::SelectedLineRange(
        m_view->hasSelection(), r.firstLine, r.lastLine, r.lastColumn, m_view->lineCount(),
        [this](int i) { return int(m_view->line(i).size()); });
}

void TextAccess::transformSelection(const std::function<QString(const QString &)> &fn)
{
    m_view->transformSelections(fn);
}

void TextAccess::markModified()
{
    m_view->setModified(true);
}

AutosaveBlock::AutosaveBlock(Workspace &ws) : m_state(ws.state()), m_was(m_state.AutosaveAllowed())
{
    m_state.setAutosaveAllowed(false);
}

AutosaveBlock::~AutosaveBlock()
{
    // Puts back the earlier value rather than true, so blocks can nest: an inner one does not turn
    // autosave on under the outer one.
    m_state.setAutosaveAllowed(m_was);
}
