#include "compare/core/lines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Compare {

namespace {

// Collects lines as the breaks are found; a CR followed by LF is one break.
class LineCollector
{
public:
    LineCollector(const char *begin, const char *end, std::vector<std::string_view> &lines)
        : m_start(begin), m_end(end), m_lines(lines)
    {
    }

    void atBreak(const char *c)
    {
        if (c < m_start) // the LF of a CR LF pair
            return;
        m_lines.emplace_back(m_start, static_cast<std::size_t>(c - m_start));
        m_start = (*c == '\r' && c + 1 < m_end && c[1] == '\n') ? c + 2 : c + 1;
    }

    void finish()
    {
        if (m_start < m_end)
            m_lines.emplace_back(m_start, static_cast<std::size_t>(m_end - m_start));
    }

private:
    const char *m_start;
    const char *const m_end;
    std::vector<std::string_view> &m_lines;
};

} // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    if (bytes.empty())
        return lines;
    lines.reserve(bytes.size() / 32 + 1); // a guess; untouched reserve costs no memory
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    LineCollector collector(p, end, lines);
#ifdef __SSE2__
    // Sixteen bytes at a time: a mask of the CR and LF bytes, then one step per break.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        while (mask != 0) {
            collector.atBreak(p + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; p < end; ++p)
        if (*p == '\n' || *p == '\r')
            collector.atBreak(p);
    collector.finish();
    return lines;
}

} // namespace Compare
