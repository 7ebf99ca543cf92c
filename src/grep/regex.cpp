// The regular-expression matcher: parts joined by "&", each with a forward scanning DFA,
// a reverse DFA that finds the leftmost start and an anchored DFA for the match's end.

#include "matcher.h"

#include "bytescan.h"
#include "dfa.h"
#include "linebounds.h"
#include "regexparser.h"
#include "unicode.h"

#include <algorithm>

namespace Grep {

namespace {

class RegexPartMatcher
{
public:
    RegexPartMatcher(const RegexPart &part, const CompileOptions &options)
        : m_forward(buildNfa(part, false)), m_reversed(buildNfa(part, true)),
          m_shortest(options.shortest)
    {
        bool pure = false;
        m_exact =
            prefilter(requiredLiteral(part, options.ignoreCase, pure), pure, options.ignoreCase);
        if (part.branches.size() > 1)
            m_exact.branchLiterals = branchLiterals(part, options.ignoreCase, nullptr);
        if (options.ignoreCase) {
            // k and s also match forms outside ASCII; text without their first bytes can go
            // by the literals of the ASCII letters alone.
            ByteSet leads;
            std::string lit = asciiRequiredLiteral(part, pure, leads);
            Prefilter ascii = prefilter(std::move(lit), pure, true);
            if (part.branches.size() > 1)
                ascii.branchLiterals = branchLiterals(part, true, &leads);
            std::vector<unsigned char> other;
            for (int b = 0x80; b < 256; ++b)
                if (leads.test(static_cast<size_t>(b)))
                    other.push_back(static_cast<unsigned char>(b));
            if (!other.empty() && other.size() <= 2) {
                m_otherLeads[0] = other.front();
                m_otherLeads[1] = other.back();
                m_ascii = std::move(ascii);
                m_hasAscii = true;
            }
        }
    }

    size_t literalSize() const
    {
        return std::max(m_exact.literal.size(), m_hasAscii ? m_ascii.literal.size() : 0);
    }
    bool matchesLineBreak() const { return m_forward.matchesLineBreak; }

    // Leftmost-longest (or -shortest) match in text[begin, end) that starts at or after at,
    // begin and end being the text's bounds for the assertions.
    bool findIn(const char *text, size_t begin, size_t end, size_t at, Span &span)
    {
        const char *first = nullptr;
        const Prefilter &f = choose(text + at, text + end, first);
        if (!first)
            return false;
        if (f.pure) {
            span.start = static_cast<size_t>(first - text);
            span.end = span.start + f.literal.size();
            return true;
        }
        const size_t e = scanner().earliestEnd(text, at, end, begin);
        if (e == Dfa::npos)
            return false;
        size_t rs = begin, re = end;
        // Without a line break in the pattern the match lies in the line where one ends.
        if (!m_forward.matchesLineBreak) {
            size_t next = 0;
            lineAround(text, begin, end, e, rs, re, next);
        }
        return spanIn(text, std::max(rs, at), re, begin, span);
    }

    // The first line of buf[from, end) holding a match of this part; without spans wanted,
    // a line the automaton found a match end in is taken as it is.
    bool nextLine(const char *buf, size_t from, size_t end, LineHit &hit, bool spans)
    {
        while (from < end) {
            size_t p = 0;
            bool scanned = false;
            const char *first = nullptr;
            const Prefilter &f = choose(buf + from, buf + end, first);
            if (!first)
                return false;
            if (f.locatesLines()) {
                p = static_cast<size_t>(first - buf);
            } else {
                p = lineScanner().earliestEnd(buf, from, end);
                if (p == Dfa::npos)
                    return false;
                scanned = true;
            }
            // An empty match after the final line break belongs to no line.
            if (p == end && (buf[end - 1] == '\n' || buf[end - 1] == '\r'))
                return false;
            lineAround(buf, from, end, p, hit.lineStart, hit.lineEnd, hit.nextLine);
            if (f.pure && !f.literalHasBreak) {
                hit.match.start = p;
                hit.match.end = p + f.literal.size();
                return true;
            }
            if (!spans && !m_forward.matchesLineBreak) {
                // Matches stay within lines, so a match the automaton found ending at p lies in
                // p's line, and a line a literal led to needs one scan, not the two for a span.
                if (scanned || lineMatches(buf, from, hit)) {
                    hit.match.start = hit.match.end = hit.lineStart;
                    return true;
                }
            } else if (spanIn(buf, hit.lineStart, hit.lineEnd, hit.lineStart, hit.match)) {
                return true;
            }
            if (hit.nextLine >= end)
                return false;
            from = hit.nextLine;
        }
        return false;
    }

private:
    // The words the branches of an alternation need, one per branch, when every branch needs
    // one free of line breaks: a line holding none of them cannot match, and a multi-word
    // search finds the lines that do far faster than the automaton.
    // With otherLeads, the words of the ASCII letters alone (asciiRequiredLiteral).
    static LiteralSetFinder branchLiterals(const RegexPart &part, bool ignoreCase,
                                           ByteSet *otherLeads)
    {
        std::vector<std::string> words;
        for (const RegexBranch &b : part.branches) {
            RegexPart one;
            one.branches.push_back(b);
            bool pure = false;
            std::string word = otherLeads ? asciiRequiredLiteral(one, pure, *otherLeads)
                                          : requiredLiteral(one, ignoreCase, pure);
            if (word.empty() || word.find_first_of("\r\n") != std::string::npos)
                return {};
            words.push_back(std::move(word));
        }
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        return LiteralSetFinder(std::move(words), ignoreCase);
    }

