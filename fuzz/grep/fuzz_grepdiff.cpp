// Runs the engine's fast paths beside the plain ones they must agree with, on one text:
// the literal finder against the standard substring search, and the lazy DFA (with its
// switch to the bit-parallel simulation once its states keep growing) against the NFA
// simulation, line after line with one automaton so that its states build up.
// Input: a flags byte, the pattern, a NUL, the text.

#include "fuzzcheck.h"

#include "grep/bytescan.h"
#include "grep/dfa.h"
#include "grep/nfasearch.h"
#include "grep/regexparser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace Grep;

namespace {

void literalAgainstFind(const std::string &needle, const std::string &text, size_t from)
{
    const LiteralFinder finder(needle, false);
    const char *hit = finder.find(text.data() + from, text.data() + text.size());
    const size_t want = std::string_view(text).find(needle, from);
    check(hit ? static_cast<size_t>(hit - text.data()) == want : want == std::string_view::npos);
}

void dfaAgainstNfa(const std::string &pattern, const std::string &text, bool ignoreCase)
{
    CompileOptions o;
    o.ignoreCase = ignoreCase;
    std::vector<RegexPart> parts;
    if (!parseRegex(pattern, o, parts, nullptr) || parts.empty())
        return;
    const Nfa forward = buildNfa(parts.front(), false);
    const Nfa reversed = buildNfa(parts.front(), true);
    Dfa lines(&forward, false, true, true);
    Dfa reverse(&reversed, true, true, false);
    Dfa anchored(&forward, false, false, false);
    NfaSearch linesExact(&forward, true, true);
    NfaSearch reverseExact(&reversed, true, false);
    NfaSearch anchoredExact(&forward, false, false);
    const char *t = text.data();
    const size_t n = text.size();
    size_t from = 0;
    while (from < n) {
        size_t to = from;
        while (to < n && t[to] != '\n')
            ++to;
        if (from == 0) // across the lines, once: each such search may read the whole text
            check(lines.earliestEnd(t, from, n) == linesExact.earliestEnd(t, from, from, n));
        check(lines.earliestEnd(t, from, to) == linesExact.earliestEnd(t, from, from, to));
        const size_t start = reverse.leftmostStart(t, from, to);
        check(start == reverseExact.leftmostStart(t, from, from, to));
        const size_t at = start == Dfa::npos ? from : start;
        check(anchored.anchoredEnd(t, at, to, at, false) ==
              anchoredExact.anchoredEnd(t, at, at, to, false));
        from = to + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    const uint8_t flags = data[0];
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const size_t cut = rest.find('\0');
    if (cut == std::string::npos || cut > 256)
        return 0;
    const std::string pattern = rest.substr(0, cut);
    const std::string text = rest.substr(cut + 1);
    allowAvx2(flags & 1);
    if (!pattern.empty())
        for (const size_t from :
             {size_t(0), text.size() / 3, size_t(flags >> 2) % (text.size() + 1)})
            literalAgainstFind(pattern, text, from);
    dfaAgainstNfa(pattern, text, flags & 2);
    allowAvx2(true);
    return 0;
}
