/*
 * Bounds the waiting files by the thread count and the soft descriptor limit.
 */
#include "grep/orderedrun.h"

#include <sys/resource.h>

namespace Grep {

size_t orderedRunPending(size_t threads)
{
    size_t most = 32 * threads;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        most = std::min(most, size_t(limit.rlim_cur / 4));
    // A cap of 0 would send OrderedRun::add() to deliverFirst() with nothing pending.
    return std::max<size_t>(most, 1);
}

} // namespace Grep