    // Whether the line of hit holds a match. The forward scan stops at the first match end,
    // so it wins where most lines match; on lines that do not it reads the whole line as the
    // reverse scan does, but enters and leaves its skip loop all the way: the lines tested so
    // far choose.
    bool lineMatches(const char *buf, size_t from, const LineHit &hit)
    {
        const bool forward = m_linesTested < 32 || 2 * m_linesMatched >= m_linesTested;
        const bool match =
            forward ? lineScanner().earliestEnd(buf, hit.lineStart, hit.lineEnd, from) != Dfa::npos
                    : reverse().leftmostStart(buf, hit.lineStart, hit.lineEnd, from) != Dfa::npos;
        ++m_linesTested;
        m_linesMatched += match;
        return match;
    }

    // The leftmost-longest match starting in [rs, re) and ending by re.
    bool spanIn(const char *text, size_t rs, size_t re, size_t textBegin, Span &span)
    {
        const size_t s = reverse().leftmostStart(text, rs, re, textBegin);
        if (s == Dfa::npos)
            return false;
        const size_t e = anchored().anchoredEnd(text, s, re, textBegin, m_shortest);
        if (e == Dfa::npos)
            return false;
        span.start = s;
        span.end = e;
        return true;
    }

    Dfa &scanner()
    {
        if (!m_scan)
            m_scan = std::make_unique<Dfa>(&m_forward, false, true, false);
        return *m_scan;
    }
    Dfa &lineScanner()
    {
        if (!m_lineScan)
            m_lineScan = std::make_unique<Dfa>(&m_forward, false, true, true);
        return *m_lineScan;
    }
    Dfa &reverse()
    {
        if (!m_reverse)
            m_reverse = std::make_unique<Dfa>(&m_reversed, true, true, false);
        return *m_reverse;
    }
    Dfa &anchored()
    {
        if (!m_anchored)
            m_anchored = std::make_unique<Dfa>(&m_forward, false, false, false);
        return *m_anchored;
    }

    // What every match holds: a literal, or one of the branches' words.
    struct Prefilter
    {
        LiteralFinder literal;
        bool pure = false; // the literal is the whole pattern
        bool literalHasBreak = false;
        LiteralSetFinder branchLiterals;

        // Where a match may be first in [p, end): the literal's or a word's first occurrence
        // (nullptr: no match there), or p when there is nothing to look for.
        const char *first(const char *p, const char *end) const
        {
            if (!literal.empty())
                return literal.find(p, end);
            if (!branchLiterals.empty())
                return branchLiterals.find(p, end);
            return p;
        }
        // Whether that occurrence lies in the line of the first match.
        bool locatesLines() const
        {
            return (!literal.empty() && !literalHasBreak) || !branchLiterals.empty();
        }
    };

    static Prefilter prefilter(std::string lit, bool pure, bool ignoreCase)
    {
        Prefilter f;
        f.pure = pure && !lit.empty();
        f.literalHasBreak = lit.find_first_of("\r\n") != std::string::npos;
        if (!lit.empty())
            f.literal = LiteralFinder(std::move(lit), ignoreCase);
        return f;
    }

    // The prefilter for a search of [p, end), with its first occurrence: the ASCII one when
    // none of the other forms' first bytes comes before that occurrence (or, without one,
    // in the whole range), so that no match can start earlier.
    const Prefilter &choose(const char *p, const char *end, const char *&first) const
    {
        if (m_hasAscii) {
            const char *at = m_ascii.first(p, end);
            const char *upTo = at ? at : end;
            if (findByte2(p, upTo, m_otherLeads[0], m_otherLeads[1]) == upTo) {
                first = at;
                return m_ascii;
            }
        }
        first = m_exact.first(p, end);
        return m_exact;
    }

