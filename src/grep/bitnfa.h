#pragma once

// A bit-parallel simulation of an NFA without assertions and with at most 64 byte positions:
// the set of active positions is one 64-bit word and a byte costs a table lookup per 8
// positions, however many states a DFA of the same NFA would need. The lazy DFA hands its
// searches to it once its cache overflows.

#include "nfa.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Grep {

class BitNfa
{
public:
    // Whether nfa can be simulated this way.
    static bool fits(const Nfa &nfa);
    // As Dfa's: unanchored, a match may start anywhere; noBreaks, CR and LF match no byte set.
    BitNfa(const Nfa &nfa, bool unanchored, bool noBreaks);

    // The searches of Dfa (dfa.h), with the same results; with no assertions in the pattern,
    // the bytes around the searched range do not matter.
    size_t earliestEnd(const char *text, size_t begin, size_t end) const;
    size_t anchoredEnd(const char *text, size_t start, size_t end, bool shortest) const;
    size_t leftmostStart(const char *text, size_t begin, size_t end) const;

private:
    // The positions that may come next after the active ones.
    uint64_t follow(uint64_t active) const
    {
        uint64_t next = 0;
        for (size_t chunk = 0; active; ++chunk, active >>= 8)
            next |= m_follow[chunk * 256 + (active & 0xff)];
        return next;
    }

    bool m_unanchored;
    bool m_nullable = false; // the empty string matches
    uint64_t m_first = 0;    // positions a match may start with
    uint64_t m_last = 0;     // positions a match may end with
    uint64_t m_bytes[256] = {};
    std::vector<uint64_t> m_follow; // per chunk of 8 positions, by those positions' bits
};

} // namespace Grep
