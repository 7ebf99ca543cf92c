/*
 * Runs an NFA by holding its active byte nodes as bits of one word. The constructor numbers those
 * nodes and precomputes which of them accept each byte value and which can come next, so empty
 * moves are followed only there and never during a search. Each search then repeats one step per
 * byte of text: take the successors of the active bits, mask them with the byte's acceptors, and
 * test the result against the bits a match may end on. The constructor does not check fits(), so
 * that has to hold beforehand.
 */
#include "bitnfa.h"

#include "dfa.h"

namespace Grep {

namespace {

// The byte positions reached from node through empty moves, and whether the match is.
struct Reach
{
    uint64_t positions = 0;
    bool match = false;
};

// Walks depth first and stops at byte nodes, which are recorded but not passed through. Marking
// nodes in seen ends cycles of empty moves, and negative node numbers are dropped.
Reach reachFrom(const Nfa &nfa, const std::vector<int> &bit, int node)
{
    Reach r;
    std::vector<int> stack{node};
    std::vector<char> seen(nfa.nodes.size(), 0);
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n < 0 || seen[static_cast<size_t>(n)])
            continue;
        seen[static_cast<size_t>(n)] = 1;
        const NfaNode &x = nfa.nodes[static_cast<size_t>(n)];
        switch (x.type) {
        case NfaNode::Bytes:
            r.positions |= uint64_t(1) << bit[static_cast<size_t>(n)];
            break;
        case NfaNode::Match:
            r.match = true;
            break;
        case NfaNode::Split:
            stack.push_back(x.out1);
            stack.push_back(x.out);
            break;
        default: // Empty; fits() keeps assertions out
            stack.push_back(x.out);
            break;
        }
    }
    return r;
}

} // namespace

bool BitNfa::fits(const Nfa &nfa)
{
    int positions = 0;
    for (const NfaNode &n : nfa.nodes) {
        if (n.type == NfaNode::Assert)
            return false;
        positions += n.type == NfaNode::Bytes;
    }
    // A 65th position would have no bit in the word, and shifting a 64-bit value by 64 is
    // undefined.
    return positions <= 64;
}

BitNfa::BitNfa(const Nfa &nfa, bool unanchored, bool noBreaks) : m_unanchored(unanchored)
{
    std::vector<int> bit(nfa.nodes.size(), -1);
    std::vector<int> nodeOf;
    for (size_t n = 0; n < nfa.nodes.size(); ++n)
        if (nfa.nodes[n].type == NfaNode::Bytes) {
            bit[n] = static_cast<int>(nodeOf.size());
            nodeOf.push_back(static_cast<int>(n));
        }
    const Reach start = reachFrom(nfa, bit, nfa.start);
    m_first = start.positions;
    m_nullable = start.match;
    std::vector<uint64_t> after(nodeOf.size());
    for (size_t i = 0; i < nodeOf.size(); ++i) {
        const NfaNode &node = nfa.nodes[static_cast<size_t>(nodeOf[i])];
        const Reach r = reachFrom(nfa, bit, node.out);
        after[i] = r.positions;
        if (r.match)
            m_last |= uint64_t(1) << i;
        const ByteSet &set = nfa.sets[static_cast<size_t>(node.set)];
        for (int b = 0; b < 256; ++b)
            if (set.test(static_cast<size_t>(b)) && !(noBreaks && (b == '\r' || b == '\n')))
                m_bytes[b] |= uint64_t(1) << i;
    }
    // Rounded up, so 10 positions give 2 chunks and 512 entries. Entry 256 + 5 stands for
    // positions 8 and 10; 10 is past the end, so it holds after[8] alone. Entry 0 of each chunk
    // stays 0.
    const size_t chunks = (nodeOf.size() + 7) / 8;
    m_follow.assign(chunks * 256, 0);
    for (size_t c = 0; c < chunks; ++c)
        for (size_t v = 1; v < 256; ++v) {
            uint64_t next = 0;
            for (size_t k = 0; k < 8; ++k)
                if ((v >> k) & 1 && c * 8 + k < after.size())
                    next |= after[c * 8 + k];
            m_follow[c * 256 + v] = next;
        }
}

size_t BitNfa::earliestEnd(const char *text, size_t begin, size_t end) const
{
    if (m_nullable)
        return begin;
    const uint64_t fresh = m_unanchored ? m_first : 0;
    uint64_t active = 0;
    for (size_t p = begin; p < end; ++p) {
        // At begin, m_first is let in even when anchored; later bytes start new matches only when
        // unanchored.
        active = (follow(active) | fresh | (p == begin ? m_first : 0)) &
                 m_bytes[static_cast<unsigned char>(text[p])];
        if (active & m_last)
            return p + 1;
    }
    return Dfa::npos;
}

size_t BitNfa::anchoredEnd(const char *text, size_t start, size_t end, bool shortest) const
{
    size_t last = m_nullable ? start : Dfa::npos;
    if (m_nullable && shortest)
        return start;
    uint64_t ready = m_first;
    for (size_t p = start; p < end; ++p) {
        const uint64_t active = ready & m_bytes[static_cast<unsigned char>(text[p])];
        // No new starts join here, so an empty set stays empty and the last end seen is final.
        if (!active)
            return last;
        if (active & m_last) {
            last = p + 1;
            if (shortest)
                return last;
        }
        ready = follow(active);
    }
    return last;
}

size_t BitNfa::leftmostStart(const char *text, size_t begin, size_t end) const
{
    // The automaton is of the reversed pattern, read from end back to begin.
    if (m_nullable)
        return begin;
    const uint64_t fresh = m_unanchored ? m_first : 0;
    size_t best = Dfa::npos;
    uint64_t active = 0;
    for (size_t q = end; q > begin; --q) {
        active = (follow(active) | fresh | (q == end ? m_first : 0)) &
                 m_bytes[static_cast<unsigned char>(text[q - 1])];
        // The scan goes on after a hit, because a later one lies further left.
        if (active & m_last)
            best = q - 1;
    }
    return best;
}

} // namespace Grep
