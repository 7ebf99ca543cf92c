/*
 * Maps between whole lines of a view and the bytes or selections that stand for them. The reading
 * functions return copies, so a caller can keep the bytes while the view changes. apply() writes a
 * line change back through a selection and one replacement, choosing the selection so that the
 * line breaks come out right.
 */
#include "viewlines.h"

#include "app/ui/editorview.h"
#include "textcmd/core/linebytes.h"

#include <climits>

namespace ViewLines {

TextConventions::LineRange lineRange(const EditorView *view)
{
    const SelectionRect r = view->selectionRect();
    const int count = view->lineCount();
    TextConventions::LineRange range = TextConventions::SelectedLineRange(
        view->hasSelection(), r.firstLine, r.lastLine, r.lastColumn, count,
        [view](int i) { return int(view->line(i).size()); });
    // Without a selection, the empty line after a final break is left out: lines "a", "b" and ""
    // give last 1 and endColumn 1. A lone empty line stays.
    if (!range.selection && count > 1 && view->line(count - 1).isEmpty()) {
        range.last = count - 2;
        range.endColumn = int(view->line(range.last).size());
    }
    return range;
}

QByteArray lineBytes(const EditorView *view, int first, int last)
{
    const std::string_view doc = view->characters();
    const LineBytes::Span s = LineBytes::linesSpan(doc, first, last);
    return QByteArray(doc.data() + s.begin, s.end - s.begin);
}

QByteArray rangeBytes(const EditorView *view, int line1, int column1, int line2, int column2,
                      qsizetype extra)
{
    const std::string_view doc = view->characters();
    const qsizetype a = LineBytes::positionOf(doc, line1, column1);
    const qsizetype b = LineBytes::positionOf(doc, line2, column2);
    QByteArray out;
    // extra is spare room for what the caller appends, sparing a second allocation.
    out.reserve(qMax<qsizetype>(0, b - a) + extra);
    if (b > a)
        out.append(doc.data() + a, b - a);
    return out;
}

void selectLines(EditorView *view, int first, int last)
{
    // Ending at column 0 of the next line takes in the break of the last one; the document's last
    // line has none.
    if (last + 1 < view->lineCount())
        view->selectRange(0, first, 0, last + 1, false);
    else
        view->selectRange(0, first, INT_MAX, last, false);
}

void apply(EditorView *view, int firstLine, const LineText::LineChange &change)
{
    if (change.isEmpty())
        return;
    const QString eol = QString::fromLatin1(view->lineEnd());
    const int a = firstLine + int(change.first);
    const int b = a + int(change.removed) - 1;
    const int count = view->lineCount();
    const QString text = LineText::joinLines(change.inserted, eol);
    if (change.removed > 0 && !change.inserted.isEmpty()) {
        // The break after line b stays outside the selection, so text needs none at its end.
        view->selectRange(0, a, INT_MAX, b, false);
        view->replaceSelection(text);
    } else if (change.removed > 0) {
        // The lines go with their breaks: the one after them, or before them at the end.
        if (b + 1 < count)
            view->selectRange(0, a, 0, b + 1, false);
        else if (a > 0)
            view->selectRange(INT_MAX, a - 1, INT_MAX, b, false);
        else
            view->selectRange(0, 0, INT_MAX, b, false);
        view->replaceSelection(QString());
    } else if (a < count) {
        view->setCaret(a, 0);
        view->replaceSelection(text + eol);
    } else {
        // Past the last line there is no line to insert before, so the break goes ahead of the
        // text.
        view->setCaret(count - 1, INT_MAX);
        view->replaceSelection(eol + text);
    }
}

} // namespace ViewLines
