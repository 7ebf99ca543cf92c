// Approximate matching: at most k insertions, deletions and substitutions of characters.
// Patterns up to 64 characters run Myers' bit-vector scan (one word of deltas, whatever k);
// longer ones run the column-wise edit-distance scan. An ASCII pattern first goes through a
// filter: split into k + 1 pieces, any match holds one piece exactly, and the search for
// several fixed strings (bytescan.h) skips to the lines holding a piece. Where the filter
// lets through mostly lines without a match, and without a filter, four bit-vector scans
// run side by side over consecutive stretches of lines.

#include "matcher.h"

#include "bytescan.h"
#include "linebounds.h"
#include "unicode.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Grep {

namespace {

// Invalid UTF-8 bytes are characters of their own, above every code point.
constexpr char32_t kRawBase = 0x110000;

inline char32_t charAt(const char *text, size_t p, size_t end, int &len)
{
    const auto c = static_cast<unsigned char>(text[p]);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    char32_t cp = 0;
    len = decodeUtf8(std::string_view(text + p, end - p), 0, cp);
    if (len == 0) {
        len = 1;
        return kRawBase + c;
    }
    return cp;
}

class ApproxMatcher : public Matcher
{
public:
    ApproxMatcher(std::string pattern, const CompileOptions &options)
        : m_pattern(std::move(pattern)), m_options(options), m_k(options.maxErrors)
    {
        std::string_view p = m_pattern;
        size_t i = 0;
        while (i < p.size()) {
            int len = 0;
            m_chars.push_back(charAt(p.data(), i, p.size(), len));
            i += static_cast<size_t>(len);
        }
        m_m = static_cast<int>(m_chars.size());
        m_alts.resize(m_chars.size());
        for (size_t j = 0; j < m_chars.size(); ++j) {
            const char32_t c = m_chars[j];
            m_alts[j].push_back(c);
            if (!options.ignoreCase)
                continue;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                m_alts[j].push_back(c ^ 0x20);
            if (c < kRawBase)
                caseVariants(c, m_alts[j]);
        }
        if (m_m <= 64)
            buildMasks();
        buildFilter();
    }

    // No assertions here: the text before at plays no part, and a match may start at at as
    // at a line's start.
    bool findAt(std::string_view text, size_t at, Span &span) override
    {
        const char *t = text.data();
        size_t from = at;
        while (from <= text.size()) {
            size_t ls = 0, le = 0, next = 0;
            lineAround(t, from, text.size(), from, ls, le, next);
            const size_t e = earliestEnd(t, ls, le);
            if (e != npos) {
                span = bestSpan(t, ls, le, e);
                return true;
            }
            if (next >= text.size())
                return false;
            from = next;
        }
        return false;
    }

    bool findLine(const char *buf, size_t from, size_t end, LineHit &hit) override
    {
        while (from < end) {
            const bool filtered = !m_pieces.empty() && !m_filterPassesMost;
            if (!filtered && m_k < m_m && m_m <= 64)
                return findLineColumns(buf, from, end, hit);
            size_t p = from;
            if (filtered) {
                const char *piece = m_pieces.find(buf + from, buf + end);
                if (!piece) {
                    m_filterScanned += end - from;
                    return false;
                }
                p = static_cast<size_t>(piece - buf);
            }
            lineAround(buf, from, end, p, hit.lineStart, hit.lineEnd, hit.nextLine);
            const size_t e = earliestEnd(buf, hit.lineStart, hit.lineEnd);
            if (filtered)
                noteCandidate(from, hit, e != npos);
            if (e != npos) {
                hit.match = bestSpan(buf, hit.lineStart, hit.lineEnd, e);
                return true;
            }
            if (hit.nextLine >= end)
                return false;
            from = hit.nextLine;
        }
        return false;
    }

