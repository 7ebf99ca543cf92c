#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Compare {

// A number for every line of two lists: two lines get the same number exactly when their
// normalised texts (NormaliseLine) are equal. Numbers are dense from 0. These are the keys to
// compare by; unlike a hash they never make two different lines equal.
struct LineIds
{
    std::vector<std::int32_t> ids1;
    std::vector<std::int32_t> ids2;
};

LineIds MakeLineIds(std::span<const std::string_view> lines1,
                    std::span<const std::string_view> lines2, bool ignoreCase, bool ignoreBlanks);

// The numbering behind MakeLineIds, one list at a time, so that a caller can number one file
// while it still reads the other. The line texts must stay valid as long as the object.
class LineNumbering
{
public:
    explicit LineNumbering(std::size_t expectedLines = 0);
    ~LineNumbering();
    LineNumbering(const LineNumbering &) = delete;
    LineNumbering &operator=(const LineNumbering &) = delete;

    // Ids of the lines, shared with every list numbered before.
    std::vector<std::int32_t> number(std::span<const std::string_view> lines, bool ignoreCase,
                                     bool ignoreBlanks);
    // The same without options, from the lines' HashLines values, which another thread may
    // have made. Throws std::invalid_argument unless there is one hash per line.
    std::vector<std::int32_t> number(std::span<const std::string_view> lines,
                                     std::span<const std::uint64_t> hashes);

private:
    class Table;
    std::unique_ptr<Table> m_table;
};

std::vector<std::uint64_t> HashLines(std::span<const std::string_view> lines);

} // namespace Compare
