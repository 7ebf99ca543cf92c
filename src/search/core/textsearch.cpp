#include "search/core/textsearch.h"

#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "grep/bytescan.h"
#include "search/core/searchpattern.h"

#include <algorithm>

namespace {

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

void compilePattern(CompiledSearch &c, const QByteArray &text, const SearchOptions &options)
{
    const EnginePattern shown = MakeEnginePattern(text, options, CompileMode::Memory);
    Grep::CompileOptions o;
    o.ignoreCase = shown.caseFlag == 0;
    c.shown = decodeText(shown.pattern);
    // Only a final "$" makes the two forms differ.
    const EnginePattern inPlace =
        shown.appendCrLf
            ? MakeEnginePattern(text, options, CompileMode::Memory, FinalDollar::AsTyped)
            : shown;
    c.matcher = Grep::compileRegex(view(inPlace.pattern), o);
    if (c.matcher && !c.matcher->matchesLineBreak())
        return;
    // A pattern that names a line break sees every line end as CR LF, so that it finds the
    // same lines in a document of any line ends.
    if (shown.pattern != inPlace.pattern)
        c.matcher = Grep::compileRegex(view(shown.pattern), o);
    c.appendCrLf = true;
}

} // namespace

CompiledSearch compileSearch(const QString &text, const SearchOptions &options)
{
    CompiledSearch c;
    const QByteArray bytes = encodeText(text); // the one encoding of the typed text
    switch (options.searchType) {
    case SearchType::Literal:
    case SearchType::RegularExpression:
        compilePattern(c, bytes, options);
        if (c.matcher && options.searchType == SearchType::Literal && options.matchCase &&
            !options.wholeWord && !bytes.isEmpty() && !bytes.contains('\r') &&
            !bytes.contains('\n') && !bytes.contains('\0'))
            c.literal.assign(bytes.constData(), size_t(bytes.size()));
        break;
    case SearchType::Approximate: {
        Grep::CompileOptions o;
        o.ignoreCase = !options.matchCase;
        o.maxErrors =
            std::clamp(options.maxErrors, SearchOptions::MinMaxErrors, SearchOptions::MaxMaxErrors);
        c.matcher = Grep::compileApproximate(view(bytes), o);
        c.shown = text;
        break;
    }
    case SearchType::Soundex: {
        c.matcher = Grep::compileSoundex(view(bytes));
        c.shown = text;
        break;
    }
    }
    return c;
}

TextLine lineAt(std::string_view text, size_t start)
{
    const char *end = text.data() + text.size();
    start = std::min(start, text.size());
    const char *b = Grep::findByte2(text.data() + start, end, '\r', '\n');
    TextLine l;
    l.start = start;
    l.end = size_t(b - text.data());
    if (b == end)
        l.next = l.end;
    else if (*b == '\r' && b + 1 < end && b[1] == '\n')
        l.next = l.end + 2;
    else
        l.next = l.end + 1;
    return l;
}

size_t lineStartOffset(std::string_view text, int line)
{
    const char *p = text.data();
    const char *end = p + text.size();
    size_t remaining = line > 0 ? size_t(line) : 0;
    // Whole blocks are passed by counting their breaks, which is much faster than stepping
    // from line to line; a CR LF is never split between two blocks.
    constexpr ptrdiff_t Block = 64L * 1024;
    while (remaining > 0 && end - p > Block) {
        const char *q = p + Block;
        if (q[-1] == '\r' && *q == '\n')
            ++q;
        const size_t n = Grep::countLineBreaks(p, q);
        if (n >= remaining)
            break;
        remaining -= n;
        p = q;
    }
    for (; remaining > 0; --remaining) {
        const TextLine l = lineAt(text, size_t(p - text.data()));
        if (l.isLast())
            return text.size();
        p = text.data() + l.next;
    }
    return size_t(p - text.data());
}

size_t byteOfColumn(std::string_view text, const TextLine &line, int column)
{
    if (column <= 0)
        return line.start;
    const QString decoded = decodeText(text.data() + line.start, qsizetype(line.end - line.start));
    if (column >= decoded.size())
        return line.end;
    return line.start + size_t(encodeText(QStringView(decoded).left(column)).size());
}

int columnOfByte(std::string_view text, size_t lineStart, size_t offset)
{
    return int(decodeText(text.data() + lineStart, qsizetype(offset - lineStart)).size());
}

bool testLine(CompiledSearch &c, std::string_view text, const TextLine &line, size_t at,
              size_t previousEnd, Grep::Span &span)
{
    if (!c.matcher)
        return false;
    const size_t length = line.end - line.start;
    std::string_view lineText = text.substr(line.start, length);
    if (c.appendCrLf) {
        c.scratch.assign(lineText);
        c.scratch += "\r\n";
        lineText = c.scratch;
    }
    at = std::clamp(at, line.start, line.end) - line.start;
    const bool inLine = previousEnd >= line.start && previousEnd <= line.end;
    Grep::MatchIterator matches(*c.matcher, lineText, at,
                                inLine ? previousEnd - line.start : NoOffset);
    Grep::Span s;
    while (matches.next(s)) {
        // Past the line's end lies only the CR LF appended; what matches there is shown at
        // the line's end, which may bring an empty match back to where the last one ended.
        const Grep::Span r{line.start + std::min(s.start, length),
                           line.start + std::min(s.end, length)};
        if (r.start == r.end && r.start == previousEnd)
            continue;
        span = r;
        return true;
    }
    return false;
}