    std::unique_ptr<Matcher> clone() const override
    {
        return std::make_unique<ApproxMatcher>(m_pattern, m_options);
    }
    MatcherKind kind() const override { return MatcherKind::Approximate; }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    bool accepts(int j, char32_t c) const
    {
        const auto &a = m_alts[static_cast<size_t>(j)];
        return std::find(a.begin(), a.end(), c) != a.end();
    }

    void buildMasks()
    {
        m_ascii.fill(0);
        for (int j = 0; j < m_m; ++j)
            for (char32_t c : m_alts[static_cast<size_t>(j)]) {
                const uint64_t bit = uint64_t(1) << j;
                if (c < 0x80) {
                    m_ascii[c] |= bit;
                } else {
                    auto it = std::find_if(m_wide.begin(), m_wide.end(),
                                           [c](const auto &e) { return e.first == c; });
                    if (it == m_wide.end())
                        m_wide.push_back({c, bit});
                    else
                        it->second |= bit;
                }
            }
        std::sort(m_wide.begin(), m_wide.end());
    }

    uint64_t maskOf(char32_t c) const
    {
        if (c < 0x80)
            return m_ascii[c];
        auto it = std::lower_bound(m_wide.begin(), m_wide.end(), std::make_pair(c, uint64_t(0)));
        return (it != m_wide.end() && it->first == c) ? it->second : 0;
    }

    // Counts what the filter passes without a match. When the pieces are so common in the
    // text searched that such lines cover more than half of it, the plain scan is cheaper
    // from then on. The pieces alone cannot tell: "qz" and "he" are both short.
    void noteCandidate(size_t from, const LineHit &hit, bool matched)
    {
        constexpr uint64_t kSample = 1 << 20;
        m_filterScanned += hit.nextLine - from;
        if (!matched)
            m_filterWasted += hit.nextLine - hit.lineStart;
        if (m_filterScanned >= kSample && m_filterWasted * 2 > m_filterScanned && m_m <= 64)
            m_filterPassesMost = true;
    }

    // The filter: split into k + 1 pieces, any match holds one piece exactly.
    void buildFilter()
    {
        if (m_k >= m_m)
            return;
        // The pieces are searched for as ASCII (either case): a character that may match
        // outside ASCII (k may be the Kelvin sign when ignoring case) leaves no filter.
        for (const std::vector<char32_t> &alts : m_alts)
            for (char32_t c : alts)
                if (c >= 0x80)
                    return;
        const int pieces = m_k + 1;
        std::vector<std::string> texts;
        for (int i = 0; i < pieces; ++i) {
            const auto from = static_cast<size_t>(m_m * i / pieces);
            const auto to = static_cast<size_t>(m_m * (i + 1) / pieces);
            texts.push_back(m_pattern.substr(from, to - from));
        }
        m_pieces = LiteralSetFinder(std::move(texts), m_options.ignoreCase);
    }

    // The end of the earliest match in the line [ls, le), or npos.
    size_t earliestEnd(const char *t, size_t ls, size_t le) const
    {
        if (m_k >= m_m)
            return ls;
        return m_m <= 64 ? earliestEndBits(t, ls, le) : earliestEndColumns(t, ls, le);
    }

    // One column of Myers' bit-vector scan: the vertical deltas of the edit-distance column
    // in two words and the last row's value kept as a count, so a step costs the same at
    // every k.
    struct Column
    {
        uint64_t pv = ~uint64_t(0);
        uint64_t mv = 0;
        int score = 0;
        size_t p = 0;   // the next character
        size_t end = 0; // where this column stops
    };

    // What a step reads, copied out of the matcher so the compiler keeps it in registers.
    struct Scan
    {
        const uint64_t *ascii;
        const ApproxMatcher *self;
        uint64_t high;
        int m;
    };

