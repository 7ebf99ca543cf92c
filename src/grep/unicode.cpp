/*
 * Encodes code points as UTF-8 and looks up their case groups, leaving the decoding to
 * Utf8::decode. The case table is constant and must be sorted by cp, because both caseVariants and
 * forEachCasedIn search it by halving. Each row's next names another member of the same group, so
 * a whole group is read by going from row to row.
 */
#include "unicode.h"
#include "common/utf8.h"

#include <algorithm>

namespace Grep {

static const CaseRow kCaseRows[] = {
#include "casefoldtable.inc"
};

const CaseRow *caseRows(size_t &count)
{
    count = sizeof(kCaseRows) / sizeof(kCaseRows[0]);
    return kCaseRows;
}

int decodeUtf8(std::string_view s, size_t i, char32_t &cp)
{
    return Utf8::decode(s, i, cp);
}

// Writes no terminator and returns the number of bytes used. U+00E9 takes the two-byte form: 0xC0
// | 3 and 0x80 | 0x29 give C3 A9.
int encodeUtf8(char32_t cp, unsigned char out[4])
{
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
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

void caseVariants(char32_t cp, std::vector<char32_t> &out)
{
    if (cp < 0x80)
        return;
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
        out.push_back(row->next);
        row = find(row->next);
    }
}

} // namespace Grep
