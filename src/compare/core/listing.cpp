/*
 * Turns a change list back into readable text and line totals. ForEachListingLine writes the
 * header, then walks the records once, tracking its position in both sequences, and hands each
 * finished line to sink; BuildDifferenceListing collects the same lines into strings. The records
 * must come in path order, as the position in sequence 2 is carried from one to the next.
 */
#include "compare/core/listing.h"

#include <stdexcept>

namespace Compare {

namespace {

std::string_view lineAt(std::span<const std::string_view> lines, long long index)
{
    // The index is signed and wide, so a negative position is caught here instead of wrapping
    // round.
    if (index < 0 || index >= static_cast<long long>(lines.size()))
        throw std::out_of_range("difference listing: change outside the line list");
    return lines[static_cast<std::size_t>(index)];
}

// "   1 " or "   2 ", the 1-based line number in six columns ("%6d"), two spaces, the text;
// written into line, whose buffer serves every entry of a listing.
std::string_view entry(std::string &line, int file, long long index, std::string_view text)
{
    char digits[24];
    int n = 0;
    // Collects the digits last first; the loop further down turns them round. File 2 with index 41
    // gives "   2     42  " before the text, and numbers beyond six digits just take more room.
    for (unsigned long long v = static_cast<unsigned long long>(index + 1); v > 0 || n == 0;
         v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    line.assign("   ");
    line.push_back(static_cast<char>('0' + file));
    line.push_back(' ');
    if (n < 6)
        line.append(static_cast<std::size_t>(6 - n), ' ');
    while (n > 0)
        line.push_back(digits[--n]);
    line.append("  ");
    line.append(text);
    return line;
}

} // namespace

void ForEachListingLine(std::string_view name1, std::string_view name2,
                        std::span<const std::string_view> lines1,
                        std::span<const std::string_view> lines2,
                        std::span<const DiffChange> changes,
                        const std::function<void(std::string_view line)> &sink)
{
    sink("Difference Report");
    sink("File 1: " + std::string(name1));
    sink("File 2: " + std::string(name2));
    sink("");
    sink("File   Line");

    std::string line;
    long long p2 = 0;
    long long e1 = 0;
    for (const DiffChange &c : changes) {
        // The lines between two records are equal, so p2 moves on by as many as sequence 1 does.
        // After a first record deleting 2 lines at 3, e1 is 5 and p2 is 3; an Add at 8 then brings
        // p2 to 6.
        p2 += c.Line1 - e1;
        switch (c.Kind) {
        case DiffKind::Add:
            for (long long q = p2; q < p2 + c.Count; ++q) {
                sink(entry(line, 2, q, lineAt(lines2, q)));
                sink("");
            }
            e1 = c.Line1;
            p2 = static_cast<long long>(c.Line2) + c.Count;
            break;
        case DiffKind::Delete:
            for (long long q = c.Line1; q < static_cast<long long>(c.Line1) + c.Count; ++q) {
                sink(entry(line, 1, q, lineAt(lines1, q)));
                sink("");
            }
            // p2 stays as it is: a Delete uses no lines of sequence 2, and its Line2 holds no
            // position.
            e1 = static_cast<long long>(c.Line1) + c.Count;
            break;
        case DiffKind::Modify:
            for (long long k = 0; k < c.Count; ++k) {
                sink(entry(line, 1, c.Line1 + k, lineAt(lines1, c.Line1 + k)));
                sink(entry(line, 2, p2 + k, lineAt(lines2, p2 + k)));
                sink("");
            }
            e1 = static_cast<long long>(c.Line1) + c.Count;
            p2 = static_cast<long long>(c.Line2) + c.Count;
            break;
        }
    }
}

std::vector<std::string> BuildDifferenceListing(std::string_view name1, std::string_view name2,
                                                std::span<const std::string_view> lines1,
                                                std::span<const std::string_view> lines2,
                                                std::span<const DiffChange> changes)
{
    std::vector<std::string> out;
    // Each line is copied, since sink may get a view of the buffer that the next entry overwrites.
    ForEachListingLine(name1, name2, lines1, lines2, changes,
                       [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}

ChangedLines CountChangedLines(std::span<const DiffChange> changes)
{
    ChangedLines n;
    for (const DiffChange &c : changes) {
        // A Modify passes both tests and so counts in both files.
        if (c.Kind != DiffKind::Add)
            n.file1 += c.Count;
        if (c.Kind != DiffKind::Delete)
            n.file2 += c.Count;
    }
    return n;
}

} // namespace Compare
