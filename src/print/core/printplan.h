#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <string_view>
#include <vector>

// Which parts of a document a print takes, and how its lines are prefixed and wrapped.
namespace PrintPlan {

// A piece of one document line: columns [from, to) of line `line` (to -1: to its end), with
// the 1-based number printed before it (0: none).
struct Slice
{
    int line = 0;
    int from = 0;
    int to = -1;
    int number = 0;

    bool operator==(const Slice &) const = default;
};

struct Plan
{
    QList<Slice> slices;
    int numberWidth = 0; // digits of the numbers; 0 without line numbers
};

// What the plan is made from: the view's lines and selection.
struct Source
{
    int lineCount = 0;          // lines of the view, a trailing empty line included
    bool lastLineEmpty = false; // the view's last line is empty (the file ended with a break)
    bool hasSelection = false;
    bool blockSelection = false;
    int firstLine = 0, firstColumn = 0, lastLine = 0, lastColumn = 0; // the selection
    bool lineNumbers = false;                                         // the views show line numbers
    bool colored = false; // printing with the syntax colours
    int ordinal = -1;     // -1 Print and Preview; 1, 2, ... Print All Files
};

// The lines a document prints: a trailing empty line (a final line break) prints nothing.
int printedLineCount(int lineCount, bool lastLineEmpty);

// Print and Preview take the selection when there is one; Print All Files whole documents.
// With line numbers, a plain print of a selection takes its whole lines (a selection ending
// at column 0 of a line leaves that line out), numbered as in the document; a coloured one
// takes the selected pieces, numbered from the selection's first line. Without line numbers
// the selected pieces print as they are.
Plan makePlan(const Source &source);

int digitCount(int n);
// "%wd  ": the number right-aligned in width columns, then two spaces.
QString numberPrefix(int number, int width);

// Tabs expanded to the next multiple of tabWidth columns; each character's index in the
// result maps back through `origin` (the index of the character it came from), when given.
QString expandTabs(QStringView text, int tabWidth, QList<int> *origin = nullptr);

// Where a line of text breaks to fit maxWidth: the start of each row after the first.
// width(from, to) measures characters [from, to). A row breaks after the last space that
// still fits; a word longer than a row is cut where the row is full (at least one character
// per row).
QList<int> wrapPoints(QStringView text, double maxWidth,
                      const std::function<double(int from, int to)> &width);

// Where each line of a document's bytes starts and how long it is, split at CR LF, CR or LF
// as the editor splits them (so a text ending in a break has an empty last line).
struct Span
{
    size_t start = 0, length = 0;
};
std::vector<Span> lineSpans(std::string_view bytes);

// The bytes of one line decoded as the editor decodes them (a byte that is not valid UTF-8
// becomes U+DC00 + byte), with the style of each character (the style of its first byte).
QString decodeStyled(std::string_view bytes, std::string_view styles, QByteArray &charStyles);

} // namespace PrintPlan
