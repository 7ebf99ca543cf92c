#pragma once

#include <cstdlib>

// A property a target checks: when it does not hold, the run stops as a crash would, and
// libFuzzer keeps the input that broke it.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}
