// Compiles a pattern with options taken from the input and runs every mode over a text:
// memory mode, file mode on a buffer, and the classic facade.

#include "grep/matcher.h"
#include "grep/ygrep.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Grep;

static void check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    const uint8_t flags = data[0];
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const size_t cut = rest.find('\0');
    const std::string pattern = rest.substr(0, std::min<size_t>(cut, 256));
    const std::string text = cut == std::string::npos ? rest : rest.substr(cut + 1);

    CompileOptions o;
    o.ignoreCase = flags & 1;
    o.shortest = flags & 2;
    o.wholeWord = flags & 4;
    o.literal = flags & 8;
    o.maxErrors = (flags >> 4) & 3;
    const MatcherKind kinds[] = {MatcherKind::Regex, MatcherKind::Regex, MatcherKind::Approximate,
                                 MatcherKind::Soundex};
    const MatcherKind kind = kinds[(flags >> 6) & 3];
    CompileError error;
    std::unique_ptr<Matcher> m = compile(kind, pattern, o, &error);
    if (!m) {
        check(error.position <= pattern.size());
        return 0;
    }
    Span s;
    if (m->find(text, s))
        check(s.start <= s.end && s.end <= text.size());
    // File mode over the text as one block.
    size_t from = 0;
    LineHit hit;
    int guard = 0;
    while (from < text.size() && m->findLine(text.data(), from, text.size(), hit)) {
        check(hit.lineStart >= from && hit.lineStart <= hit.lineEnd && hit.lineEnd <= text.size() &&
              hit.match.start >= hit.lineStart && hit.match.start <= hit.match.end &&
              hit.match.end <= hit.lineEnd && hit.nextLine > from);
        from = hit.nextLine;
        check(++guard <= static_cast<int>(text.size()) + 1);
    }
    // The facade on the text up to its first NUL.
    YGrepRecord rec;
    if (kind == MatcherKind::Regex && CompileRGrep(pattern.c_str(), flags & 1, &rec) == 0 &&
        RGrep(text.c_str(), &rec) > 0)
        check(rec.MatchStart >= text.c_str() && rec.MatchEnd <= text.c_str() + text.size());
    return 0;
}
