#include "compare/core/lines.h"

#include <cstring>

namespace Compare {

std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    lines.reserve(bytes.size() / 32 + 1); // a guess; untouched reserve costs no memory
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    // Most files hold no CR at all: find the next one once, not once per line.
    const auto nextCr = [end](const char *from) {
        const void *found = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
        return found ? static_cast<const char *>(found) : end;
    };
    const char *p = begin;
    const char *cr = begin ? nextCr(begin) : end;
    while (p < end) {
        const void *found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char *lf = found ? static_cast<const char *>(found) : end;
        if (cr < lf) {
            lines.emplace_back(p, static_cast<std::size_t>(cr - p));
            p = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
            cr = nextCr(p);
        } else {
            lines.emplace_back(p, static_cast<std::size_t>(lf - p));
            p = lf + 1;
        }
    }
    return lines;
}

} // namespace Compare
