#include "bytescan.h"

#include <algorithm>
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
    // A letter's two cases make a single rare byte twice as common; a second byte weeds out
    // most of those candidates.
    if (m_ignoreCase && m_needle.size() > 1)
        m_pairs = std::make_shared<LiteralSetFinder>(std::vector<std::string>{m_needle}, true);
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
    if (m_pairs)
        return m_pairs->find(p, end);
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

// Few enough needles for the filter to test each in every block.
static constexpr size_t kFilterNeedles = 8;

LiteralSetFinder::LiteralSetFinder(std::vector<std::string> needles, bool ignoreCase)
    : m_ignoreCase(ignoreCase)
{
    for (std::string &text : needles) {
        if (text.empty())
            continue;
        if (ignoreCase)
            for (char &c : text)
                c = static_cast<char>(lowerAscii(static_cast<unsigned char>(c)));
        Needle n;
        n.text = std::move(text);
        int best = 1 << 20, next = 1 << 20;
        for (size_t i = 0; i < n.text.size(); ++i) {
            const int f = byteFrequency(static_cast<unsigned char>(n.text[i]));
            if (f < best) {
                next = best;
                n.second = n.first;
                best = f;
                n.first = i;
            } else if (f < next || n.first == n.second) {
                next = f;
                n.second = i;
            }
        }
        m_reach = std::max({m_reach, n.first, n.second});
        m_needles.push_back(std::move(n));
    }
    if (m_needles.size() > kFilterNeedles)
        buildAutomaton();
}

bool LiteralSetFinder::verify(const Needle &n, const char *at, const char *end) const
{
    if (static_cast<size_t>(end - at) < n.text.size())
        return false;
    if (!m_ignoreCase)
        return std::memcmp(at, n.text.data(), n.text.size()) == 0;
    for (size_t i = 0; i < n.text.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(at[i])) != static_cast<unsigned char>(n.text[i]))
            return false;
    return true;
}

const char *LiteralSetFinder::find(const char *p, const char *end) const
{
    if (m_needles.empty() || p >= end)
        return nullptr;
    return m_table.empty() ? findFiltered(p, end) : findAutomaton(p, end);
}

// The two-byte filter's test of one needle: its rare bytes' offsets and each byte in both
// cases (the same twice when case matters or the byte is no letter).
struct PairTest
{
    size_t first, second;
    __m128i firstLower, firstUpper, secondLower, secondUpper;
};

static inline __m128i caseVector(unsigned char c, bool upper, bool ignoreCase)
{
    if (upper && ignoreCase && c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 32);
    return _mm_set1_epi8(static_cast<char>(c));
}

static inline __m128i bothCases(const char *p, __m128i lower, __m128i upper)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return _mm_or_si128(_mm_cmpeq_epi8(v, lower), _mm_cmpeq_epi8(v, upper));
}

const char *LiteralSetFinder::findFiltered(const char *p, const char *end) const
{
    PairTest tests[kFilterNeedles];
    const size_t count = m_needles.size();
    for (size_t i = 0; i < count; ++i) {
        const Needle &n = m_needles[i];
        const auto a = static_cast<unsigned char>(n.text[n.first]);
        const auto b = static_cast<unsigned char>(n.text[n.second]);
        tests[i] = {n.first,
                    n.second,
                    caseVector(a, false, m_ignoreCase),
                    caseVector(a, true, m_ignoreCase),
                    caseVector(b, false, m_ignoreCase),
                    caseVector(b, true, m_ignoreCase)};
    }
    // Each block tests the 16 starts p .. p + 15 of every needle at once: a start is a
    // candidate when both rare bytes of a needle sit at their offsets from it.
    while (static_cast<size_t>(end - p) >= m_reach + 16) {
        __m128i hits = _mm_setzero_si128();
        for (size_t i = 0; i < count; ++i) {
            const PairTest &t = tests[i];
            hits = _mm_or_si128(
                hits, _mm_and_si128(bothCases(p + t.first, t.firstLower, t.firstUpper),
                                    bothCases(p + t.second, t.secondLower, t.secondUpper)));
        }
        int mask = _mm_movemask_epi8(hits);
        while (mask) {
            const char *at = p + __builtin_ctz(static_cast<unsigned>(mask));
            for (const Needle &n : m_needles)
                if (verify(n, at, end))
                    return at;
            mask &= mask - 1;
        }
        p += 16;
    }
    for (; p < end; ++p)
        for (const Needle &n : m_needles)
            if (verify(n, p, end))
                return p;
    return nullptr;
}

