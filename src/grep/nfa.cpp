/*
 * Turns a parsed pattern part into a Thompson automaton, a graph of nodes linked by index.
 * buildNfa makes the Match node first, builds each branch as a chain of item fragments whose open
 * ends are patched to what follows, and joins the branches with Split nodes. In reverse, both the
 * items and the bytes within them are chained the other way round, while assertions stay as
 * written. assertionHolds is the test for Assert nodes, given what lies on both sides of a
 * position.
 */
#include "nfa.h"

namespace Grep {

bool assertionHolds(Assertion a, uint8_t prev, uint8_t next)
{
    switch (a) {
    case Assertion::LineStart:
        // CR LF counts as one break: in "a\r\nb" a line ends at 1 and the next starts at 3, while
        // position 2, between CR and LF, is neither.
        return prev == Boundary || prev == Lf || (prev == Cr && next != Lf);
    case Assertion::LineEnd:
        return next == Boundary || next == Cr || (next == Lf && prev != Cr);
    case Assertion::WordStart:
        return prev != Word && next == Word;
    case Assertion::WordEnd:
        return prev == Word && next != Word;
    }
    return false;
}

namespace {

struct Fragment
{
    int start;
    int end; // an Empty node whose out is patched by the caller
};

class Builder
{
public:
    explicit Builder(Nfa &nfa, bool reverse) : m_nfa(nfa), m_reverse(reverse) {}

    // Returns an index because push_back may move the nodes; links and later patches go through
    // it.
    int add(NfaNode::Type type, int out = -1, int out1 = -1)
    {
        NfaNode n;
        n.type = type;
        n.out = out;
        n.out1 = out1;
        m_nfa.nodes.push_back(n);
        return static_cast<int>(m_nfa.nodes.size()) - 1;
    }

    int addSet(const ByteSet &set)
    {
        if (set.test('\r') || set.test('\n'))
            m_nfa.matchesLineBreak = true;
        m_nfa.sets.push_back(set);
        return static_cast<int>(m_nfa.sets.size()) - 1;
    }

    Fragment item(const RegexItem &it)
    {
        const int end = add(NfaNode::Empty);
        int start = 0;
        if (it.isAssertion) {
            start = add(NfaNode::Assert, end);
            m_nfa.nodes[static_cast<size_t>(start)].assertion = it.assertion;
            if (it.assertion == Assertion::WordStart || it.assertion == Assertion::WordEnd)
                m_nfa.wordAssertions = true;
            else
                m_nfa.lineAssertions = true;
        } else {
            start = -1;
            for (const auto &seq : it.alternatives) {
                int next = end;
                // Chain the sequence back to front so each node knows its successor.
                for (size_t k = 0; k < seq.size(); ++k) {
                    // For the bytes C3 A9, forward links A9 to the end and then C3 before it;
                    // reverse starts with C3, so the automaton reads A9 first.
                    const size_t idx = m_reverse ? k : seq.size() - 1 - k;
                    const int n = add(NfaNode::Bytes, next);
                    m_nfa.nodes[static_cast<size_t>(n)].set = addSet(seq[idx]);
                    next = n;
                }
                start = start < 0 ? next : add(NfaNode::Split, next, start);
            }
            if (start < 0)
                start = add(NfaNode::Empty, end);
        }
        Fragment f{start, end};
        for (char q : it.quantifiers)
            f = quantify(f, q);
        return f;
    }

    // The old end loops back to the split for '*' and '+'; '+' enters at the fragment instead of
    // the split, so one pass is compulsory. The new open end lets quantifiers stack.
    Fragment quantify(Fragment f, char q)
    {
        const int end = add(NfaNode::Empty);
        const int split = add(NfaNode::Split, f.start, end);
        switch (q) {
        case '*':
            m_nfa.nodes[static_cast<size_t>(f.end)].out = split;
            return {split, end};
        case '+':
            m_nfa.nodes[static_cast<size_t>(f.end)].out = split;
            return {f.start, end};
        default: // '-': optional
            m_nfa.nodes[static_cast<size_t>(f.end)].out = end;
            return {split, end};
        }
    }

    Fragment branch(const RegexBranch &b)
    {
        // Gives an empty branch a start and an end, so it matches the empty string.
        const int first = add(NfaNode::Empty);
        Fragment whole{first, first};
        for (size_t k = 0; k < b.size(); ++k) {
            const Fragment f = item(b[m_reverse ? b.size() - 1 - k : k]);
            m_nfa.nodes[static_cast<size_t>(whole.end)].out = f.start;
            whole.end = f.end;
        }
        return whole;
    }

private:
    Nfa &m_nfa;
    bool m_reverse;
};

} // namespace

Nfa buildNfa(const RegexPart &part, bool reverse)
{
    Nfa nfa;
    Builder b(nfa, reverse);
    const int match = b.add(NfaNode::Match);
    int start = -1;
    for (size_t i = part.branches.size(); i-- > 0;) {
        const Fragment f = b.branch(part.branches[i]);
        nfa.nodes[static_cast<size_t>(f.end)].out = match;
        start = start < 0 ? f.start : b.add(NfaNode::Split, f.start, start);
    }
    if (start < 0)
        start = b.add(NfaNode::Empty, match);
    nfa.start = start;
    return nfa;
}

} // namespace Grep
