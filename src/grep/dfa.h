#pragma once

// A lazily built DFA over bytes for one NFA. States are made on first use and kept in a
// bounded cache; when the cache is full it is emptied and rebuilt as the scan goes on, so
// memory stays bounded and time stays linear in the text. A pattern whose states overflow the
// cache would then be matched at NFA speed; when it fits a bit-parallel simulation (bitnfa.h),
// the searches go to that instead.
// Word assertions need the characters on both sides of a position, which a byte at a time
// tells only for ASCII: with "\<" or "\>" in the pattern, a byte from 0x80 up hands the
// search to the NFA simulation (nfasearch.h), and ASCII text keeps DFA speed.

#include "bitnfa.h"
#include "nfa.h"
#include "nfasearch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Grep {

class Dfa
{
public:
    // reverse: the NFA is reversed and the text is read backwards. unanchored: a match may
    // start anywhere. noBreaks: CR and LF never match a byte set (matches stay in a line).
    Dfa(const Nfa *nfa, bool reverse, bool unanchored, bool noBreaks);

    // The text the assertions see starts at lo (lo <= begin; npos: at begin) and ends at end.
    // Forward: the end of the earliest match starting in [begin, end), or npos.
    size_t earliestEnd(const char *text, size_t begin, size_t end, size_t lo = npos);
    // Forward, anchored at start: the longest (or, with shortest, the shortest) match end in
    // [start, end), or npos.
    size_t anchoredEnd(const char *text, size_t start, size_t end, size_t lo, bool shortest);
    // Reverse: the smallest start of any match lying within [begin, end), or npos.
    size_t leftmostStart(const char *text, size_t begin, size_t end, size_t lo = npos);

    static constexpr size_t npos = static_cast<size_t>(-1);

    // Whether the searches have gone to the bit-parallel simulation.
    bool usesBitNfa() const { return m_bits != nullptr; }

private:
    struct State
    {
        std::vector<int> kernel;
        uint8_t kind;
        bool matchBefore;
        int8_t endMatch; // -1 unknown
        bool dead;
    };
    struct Key
    {
        std::vector<int> kernel;
        uint8_t kind;
        bool matchBefore;
        bool operator==(const Key &o) const
        {
            return kind == o.kind && matchBefore == o.matchBefore && kernel == o.kernel;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const;
    };

    void computeClasses();
    uint8_t kindOfByte(int b) const;
    uint8_t canonicalKind(uint8_t k) const;
    void closure(const State &s, int nextByte, std::vector<int> &out, bool &hasMatch);
    int32_t intern(std::vector<int> &&kernel, uint8_t kind, bool matchBefore);
    int32_t startState(int prevByte);
    int32_t step(int32_t s, int cls);
    bool endMatches(int32_t s);
    // Whether state s completes a match when the byte at the scan's end is next (-1: the
    // text's end).
    bool matchesBefore(int32_t s, int next);
    void reset();
    void setupAccel();
    // After a state was built in a search that has read so many bytes: whether the
    // bit-parallel simulation takes over (the search is then run again by it), as it does
    // when the cache was emptied or keeps growing.
    bool switchToBits(unsigned flushesBefore, size_t read);
    // The forward scan of earliestEnd; quit is set where a byte needs the simulation.
    size_t scanEarliestEnd(const char *text, size_t begin, size_t end, int prev, size_t &quit);
    NfaSearch &exact();
    // Adds the bytes a search read to those since the cache was emptied, and returns result.
    size_t counted(size_t read, size_t result)
    {
        m_bytesRead += read;
        return result;
    }

    const Nfa *m_nfa;
    bool m_reverse, m_unanchored, m_noBreaks;
    uint8_t m_class[256] = {};
    int m_representative[257] = {};
    int m_classCount = 0;
    int m_quitFrom = 256; // the first class of bytes the simulation must take (0x80 up)
    int m_stride = 0;     // classes + 1; the last column is the end of the text
    std::vector<State> m_states;
    std::vector<int32_t> m_table; // 0 unknown, > 0 next state offset, < 0 special state
    std::unordered_map<Key, int32_t, KeyHash> m_index;
    int32_t m_start[KindCount] = {};
    // Skip loop for the idle state of an unanchored forward scan.
    int32_t m_accelState = 0;
    int m_accelCount = 0;
    unsigned char m_accelBytes[3] = {0, 0, 0};
    bool m_accelTried = false;
    std::vector<int> m_stack;
    std::vector<char> m_seen;
    size_t m_cacheBytes = 0;
    size_t m_bytesRead = 0; // by the searches since the cache was last emptied
    unsigned m_flushes = 0;
    bool m_fitsBits = false;
    std::unique_ptr<BitNfa> m_bits;
    std::unique_ptr<NfaSearch> m_exact;
};

} // namespace Grep