void LiteralSetFinder::buildAutomaton()
{
    // Bytes that occur in no needle share class 0 (with case ignored, a letter's two cases
    // share one class), so the rows stay short.
    int classes = 1;
    for (const Needle &n : m_needles)
        for (char ch : n.text) {
            const auto c = static_cast<unsigned char>(ch);
            if (m_class[c] || classes == 256)
                continue;
            m_class[c] = static_cast<uint8_t>(classes);
            if (m_ignoreCase && c >= 'a' && c <= 'z')
                m_class[c - 32] = static_cast<uint8_t>(classes);
            ++classes;
        }
    if (classes == 256) // a class for every byte that occurs: as many as bytes, so use those
        for (int b = 0; b < 256; ++b)
            m_class[b] =
                m_ignoreCase ? lowerAscii(static_cast<unsigned char>(b)) : static_cast<uint8_t>(b);
    m_stride = classes;
    // The trie, rows by node number (root 0); -1 marks a missing edge until filled below.
    std::vector<int32_t> next(static_cast<size_t>(m_stride), -1);
    std::vector<uint32_t> ends(1, 0);
    for (const Needle &n : m_needles) {
        size_t node = 0;
        for (char ch : n.text) {
            const size_t slot =
                node * static_cast<size_t>(m_stride) + m_class[static_cast<unsigned char>(ch)];
            if (next[slot] < 0) {
                next[slot] = static_cast<int32_t>(ends.size());
                ends.push_back(0);
                next.resize(next.size() + static_cast<size_t>(m_stride), -1);
            }
            node = static_cast<size_t>(next[slot]);
        }
        if (!ends[node] || n.text.size() < ends[node])
            ends[node] = static_cast<uint32_t>(n.text.size());
    }
    // Breadth first: each missing edge takes its failure node's edge, and a node ends a
    // needle when its failure node does.
    std::vector<size_t> fail(ends.size(), 0), queue;
    for (int c = 0; c < m_stride; ++c) {
        int32_t &t = next[static_cast<size_t>(c)];
        if (t < 0)
            t = 0;
        else
            queue.push_back(static_cast<size_t>(t));
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const size_t node = queue[q];
        if (!ends[node])
            ends[node] = ends[fail[node]];
        for (int c = 0; c < m_stride; ++c) {
            const size_t slot = node * static_cast<size_t>(m_stride) + static_cast<size_t>(c);
            const int32_t via =
                next[fail[node] * static_cast<size_t>(m_stride) + static_cast<size_t>(c)];
            if (next[slot] < 0) {
                next[slot] = via;
            } else {
                fail[static_cast<size_t>(next[slot])] = static_cast<size_t>(via);
                queue.push_back(static_cast<size_t>(next[slot]));
            }
        }
    }
    m_endLength = ends;
    m_table.resize(next.size());
    for (size_t i = 0; i < m_table.size(); ++i) {
        const auto to = static_cast<size_t>(next[i]);
        const auto offset = static_cast<int32_t>(to * static_cast<size_t>(m_stride));
        m_table[i] = ends[to] ? -offset : offset;
    }
}

const char *LiteralSetFinder::findAutomaton(const char *p, const char *end) const
{
    // The first needle to end is reported: no occurrence lies wholly before it.
    int32_t s = 0;
    for (const char *q = p; q < end; ++q) {
        s = m_table[static_cast<size_t>(s) + m_class[static_cast<unsigned char>(*q)]];
        if (s < 0) {
            s = -s;
            return q + 1 - m_endLength[static_cast<size_t>(s / m_stride)];
        }
    }
    return nullptr;
}

} // namespace Grep
