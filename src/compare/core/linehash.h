#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Compare {

// CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320).
std::uint32_t Crc32(std::string_view bytes);

// Lower case of UTF-8 text: ASCII letters always, other valid UTF-8 characters by
// std::towlower under the current LC_CTYPE locale; bytes that are not valid UTF-8 stay as they are.
std::string LowerCase(std::string_view text);

// The text two lines are compared by: with ignoreBlanks every space and tab removed, then with
// ignoreCase lower-cased.
std::string NormaliseLine(std::string_view text, bool ignoreCase, bool ignoreBlanks);

// CRC-32 of the normalised line as a signed 32-bit value; an empty result hashes to 0.
std::int32_t LineHash(std::string_view text, bool ignoreCase, bool ignoreBlanks);

} // namespace Compare
