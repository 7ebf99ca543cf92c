#pragma once

#include <cstdint>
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

// The same without options, from hashes made by HashLines beforehand (each list's hashes may
// be made on a thread of its own). Each hash list must be as long as its line list.
LineIds MakeLineIds(std::span<const std::string_view> lines1,
                    std::span<const std::uint64_t> hashes1,
                    std::span<const std::string_view> lines2,
                    std::span<const std::uint64_t> hashes2);

std::vector<std::uint64_t> HashLines(std::span<const std::string_view> lines);

} // namespace Compare
