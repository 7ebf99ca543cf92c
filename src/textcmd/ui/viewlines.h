#pragma once

#include "textcmd/core/conventions.h"
#include "textcmd/core/linetext.h"

#include <QByteArray>
#include <QString>

class EditorView;

// Reading the lines of a range out of a view and writing a change back, for the commands
// that rewrite lines.
namespace ViewLines {

// SelectedLineRange, except that without a selection the empty line after the document's
// final line break is left out: it is where the file's last line ends, not a line of its own,
// so sorting or numbering the whole document keeps the file ending as it did.
TextConventions::LineRange lineRange(const EditorView *view);

// A copy of the bytes of lines first..last, without the break after the last.
QByteArray lineBytes(const EditorView *view, int first, int last);
// A copy of the bytes from one line and column to another, with room for extra more.
QByteArray rangeBytes(const EditorView *view, int line1, int column1, int line2, int column2,
                      qsizetype extra = 0);

// Replaces the lines of change (counted from the range's first line) in one undoable step.
void apply(EditorView *view, int firstLine, const LineText::LineChange &change);

// Selects lines first..last whole: up to column 0 of the next line, or to the end of the
// document.
void selectLines(EditorView *view, int first, int last);

} // namespace ViewLines