    // Moves c on by one character of t. A line break starts the column afresh, so a column
    // running over many lines sees each on its own; c.score <= k after a step means that a
    // match ends there.
    static inline __attribute__((always_inline)) void step(const Scan &s, const char *t, Column &c)
    {
        const auto b = static_cast<unsigned char>(t[c.p]);
        uint64_t eq = 0;
        if (b < 0x80) [[likely]] {
            if (b == '\n' || b == '\r') [[unlikely]] {
                c.pv = ~uint64_t(0);
                c.mv = 0;
                c.score = s.m;
                ++c.p;
                return;
            }
            eq = s.ascii[b];
            ++c.p;
        } else {
            int len = 0;
            eq = s.self->maskOf(charAt(t, c.p, c.end, len));
            c.p += static_cast<size_t>(len);
        }
        const uint64_t xv = eq | c.mv;
        const uint64_t xh = (((eq & c.pv) + c.pv) ^ c.pv) | eq;
        uint64_t ph = c.mv | ~(xh | c.pv);
        uint64_t mh = c.pv & xh;
        c.score += static_cast<int>((ph & s.high) != 0) - static_cast<int>((mh & s.high) != 0);
        ph <<= 1;
        mh <<= 1;
        c.pv = mh | ~(xv | ph);
        c.mv = ph & xv;
    }

    Scan scan() const { return Scan{m_ascii.data(), this, uint64_t(1) << (m_m - 1), m_m}; }

    size_t earliestEndBits(const char *t, size_t ls, size_t le) const
    {
        const Scan s = scan();
        const int k = m_k;
        Column c;
        c.score = m_m;
        c.p = ls;
        c.end = le;
        while (c.p < le) {
            step(s, t, c);
            if (c.score <= k)
                return c.p;
        }
        return npos;
    }

    // The start of the line after the one holding p, or end.
    static size_t nextLineStart(const char *buf, size_t p, size_t end)
    {
        p = static_cast<size_t>(findByte2(buf + p, buf + end, '\n', '\r') - buf);
        if (p >= end)
            return end;
        return p + ((buf[p] == '\r' && p + 1 < end && buf[p + 1] == '\n') ? 2 : 1);
    }

    // A step on an ASCII byte other than a line break.
    static inline __attribute__((always_inline)) void
    asciiStep(const Scan &s, unsigned char b, uint64_t &pv, uint64_t &mv, int &score)
    {
        const uint64_t eq = s.ascii[b];
        const uint64_t xv = eq | mv;
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        const uint64_t ph = mv | ~(xh | pv);
        const uint64_t mh = pv & xh;
        score += static_cast<int>((ph & s.high) != 0) - static_cast<int>((mh & s.high) != 0);
        pv = (mh << 1) | ~(xv | (ph << 1));
        mv = (ph << 1) & xv;
    }