    Nfa m_forward, m_reversed;
    bool m_shortest;
    Prefilter m_exact;
    Prefilter m_ascii;
    bool m_hasAscii = false;
    unsigned char m_otherLeads[2] = {0, 0};
    std::unique_ptr<Dfa> m_scan, m_lineScan, m_reverse, m_anchored;
    uint64_t m_linesTested = 0, m_linesMatched = 0; // by lineMatches
};

class RegexMatcher : public Matcher
{
public:
    RegexMatcher(std::string pattern, const CompileOptions &options,
                 const std::vector<RegexPart> &parts)
        : m_pattern(std::move(pattern)), m_options(options)
    {
        for (const RegexPart &p : parts)
            m_parts.push_back(std::make_unique<RegexPartMatcher>(p, options));
        // The part with the longest required literal leads the scan over a file.
        for (size_t i = 1; i < m_parts.size(); ++i)
            if (m_parts[i]->literalSize() > m_parts[m_lead]->literalSize())
                m_lead = i;
    }

    bool findAt(std::string_view text, size_t at, Span &span) override
    {
        if (at > text.size())
            return false;
        return findParts(text.data(), 0, text.size(), at, span, m_parts.size());
    }

    bool findLine(const char *buf, size_t from, size_t end, LineHit &hit) override
    {
        for (;;) {
            if (!m_parts[m_lead]->nextLine(buf, from, end, hit, m_spansWanted))
                return false;
            if (m_parts.size() == 1)
                return true;
            Span all = hit.match;
            if (findParts(buf, hit.lineStart, hit.lineEnd, hit.lineStart, all, m_lead)) {
                hit.match = all;
                return true;
            }
            if (hit.nextLine >= end)
                return false;
            from = hit.nextLine;
        }
    }

    std::unique_ptr<Matcher> clone() const override { return compileRegex(m_pattern, m_options); }
    MatcherKind kind() const override { return MatcherKind::Regex; }
    bool matchesLineBreak() const override
    {
        for (const auto &p : m_parts)
            if (p->matchesLineBreak())
                return true;
        return false;
    }

private:
    // All parts but skip must match in text[begin, end) from at on; the span grows to cover
    // them. With skip == size() every part is tried and span is set from scratch.
    bool findParts(const char *text, size_t begin, size_t end, size_t at, Span &span, size_t skip)
    {
        bool first = skip == m_parts.size();
        for (size_t i = 0; i < m_parts.size(); ++i) {
            if (i == skip)
                continue;
            Span s;
            if (!m_parts[i]->findIn(text, begin, end, at, s))
                return false;
            if (first) {
                span = s;
                first = false;
            } else {
                span.start = std::min(span.start, s.start);
                span.end = std::max(span.end, s.end);
            }
        }
        return true;
    }

    std::string m_pattern;
    CompileOptions m_options;
    std::vector<std::unique_ptr<RegexPartMatcher>> m_parts;
    size_t m_lead = 0;
};

} // namespace

bool Matcher::findLine(const char *buf, size_t from, size_t end, LineHit &hit)
{
    while (from < end) {
        size_t next = 0;
        lineAround(buf, from, end, from, hit.lineStart, hit.lineEnd, next);
        hit.nextLine = next;
        Span s;
        if (find(std::string_view(buf + hit.lineStart, hit.lineEnd - hit.lineStart), s)) {
            hit.match.start = hit.lineStart + s.start;
            hit.match.end = hit.lineStart + s.end;
            return true;
        }
        if (next >= end)
            return false;
        from = next;
    }
    return false;
}

MatchIterator::MatchIterator(Matcher &matcher, std::string_view text, size_t at, size_t previousEnd)
    : m_matcher(matcher), m_text(text), m_at(at), m_previousEnd(previousEnd)
{
}

bool MatchIterator::next(Span &span)
{
    while (m_at <= m_text.size()) {
        if (!m_matcher.findAt(m_text, m_at, span))
            break;
        if (span.start != span.end || span.start != m_previousEnd) {
            m_at = m_previousEnd = span.end;
            return true;
        }
        if (span.start >= m_text.size())
            break;
        char32_t cp = 0;
        const int length = decodeUtf8(m_text, span.start, cp);
        m_at = span.start + static_cast<size_t>(length > 0 ? length : 1);
    }
    m_at = npos;
    return false;
}

std::unique_ptr<Matcher> compileRegex(std::string_view pattern, const CompileOptions &options,
                                      CompileError *error)
{
    std::vector<RegexPart> parts;
    if (!parseRegex(pattern, options, parts, error))
        return nullptr;
    return std::make_unique<RegexMatcher>(std::string(pattern), options, parts);
}

std::unique_ptr<Matcher> compile(MatcherKind kind, std::string_view pattern,
                                 const CompileOptions &options, CompileError *error)
{
    switch (kind) {
    case MatcherKind::Approximate:
        return compileApproximate(pattern, options, error);
    case MatcherKind::Soundex:
        return compileSoundex(pattern, error);
    default:
        return compileRegex(pattern, options, error);
    }
}

} // namespace Grep
