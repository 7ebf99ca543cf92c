#include "compare/core/lines.h"

#include <cstring>

namespace Compare {

std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    const char *p = begin;
    while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *stop = lf ? lf : end;
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', stop - p));
        if (cr) {
            lines.emplace_back(p, cr - p);
            p = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
        } else if (lf) {
            lines.emplace_back(p, lf - p);
            p = lf + 1;
        } else {
            lines.emplace_back(p, end - p);
            p = end;
        }
    }
    return lines;
}

} // namespace Compare
