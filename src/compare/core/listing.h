#pragma once

#include "compare/core/diff.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Compare {

// The lines of the difference listing: the five header lines, then every deleted line
// ("   1 "), added line ("   2 ") and modified pair, each followed by an empty line.
// Throws std::out_of_range when a record points outside the line lists.
std::vector<std::string> BuildDifferenceListing(std::string_view name1, std::string_view name2,
                                                std::span<const std::string_view> lines1,
                                                std::span<const std::string_view> lines2,
                                                std::span<const DiffChange> changes);

// The same lines handed to sink one by one, for a caller that writes them out as they come.
void ForEachListingLine(std::string_view name1, std::string_view name2,
                        std::span<const std::string_view> lines1,
                        std::span<const std::string_view> lines2,
                        std::span<const DiffChange> changes,
                        const std::function<void(std::string_view line)> &sink);

struct ChangedLines
{
    long long file1 = 0; // lines of file 1 deleted or modified
    long long file2 = 0; // lines of file 2 added or modified
};

ChangedLines CountChangedLines(std::span<const DiffChange> changes);

} // namespace Compare
