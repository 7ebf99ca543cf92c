/*
 * Turns the lines of two files into the rows of two side-by-side panes. BuildComparison fills a
 * TDiff, and FillPanes makes its change list into two row lists of equal length, so that one index
 * names the same place on both sides. MatchingRowsOnly and MergeBlock rely on that shared index: a
 * merged list made from the left rows can take over a block from either side. Rows hold line
 * numbers, not text, so RowText has to be given the line lists that were compared.
 */
#include "compare/core/comparison.h"

#include "compare/core/lineids.h"

#include <algorithm>
#include <stdexcept>

namespace Compare {

namespace {

// Each call appends one row to both lists, which keeps them equally long.
class PaneFiller
{
public:
    PaneFiller(PaneRows &rows, int count1, int count2)
        : m_rows(rows), m_count1(count1), m_count2(count2)
    {
    }

    void pair(long long line1, long long line2, std::uint8_t colour)
    {
        m_rows.left.push_back(row(1, line1, m_count1, colour));
        m_rows.right.push_back(row(2, line2, m_count2, colour));
    }
    void added(long long line2)
    {
        m_rows.left.push_back(DiffRow{0, 0, 0, RowAdded});
        m_rows.right.push_back(row(2, line2, m_count2, RowAdded));
    }
    void deleted(long long line1)
    {
        m_rows.left.push_back(row(1, line1, m_count1, RowDeleted));
        m_rows.right.push_back(DiffRow{0, 0, 0, RowDeleted});
    }

private:
    static DiffRow row(std::uint8_t file, long long line, int count, std::uint8_t colour)
    {
        // count is an int, so a line that passes also leaves room for the 1-based number, line +
        // 1.
        if (line < 0 || line >= count)
            throw std::out_of_range("FillPanes: change outside the line list");
        const auto i = static_cast<std::int32_t>(line);
        return DiffRow{i, i + 1, file, colour};
    }

    PaneRows &m_rows;
    int m_count1, m_count2;
};

} // namespace

bool BuildComparison(std::span<const std::string_view> lines1,
                     std::span<const std::string_view> lines2, bool ignoreCase, bool ignoreBlanks,
                     TDiff &diff)
{
    const LineIds ids = MakeLineIds(lines1, lines2, ignoreCase, ignoreBlanks);
    return diff.Execute(ids.ids1, ids.ids2);
}

PaneRows FillPanes(std::span<const DiffChange> changes, int count1, int count2,
                   bool differencesOnly)
{
    PaneRows rows;
    PaneFiller fill(rows, count1, count2);
    // p1 and p2: the next line of each file not yet in the panes.
    long long p1 = 0, p2 = 0;
    for (const DiffChange &c : changes) {
        // Skipped pairs still move p2, because a Delete record has 0 in Line2 and cannot supply
        // it. After an Add of 3 lines at Line1 2, Line2 2, p1 is 2 and p2 is 5; a Delete at Line1
        // 4 then needs p2 at 5 + 2 = 7. p1 is set anew by each case below.
        if (differencesOnly) {
            p2 += c.Line1 - p1;
        } else {
            for (; p1 < c.Line1; ++p1, ++p2)
                fill.pair(p1, p2, RowUnchanged);
        }
        switch (c.Kind) {
        case DiffKind::Add:
            for (long long q = p2; q < p2 + c.Count; ++q)
                fill.added(q);
            p1 = c.Line1;
            p2 = static_cast<long long>(c.Line2) + c.Count;
            break;
        case DiffKind::Modify:
            for (long long k = 0; k < c.Count; ++k)
                fill.pair(c.Line1 + k, p2 + k, RowModified);
            p1 = static_cast<long long>(c.Line1) + c.Count;
            p2 = static_cast<long long>(c.Line2) + c.Count;
            break;
        case DiffKind::Delete:
            for (long long q = c.Line1; q < static_cast<long long>(c.Line1) + c.Count; ++q)
                fill.deleted(q);
            // p2 stays as it is: a deletion uses up no line of file 2.
            p1 = static_cast<long long>(c.Line1) + c.Count;
            break;
        }
    }
    if (!differencesOnly)
        for (; p1 < count1; ++p1, ++p2)
            fill.pair(p1, p2, RowUnchanged);
    return rows;
}

std::vector<DiffRow> MatchingRowsOnly(std::span<const DiffRow> rows)
{
    std::vector<DiffRow> out(rows.begin(), rows.end());
    // With file at 0 RowText finds no text. The row keeps its place, so MergeBlock can give it one
    // later.
    for (DiffRow &r : out)
        if (r.colour != RowUnchanged)
            r.file = 0;
    return out;
}

// Colours 0 1 1 1 0 with row 2 give {1, 3}. Where unchanged rows were left out, neighbouring
// changes of one colour form a single run.
RowRun ColourRunAt(std::span<const DiffRow> rows, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return {};
    const std::uint8_t colour = rows[static_cast<std::size_t>(row)].colour;
    int first = row, last = row;
    while (first > 0 && rows[static_cast<std::size_t>(first - 1)].colour == colour)
        --first;
    while (static_cast<std::size_t>(last) + 1 < rows.size() &&
           rows[static_cast<std::size_t>(last) + 1].colour == colour)
        ++last;
    return RowRun{first, last - first + 1};
}

void MergeBlock(std::span<DiffRow> merged, std::span<const DiffRow> side, RowRun block)
{
    // Added in 64 bits, so that first + count cannot overflow. A block {-2, 5} covers rows 0 to 2.
    const long long end =
        std::min<long long>(static_cast<long long>(block.first) + block.count,
                            static_cast<long long>(std::min(merged.size(), side.size())));
    for (long long r = std::max(block.first, 0); r < end; ++r) {
        DiffRow &m = merged[static_cast<std::size_t>(r)];
        const DiffRow &s = side[static_cast<std::size_t>(r)];
        m.file = s.file;
        m.line = s.line;
        m.number = s.number;
    }
}

std::string_view RowText(const DiffRow &row, std::span<const std::string_view> lines1,
                         std::span<const std::string_view> lines2)
{
    const std::span<const std::string_view> lines = row.file == 1 ? lines1
                                                    : row.file == 2
                                                        ? lines2
                                                        : std::span<const std::string_view>();
    if (row.line < 0 || static_cast<std::size_t>(row.line) >= lines.size())
        return {};
    return lines[static_cast<std::size_t>(row.line)];
}

int WidestLine(std::span<const std::string_view> lines, int tabWidth)
{
    // At least 1, since the tab step below divides by it.
    const long long tab = std::max(1, tabWidth);
    long long widest = 0;
    for (const std::string_view line : lines) {
        long long columns = 0;
        if (line.find('\t') == std::string_view::npos) {
            columns = static_cast<long long>(line.size());
        } else {
            // With a tabWidth of 8, the columns after each byte of "ab\tc" are 1, 2, 8 and 9.
            for (const char c : line)
                columns = c == '\t' ? (columns / tab + 1) * tab : columns + 1;
        }
        widest = std::max(widest, columns);
    }
    // The cap keeps the result inside an int.
    return static_cast<int>(std::min<long long>(widest, 1 << 30));
}

} // namespace Compare
