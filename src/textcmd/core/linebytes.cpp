#include "linebytes.h"

#include "common/utf8.h"

#include <cstring>

namespace LineBytes {

namespace {

// Walks a buffer from line to line. CR and LF are looked for with memchr each; a CR that no
// longer occurs is not looked for again.
class LineWalker
{
public:
    explicit LineWalker(std::string_view doc) : m_doc(doc) {}

    // The end of the line that starts at pos (where its break begins).
    qsizetype lineEnd(qsizetype pos)
    {
        const qsizetype n = qsizetype(m_doc.size());
        if (m_nextLf < pos)
            m_nextLf = find('\n', pos);
        if (m_nextCr < pos)
            m_nextCr = find('\r', pos);
        return qMin(qMin(m_nextLf, m_nextCr), n);
    }
    // The start of the next line after a line that ends at end (past its break).
    qsizetype afterBreak(qsizetype end) const
    {
        const qsizetype n = qsizetype(m_doc.size());
        if (end >= n)
            return n;
        if (m_doc[size_t(end)] == '\r' && end + 1 < n && m_doc[size_t(end) + 1] == '\n')
            return end + 2;
        return end + 1;
    }

private:
    qsizetype find(char c, qsizetype from) const
    {
        const qsizetype n = qsizetype(m_doc.size());
        if (from >= n)
            return n;
        const void *p = std::memchr(m_doc.data() + from, c, size_t(n - from));
        return p ? static_cast<const char *>(p) - m_doc.data() : n;
    }

    std::string_view m_doc;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
};

} // namespace

Span linesSpan(std::string_view doc, int first, int last)
{
    LineWalker w(doc);
    const qsizetype n = qsizetype(doc.size());
    qsizetype pos = 0;
    for (int l = 0; l < first && pos < n; ++l)
        pos = w.afterBreak(w.lineEnd(pos));
    Span s{pos, pos};
    if (last < first)
        return s;
    qsizetype end = w.lineEnd(pos);
    for (int l = first; l < last && end < n; ++l)
        end = w.lineEnd(w.afterBreak(end));
    s.end = end;
    return s;
}

qsizetype positionOf(std::string_view doc, int line, int column)
{
    const Span s = linesSpan(doc, line, line);
    qsizetype pos = s.begin;
    for (int units = 0; units < column && pos < s.end;) {
        char32_t cp = 0;
        const int len = Utf8::decode(doc, size_t(pos), cp);
        if (len == 0) {
            ++pos;
            ++units;
            continue;
        }
        pos += len;
        units += cp >= 0x10000 ? 2 : 1;
    }
    return qMin(pos, s.end);
}

} // namespace LineBytes