    // Up to n steps of the four columns side by side, all reading ASCII from b[0..3]; stops
    // before a byte from 0x80 up and after a step that ends a match. Returns the steps taken.
    size_t stepsTogether(const Scan &s, const unsigned char *const b[4], size_t n,
                         std::array<Column, 4> &c) const
    {
        const int k = m_k;
        uint64_t pv0 = c[0].pv, pv1 = c[1].pv, pv2 = c[2].pv, pv3 = c[3].pv;
        uint64_t mv0 = c[0].mv, mv1 = c[1].mv, mv2 = c[2].mv, mv3 = c[3].mv;
        int sc0 = c[0].score, sc1 = c[1].score, sc2 = c[2].score, sc3 = c[3].score;
        size_t i = 0;
        for (; i < n; ++i) {
            const unsigned char x0 = b[0][i], x1 = b[1][i], x2 = b[2][i], x3 = b[3][i];
            if ((x0 | x1 | x2 | x3) >= 0x80)
                break;
            const auto line = [&](unsigned char x, uint64_t &pv, uint64_t &mv, int &sc) {
                if (x <= '\r' && (x == '\n' || x == '\r')) [[unlikely]] {
                    pv = ~uint64_t(0);
                    mv = 0;
                    sc = s.m;
                } else {
                    asciiStep(s, x, pv, mv, sc);
                }
            };
            line(x0, pv0, mv0, sc0);
            line(x1, pv1, mv1, sc1);
            line(x2, pv2, mv2, sc2);
            line(x3, pv3, mv3, sc3);
            if (std::min({sc0, sc1, sc2, sc3}) <= k) {
                ++i;
                break;
            }
        }
        c[0].pv = pv0, c[1].pv = pv1, c[2].pv = pv2, c[3].pv = pv3;
        c[0].mv = mv0, c[1].mv = mv1, c[2].mv = mv2, c[3].mv = mv3;
        c[0].score = sc0, c[1].score = sc1, c[2].score = sc2, c[3].score = sc3;
        return i;
    }

#if defined(__x86_64__)
    // The same with the four columns in the lanes of AVX2 registers: one instruction steps
    // all four, and a line break resets its lane by a mask instead of a branch.
    __attribute__((target("avx2"))) size_t stepsTogetherAvx2(const Scan &s,
                                                             const unsigned char *const b[4],
                                                             size_t n,
                                                             std::array<Column, 4> &c) const
    {
        using L = long long;
        __m256i pv = _mm256_set_epi64x(L(c[3].pv), L(c[2].pv), L(c[1].pv), L(c[0].pv));
        __m256i mv = _mm256_set_epi64x(L(c[3].mv), L(c[2].mv), L(c[1].mv), L(c[0].mv));
        __m256i sc = _mm256_set_epi64x(c[3].score, c[2].score, c[1].score, c[0].score);
        const __m256i high = _mm256_set1_epi64x(static_cast<long long>(s.high));
        const __m256i ones = _mm256_set1_epi64x(-1);
        const __m256i fresh = _mm256_set1_epi64x(s.m);
        const __m256i limit = _mm256_set1_epi64x(m_k + 1);
        const __m256i lf = _mm256_set1_epi64x('\n'), cr = _mm256_set1_epi64x('\r');
        const uint64_t *ascii = s.ascii;
        size_t i = 0;
        for (; i < n; ++i) {
            const unsigned char x0 = b[0][i], x1 = b[1][i], x2 = b[2][i], x3 = b[3][i];
            if ((x0 | x1 | x2 | x3) >= 0x80)
                break;
            const __m256i eq =
                _mm256_set_epi64x(L(ascii[x3]), L(ascii[x2]), L(ascii[x1]), L(ascii[x0]));
            const __m256i bytes = _mm256_set_epi64x(x3, x2, x1, x0);
            const __m256i xv = _mm256_or_si256(eq, mv);
            const __m256i xh = _mm256_or_si256(
                _mm256_xor_si256(_mm256_add_epi64(_mm256_and_si256(eq, pv), pv), pv), eq);
            __m256i ph = _mm256_or_si256(mv, _mm256_xor_si256(_mm256_or_si256(xh, pv), ones));
            __m256i mh = _mm256_and_si256(pv, xh);
            sc = _mm256_sub_epi64(sc, _mm256_cmpeq_epi64(_mm256_and_si256(ph, high), high));
            sc = _mm256_add_epi64(sc, _mm256_cmpeq_epi64(_mm256_and_si256(mh, high), high));
            ph = _mm256_slli_epi64(ph, 1);
            mh = _mm256_slli_epi64(mh, 1);
            pv = _mm256_or_si256(mh, _mm256_xor_si256(_mm256_or_si256(xv, ph), ones));
            mv = _mm256_and_si256(ph, xv);
            const __m256i brk =
                _mm256_or_si256(_mm256_cmpeq_epi64(bytes, lf), _mm256_cmpeq_epi64(bytes, cr));
            pv = _mm256_or_si256(pv, brk);
            mv = _mm256_andnot_si256(brk, mv);
            sc = _mm256_blendv_epi8(sc, fresh, brk);
            if (!_mm256_testz_si256(_mm256_cmpgt_epi64(limit, sc), ones)) {
                ++i;
                break;
            }
        }
        alignas(32) uint64_t out[3][4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(out[0]), pv);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out[1]), mv);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out[2]), sc);
        for (int j = 0; j < 4; ++j) {
            c[j].pv = out[0][j];
            c[j].mv = out[1][j];
            c[j].score = static_cast<int>(out[2][j]);
        }
        return i;
    }
