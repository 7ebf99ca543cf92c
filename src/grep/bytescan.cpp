#include "bytescan.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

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

// AVX2 where the processor has it, checked once; SSE2, which every x86-64 has, otherwise.
static bool g_avx2 = [] {
    __builtin_cpu_init(); // this may run before the library's own constructors
    return __builtin_cpu_supports("avx2") != 0;
}();

static bool haveAvx2()
{
    return g_avx2;
}

void allowAvx2(bool allowed)
{
    g_avx2 = allowed && __builtin_cpu_supports("avx2");
}

namespace {

struct BreakCount
{
    size_t lf = 0;
    bool cr = false; // a CR was seen: lone ones still need counting
};

} // namespace

// Byte counters go up by one for each LF (a compare gives -1) for at most 255 blocks, then
// are summed at once: no per-block population count, which without -mpopcnt is a call.
static BreakCount countBreaksSse2(const char *p, const char *end)
{
    BreakCount n;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i anyCr = zero;
    while (end - p >= 16) {
        const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 16, 255);
        __m128i counts = zero;
        for (size_t i = 0; i < blocks; ++i, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lf));
            anyCr = _mm_or_si128(anyCr, _mm_cmpeq_epi8(v, cr));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        n.lf += static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
    n.cr = _mm_movemask_epi8(anyCr) != 0;
    for (; p < end; ++p) {
        n.lf += *p == '\n';
        n.cr = n.cr || *p == '\r';
    }
    return n;
}

__attribute__((target("avx2"))) static BreakCount countBreaksAvx2(const char *p, const char *end)
{
    BreakCount n;
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    __m256i anyCr = zero;
    while (end - p >= 32) {
        const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 32, 255);
        __m256i counts = zero;
        for (size_t i = 0; i < blocks; ++i, p += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
            counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(v, lf));
            anyCr = _mm256_or_si256(anyCr, _mm256_cmpeq_epi8(v, cr));
        }
        const __m256i sums = _mm256_sad_epu8(counts, zero);
        n.lf += static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    }
    n.cr = _mm256_movemask_epi8(anyCr) != 0;
    const BreakCount tail = countBreaksSse2(p, end);
    n.lf += tail.lf;
    n.cr = n.cr || tail.cr;
    return n;
}

size_t countLineBreaks(const char *p, const char *end)
{
    const BreakCount counted = haveAvx2() ? countBreaksAvx2(p, end) : countBreaksSse2(p, end);
    size_t n = counted.lf;
    if (!counted.cr)
        return n;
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
    // Matching case, a second rare byte at its own offset: in source text the rarest letter
    // of a word is often common enough to stop the single-byte skip every few dozen bytes.
    if (!m_ignoreCase && m_needle.size() > 1) {
        int second = 1 << 20;
        for (size_t i = 0; i < m_needle.size(); ++i) {
            const int f = byteFrequency(static_cast<unsigned char>(m_needle[i]));
            if (i != m_rareIndex && f < second) {
                second = f;
                m_secondIndex = i;
            }
        }
        m_hasSecond = second < (1 << 20);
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

// The starts at..at + 31 that hold a at offset i and b at offset j, as bits.
__attribute__((target("avx2"))) static inline uint32_t pairBlockAvx2(const char *at, size_t i,
                                                                     size_t j, __m256i a, __m256i b)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + j));
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(y, b))));
}

// The starts in [p, end - n] where the needle's two chosen bytes sit at their offsets i and j,
// 64 starts a block, each candidate compared whole; p is left where the blocks stopped.
__attribute__((target("avx2"))) static const char *
findPairAvx2(const char *&p, const char *end, const std::string &needle, size_t i, size_t j)
{
    const size_t n = needle.size();
    const __m256i a = _mm256_set1_epi8(needle[i]);
    const __m256i b = _mm256_set1_epi8(needle[j]);
    // Every load ends by p + n - 1 + 64, within the text while a whole needle fits after the
    // block's last start.
    while (static_cast<size_t>(end - p) >= n + 63) {
        uint64_t mask = pairBlockAvx2(p, i, j, a, b) | uint64_t(pairBlockAvx2(p + 32, i, j, a, b))
                                                           << 32;
        while (mask) {
            const char *at = p + __builtin_ctzll(mask);
            if (std::memcmp(at, needle.data(), n) == 0)
                return at;
            mask &= mask - 1;
        }
        p += 64;
    }
    return nullptr;
}

