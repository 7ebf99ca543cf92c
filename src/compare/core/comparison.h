#pragma once

#include "compare/core/diff.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Compare {

// Numbers the lines by their texts under the options (MakeLineIds) and runs diff over the
// numbers; the change list is then diff's. False as Execute is: diff stopped or refused.
bool BuildComparison(std::span<const std::string_view> lines1,
                     std::span<const std::string_view> lines2, bool ignoreCase, bool ignoreBlanks,
                     TDiff &diff);

// The colour index of a row: what happened to its line.
enum RowColour : std::uint8_t
{
    RowUnchanged = 0,
    RowAdded = 1,
    RowDeleted = 2,
    RowModified = 3
};

// One row of a difference pane: the line of file 1 or 2 it shows (file 0: no text), its
// 1-based number in that file (0 for a placeholder, which shows none) and its colour index.
// A display may give file other values for texts of its own.
struct DiffRow
{
    std::int32_t line = 0;
    std::int32_t number = 0;
    std::uint8_t file = 0;
    std::uint8_t colour = RowUnchanged;

    friend bool operator==(const DiffRow &, const DiffRow &) = default;
};

struct PaneRows
{
    std::vector<DiffRow> left, right;
};

// The rows of the left (file 1) and right (file 2) panes for a change list: pairs of
// unchanged lines, added lines beside placeholders, deleted lines beside placeholders and
// modified pairs. differencesOnly leaves the unchanged pairs out; the rows keep their file line
// numbers. Throws std::out_of_range when a record points outside the line counts.
PaneRows FillPanes(std::span<const DiffChange> changes, int count1, int count2,
                   bool differencesOnly);

// The rows of the merged pane for "Matching Lines Only": a copy of the left pane's rows with
// the text of every coloured row taken away (its number and colour stay), so that only the
// unchanged lines of file 1 keep their text.
std::vector<DiffRow> MatchingRowsOnly(std::span<const DiffRow> rows);

struct RowRun
{
    int first = 0;
    int count = 0;

    friend bool operator==(const RowRun &, const RowRun &) = default;
};

// The longest run of adjacent rows around row that share its colour index; empty when row is
// outside the rows.
RowRun ColourRunAt(std::span<const DiffRow> rows, int row);

// Each merged row of the block takes the side row's text and number and keeps its own colour.
// Rows of the block outside either list are left alone.
void MergeBlock(std::span<DiffRow> merged, std::span<const DiffRow> side, RowRun block);

// The text of a row: its line of file 1 or 2, or nothing.
std::string_view RowText(const DiffRow &row, std::span<const std::string_view> lines1,
                         std::span<const std::string_view> lines2);

// The widest of the lines in display columns, a tab reaching the next multiple of tabWidth
// and every other byte one column (so at least the columns the text takes).
int WidestLine(std::span<const std::string_view> lines, int tabWidth);

} // namespace Compare
