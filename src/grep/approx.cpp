// Approximate matching: at most k insertions, deletions and substitutions of characters.
// Patterns up to 64 characters run bit-parallel (one machine word per error level);
// longer ones run the column-wise edit-distance scan. An ASCII pattern first goes through
// a filter: split into k + 1 pieces, any match holds one piece exactly, and a packed
// shift-and scan finds the lines holding a piece.

#include "matcher.h"

#include "linebounds.h"
#include "unicode.h"

#include <algorithm>
#include <array>
#include <vector>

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
            int len;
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
            else if (c < kRawBase)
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
            size_t ls, le, next;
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
            size_t p = from;
            if (m_filter) {
                p = filterHit(buf, from, end);
                if (p == npos)
                    return false;
            }
            lineAround(buf, from, end, p, hit.lineStart, hit.lineEnd, hit.nextLine);
            const size_t e = earliestEnd(buf, hit.lineStart, hit.lineEnd);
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

    void buildFilter()
    {
        m_filter = false;
        if (m_k >= m_m)
            return;
        for (char32_t c : m_chars)
            if (c >= 0x80)
                return;
        const int pieces = m_k + 1;
        const int cap = 64 / pieces;
        m_pieceMasks.fill(0);
        m_pieceStart = m_pieceFinal = 0;
        int bit = 0;
        for (int i = 0; i < pieces; ++i) {
            const int from = m_m * i / pieces;
            const int to = std::min(m_m * (i + 1) / pieces, from + cap);
            if (to <= from)
                return;
            m_pieceStart |= uint64_t(1) << bit;
            for (int j = from; j < to; ++j, ++bit)
                for (char32_t c : m_alts[static_cast<size_t>(j)])
                    m_pieceMasks[c] |= uint64_t(1) << bit;
            m_pieceFinal |= uint64_t(1) << (bit - 1);
        }
        m_filter = true;
    }

    // The end of the first exact piece in buf[from, end), or npos.
    size_t filterHit(const char *buf, size_t from, size_t end) const
    {
        uint64_t d = 0;
        const uint64_t start = m_pieceStart, final = m_pieceFinal;
        const auto *masks = m_pieceMasks.data();
        const auto *p = reinterpret_cast<const unsigned char *>(buf) + from;
        const auto *e = reinterpret_cast<const unsigned char *>(buf) + end;
        for (; p < e; ++p) {
            d = ((d << 1) | start) & masks[*p];
            if (d & final)
                return static_cast<size_t>(p - reinterpret_cast<const unsigned char *>(buf));
        }
        return npos;
    }

    // The end of the earliest match in the line [ls, le), or npos.
    size_t earliestEnd(const char *t, size_t ls, size_t le) const
    {
        if (m_k >= m_m)
            return ls;
        return m_m <= 64 ? earliestEndBits(t, ls, le) : earliestEndColumns(t, ls, le);
    }

    size_t earliestEndBits(const char *t, size_t ls, size_t le) const
    {
        const int k = m_k;
        const uint64_t final = uint64_t(1) << (m_m - 1);
        uint64_t r[16];
        for (int j = 0; j <= k; ++j)
            r[j] = (uint64_t(1) << j) - 1;
        size_t p = ls;
        while (p < le) {
            int len;
            const char32_t c = charAt(t, p, le, len);
            const uint64_t mask = maskOf(c);
            uint64_t prevOld = r[0];
            r[0] = ((r[0] << 1) | 1) & mask;
            uint64_t prevNew = r[0];
            for (int j = 1; j <= k; ++j) {
                const uint64_t old = r[j];
                r[j] = (((old << 1) | 1) & mask) | prevOld | (prevOld << 1) | (prevNew << 1) |
                       ((uint64_t(1) << j) - 1) | 1;
                prevOld = old;
                prevNew = r[j];
            }
            p += static_cast<size_t>(len);
            if (r[k] & final)
                return p;
        }
        return npos;
    }

    size_t earliestEndColumns(const char *t, size_t ls, size_t le) const
    {
        std::vector<int> col(static_cast<size_t>(m_m) + 1);
        for (int i = 0; i <= m_m; ++i)
            col[static_cast<size_t>(i)] = i;
        size_t p = ls;
        while (p < le) {
            int len;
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
        std::vector<size_t> pos; // character starts of the window, then its end
        std::vector<char32_t> chars;
        size_t p = back;
        int after = 0;
        while (p < le && (p < e || after < m_m)) {
            if (p >= e)
                ++after;
            int len;
            chars.push_back(charAt(t, p, le, len));
            pos.push_back(p);
            p += static_cast<size_t>(len);
        }
        pos.push_back(p);
        const size_t n = chars.size();
        const size_t m = static_cast<size_t>(m_m);
        // Free-start edit distance for every end of the window.
        std::vector<int> col(m + 1);
        for (size_t i = 0; i <= m; ++i)
            col[i] = static_cast<int>(i);
        int bestErr = 1 << 30;
        size_t bestEnd = 0;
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
        size_t bestStart = bestEnd;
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
    bool m_filter = false;
    std::array<uint64_t, 256> m_pieceMasks{};
    uint64_t m_pieceStart = 0, m_pieceFinal = 0;
};

} // namespace

std::unique_ptr<Matcher> compileApproximate(std::string_view pattern, const CompileOptions &options,
                                            CompileError *error)
{
    if (options.maxErrors < 0 || options.maxErrors > 15) {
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