static const char *findPairSse2(const char *&p, const char *end, const std::string &needle,
                                size_t i, size_t j)
{
    const size_t n = needle.size();
    const __m128i a = _mm_set1_epi8(needle[i]);
    const __m128i b = _mm_set1_epi8(needle[j]);
    while (static_cast<size_t>(end - p) >= n + 15) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + j));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(y, b))));
        while (mask) {
            const char *at = p + __builtin_ctz(mask);
            if (std::memcmp(at, needle.data(), n) == 0)
                return at;
            mask &= mask - 1;
        }
        p += 16;
    }
    return nullptr;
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
    if (m_hasSecond) {
        if (haveAvx2())
            if (const char *hit = findPairAvx2(p, end, m_needle, m_rareIndex, m_secondIndex))
                return hit;
        if (const char *hit = findPairSse2(p, end, m_needle, m_rareIndex, m_secondIndex))
            return hit;
        // Fewer than a block's starts are left: the single-byte skip takes them.
        if (static_cast<size_t>(end - p) < n)
            return nullptr;
    }
    // Candidates for the rare byte lie in [p + rareIndex, end - n + rareIndex].
    const char *scan = p + m_rareIndex;
    const char *scanEnd = end - n + m_rareIndex + 1;
    const unsigned char upper = static_cast<unsigned char>(m_rare - 32);
    while (scan < scanEnd) {
        const char *hit = nullptr;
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
// Few enough needles for the hash filter's 65,536 bits to stay mostly clear.
static constexpr size_t kGramNeedles = 4096;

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
    if (m_needles.size() <= kFilterNeedles)
        return;
    size_t shortest = m_needles.front().text.size();
    for (const Needle &n : m_needles)
        shortest = std::min(shortest, n.text.size());
    // Grams of two bytes are too common in text to filter well; the automaton does better.
    if (shortest >= 3 && m_needles.size() <= kGramNeedles) {
        m_gram = std::min<size_t>(shortest, 4);
        buildGrams();
    } else {
        buildAutomaton();
    }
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
    if (m_gram)
        return findGrams(p, end);
    return m_table.empty() ? findFiltered(p, end) : findAutomaton(p, end);
}

// The gram at p of size bytes (1 to 4), bytes in memory order from the low end.
static inline uint32_t gramAt(const unsigned char *p, size_t size)
{
    uint32_t g = 0;
    for (size_t i = 0; i < size; ++i)
        g |= static_cast<uint32_t>(p[i]) << (8 * i);
    return g;
}

static inline uint32_t gramMask(size_t size)
{
    return size >= 4 ? 0xffffffffu : (uint32_t(1) << (8 * size)) - 1;
}

static inline uint32_t gramHash(uint32_t gram)
{
    return (gram * 0x9e3779b1u) >> 16;
}

void LiteralSetFinder::buildGrams()
{
    // With case ignored, 0x20 is OR-ed into every byte: it takes a letter's two cases to one,
    // and folds some other bytes together, which only lets a few more candidates through.
    m_gramFold = m_ignoreCase ? 0x20202020u & gramMask(m_gram) : 0;
    m_gramBits.assign(65536 / 64, 0);
    m_bucketStart.assign(65537, 0);
    std::vector<uint32_t> hashes, grams;
    for (const Needle &n : m_needles) {
        const uint32_t g =
            gramAt(reinterpret_cast<const unsigned char *>(n.text.data()), m_gram) | m_gramFold;
        const uint32_t h = gramHash(g);
        grams.push_back(g);
        hashes.push_back(h);
        m_gramBits[h / 64] |= uint64_t(1) << (h % 64);
        ++m_bucketStart[h + 1];
    }
    for (size_t h = 0; h < 65536; ++h)
        m_bucketStart[h + 1] += m_bucketStart[h];
    m_bucketNeedles.resize(m_needles.size());
    m_bucketGrams.resize(m_needles.size());
    std::vector<uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (size_t i = 0; i < m_needles.size(); ++i) {
        const uint32_t slot = fill[hashes[i]]++;
        m_bucketNeedles[slot] = static_cast<uint32_t>(i);
        m_bucketGrams[slot] = grams[i];
    }
}

bool LiteralSetFinder::verifyBucket(uint32_t hash, uint32_t gram, const char *at,
                                    const char *end) const
{
    for (uint32_t i = m_bucketStart[hash]; i < m_bucketStart[hash + 1]; ++i)
        if (m_bucketGrams[i] == gram && verify(m_needles[m_bucketNeedles[i]], at, end))
            return true;
    return false;
}

// Every start is a candidate when the hash of its first bytes has its bit set; the hashes of
// neighbouring starts do not wait on each other, unlike an automaton's steps. The first
// candidate where a needle of its hash occurs is the earliest start of any occurrence.
const char *LiteralSetFinder::findGrams(const char *p, const char *end) const
{
    const auto *q = reinterpret_cast<const unsigned char *>(p);
    const auto *e = reinterpret_cast<const unsigned char *>(end);
    const uint64_t *bits = m_gramBits.data();
    const uint32_t mask = gramMask(m_gram);
    const auto bitOf = [bits](uint32_t h) { return (bits[h / 64] >> (h % 64)) & 1; };
    const auto hit = [&](uint32_t h, uint32_t gram, const unsigned char *at) {
        return bitOf(h) && verifyBucket(h, gram, reinterpret_cast<const char *>(at), end);
    };
    while (e - q >= 8) {
        // Five starts from one eight-byte load, tested together: one branch for all five.
        uint64_t w = 0;
        std::memcpy(&w, q, 8);
        uint32_t g[5], h[5];
        uint64_t any = 0;
        for (int i = 0; i < 5; ++i) {
            g[i] = (static_cast<uint32_t>(w >> (8 * i)) & mask) | m_gramFold;
            h[i] = gramHash(g[i]);
            any |= bitOf(h[i]);
        }
        if (any)
            for (int i = 0; i < 5; ++i)
                if (hit(h[i], g[i], q + i))
                    return reinterpret_cast<const char *>(q + i);
        q += 5;
    }
    for (; static_cast<size_t>(e - q) >= m_gram; ++q) {
        const uint32_t g = gramAt(q, m_gram) | m_gramFold;
        if (hit(gramHash(g), g, q))
            return reinterpret_cast<const char *>(q);
    }
    return nullptr;
}

