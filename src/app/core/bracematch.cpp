/*
 * Finds the bracket at or just before a position, then scans from it towards its partner, counting
 * nested brackets of the same kind. Opening brackets scan forward, closing ones backward. The scan
 * gives a position, -1 for an unmatched bracket or -2 for an undecided one, which find turns into
 * nullopt.
 */
#include "bracematch.h"

namespace BraceMatch {

namespace {

char partnerOf(char c)
{
    switch (c) {
    case '(':
        return ')';
    case ')':
        return '(';
    case '[':
        return ']';
    case ']':
        return '[';
    case '{':
        return '}';
    default:
        return '{';
    }
}

// -1: no partner in the text; -2: none within the window.
long partnerOf(std::string_view text, long at, long window, const std::function<int(long)> &style)
{
    const char open = text[size_t(at)];
    const char close = partnerOf(open);
    const bool forward = open == '(' || open == '[' || open == '{';
    const int ownStyle = style ? style(at) : 0;
    const long size = long(text.size());
    // limit is exclusive: from at 10 with a window of 3, positions 11 to 13 are looked at forward,
    // 9 to 7 backward.
    const long limit = forward ? std::min(size, at + 1 + window) : std::max(-1L, at - 1 - window);
    int depth = 0;
    for (long p = forward ? at + 1 : at - 1; p != limit; p += forward ? 1 : -1) {
        const char c = text[size_t(p)];
        if (c != open && c != close)
            continue;
        if (style) {
            const int s = style(p);
            // A negative style on either side means unknown and does not rule the bracket out.
            if (s >= 0 && ownStyle >= 0 && s != ownStyle)
                continue;
        }
        if (c == open) {
            ++depth;
        } else if (depth == 0) {
            return p;
        } else {
            --depth;
        }
    }
    // Stopping at the text's edge proves that there is no partner; stopping at the window's edge
    // does not.
    const bool reachedEnd = forward ? limit == size : limit == -1;
    return reachedEnd ? -1 : -2;
}

} // namespace

std::optional<Found> find(std::string_view text, long pos, long window,
                          const std::function<int(long)> &style)
{
    const long size = long(text.size());
    long at = -1;
    if (pos >= 0 && pos < size && isBrace(text[size_t(pos)]))
        at = pos;
    else if (pos > 0 && pos <= size && isBrace(text[size_t(pos - 1)]))
        at = pos - 1;
    if (at < 0)
        return std::nullopt;
    const long partner = partnerOf(text, at, window, style);
    if (partner == -2)
        return std::nullopt;
    return Found{at, partner};
}

} // namespace BraceMatch
