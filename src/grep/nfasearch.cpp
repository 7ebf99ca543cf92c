/*
 * Runs the NFA by keeping the set of Bytes nodes alive at one text position and moving it a byte
 * at a time. add follows the nodes that read nothing and tests assertions against the text around
 * the position; step reads a byte and closes the new set through add. The three searches set the
 * text bounds first, then swap two lists as they go, sharing the marks that keep a node from
 * entering a set twice.
 */
#include "nfasearch.h"

#include "unicode.h"

namespace Grep {

// Marks start at 0 and each search raises the generation before its first add, so no node looks
// already added.
NfaSearch::NfaSearch(const Nfa *nfa, bool unanchored, bool noBreaks)
    : m_nfa(nfa), m_unanchored(unanchored), m_noBreaks(noBreaks), m_mark(nfa->nodes.size(), 0)
{
}

uint8_t NfaSearch::kindBefore(size_t p) const
{
    if (p <= m_lo)
        return Boundary;
    const char c = m_text[p - 1];
    if (c == '\n')
        return Lf;
    if (c == '\r')
        return Cr;
    return wordCharBefore(m_text, m_lo, p) ? Word : Other;
}

uint8_t NfaSearch::kindAfter(size_t p) const
{
    if (p >= m_end)
        return Boundary;
    const char c = m_text[p];
    if (c == '\n')
        return Lf;
    if (c == '\r')
        return Cr;
    return wordCharAt(m_text, p, m_end) ? Word : Other;
}

void NfaSearch::add(List &list, int n, size_t p)
{
    // The kinds are worked out once per call, and only when an assertion asks.
    int prev = -1, next = -1;
    m_stack.assign(1, n);
    while (!m_stack.empty()) {
        const int k = m_stack.back();
        m_stack.pop_back();
        // The mark also ends cycles of nodes that read nothing, which a repeated optional item
        // creates.
        if (k < 0 || m_mark[static_cast<size_t>(k)] == m_generation)
            continue;
        m_mark[static_cast<size_t>(k)] = m_generation;
        const NfaNode &node = m_nfa->nodes[static_cast<size_t>(k)];
        switch (node.type) {
        case NfaNode::Bytes:
            list.nodes.push_back(k);
            break;
        case NfaNode::Match:
            list.match = true;
            break;
        case NfaNode::Assert:
            if (prev < 0) {
                prev = kindBefore(p);
                next = kindAfter(p);
            }
            if (assertionHolds(node.assertion, static_cast<uint8_t>(prev),
                               static_cast<uint8_t>(next)))
                m_stack.push_back(node.out);
            break;
        case NfaNode::Split:
            m_stack.push_back(node.out1);
            m_stack.push_back(node.out);
            break;
        case NfaNode::Empty:
            m_stack.push_back(node.out);
            break;
        }
    }
}

void NfaSearch::step(const List &from, unsigned char b, List &to, size_t p)
{
    // Raised here and not in add, so the start node a search adds afterwards shares the marks of
    // this set.
    ++m_generation;
    to.nodes.clear();
    to.match = false;
    if (m_noBreaks && (b == '\r' || b == '\n'))
        return;
    for (int n : from.nodes) {
        const NfaNode &node = m_nfa->nodes[static_cast<size_t>(n)];
        if (m_nfa->sets[static_cast<size_t>(node.set)].test(b))
            add(to, node.out, p);
    }
}

// Gives where the first match to finish ends, not where it starts: unanchored, "a+" in "xaaa"
// gives 2.
size_t NfaSearch::earliestEnd(const char *text, size_t lo, size_t begin, size_t end)
{
    m_text = text;
    m_lo = lo;
    m_end = end;
    List cur, nxt;
    ++m_generation;
    add(cur, m_nfa->start, begin);
    for (size_t p = begin;; ++p) {
        if (cur.match)
            return p;
        if (p == end)
            return npos;
        step(cur, static_cast<unsigned char>(text[p]), nxt, p + 1);
        if (m_unanchored)
            add(nxt, m_nfa->start, p + 1);
        std::swap(cur, nxt);
    }
}

// The start node is added only once, so a match must begin at start even when unanchored. For "a+"
// on "aaab" from 0, last goes 1, 2, 3 and the set then runs empty, giving 3; shortest returns 1.
size_t NfaSearch::anchoredEnd(const char *text, size_t lo, size_t start, size_t end, bool shortest)
{
    m_text = text;
    m_lo = lo;
    m_end = end;
    List cur, nxt;
    ++m_generation;
    add(cur, m_nfa->start, start);
    size_t last = npos;
    for (size_t p = start;; ++p) {
        if (cur.match) {
            last = p;
            if (shortest)
                return p;
        }
        if (p == end || cur.nodes.empty())
            return last;
        step(cur, static_cast<unsigned char>(text[p]), nxt, p + 1);
        std::swap(cur, nxt);
    }
}

// Reads backwards from end, and each later hit lies further left, so the last one kept is the
// leftmost. Unanchored, "ab" in "abxab" sets best to 3 and then 0; anchored, the match must finish
// at end and the walk stops once no node is left.
size_t NfaSearch::leftmostStart(const char *text, size_t lo, size_t begin, size_t end)
{
    m_text = text;
    m_lo = lo;
    m_end = end;
    List cur, nxt;
    ++m_generation;
    add(cur, m_nfa->start, end);
    size_t best = npos;
    for (size_t q = end;; --q) {
        if (cur.match)
            best = q;
        if (q == begin || (!m_unanchored && cur.nodes.empty()))
            return best;
        step(cur, static_cast<unsigned char>(text[q - 1]), nxt, q - 1);
        if (m_unanchored)
            add(nxt, m_nfa->start, q - 1);
        std::swap(cur, nxt);
    }
}

} // namespace Grep
