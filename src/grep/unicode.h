#pragma once

// UTF-8 decoding and encoding, the case groups of Unicode simple case folding, and the word
// characters.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Grep {

// Decodes one UTF-8 character at s[i]; returns its length (1 to 4), or 0 when the bytes
// there are no valid UTF-8 (then the caller takes the byte on its own).
int decodeUtf8(std::string_view s, size_t i, char32_t &cp);
int encodeUtf8(char32_t cp, unsigned char out[4]);

// The other members of cp's case group under simple case folding (empty for most code
// points). For ASCII letters only the members outside ASCII are here (the Kelvin sign for k
// and K, the long s for s and S): the callers pair a and A themselves.
void caseVariants(char32_t cp, std::vector<char32_t> &out);

// Word characters: ASCII letters, digits and "_", and above U+007F the letters, their
// combining marks and the decimal digits of Unicode.
inline bool isAsciiWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isWordChar(char32_t cp);

// The byte length of the character at t[p] within t[p, end): its UTF-8 sequence, or 1 for a
// byte of invalid UTF-8. p < end.
inline size_t charLengthAt(const char *t, size_t p, size_t end);
// Whether a word character starts at t[p] within t[p, end) (false at end), and whether one
// ends at t[p] within t[lo, p) (false at lo). Bytes of invalid UTF-8 are not word characters.
inline bool wordCharAt(const char *t, size_t p, size_t end);
bool wordCharBefore(const char *t, size_t lo, size_t p);

// The parts of the above past ASCII.
size_t utf8LengthAt(const char *t, size_t p, size_t end);
bool utf8WordCharAt(const char *t, size_t p, size_t end);

inline size_t charLengthAt(const char *t, size_t p, size_t end)
{
    return static_cast<unsigned char>(t[p]) < 0x80 ? 1 : utf8LengthAt(t, p, end);
}

inline bool wordCharAt(const char *t, size_t p, size_t end)
{
    if (p >= end)
        return false;
    const auto c = static_cast<unsigned char>(t[p]);
    return c < 0x80 ? isAsciiWordByte(c) : utf8WordCharAt(t, p, end);
}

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