namespace {

// The two-byte filter's test of one needle: its rare bytes' offsets and values. A byte read
// is OR-ed with its fold first: 0x20 for a letter when case is ignored, which takes that
// letter's two cases, and no other byte, to the lower one; 0 otherwise.
struct PairTest
{
    size_t first, second;
    char a, b, foldA, foldB;
};

} // namespace

static char foldBits(char c, bool ignoreCase)
{
    return ignoreCase && c >= 'a' && c <= 'z' ? 0x20 : 0;
}

// Each block tests the 16 starts p .. p + 15 of every needle at once: a start is a candidate
// when both rare bytes of a needle sit at their offsets from it. Candidates go to accept in
// order; the first it takes is returned. p is left where the blocks stopped.
template <typename Accept>
static const char *filterSse2(const char *&p, const char *end, size_t reach, const PairTest *tests,
                              size_t count, const Accept &accept)
{
    __m128i a[kFilterNeedles], b[kFilterNeedles], foldA[kFilterNeedles], foldB[kFilterNeedles];
    for (size_t i = 0; i < count; ++i) {
        a[i] = _mm_set1_epi8(tests[i].a);
        b[i] = _mm_set1_epi8(tests[i].b);
        foldA[i] = _mm_set1_epi8(tests[i].foldA);
        foldB[i] = _mm_set1_epi8(tests[i].foldB);
    }
    // p is never null: the callers pass a position inside the text.
    // NOLINTNEXTLINE(clang-analyzer-core.NullPointerArithm)
    while (static_cast<size_t>(end - p) >= reach + 16) {
        __m128i hits = _mm_setzero_si128();
        for (size_t i = 0; i < count; ++i) {
            const __m128i x = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + tests[i].first)), foldA[i]);
            const __m128i y = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + tests[i].second)), foldB[i]);
            hits =
                _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(x, a[i]), _mm_cmpeq_epi8(y, b[i])));
        }
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask) {
            const char *at = p + __builtin_ctz(mask);
            if (accept(at))
                return at;
            mask &= mask - 1;
        }
        p += 16;
    }
    return nullptr;
}

// The same over 32 starts at a time.
template <typename Accept>
__attribute__((target("avx2"))) static const char *filterAvx2(const char *&p, const char *end,
                                                              size_t reach, const PairTest *tests,
                                                              size_t count, const Accept &accept)
{
    __m256i a[kFilterNeedles], b[kFilterNeedles], foldA[kFilterNeedles], foldB[kFilterNeedles];
    for (size_t i = 0; i < count; ++i) {
        a[i] = _mm256_set1_epi8(tests[i].a);
        b[i] = _mm256_set1_epi8(tests[i].b);
        foldA[i] = _mm256_set1_epi8(tests[i].foldA);
        foldB[i] = _mm256_set1_epi8(tests[i].foldB);
    }
    while (static_cast<size_t>(end - p) >= reach + 32) {
        __m256i hits = _mm256_setzero_si256();
        for (size_t i = 0; i < count; ++i) {
            const __m256i x = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + tests[i].first)),
                foldA[i]);
            const __m256i y = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + tests[i].second)),
                foldB[i]);
            hits = _mm256_or_si256(
                hits, _mm256_and_si256(_mm256_cmpeq_epi8(x, a[i]), _mm256_cmpeq_epi8(y, b[i])));
        }
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
        while (mask) {
            const char *at = p + __builtin_ctz(mask);
            if (accept(at))
                return at;
            mask &= mask - 1;
        }
        p += 32;
    }
    return nullptr;
}

const char *LiteralSetFinder::findFiltered(const char *p, const char *end) const
{
    PairTest tests[kFilterNeedles] = {};
    const size_t count = m_needles.size();
    for (size_t i = 0; i < count; ++i) {
        const Needle &n = m_needles[i];
        const char a = n.text[n.first];
        const char b = n.text[n.second];
        tests[i] = {n.first, n.second, a, b, foldBits(a, m_ignoreCase), foldBits(b, m_ignoreCase)};
    }
    const auto accept = [this, end](const char *at) {
        for (const Needle &n : m_needles)
            if (verify(n, at, end))
                return true;
        return false;
    };
    if (haveAvx2())
        if (const char *hit = filterAvx2(p, end, m_reach, tests, count, accept))
            return hit;
    if (const char *hit = filterSse2(p, end, m_reach, tests, count, accept))
        return hit;
    for (; p < end; ++p)
        if (accept(p))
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
