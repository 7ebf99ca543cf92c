/*
 * Classifies code points as word characters, finds the other members of a case group, and converts
 * between code points and UTF-8. Both lookups are binary searches over constant tables, so the
 * included rows must stay in ascending order. The functions that look into a text take a buffer
 * with explicit bounds and treat bytes that do not decode as single units that belong to no word.
 */
#include "unicode.h"
#include "common/utf8.h"

#include <algorithm>

namespace Grep {

static const CaseRow kCaseRows[] = {
#include "casefoldtable.inc"
};

// Both ends belong to the range.
struct WordRange
{
    char32_t first, last;
};
static const WordRange kWordRanges[] = {
#include "wordchartable.inc"
};

bool isWordChar(char32_t cp)
{
    if (cp < 0x80)
        return isAsciiWordByte(static_cast<unsigned char>(cp));
    const WordRange *end = kWordRanges + sizeof(kWordRanges) / sizeof(kWordRanges[0]);
    const WordRange *it = std::upper_bound(
        kWordRanges, end, cp, [](char32_t v, const WordRange &r) { return v < r.first; });
    // it is the first range starting above cp, so only the one before it can hold cp. With ranges
    // 100-110 and 200-210, 205 falls in the second, while 150 is checked against the first and
    // fails.
    return it != kWordRanges && cp <= (it - 1)->last;
}

size_t utf8LengthAt(const char *t, size_t p, size_t end)
{
    char32_t cp = 0;
    const int n = decodeUtf8(std::string_view(t + p, end - p), 0, cp);
    // Invalid bytes count as length 1, so a loop stepping by this length moves on every time.
    return n > 0 ? static_cast<size_t>(n) : 1;
}

bool utf8WordCharAt(const char *t, size_t p, size_t end)
{
    char32_t cp = 0;
    return decodeUtf8(std::string_view(t + p, end - p), 0, cp) > 0 && isWordChar(cp);
}

bool wordCharBefore(const char *t, size_t lo, size_t p)
{
    if (p <= lo)
        return false;
    const auto c = static_cast<unsigned char>(t[p - 1]);
    if (c < 0x80)
        return isAsciiWordByte(c);
    if ((c & 0xC0) != 0x80)
        return false; // a lead byte or invalid byte on its own
    // Back over continuation bytes to a lead byte whose sequence ends exactly at p.
    for (size_t k = 2; k <= 4 && k <= p - lo; ++k) {
        const auto b = static_cast<unsigned char>(t[p - k]);
        if ((b & 0xC0) == 0x80)
            continue;
        char32_t cp = 0;
        // The decoded length must reach exactly to p. For the bytes 61 80 the decoder takes one
        // byte of the two, so the stray 80 does not pass as the end of a word character.
        return decodeUtf8(std::string_view(t + p - k, k), 0, cp) == static_cast<int>(k) &&
               isWordChar(cp);
    }
    return false;
}

const CaseRow *caseRows(size_t &count)
{
    count = sizeof(kCaseRows) / sizeof(kCaseRows[0]);
    return kCaseRows;
}

int decodeUtf8(std::string_view s, size_t i, char32_t &cp)
{
    return Utf8::decode(s, i, cp);
}

// Writes only as many bytes as it returns and does not check cp, which must be a valid code point.
int encodeUtf8(char32_t cp, unsigned char out[4])
{
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        // U+00E9, for example, gives C3 here and A9 below.
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

// Appends to out without clearing it; a code point with no row adds nothing.
void caseVariants(char32_t cp, std::vector<char32_t> &out)
{
    const CaseRow *begin = kCaseRows;
    const CaseRow *end = kCaseRows + sizeof(kCaseRows) / sizeof(kCaseRows[0]);
    auto find = [&](char32_t c) {
        const CaseRow *it =
            std::lower_bound(begin, end, c, [](const CaseRow &r, char32_t v) { return r.cp < v; });
        return (it != end && it->cp == c) ? it : nullptr;
    };
    const CaseRow *row = find(cp);
    // The members of a group form a cycle; the guard bounds a malformed table.
    for (int guard = 0; row && row->next != cp && guard < 16; ++guard) {
        // Pairs within ASCII are left to the callers: k adds only U+212A, whereas U+212A adds both
        // k and K.
        if (cp >= 0x80 || row->next >= 0x80)
            out.push_back(row->next);
        row = find(row->next);
    }
}

} // namespace Grep
