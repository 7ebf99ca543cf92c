#pragma once

// The searches of the lazy DFA (dfa.h) by a plain simulation of the NFA, one set of states
// per text position. Slower than the DFA, but it sees the text on both sides of a position,
// so "\<" and "\>" decode the characters there and test them for Unicode word characters,
// which a DFA reading one byte at a time cannot. The DFA hands it the searches where that
// matters.

#include "nfa.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Grep {

class NfaSearch
{
public:
    // As Dfa's: unanchored, a match may start anywhere; noBreaks, CR and LF match no byte set.
    // leftmostStart takes the reversed NFA, whose assertions still look at the text in order.
    NfaSearch(const Nfa *nfa, bool unanchored, bool noBreaks);

    // Dfa's searches with the same results, lo being where the text the assertions see
    // begins (lo <= begin); the text ends at end for them.
    size_t earliestEnd(const char *text, size_t lo, size_t begin, size_t end);
    size_t anchoredEnd(const char *text, size_t lo, size_t start, size_t end, bool shortest);
    size_t leftmostStart(const char *text, size_t lo, size_t begin, size_t end);

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    struct List
    {
        std::vector<int> nodes; // Bytes nodes reached
        bool match = false;
    };
    // Adds node n and what it leads to without reading a byte at position p.
    void add(List &list, int n, size_t p);
    // The nodes after reading the byte b from list, closed at position p.
    void step(const List &from, unsigned char b, List &to, size_t p);
    uint8_t kindBefore(size_t p) const;
    uint8_t kindAfter(size_t p) const;

    const Nfa *m_nfa;
    bool m_unanchored, m_noBreaks;
    const char *m_text = nullptr;
    size_t m_lo = 0, m_end = 0;
    std::vector<unsigned> m_mark; // per node: the generation it was last added in
    unsigned m_generation = 0;
    std::vector<int> m_stack;
};

} // namespace Grep
