#include "textrewrites.h"

#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "textaccess.h"
#include "textcmd/core/reformat.h"
#include "viewlines.h"

#include <climits>

// ---- lines ----

LineRewrite::LineRewrite(const EditorView *view, Fn fn)
    : m_fn(std::move(fn)), m_range(ViewLines::lineRange(view)), m_caretLine(view->caretLine()),
      m_caretColumn(view->caretColumn())
{
    if (m_range.last >= m_range.first)
        m_bytes = ViewLines::lineBytes(view, m_range.first, m_range.last);
    m_size = m_bytes.size();
}

void LineRewrite::run(WorkControl &control)
{
    if (m_range.last < m_range.first)
        return;
    const QStringList before = LineText::splitLines(decodeText(m_bytes));
    m_bytes.clear();
    const QStringList after = m_fn(before, control);
    if (control.stopped())
        return;
    m_newCount = int(after.size());
    m_change = LineText::changeBetween(before, after);
}

void LineRewrite::apply(EditorView *view) const
{
    if (m_range.last < m_range.first)
        return;
    ViewLines::apply(view, m_range.first, m_change);
    // The document is marked modified also when no line changed.
    if (m_change.isEmpty())
        view->setModified(true);
    // In column block mode a whole-line selection would become an empty block: the caret
    // goes to the first line and the view gets its block selection back.
    if (m_range.selection && m_newCount > 0 && !view->columnBlockMode())
        ViewLines::selectLines(view, m_range.first, m_range.first + m_newCount - 1);
    else if (m_range.selection)
        view->setCaret(m_range.first, 0);
    else
        view->setCaret(qMin(m_caretLine, view->lineCount() - 1), m_caretColumn);
    if (view->columnBlockMode())
        view->setColumnBlockMode(true);
}

// ---- reformat ----

ReformatRewrite::ReformatRewrite(EditorView *view, qint64 width, QChar alignment)
    : m_width(width), m_alignment(alignment), m_eol(QString::fromLatin1(view->lineEnd()))
{
    if (view->hasSelection() && view->isBlockSelection()) {
        // Block pieces are short; the text API gives them with their breaks.
        m_block = true;
        m_blockText = TextAccess(view).selectedText();
        return;
    }
    if (view->hasSelection()) {
        const SelectionRect r = view->selectionRect();
        m_line1 = r.firstLine;
        m_column1 = r.firstColumn;
        m_line2 = r.lastLine;
        m_column2 = r.lastColumn;
    } else {
        const auto p = TextReformat::ParagraphAtCaret(view->caretLine(), view->lineCount(),
                                                      [view](int i) { return view->line(i); });
        if (!p) {
            m_hasText = false;
            return;
        }
        m_line1 = p->first;
        m_line2 = p->last;
        m_column2 = INT_MAX;
        m_separate = false;
        view->selectRange(m_column1, m_line1, m_column2, m_line2, false);
    }
    // The selected text: each piece followed by a line break, the last one too.
    m_bytes = ViewLines::rangeBytes(view, m_line1, m_column1, m_line2, m_column2, 2);
    m_bytes.append("\r\n");
}

void ReformatRewrite::run(WorkControl &control)
{
    if (!m_hasText)
        return;
    if (m_block) {
        m_result =
            TextReformat::ReformatText(m_blockText, m_width, m_alignment, true, u"\r\n", &control);
        return;
    }
    const QString text = decodeText(m_bytes);
    m_bytes.clear();
    m_result = TextReformat::ReformatText(text, m_width, m_alignment, m_separate, m_eol, &control);
    // A paragraph's lines are replaced by the new lines with no break added after them: the
    // break that followed the paragraph is still there.
    if (!m_separate && m_result.endsWith(m_eol))
        m_result.chop(m_eol.size());
}

void ReformatRewrite::apply(EditorView *view) const
{
    if (!m_hasText)
        return;
    if (m_block) {
        TextAccess(view).replaceSelection(m_result);
        return;
    }
    view->selectRange(m_column1, m_line1, m_column2, m_line2, false);
    view->replaceSelection(m_result);
    if (view->columnBlockMode())
        view->setColumnBlockMode(true);
}

// ---- reports ----

LinesReport::LinesReport(const EditorView *view, Fn fn) : m_fn(std::move(fn))
{
    const TextConventions::LineRange r = ViewLines::lineRange(view);
    m_bytes = ViewLines::lineBytes(view, r.first, r.last);
}

void LinesReport::run(WorkControl &control)
{
    const QStringList lines = LineText::splitLines(decodeText(m_bytes));
    m_bytes.clear();
    m_text = m_fn(lines, control);
}

void LinesReport::insertInto(EditorView *view) const
{
    const QString eol = QString::fromLatin1(view->lineEnd());
    if (eol == QLatin1String("\n")) {
        view->replaceSelection(m_text);
    } else {
        QString t = m_text;
        view->replaceSelection(t.replace(QLatin1Char('\n'), eol));
    }
    view->caretToStart();
}
