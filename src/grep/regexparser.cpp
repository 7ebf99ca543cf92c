/*
 * Turns a pattern into parts split at "&", branches split at "|" and items, each item being an
 * assertion or a list of alternative byte-set sequences, so that an automaton can run over raw
 * UTF-8 bytes. Parser goes through the pattern once with a shared cursor and gives up at the first
 * error. Character classes are gathered as code point ranges, completed for case and negation, and
 * only then split into byte sequences. The functions after the parser read finished parts back to
 * find a literal that matches must hold, which a search can look for before it runs an automaton.
 */
#include "regexparser.h"

#include "unicode.h"

#include <algorithm>

namespace Grep {

namespace {

using Range = std::pair<char32_t, char32_t>;

bool isAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Takes ASCII letters only: any other value would be shifted by 32 as well.
char32_t otherAsciiCase(char32_t c)
{
    return (c >= 'a' && c <= 'z') ? c - 32 : c + 32;
}

std::vector<ByteSet> bytesOf(char32_t cp)
{
    unsigned char buf[4];
    const int n = encodeUtf8(cp, buf);
    std::vector<ByteSet> seq(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        seq[static_cast<size_t>(k)].set(buf[k]);
    return seq;
}

// Splits [lo, hi] (one encoded length, no surrogates) into byte-range sequences.
void utf8Sequences(char32_t lo, char32_t hi, std::vector<std::vector<ByteSet>> &out)
{
    unsigned char a[4], b[4];
    const int n = encodeUtf8(lo, a);
    for (int i = 1; i < n; ++i) {
        // m covers the bits of the last i bytes. Where lo and hi differ above them, those bytes
        // must run through their full range, or the product of the byte ranges would hold wrong
        // characters; so uneven ends are split off. U+00E9 to U+0141 becomes C3 A9-BF, C4 80-BF
        // and C5 80-81.
        const char32_t m = (char32_t(1) << (6 * i)) - 1;
        if ((lo & ~m) != (hi & ~m)) {
            if ((lo & m) != 0) {
                utf8Sequences(lo, lo | m, out);
                utf8Sequences((lo | m) + 1, hi, out);
                return;
            }
            if ((hi & m) != m) {
                utf8Sequences(lo, (hi & ~m) - 1, out);
                utf8Sequences(hi & ~m, hi, out);
                return;
            }
        }
    }
    // No uneven end is left here, so each byte varies independently between its values in lo and
    // hi.
    encodeUtf8(hi, b);
    std::vector<ByteSet> seq(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        for (int v = a[k]; v <= b[k]; ++v)
            seq[static_cast<size_t>(k)].set(static_cast<size_t>(v));
    out.push_back(std::move(seq));
}

void addRangeSequences(char32_t lo, char32_t hi, std::vector<std::vector<ByteSet>> &out,
                       ByteSet &single)
{
    // Cut where the encoded length changes, as utf8Sequences needs, and with a gap for the
    // surrogates D800 to DFFF, which thereby drop out of any range. ASCII goes into single, so
    // that it costs one set and not a sequence.
    static const char32_t bounds[][2] = {
        {0, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
    for (const auto &bd : bounds) {
        const char32_t a = std::max(lo, bd[0]);
        const char32_t b = std::min(hi, bd[1]);
        if (a > b)
            continue;
        if (bd[1] == 0x7F) {
            for (char32_t c = a; c <= b; ++c)
                single.set(c);
            continue;
        }
        utf8Sequences(a, b, out);
    }
}

// Sorts the ranges and joins those that overlap or touch: a-c and d-f become a-f. complement
// depends on the ascending order.
std::vector<Range> normalize(std::vector<Range> r)
{
    std::sort(r.begin(), r.end());
    std::vector<Range> out;
    for (const Range &x : r) {
        if (!out.empty() && x.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, x.second);
        else
            out.push_back(x);
    }
    return out;
}

// There are no groups in this syntax, so one loop without recursion is enough; parentheses are
// ordinary characters. An object serves for one parse, since the cursor is not set back.
class Parser
{
public:
    Parser(std::string_view pattern, const CompileOptions &options, CompileError *error)
        : m_pat(pattern), m_opt(options), m_error(error)
    {
    }

    bool parse(std::vector<RegexPart> &parts)
    {
        // There is a part with a branch from the start, which keeps both back() calls in the loop
        // valid. An empty pattern thus gives one empty branch, and so does the right side of "a|".
        parts.assign(1, RegexPart{});
        parts.back().branches.emplace_back();
        while (m_i < m_pat.size()) {
            // Taken anew for each character, because adding a part or a branch can move the
            // vectors' contents.
            RegexBranch &branch = parts.back().branches.back();
            const char c = m_pat[m_i];
            // In literal mode no character is an operator, not even the backslash, but ignoreCase
            // and wholeWord still apply.
            if (m_opt.literal) {
                branch.push_back(literalChar());
                continue;
            }
            switch (c) {
            case '&':
                ++m_i;
                parts.emplace_back();
                parts.back().branches.emplace_back();
                break;
            case '|':
                ++m_i;
                parts.back().branches.emplace_back();
                break;
            case '*':
            case '+':
            case '-':
                // An operator needs an item that consumes text, so "|*" and "^*" are errors.
                // Operators may follow each other: "a+*" stores both in their order.
                if (branch.empty() || branch.back().isAssertion)
                    return fail(m_i, "nothing to repeat before this operator");
                branch.back().quantifiers.push_back(c);
                ++m_i;
                break;
            case '^':
                ++m_i;
                branch.push_back(assertion(Assertion::LineStart));
                break;
            case '$':
                ++m_i;
                branch.push_back(assertion(Assertion::LineEnd));
                break;
            case '.':
                ++m_i;
                branch.push_back(dot());
                break;
            case '[': {
                RegexItem it;
                if (!charClass(it))
                    return false;
                branch.push_back(std::move(it));
                break;
            }
            case ']':
                return fail(m_i, "\"]\" without \"[\"; write \\] for the character");
            case '\\': {
                if (m_i + 1 >= m_pat.size())
                    return fail(m_i, "backslash at the end of the pattern");
                const char e = m_pat[m_i + 1];
                // Only outside a class are these word assertions; in "[\<]" readEscaped takes the
                // plain character.
                if (e == '<' || e == '>') {
                    m_i += 2;
                    branch.push_back(
                        assertion(e == '<' ? Assertion::WordStart : Assertion::WordEnd));
                } else {
                    ++m_i;
                    branch.push_back(escapedChar());
                }
                break;
            }
            default:
                branch.push_back(literalChar());
                break;
            }
        }
        // Each branch gets its own pair, since "|" binds loosest within a part: one pair around
        // "a|b" would leave the a without an end and the b without a start.
        if (m_opt.wholeWord)
            for (RegexPart &p : parts)
                for (RegexBranch &b : p.branches) {
                    b.insert(b.begin(), assertion(Assertion::WordStart));
                    b.push_back(assertion(Assertion::WordEnd));
                }
        return true;
    }

private:
    // Returns false whether or not the caller wants the error, so that it can end a parsing method
    // directly. pos is a byte offset into the pattern.
    bool fail(size_t pos, const char *message)
    {
        if (m_error) {
            m_error->position = pos;
            m_error->message = message;
        }
        return false;
    }

    static RegexItem assertion(Assertion a)
    {
        RegexItem it;
        it.isAssertion = true;
        it.assertion = a;
        return it;
    }

    // Reads one character at m_i: a code point, or a byte of invalid UTF-8 (raw = true).
    char32_t readChar(bool &raw)
    {
        char32_t cp = 0;
        const int n = decodeUtf8(m_pat, m_i, cp);
        raw = n == 0;
        if (raw) {
            // An invalid byte is consumed alone, so the cursor moves on with every call.
            cp = static_cast<unsigned char>(m_pat[m_i]);
            ++m_i;
        } else {
            m_i += static_cast<size_t>(n);
        }
        return cp;
    }

    // After a backslash: \r \n \t or the next character taken literally.
    char32_t readEscaped(bool &raw)
    {
        raw = false;
        const char e = m_pat[m_i];
        if (e == 'r' || e == 'n' || e == 't') {
            ++m_i;
            return e == 'r' ? U'\r' : e == 'n' ? U'\n' : U'\t';
        }
        return readChar(raw);
    }

    // For an ASCII letter under ignoreCase the first alternative is one set with both cases, and
    // the other variants follow as sequences of their own. singleAlternative relies on that order
    // when it keeps the first and drops the rest.
    RegexItem charItem(char32_t cp, bool raw) const
    {
        RegexItem it;
        if (raw) {
            ByteSet s;
            s.set(cp);
            it.alternatives.push_back({s});
            return it;
        }
        if (m_opt.ignoreCase && isAsciiLetter(cp)) {
            ByteSet s;
            s.set(cp);
            s.set(otherAsciiCase(cp));
            it.alternatives.push_back({s});
        } else {
            it.alternatives.push_back(bytesOf(cp));
        }
        if (m_opt.ignoreCase) {
            std::vector<char32_t> variants;
            caseVariants(cp, variants);
            for (char32_t v : variants)
                it.alternatives.push_back(bytesOf(v));
        }
        return it;
    }

    RegexItem literalChar()
    {
        bool raw = false;
        const char32_t cp = readChar(raw);
        return charItem(cp, raw);
    }

    RegexItem escapedChar()
    {
        bool raw = false;
        const char32_t cp = readEscaped(raw);
        return charItem(cp, raw);
    }

    // Any byte but CR and LF, or a whole UTF-8 sequence (so a character is taken whole).
    static RegexItem dot()
    {
        RegexItem it;
        ByteSet single;
        single.set();
        single.reset('\r');
        single.reset('\n');
        it.alternatives.push_back({single});
        ByteSet cont;
        for (int b = 0x80; b <= 0xBF; ++b)
            cont.set(static_cast<size_t>(b));
        // Lead bytes of the sequences of two, three and four bytes; row n takes n + 1 continuation
        // bytes.
        const int leads[3][2] = {{0xC2, 0xDF}, {0xE0, 0xEF}, {0xF0, 0xF4}};
        for (int n = 0; n < 3; ++n) {
            ByteSet lead;
            for (int b = leads[n][0]; b <= leads[n][1]; ++b)
                lead.set(static_cast<size_t>(b));
            std::vector<ByteSet> seq{lead};
            for (int k = 0; k <= n; ++k)
                seq.push_back(cont);
            it.alternatives.push_back(std::move(seq));
        }
        return it;
    }

    // Enters with the cursor on "[" and leaves it behind the closing "]". Characters and invalid
    // bytes are kept apart, as the value E9 may mean the character U+00E9 or the lone byte E9.
    bool charClass(RegexItem &it)
    {
        const size_t open = m_i++;
        bool negated = false;
        if (m_i < m_pat.size() && m_pat[m_i] == '^') {
            negated = true;
            ++m_i;
        }
        std::vector<Range> ranges;
        ByteSet raw;
        bool first = true;
        for (;;) {
            if (m_i >= m_pat.size())
                return fail(open, "\"[\" without \"]\"");
            // A "]" in first place, also after "^", is a member: "[]a]" holds "]" and "a", and
            // "[]" alone is unclosed.
            if (m_pat[m_i] == ']' && !first) {
                ++m_i;
                break;
            }
            first = false;
            const size_t itemPos = m_i;
            bool isRaw = false;
            char32_t lo = 0;
            if (m_pat[m_i] == '\\') {
                ++m_i;
                if (m_i >= m_pat.size())
                    return fail(open, "\"[\" without \"]\"");
                lo = readEscaped(isRaw);
            } else {
                lo = readChar(isRaw);
            }
            char32_t hi = lo;
            // A "-" right before "]" is no range but a member on the next round: "[a-]" holds "a"
            // and "-".
            if (m_i + 1 < m_pat.size() && m_pat[m_i] == '-' && m_pat[m_i + 1] != ']') {
                ++m_i;
                bool hiRaw = false;
                if (m_pat[m_i] == '\\') {
                    ++m_i;
                    if (m_i >= m_pat.size())
                        return fail(open, "\"[\" without \"]\"");
                    hi = readEscaped(hiRaw);
                } else {
                    hi = readChar(hiRaw);
                }
                if (hiRaw != isRaw)
                    return fail(itemPos,
                                "a range must not mix bytes of invalid UTF-8 with characters");
                if (hi < lo)
                    return fail(itemPos, "the range's end comes before its start");
            }
            if (isRaw) {
                for (char32_t b = lo; b <= hi; ++b)
                    raw.set(b);
            } else {
                ranges.push_back({lo, hi});
            }
        }
        // Case comes before negation, so that "[^a]" under ignoreCase excludes "A" too.
        if (m_opt.ignoreCase)
            addCaseVariants(ranges);
        ranges = normalize(std::move(ranges));
        if (negated) {
            // With the line breaks added before the complement, a negated class stays within its
            // line as "." does.
            ranges.push_back({'\r', '\r'});
            ranges.push_back({'\n', '\n'});
            ranges = complement(normalize(std::move(ranges)));
            // These bytes occur in no valid UTF-8, so a negated class may take them singly, except
            // those the pattern listed. Lead and continuation bytes stay out, since one alone
            // could be a piece of a character.
            ByteSet invalid;
            for (int b : {0xC0, 0xC1})
                invalid.set(static_cast<size_t>(b));
            for (int b = 0xF5; b <= 0xFF; ++b)
                invalid.set(static_cast<size_t>(b));
            raw = invalid & ~raw;
        }
        ByteSet single = raw;
        std::vector<std::vector<ByteSet>> multi;
        for (const Range &r : ranges)
            addRangeSequences(r.first, r.second, multi, single);
        if (single.any())
            it.alternatives.push_back({single});
        for (auto &m : multi)
            it.alternatives.push_back(std::move(m));
        return true;
    }

    static void addCaseVariants(std::vector<Range> &ranges)
    {
        // The loop runs over a copy, because ranges grows meanwhile and the added entries need no
        // second pass.
        const std::vector<Range> orig = ranges;
        std::vector<char32_t> variants;
        for (const Range &r : orig) {
            // The ASCII letters in a range move as a block: X-c adds A-C for its lower-case end
            // and x-z for its upper-case end.
            for (char32_t c : {U'a', U'A'}) {
                const char32_t lo = std::max(r.first, c);
                const char32_t hi = std::min<char32_t>(r.second, c + 25);
                if (lo <= hi)
                    ranges.push_back({otherAsciiCase(lo), otherAsciiCase(hi)});
            }
            forEachCasedIn(r.first, r.second, [&](char32_t cp) {
                variants.clear();
                caseVariants(cp, variants);
                for (char32_t v : variants)
                    ranges.push_back({v, v});
            });
        }
    }

    // Needs ascending ranges without overlap, as normalize leaves them. 61-63 gives 0-60 and
    // 64-10FFFF; a last range ending at 10FFFF leaves no gap behind it. Surrogates in the result
    // are dropped by addRangeSequences.
    static std::vector<Range> complement(const std::vector<Range> &r)
    {
        std::vector<Range> out;
        char32_t next = 0;
        for (const Range &x : r) {
            if (x.first > next)
                out.push_back({next, x.first - 1});
            next = x.second + 1;
        }
        if (next <= 0x10FFFF)
            out.push_back({next, 0x10FFFF});
        return out;
    }

    std::string_view m_pat;
    CompileOptions m_opt;
    CompileError *m_error;
    size_t m_i = 0;
};

// The byte a set stands for when it is a plain character: its only byte, or for an ASCII
// letter under ignoreCase its lower case. -1 otherwise.
int plainByte(const ByteSet &s, bool ignoreCase)
{
    const size_t n = s.count();
    if (n == 1) {
        for (int b = 0; b < 256; ++b)
            if (s.test(static_cast<size_t>(b)))
                return (ignoreCase && b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    // With a count of two, finding both cases of one letter proves that the set holds nothing
    // else: {k, K} gives "k", {a, b} gives -1.
    if (n == 2 && ignoreCase)
        for (int b = 'a'; b <= 'z'; ++b)
            if (s.test(static_cast<size_t>(b)) && s.test(static_cast<size_t>(b - 32)))
                return b;
    return -1;
}

} // namespace

bool parseRegex(std::string_view pattern, const CompileOptions &options,
                std::vector<RegexPart> &parts, CompileError *error)
{
    // After a false return parts may hold what was parsed before the error, so it is of use only
    // on success.
    Parser p(pattern, options, error);
    return p.parse(parts);
}

namespace {

// An item's alternatives with those beyond an ASCII letter's pair dropped (when asciiOnly
// and the item is such a letter), their first bytes added to dropped.
const std::vector<ByteSet> *singleAlternative(const RegexItem &it, bool asciiOnly, ByteSet *dropped)
{
    if (it.isAssertion || it.alternatives.empty())
        return nullptr;
    if (it.alternatives.size() == 1)
        return &it.alternatives.front();
    const std::vector<ByteSet> &first = it.alternatives.front();
    if (!asciiOnly || first.size() != 1 || plainByte(first.front(), true) < 'a' ||
        plainByte(first.front(), true) > 'z')
        return nullptr;
    // Reached only with asciiOnly, which longestRun sets exactly when dropped is not null. The
    // bytes are added, never cleared, so one set can collect them over several calls.
    for (size_t k = 1; k < it.alternatives.size(); ++k)
        *dropped |= it.alternatives[k].front();
    return &first;
}

// Joins neighbouring items of fixed bytes without operators into a run, ends the run at anything
// else and keeps the longest, the earlier one on a tie. In "ab.cdef*g" the runs are "ab", "cde"
// and "g", so "cde" is returned. Several branches share no certain literal and give an empty
// result.
std::string longestRun(const RegexPart &part, bool ignoreCase, bool &pure, ByteSet *dropped)
{
    pure = false;
    if (part.branches.size() != 1)
        return {};
    const RegexBranch &b = part.branches.front();
    std::string best, run;
    bool whole = true;
    for (const RegexItem &it : b) {
        // Collected apart from run, so an item that turns out not to be plain adds nothing: a
        // class from U+00E0 to U+00E9 is C3 followed by A0-A9, and its C3 is not used alone.
        std::string bytes;
        const std::vector<ByteSet> *alt = singleAlternative(it, dropped != nullptr, dropped);
        bool plain = alt && it.quantifiers.empty();
        if (plain) {
            for (const ByteSet &s : *alt) {
                const int c = plainByte(s, ignoreCase);
                if (c < 0) {
                    plain = false;
                    break;
                }
                bytes.push_back(static_cast<char>(c));
            }
        }
        if (!plain) {
            whole = false;
            if (run.size() > best.size())
                best = run;
            run.clear();
            // x+ still needs one x: it may start the next run.
            if (alt && it.quantifiers == "+") {
                std::string one;
                bool ok = true;
                for (const ByteSet &s : *alt) {
                    const int c = plainByte(s, ignoreCase);
                    if (c < 0) {
                        ok = false;
                        break;
                    }
                    one.push_back(static_cast<char>(c));
                }
                // The single copy is a candidate by itself and joins neither neighbour: "ab+c"
                // yields "a", the first of three candidates of one byte. Only a lone "+" counts,
                // as a further operator could allow zero copies.
                if (ok)
                    best = one.size() > best.size() ? one : best;
            }
            continue;
        }
        run += bytes;
    }
    if (run.size() > best.size())
        best = run;
    // An assertion or an operator makes the literal less than the whole pattern: "^abc" gives
    // "abc" but is not pure, so a hit still has to be checked.
    pure = whole && !b.empty();
    return best;
}

} // namespace

std::string requiredLiteral(const RegexPart &part, bool ignoreCase, bool &pure)
{
    return longestRun(part, ignoreCase, pure, nullptr);
}

// The literal, in lower case, is required only in text holding none of the bytes in otherLeads;
// elsewhere a match may use a dropped form. The same condition applies to pure.
std::string asciiRequiredLiteral(const RegexPart &part, bool &pure, ByteSet &otherLeads)
{
    return longestRun(part, true, pure, &otherLeads);
}

} // namespace Grep
