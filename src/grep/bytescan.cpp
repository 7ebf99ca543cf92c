#include "bytescan.h"

#include <cstring>
#include <emmintrin.h>

namespace Grep {

const char *findByte2(const char *p, const char *end, unsigned char a, unsigned char b)
{
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == a || c == b)
            return p;
    }
    return end;
}

const char *findByte3(const char *p, const char *end, unsigned char a, unsigned char b,
                      unsigned char c)
{
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i eq = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                        _mm_cmpeq_epi8(v, vc));
        const int mask = _mm_movemask_epi8(eq);
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
    for (; p < end; ++p) {
        const auto x = static_cast<unsigned char>(*p);
        if (x == a || x == b || x == c)
            return p;
    }
    return end;
}

static size_t countByte(const char *p, const char *end, char byte)
{
    size_t n = 0;
    const __m128i vb = _mm_set1_epi8(byte);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        n += static_cast<size_t>(__builtin_popcount(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vb))));
        p += 16;
    }
    for (; p < end; ++p)
        n += *p == byte;
    return n;
}

size_t countLineBreaks(const char *p, const char *end)
{
    size_t n = countByte(p, end, '\n');
    const char *cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    // A lone CR is a break of its own; a CR LF pair was counted once by its LF.
    while (cr) {
        if (cr + 1 >= end || cr[1] != '\n')
            ++n;
        ++cr;
        cr = static_cast<const char *>(std::memchr(cr, '\r', static_cast<size_t>(end - cr)));
    }
    return n;
}

// How common a byte is in source code and prose (higher is more common); a rough order is
// all the skip loop needs.
static int byteFrequency(unsigned char c)
{
    static const char common[] = " etaoinsrhldcumfpgwybvk_.,;()=\"'\t\n-xjqz/*{}<>:0123456789";
    if (c >= 'A' && c <= 'Z')
        c = static_cast<unsigned char>(c + 32);
    const char *hit = std::strchr(common, c);
    if (c && hit)
        return 255 - static_cast<int>(hit - common);
    return c >= 0x80 ? 10 : 40;
}

static inline unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

LiteralFinder::LiteralFinder(std::string needle, bool ignoreCase)
    : m_needle(std::move(needle)), m_ignoreCase(ignoreCase)
{
    if (m_ignoreCase)
        for (char &c : m_needle)
            c = static_cast<char>(lowerAscii(static_cast<unsigned char>(c)));
    int best = 1 << 20;
    for (size_t i = 0; i < m_needle.size(); ++i) {
        const int f = byteFrequency(static_cast<unsigned char>(m_needle[i]));
        if (f < best) {
            best = f;
            m_rareIndex = i;
        }
    }
    if (!m_needle.empty()) {
        m_rare = static_cast<unsigned char>(m_needle[m_rareIndex]);
        m_rareIsLetter = m_ignoreCase && m_rare >= 'a' && m_rare <= 'z';
    }
}

bool LiteralFinder::verify(const char *at) const
{
    if (!m_ignoreCase)
        return std::memcmp(at, m_needle.data(), m_needle.size()) == 0;
    for (size_t i = 0; i < m_needle.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(at[i])) !=
            static_cast<unsigned char>(m_needle[i]))
            return false;
    return true;
}

const char *LiteralFinder::find(const char *p, const char *end) const
{
    const size_t n = m_needle.size();
    if (n == 0)
        return p;
    if (static_cast<size_t>(end - p) < n)
        return nullptr;
    // Candidates for the rare byte lie in [p + rareIndex, end - n + rareIndex].
    const char *scan = p + m_rareIndex;
    const char *scanEnd = end - n + m_rareIndex + 1;
    const unsigned char upper = static_cast<unsigned char>(m_rare - 32);
    while (scan < scanEnd) {
        const char *hit;
        if (m_rareIsLetter)
            hit = findByte2(scan, scanEnd, m_rare, upper);
        else
            hit = static_cast<const char *>(
                std::memchr(scan, m_rare, static_cast<size_t>(scanEnd - scan)));
        if (!hit || hit >= scanEnd)
            return nullptr;
        const char *start = hit - m_rareIndex;
        if (verify(start))
            return start;
        scan = hit + 1;
    }
    return nullptr;
}

} // namespace Grep
