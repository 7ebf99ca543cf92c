#pragma once

#include <QString>
#include <QStringList>

// The conventions every text command shares about lines and selections.
namespace TextConventions {

// The lines a line command works on: with a selection, its first to its last line, the
// last left out when the selection ends at its column 0; without one, every line.
struct LineRange
{
    int first = 0;
    int last = -1;     // inclusive; last < first: no lines
    int endColumn = 0; // where the selection ends (the last line's length when it ended at 0)
    bool selection = false;
};

// lastLineLength(i) gives the length of line i.
template <typename LineLength>
LineRange SelectedLineRange(bool hasSelection, int firstLine, int lastLine, int lastColumn,
                            int lineCount, LineLength lineLength)
{
    LineRange r;
    r.selection = hasSelection;
    if (!hasSelection) {
        r.first = 0;
        r.last = lineCount - 1;
        r.endColumn = lineCount > 0 ? lineLength(lineCount - 1) : 0;
        return r;
    }
    r.first = firstLine;
    r.last = lastLine;
    r.endColumn = lastColumn;
    if (lastColumn == 0 && lastLine > firstLine) {
        r.last = lastLine - 1;
        r.endColumn = lineLength(r.last);
    }
    return r;
}

// A text split into lines at CR LF, CR or LF; a break at the very end adds no empty line.
QStringList textLines(const QString &text);

} // namespace TextConventions
