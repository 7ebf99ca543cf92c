#include "compare/core/listing.h"

#include <cstdio>
#include <stdexcept>

namespace Compare {

namespace {

std::string_view lineAt(std::span<const std::string_view> lines, long long index)
{
    if (index < 0 || index >= static_cast<long long>(lines.size()))
        throw std::out_of_range("difference listing: change outside the line list");
    return lines[static_cast<std::size_t>(index)];
}

// "   1 " or "   2 ", the 1-based line number in six columns, two spaces, the text.
std::string entry(int file, long long index, std::string_view text)
{
    char head[40];
    std::snprintf(head, sizeof head, "   %d %6lld  ", file, index + 1);
    std::string line(head);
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

    long long p2 = 0;
    long long e1 = 0;
    for (const DiffChange &c : changes) {
        p2 += c.Line1 - e1;
        switch (c.Kind) {
        case DiffKind::Add:
            for (long long q = p2; q < p2 + c.Count; ++q) {
                sink(entry(2, q, lineAt(lines2, q)));
                sink("");
            }
            e1 = c.Line1;
            p2 = static_cast<long long>(c.Line2) + c.Count;
            break;
        case DiffKind::Delete:
            for (long long q = c.Line1; q < static_cast<long long>(c.Line1) + c.Count; ++q) {
                sink(entry(1, q, lineAt(lines1, q)));
                sink("");
            }
            e1 = static_cast<long long>(c.Line1) + c.Count;
            break;
        case DiffKind::Modify:
            for (long long k = 0; k < c.Count; ++k) {
                sink(entry(1, c.Line1 + k, lineAt(lines1, c.Line1 + k)));
                sink(entry(2, p2 + k, lineAt(lines2, p2 + k)));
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
    ForEachListingLine(name1, name2, lines1, lines2, changes,
                       [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}

ChangedLines CountChangedLines(std::span<const DiffChange> changes)
{
    ChangedLines n;
    for (const DiffChange &c : changes) {
        if (c.Kind != DiffKind::Add)
            n.file1 += c.Count;
        if (c.Kind != DiffKind::Delete)
            n.file2 += c.Count;
    }
    return n;
}

} // namespace Compare
