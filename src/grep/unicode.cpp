#include "unicode.h"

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
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + static_cast<size_t>(len) > s.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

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
