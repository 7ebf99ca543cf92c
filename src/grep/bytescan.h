#pragma once

// Fast byte and substring scanning used by the matchers and the file searcher.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Grep {

// First position of a or b (or c) in [p, end), or end.
const char *findByte2(const char *p, const char *end, unsigned char a, unsigned char b);
const char *findByte3(const char *p, const char *end, unsigned char a, unsigned char b,
                      unsigned char c);

// Number of line breaks (LF, CR LF and lone CR count one each) in [p, end). A CR at
// end - 1 counts as a break; a caller splitting CR LF across two ranges must not split.
size_t countLineBreaks(const char *p, const char *end);

// A substring search for a fixed needle: skips with memchr on the needle's rarest byte
// and verifies around each hit. With ignoreCase, ASCII letters match either case.
class LiteralFinder
{
public:
    LiteralFinder() = default;
    LiteralFinder(std::string needle, bool ignoreCase);
    // First occurrence in [p, end), or nullptr.
    const char *find(const char *p, const char *end) const;
    size_t size() const { return m_needle.size(); }
    bool empty() const { return m_needle.empty(); }

private:
    bool verify(const char *at) const;
    std::string m_needle; // lower-cased when ignoring case
    bool m_ignoreCase = false;
    size_t m_rareIndex = 0;
    unsigned char m_rare = 0; // the rare byte (lower case when a letter and ignoring case)
    bool m_rareIsLetter = false;
};

} // namespace Grep