#endif

    // Runs the four columns side by side while all of them read ASCII, until one holds a
    // match or reaches its end. Their positions move together, which keeps the state in
    // registers; a column at a multibyte character takes that one step on its own.
    void lockstep(const Scan &s, const char *buf, std::array<Column, 4> &c) const
    {
        const int k = m_k;
        for (;;) {
            size_t n = npos;
            for (const Column &x : c) {
                n = std::min(n, x.end - x.p);
                if (x.score <= k)
                    return;
            }
            if (n == 0)
                return;
            const unsigned char *const b[4] = {
                reinterpret_cast<const unsigned char *>(buf + c[0].p),
                reinterpret_cast<const unsigned char *>(buf + c[1].p),
                reinterpret_cast<const unsigned char *>(buf + c[2].p),
                reinterpret_cast<const unsigned char *>(buf + c[3].p)};
#if defined(__x86_64__)
            const size_t i = m_avx2 ? stepsTogetherAvx2(s, b, n, c) : stepsTogether(s, b, n, c);
#else
            const size_t i = stepsTogether(s, b, n, c);
#endif
            for (Column &x : c)
                x.p += i;
            bool matched = false;
            for (const Column &x : c)
                matched = matched || x.score <= k;
            if (i < n && !matched)
                for (Column &x : c)
                    if (static_cast<unsigned char>(buf[x.p]) >= 0x80)
                        step(s, buf, x);
        }
    }

    // The first line of buf[from, end) holding a match, scanned without a filter. One
    // column's steps form a chain of dependent operations, so four columns run side by side
    // over consecutive stretches of lines and the processor overlaps their chains. What the
    // columns after a hit scanned is lost, so the stretches follow the distance between
    // hits.
    bool findLineColumns(const char *buf, size_t from, size_t end, LineHit &hit)
    {
        const Scan s = scan();
        const int k = m_k;
        const size_t first = from;
        while (from < end) {
            std::array<Column, 4> c;
            size_t start = from;
            for (Column &x : c) {
                const size_t stop =
                    start + m_stretch < end ? nextLineStart(buf, start + m_stretch, end) : end;
                x.score = m_m;
                x.p = start;
                x.end = stop;
                start = stop;
            }
            lockstep(s, buf, c);
            // The first column with a match wins once those before it are done; what is left
            // runs one column at a time.
            for (Column &x : c) {
                while (x.score > k && x.p < x.end)
                    step(s, buf, x);
                if (x.score <= k) {
                    lineAround(buf, from, end, x.p - 1, hit.lineStart, hit.lineEnd, hit.nextLine);
                    hit.match = bestSpan(buf, hit.lineStart, hit.lineEnd, x.p);
                    m_stretch =
                        std::clamp<size_t>((hit.nextLine - first) / 4, kMinStretch, kMaxStretch);
                    return true;
                }
            }
            from = start;
        }
        m_stretch = kMaxStretch;
        return false;
    }

    size_t earliestEndColumns(const char *t, size_t ls, size_t le) const
    {
        std::vector<int> col(static_cast<size_t>(m_m) + 1);
        for (int i = 0; i <= m_m; ++i)
            col[static_cast<size_t>(i)] = i;
        size_t p = ls;
        while (p < le) {
            int len = 0;
            const char32_t c = charAt(t, p, le, len);
            int diag = col[0]; // free start: row 0 stays 0
            for (int i = 1; i <= m_m; ++i) {
                const int up = col[static_cast<size_t>(i)];
                const int v = std::min({up + 1, col[static_cast<size_t>(i - 1)] + 1,
                                        diag + (accepts(i - 1, c) ? 0 : 1)});
                diag = up;
                col[static_cast<size_t>(i)] = v;
            }
            p += static_cast<size_t>(len);
            if (col[static_cast<size_t>(m_m)] <= m_k)
                return p;
        }
        return npos;
    }

    // The bits of a pattern mask in reverse order, for a scan of the pattern backwards.
    uint64_t reversedMask(uint64_t x) const
    {
        x = ((x >> 1) & 0x5555555555555555) | ((x & 0x5555555555555555) << 1);
        x = ((x >> 2) & 0x3333333333333333) | ((x & 0x3333333333333333) << 2);
        x = ((x >> 4) & 0x0F0F0F0F0F0F0F0F) | ((x & 0x0F0F0F0F0F0F0F0F) << 4);
        x = ((x >> 8) & 0x00FF00FF00FF00FF) | ((x & 0x00FF00FF00FF00FF) << 8);
        x = ((x >> 16) & 0x0000FFFF0000FFFF) | ((x & 0x0000FFFF0000FFFF) << 16);
        x = (x >> 32) | (x << 32);
        return x >> (64 - m_m);
    }

    // One step of Myers' scan over the window; anchored, the top row grows by one with
    // every character (the distance of the whole pattern), else it stays 0 (a free start).
    static void windowStep(uint64_t eq, uint64_t high, bool anchored, uint64_t &pv, uint64_t &mv,
                           int &score)
    {
        const uint64_t xv = eq | mv;
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        uint64_t ph = mv | ~(xh | pv);
        uint64_t mh = pv & xh;
        score += static_cast<int>((ph & high) != 0) - static_cast<int>((mh & high) != 0);
        ph = (ph << 1) | (anchored ? 1 : 0);
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
    }

    // bestSpan's two passes over the window for patterns up to 64 characters.
    void windowBits(size_t e, size_t &bestEnd, size_t &bestStart) const
    {
        const std::vector<size_t> &pos = m_windowPos;
        const std::vector<char32_t> &chars = m_windowChars;
        const size_t n = chars.size();
        const uint64_t high = uint64_t(1) << (m_m - 1);
        uint64_t pv = ~uint64_t(0), mv = 0;
        int score = m_m;
        int bestErr = pos[0] >= e ? m_m : 1 << 30;
        bestEnd = 0;
        for (size_t x = 0; x < n; ++x) {
            windowStep(maskOf(chars[x]), high, false, pv, mv, score);
            if (pos[x + 1] >= e && score <= bestErr) {
                bestErr = score;
                bestEnd = x + 1;
            }
        }
        pv = ~uint64_t(0);
        mv = 0;
        score = m_m;
        int startErr = m_m;
        bestStart = bestEnd;
        for (size_t x = bestEnd; x-- > 0;) {
            windowStep(reversedMask(maskOf(chars[x])), high, true, pv, mv, score);
            if (score < startErr) {
                startErr = score;
                bestStart = x;
            }
        }
    }

    // The same passes as edit-distance columns, for longer patterns.
    void windowColumns(size_t e, size_t &bestEnd, size_t &bestStart) const
    {
        const std::vector<size_t> &pos = m_windowPos;
        const std::vector<char32_t> &chars = m_windowChars;
        const size_t n = chars.size();
        const size_t m = static_cast<size_t>(m_m);
        // Free-start edit distance for every end of the window.
        std::vector<int> col(m + 1);
        for (size_t i = 0; i <= m; ++i)
            col[i] = static_cast<int>(i);
        int bestErr = 1 << 30;
        bestEnd = 0;
        if (pos[0] >= e)
            bestErr = m_m;
        for (size_t x = 0; x < n; ++x) {
            int diag = col[0];
            for (size_t i = 1; i <= m; ++i) {
                const int up = col[i];
                const int cost = accepts(static_cast<int>(i) - 1, chars[x]) ? 0 : 1;
                col[i] = std::min({up + 1, col[i - 1] + 1, diag + cost});
                diag = up;
            }
            if (pos[x + 1] >= e && col[m] <= bestErr) {
                bestErr = col[m];
                bestEnd = x + 1;
            }
        }
        // Anchored at the chosen end, walk back for the start with the fewest errors.
        for (size_t i = 0; i <= m; ++i)
            col[i] = static_cast<int>(i);
        int startErr = m_m;
        bestStart = bestEnd;
        for (size_t x = bestEnd; x-- > 0;) {
            int diag = col[0];
            col[0] = diag + 1;
            for (size_t i = 1; i <= m; ++i) {
                const int up = col[i];
                const int cost = accepts(m_m - static_cast<int>(i), chars[x]) ? 0 : 1;
                col[i] = std::min({up + 1, col[i - 1] + 1, diag + cost});
                diag = up;
            }
            if (col[m] < startErr) {
                startErr = col[m];
                bestStart = x;
            }
        }
    }

    // The span to report for a match that first reaches k errors at e: the end with the
    // fewest errors among the next m characters (on a tie the later one, so the span takes
    // in the whole word), and the start that gives it.
    Span bestSpan(const char *t, size_t ls, size_t le, size_t e) const
    {
        size_t back = e;
        for (int n = 0; n < m_m + m_k && back > ls; ++n) {
            --back;
            for (int guard = 0;
                 guard < 3 && back > ls && (static_cast<unsigned char>(t[back]) & 0xC0) == 0x80;
                 ++guard)
                --back;
        }
        std::vector<size_t> &pos = m_windowPos; // character starts of the window, then its end
        std::vector<char32_t> &chars = m_windowChars;
        pos.clear();
        chars.clear();
        size_t p = back;
        int after = 0;
        while (p < le && (p < e || after < m_m)) {
            if (p >= e)
                ++after;
            int len = 0;
            chars.push_back(charAt(t, p, le, len));
            pos.push_back(p);
            p += static_cast<size_t>(len);
        }
        pos.push_back(p);
        size_t bestEnd = 0, bestStart = 0;
        if (m_m <= 64)
            windowBits(e, bestEnd, bestStart);
        else
            windowColumns(e, bestEnd, bestStart);
        return Span{pos[bestStart], pos[bestEnd]};
    }

    std::string m_pattern;
    CompileOptions m_options;
    int m_k;
    int m_m = 0;
    std::vector<char32_t> m_chars;
    std::vector<std::vector<char32_t>> m_alts;
    std::array<uint64_t, 128> m_ascii{};
    std::vector<std::pair<char32_t, uint64_t>> m_wide;
    LiteralSetFinder m_pieces; // empty: no filter
    uint64_t m_filterScanned = 0, m_filterWasted = 0;
    bool m_filterPassesMost = false;
    static constexpr size_t kMinStretch = 64, kMaxStretch = 4096;
    size_t m_stretch = kMaxStretch; // bytes per column in findLineColumns
#if defined(__x86_64__)
    bool m_avx2 = __builtin_cpu_supports("avx2");
#endif
    // bestSpan's window, kept to spare an allocation per hit.
    mutable std::vector<size_t> m_windowPos;
    mutable std::vector<char32_t> m_windowChars;
};

} // namespace

std::unique_ptr<Matcher> compileApproximate(std::string_view pattern, const CompileOptions &options,
                                            CompileError *error)
{
    if (options.maxErrors < 0 || options.maxErrors > kMaxApproxErrors) {
        if (error) {
            error->position = 0;
            error->message = "the number of errors must be 0 to 15";
        }
        return nullptr;
    }
    if (pattern.empty()) {
        if (error) {
            error->position = 0;
            error->message = "empty pattern";
        }
        return nullptr;
    }
    return std::make_unique<ApproxMatcher>(std::string(pattern), options);
}

} // namespace Grep