LineMatches::LineMatches(CompiledSearch &c, std::string_view text, int line, size_t lineStart,
                         size_t at, size_t previousEnd)
    : m_c(c), m_text(text), m_line(line), m_from(std::min(lineStart, text.size())), m_at(at),
      m_previousEnd(previousEnd)
{
}

bool LineMatches::report(const TextLine &l, const Grep::Span &span, LineMatch &m)
{
    m.line = m_line;
    m.bounds = l;
    m.match = span;
    passLine(l);
    return true;
}

void LineMatches::passLine(const TextLine &l)
{
    if (l.isLast()) {
        m_done = true;
        return;
    }
    m_from = l.next;
    ++m_line;
}

bool LineMatches::shouldStop()
{
    if (m_control) {
        m_control->setDone(qint64(m_from));
        m_stopped = m_control->stopped();
    }
    if (!m_stopped && m_deadline != std::chrono::steady_clock::time_point::max())
        m_stopped = std::chrono::steady_clock::now() >= m_deadline;
    return m_stopped;
}

bool LineMatches::next(LineMatch &m)
{
    m_stopped = false;
    if (!m_c.matcher)
        return false;
    Grep::Span span;
    if (m_first) {
        m_first = false;
        const TextLine l = lineAt(m_text, m_from);
        if (testLine(m_c, m_text, l, m_at, m_previousEnd, span))
            return report(l, span, m);
        passLine(l);
    }
    if (!m_c.appendCrLf)
        return nextInPlace(m);
    while (!m_done) {
        if (++m_linesTested % 64 == 0 && shouldStop())
            return false;
        const TextLine l = lineAt(m_text, m_from);
        if (testLine(m_c, m_text, l, l.start, NoOffset, span))
            return report(l, span, m);
        passLine(l);
    }
    return false;
}

namespace {

// The end of the block of whole lines the engine scans next from from: the line break at or
// after a fixed size on (the CR of a CR LF), or the text's end. Blocks keep a stop request
// waiting no longer than one block's scan, and cost nothing the scan would notice.
size_t blockEnd(std::string_view text, size_t from)
{
    constexpr size_t Block = 64UL * 1024;
    const size_t size = text.size();
    if (size - from <= Block)
        return size;
    const char *data = text.data();
    size_t e = size_t(Grep::findByte2(data + from + Block, data + size, '\r', '\n') - data);
    if (e < size && data[e] == '\n' && data[e - 1] == '\r')
        --e;
    return e;
}

} // namespace

// The engine scans the rest of the text block by block, line bounds found only around its
// hits.
bool LineMatches::nextInPlace(LineMatch &m)
{
    if (m_done)
        return false;
    const char *data = m_text.data();
    const size_t size = m_text.size();
    // Every walk sets it for itself: the compiled search may serve walks of both kinds.
    m_c.matcher->setSpansWanted(m_spansWanted);
    Grep::LineHit hit;
    while (m_from < size) {
        // A stop is looked at once a block, which costs a hit on every line nothing.
        if (m_from >= m_blockEnd) {
            if (shouldStop())
                return false;
            m_blockEnd = blockEnd(m_text, m_from);
        }
        const size_t end = m_blockEnd;
        if (m_c.matcher->findLine(data, m_from, end, hit)) {
            if (m_numbered)
                m_line += int(Grep::countLineBreaks(data + m_from, data + hit.lineStart));
            TextLine l{hit.lineStart, hit.lineEnd, hit.nextLine};
            // The block's last line has its break past the block.
            if (l.isLast() && l.end < size)
                l = lineAt(m_text, l.start);
            return report(l, hit.match, m);
        }
        if (m_numbered)
            m_line += int(Grep::countLineBreaks(data + m_from, data + end));
        if (end == size) {
            m_from = size;
            break;
        }
        ++m_line; // the break at the block's end
        m_from = lineAt(m_text, end).next;
    }
    // The engine's lines end at the final break; the editor's empty last line after it is
    // tested here.
    m_done = true;
    const bool emptyLast = size == 0 || data[size - 1] == '\n' || data[size - 1] == '\r';
    Grep::Span span;
    const TextLine last{size, size, size};
    if (emptyLast && testLine(m_c, m_text, last, size, NoOffset, span)) {
        m.line = m_line;
        m.bounds = last;
        m.match = span;
        return true;
    }
    return false;
}

LineMatches matchesFrom(CompiledSearch &c, std::string_view text, int line, int column,
                        bool afterMatch)
{
    line = std::max(line, 0);
    const size_t lineStart = lineStartOffset(text, line);
    const size_t at = byteOfColumn(text, lineAt(text, lineStart), column);
    return LineMatches(c, text, line, lineStart, at, afterMatch ? at : NoOffset);
}

std::optional<MatchPlace> findFrom(CompiledSearch &c, std::string_view text, int line, int column,
                                   bool afterMatch)
{
    LineMatches matches = matchesFrom(c, text, line, column, afterMatch);
    LineMatch m;
    if (!matches.next(m))
        return std::nullopt;
    return MatchPlace{m.line, columnOfByte(text, m.bounds.start, m.match.start),
                      columnOfByte(text, m.bounds.start, m.match.end)};
}

int countMatchingLines(CompiledSearch &c, std::string_view text, int line, int column)
{
    LineMatches matches = matchesFrom(c, text, line, column, false);
    matches.setSpansWanted(false);
    LineMatch m;
    int count = 0;
    while (matches.next(m))
        ++count;
    return count;
}
