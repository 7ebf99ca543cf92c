#pragma once

#include <cstddef>
#include <cstring>

namespace Grep {

// The line of buf[from, end) that holds position p: its start, its end before the break
// and the start of the next line. from must be a line start.
inline void lineAround(const char *buf, size_t from, size_t end, size_t p, size_t &start,
                       size_t &lineEnd, size_t &next)
{
    if (p < end && p > from && buf[p] == '\n' && buf[p - 1] == '\r')
        --p;
    start = from;
    if (p > from) {
        const void *lf = memrchr(buf + from, '\n', p - from);
        const size_t afterLf =
            lf ? static_cast<size_t>(static_cast<const char *>(lf) - buf) + 1 : from;
        const void *cr = p > afterLf ? memrchr(buf + afterLf, '\r', p - afterLf) : nullptr;
        start = cr ? static_cast<size_t>(static_cast<const char *>(cr) - buf) + 1 : afterLf;
    }
    const void *lf = std::memchr(buf + p, '\n', end - p);
    size_t e = lf ? static_cast<size_t>(static_cast<const char *>(lf) - buf) : end;
    const void *cr = std::memchr(buf + p, '\r', e - p);
    if (cr)
        e = static_cast<size_t>(static_cast<const char *>(cr) - buf);
    lineEnd = e;
    if (e >= end)
        next = end;
    else if (buf[e] == '\r' && e + 1 < end && buf[e + 1] == '\n')
        next = e + 2;
    else
        next = e + 1;
}

} // namespace Grep
