#pragma once

// UTF-8 decoding and encoding, and the case groups of code points above U+007F.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Grep {

// Decodes one UTF-8 character at s[i]; returns its length (1 to 4), or 0 when the bytes
// there are no valid UTF-8 (then the caller takes the byte on its own).
int decodeUtf8(std::string_view s, size_t i, char32_t &cp);
int encodeUtf8(char32_t cp, unsigned char out[4]);

// The other members of cp's case group (empty for most code points). ASCII letters are
// handled by the callers; code points below 0x80 are never in a group here.
void caseVariants(char32_t cp, std::vector<char32_t> &out);

// Calls f(cp) for every code point in [lo, hi] that has case variants.
template <typename F> void forEachCasedIn(char32_t lo, char32_t hi, F f);

struct CaseRow
{
    char32_t cp;
    char32_t next;
};
const CaseRow *caseRows(size_t &count);

template <typename F> void forEachCasedIn(char32_t lo, char32_t hi, F f)
{
    size_t n = 0;
    const CaseRow *rows = caseRows(n);
    size_t a = 0, b = n;
    while (a < b) {
        const size_t m = (a + b) / 2;
        if (rows[m].cp < lo)
            a = m + 1;
        else
            b = m;
    }
    for (; a < n && rows[a].cp <= hi; ++a)
        f(rows[a].cp);
}

} // namespace Grep
