/*
 * Searches text with a DFA built piece by piece from an NFA: a state is a set of NFA nodes plus
 * the kind of the byte read last, and its successors are built when a scan first needs them. The
 * three searches walk the cached table and leave the fast path at a zero or negative entry.
 * Non-ASCII bytes under word assertions go to the exact simulation, and a cache that grows too
 * fast gives way to the bit-parallel one. Searching changes the cache, so one Dfa must not serve
 * two threads at once.
 */
#include "dfa.h"

#include <algorithm>
#include <cstring>

#include "bytescan.h"
#include "unicode.h"

namespace Grep {

// Past this the cache is emptied and rebuilt; a scan then goes on at NFA speed.
static constexpr size_t kCacheLimitBytes = 16u << 20;
// A state costs about a microsecond to build, as much as some thousand bytes scanned through
// the table, and the bit-parallel simulation costs a few table lookups a byte: once this many
// states are built and still come at least one per kBytesPerState bytes read, the text keeps
// finding new ones, and the simulation takes over before the cache grows further.
static constexpr size_t kStatesBeforeBits = 2048;
static constexpr size_t kBytesPerState = 256;
static constexpr int kEnd = 256; // pseudo byte for the end of the text

size_t Dfa::KeyHash::operator()(const Key &k) const
{
    size_t h = k.kind * 31u + k.matchBefore;
    for (int n : k.kernel)
        h = h * 1000003u ^ static_cast<size_t>(n);
    return h;
}

Dfa::Dfa(const Nfa *nfa, bool reverse, bool unanchored, bool noBreaks)
    : m_nfa(nfa), m_reverse(reverse), m_unanchored(unanchored), m_noBreaks(noBreaks)
{
    computeClasses();
    m_seen.assign(m_nfa->nodes.size(), 0);
    m_fitsBits = BitNfa::fits(*m_nfa);
    reset();
}

uint8_t Dfa::kindOfByte(int b) const
{
    if (b < 0 || b == kEnd)
        return Boundary;
    if (b == '\n')
        return Lf;
    if (b == '\r')
        return Cr;
    return isAsciiWordByte(static_cast<unsigned char>(b)) ? Word : Other;
}

// Merges the kinds that the pattern's assertions cannot tell apart, which saves states: without
// any assertion, the same nodes reached after a letter and after a line feed are one state.
uint8_t Dfa::canonicalKind(uint8_t k) const
{
    if (!m_nfa->wordAssertions && k == Word)
        k = Other;
    if (!m_nfa->lineAssertions && (k == Lf || k == Cr || k == Boundary))
        k = Other;
    return k;
}

void Dfa::computeClasses()
{
    // Runs of bytes that no byte set, break rule or assertion tells apart share a class.
    bool boundary[257] = {};
    // A class starts where membership of some set changes between neighbours: [a-z] marks 97 and
    // 123, which, with nothing else to tell bytes apart, gives the classes 0 to 96, 97 to 122 and
    // 123 to 255.
    for (const ByteSet &set : m_nfa->sets)
        for (int b = 1; b < 256; ++b)
            if (set.test(static_cast<size_t>(b)) != set.test(static_cast<size_t>(b - 1)))
                boundary[b] = true;
    for (int b = 1; b < 256; ++b) {
        const bool breakNow = m_noBreaks && (b == '\r' || b == '\n');
        const bool breakBefore = m_noBreaks && (b - 1 == '\r' || b - 1 == '\n');
        if (canonicalKind(kindOfByte(b)) != canonicalKind(kindOfByte(b - 1)) ||
            breakNow != breakBefore)
            boundary[b] = true;
    }
    // Keeps ASCII and the bytes from 0x80 in different classes. Class numbers rise with the byte,
    // so cls >= m_quitFrom then holds for exactly the non-ASCII bytes.
    if (m_nfa->wordAssertions)
        boundary[0x80] = true;
    int cls = 0;
    m_representative[0] = 0;
    for (int b = 0; b < 256; ++b) {
        if (b > 0 && boundary[b])
            m_representative[++cls] = b;
        m_class[b] = static_cast<uint8_t>(cls);
    }
    m_classCount = cls + 1;
    m_quitFrom = m_nfa->wordAssertions ? m_class[0x80] : m_classCount;
    m_representative[m_classCount] = kEnd;
    // A state is known by the offset of its row in m_table: with 3 classes the stride is 4, and
    // state 5 has the offset 20.
    m_stride = m_classCount + 1;
}

void Dfa::reset()
{
    m_states.clear();
    m_table.clear();
    m_index.clear();
    // An entry of 0 in m_table or m_start means not built yet, and 0 in m_accelState means no fast
    // skip, so no real state may have the offset 0.
    m_states.push_back(State{{}, 0, false, 0, true}); // offset 0 stays unused
    m_table.assign(static_cast<size_t>(m_stride), 0);
    std::fill(std::begin(m_start), std::end(m_start), 0);
    m_accelState = 0;
    m_accelCount = 0;
    m_accelTried = false;
    m_cacheBytes = 0;
    m_bytesRead = 0;
}

// Follows the edges that take no byte from the state's kernel. This waits until the next byte is
// known, as an assertion needs the kinds on both sides; kernels are therefore stored without their
// closure.
void Dfa::closure(const State &s, int nextByte, std::vector<int> &out, bool &hasMatch)
{
    const uint8_t scanKind = canonicalKind(kindOfByte(nextByte));
    // A reverse scan runs from right to left, so the byte it read last is the one after the
    // position in the text, and the two kinds change places.
    const uint8_t textPrev = m_reverse ? scanKind : s.kind;
    const uint8_t textNext = m_reverse ? s.kind : scanKind;
    hasMatch = false;
    out.clear();
    m_stack.assign(s.kernel.begin(), s.kernel.end());
    std::vector<int> touched;
    while (!m_stack.empty()) {
        const int n = m_stack.back();
        m_stack.pop_back();
        if (n < 0 || m_seen[static_cast<size_t>(n)])
            continue;
        m_seen[static_cast<size_t>(n)] = 1;
        touched.push_back(n);
        const NfaNode &node = m_nfa->nodes[static_cast<size_t>(n)];
        switch (node.type) {
        case NfaNode::Bytes:
            out.push_back(n);
            break;
        case NfaNode::Match:
            hasMatch = true;
            break;
        case NfaNode::Assert:
            if (assertionHolds(node.assertion, textPrev, textNext))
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
    for (int n : touched)
        m_seen[static_cast<size_t>(n)] = 0;
}

// Returns the state's offset, negated when a match ended before the byte just read or when the
// state is dead, so that a scan's fast path needs one comparison. Callers flip the sign before
// they use it as an index.
int32_t Dfa::intern(std::vector<int> &&kernel, uint8_t kind, bool matchBefore)
{
    Key key{std::move(kernel), kind, matchBefore};
    auto it = m_index.find(key);
    int32_t offset = 0;
    bool dead = false;
    if (it != m_index.end()) {
        offset = it->second;
        dead = m_states[static_cast<size_t>(offset / m_stride)].dead;
    } else {
        dead = key.kernel.empty();
        offset = static_cast<int32_t>(m_states.size()) * m_stride;
        m_cacheBytes += key.kernel.size() * sizeof(int) * 2 +
                        static_cast<size_t>(m_stride) * sizeof(int32_t) + 96;
        m_states.push_back(State{key.kernel, kind, matchBefore, -1, dead});
        m_table.resize(m_table.size() + static_cast<size_t>(m_stride), 0);
        m_index.emplace(std::move(key), offset);
    }
    return (matchBefore || dead) ? -offset : offset;
}

int32_t Dfa::startState(int prevByte)
{
    const uint8_t kind = canonicalKind(kindOfByte(prevByte));
    if (m_start[kind] == 0)
        m_start[kind] = intern(std::vector<int>{m_nfa->start}, kind, false);
    return m_start[kind];
}

// Builds the state that follows s on class cls. Offsets from before the call may be void
// afterwards, since a full cache is emptied on the way; the caller goes on from the returned state
// alone.
int32_t Dfa::step(int32_t s, int cls)
{
    const State st = m_states[static_cast<size_t>(s / m_stride)];
    const int b = m_representative[cls];
    std::vector<int> clos;
    // Tells whether a match ends before b, and is stored with the next state. For ab on abc, the
    // scan learns of the match when it reads c at offset 2 and reports the end 2.
    bool hasMatch = false;
    closure(st, b, clos, hasMatch);
    std::vector<int> next;
    const bool breakByte = b == '\r' || b == '\n';
    if (!(m_noBreaks && breakByte)) {
        for (int n : clos) {
            const NfaNode &node = m_nfa->nodes[static_cast<size_t>(n)];
            if (m_nfa->sets[static_cast<size_t>(node.set)].test(static_cast<size_t>(b)))
                next.push_back(node.out);
        }
    }
    if (m_unanchored)
        next.push_back(m_nfa->start);
    // The index compares kernels as lists, so the same set of nodes has to come in one order and
    // without duplicates to find its state again.
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    bool fresh = false;
    if (m_cacheBytes > kCacheLimitBytes) {
        ++m_flushes;
        reset();
        fresh = true;
    }
    const int32_t t = intern(std::move(next), canonicalKind(kindOfByte(b)), hasMatch);
    // After a flush s is an offset into a table that is gone; storing t there could overwrite
    // another state's row or miss the table.
    if (!fresh)
        m_table[static_cast<size_t>(s) + static_cast<size_t>(cls)] = t;
    return t;
}

bool Dfa::endMatches(int32_t s)
{
    State &st = m_states[static_cast<size_t>(s / m_stride)];
    if (st.endMatch < 0) {
        std::vector<int> clos;
        bool hasMatch = false;
        closure(st, kEnd, clos, hasMatch);
        m_states[static_cast<size_t>(s / m_stride)].endMatch = static_cast<int8_t>(hasMatch);
    }
    return m_states[static_cast<size_t>(s / m_stride)].endMatch > 0;
}

bool Dfa::matchesBefore(int32_t s, int next)
{
    if (next < 0)
        return endMatches(s);
    std::vector<int> clos;
    bool hasMatch = false;
    closure(m_states[static_cast<size_t>(s / m_stride)], next, clos, hasMatch);
    return hasMatch;
}

// Looks for the bytes that take an unanchored scan out of its idle state, the start node alone
// after an ordinary byte. For the pattern foo that is just f, stored three times, and findByte3
// then skips to the next f.
void Dfa::setupAccel()
{
    m_accelTried = true;
    if (!m_unanchored || m_reverse)
        return;
    int32_t idle = intern(std::vector<int>{m_nfa->start}, canonicalKind(Other), false);
    if (idle <= 0)
        return;
    const size_t before = m_states.size();
    std::vector<bool> leaves(static_cast<size_t>(m_classCount), false);
    for (int c = 0; c < m_classCount; ++c) {
        if (c >= m_quitFrom) {
            leaves[static_cast<size_t>(c)] = true; // the scan must stop there
            continue;
        }
        int32_t t = m_table[static_cast<size_t>(idle) + static_cast<size_t>(c)];
        if (t == 0)
            t = step(idle, c);
        if (m_states.size() < before) // the cache was emptied: give up quietly
            return;
        leaves[static_cast<size_t>(c)] = t != idle;
    }
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        if (!leaves[m_class[b]])
            continue;
        if (count == 3)
            return;
        m_accelBytes[count++] = static_cast<unsigned char>(b);
    }
    if (count == 0)
        return;
    while (count < 3)
        m_accelBytes[count++] = m_accelBytes[0];
    m_accelCount = count;
    m_accelState = idle;
}

// Called right after step, with the flush count from the start of the scan and the bytes read in
// it. When it returns true the table is gone, so the caller must search the whole range again with
// m_bits.
bool Dfa::switchToBits(unsigned flushesBefore, size_t read)
{
    // A full cache means states are being built at NFA cost byte after byte; the simulation
    // is cheaper than that for every pattern it takes. So is a cache that is not full yet but
    // keeps growing as fast.
    const size_t states = m_states.size();
    const bool growing =
        states >= kStatesBeforeBits && states * kBytesPerState > m_bytesRead + read;
    if ((m_flushes == flushesBefore && !growing) || !m_fitsBits)
        return false;
    m_bits = std::make_unique<BitNfa>(*m_nfa, m_unanchored, m_noBreaks);
    reset();
    m_states.shrink_to_fit();
    m_table.shrink_to_fit();
    return true;
}

NfaSearch &Dfa::exact()
{
    if (!m_exact)
        m_exact = std::make_unique<NfaSearch>(m_nfa, m_unanchored, m_noBreaks);
    return *m_exact;
}

static bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Finds where the match that ends first ends, or npos. With lo below begin the byte before begin
// counts as context for assertions; otherwise begin is treated as the start of the text.
size_t Dfa::earliestEnd(const char *text, size_t begin, size_t end, size_t lo)
{
    if (lo == npos)
        lo = begin;
    if (m_bits)
        return m_bits->earliestEnd(text, begin, end);
    for (;;) {
        size_t quit = npos;
        const int prev = lo < begin ? static_cast<unsigned char>(text[begin - 1]) : -1;
        const size_t e = scanEarliestEnd(text, begin, end, prev, quit);
        if (quit == npos)
            return e;
        if (!m_noBreaks)
            return exact().earliestEnd(text, lo, begin, end);
        // No match ends before quit, and none crosses a line break: the simulation takes
        // the line of quit, and the scan goes on after it.
        size_t ls = quit, le = quit;
        // In the UTF-8 text ab, LF, cé x, LF, d, quit is 4 at the é; ls becomes 3 and le 8, and if
        // that line has no match the scan resumes at 9.
        while (ls > begin && !isBreak(text[ls - 1]))
            --ls;
        while (le < end && !isBreak(text[le]))
            ++le;
        const size_t found = exact().earliestEnd(text, lo, ls, le);
        if (found != npos || le == end)
            return found;
        begin = le + 1;
    }
}

size_t Dfa::scanEarliestEnd(const char *text, size_t begin, size_t end, int prev, size_t &quit)
{
    if (prev >= 0x80 && m_quitFrom < m_classCount) {
        quit = begin;
        return npos;
    }
    const unsigned flushes = m_flushes;
    if (!m_accelTried)
        setupAccel();
    int32_t s = startState(prev);
    if (s < 0)
        s = -s;
    const auto *p = reinterpret_cast<const unsigned char *>(text) + begin;
    const auto *e = reinterpret_cast<const unsigned char *>(text) + end;
    const auto *from = p;
    const auto read = [&from](const unsigned char *at) { return static_cast<size_t>(at - from); };
    while (p < e) {
        // Each byte jumped over would lead back to this state, so s stays right wherever p lands.
        if (s == m_accelState) {
            p = reinterpret_cast<const unsigned char *>(
                findByte3(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(e),
                          m_accelBytes[0], m_accelBytes[1], m_accelBytes[2]));
            if (p == e)
                break;
        }
        const int cls = m_class[*p];
        int32_t t = m_table[static_cast<size_t>(s) + static_cast<size_t>(cls)];
        if (t <= 0) {
            if (t == 0) {
                // Entries of quit classes are left at 0, since step is not called for them, so
                // this test costs the fast path nothing.
                if (cls >= m_quitFrom) {
                    quit = static_cast<size_t>(p - reinterpret_cast<const unsigned char *>(text));
                    return counted(read(p), npos);
                }
                t = step(s, cls);
                if (switchToBits(flushes, read(p)))
                    return m_bits->earliestEnd(text, begin, end);
            }
            if (t < 0) {
                t = -t;
                const State &st = m_states[static_cast<size_t>(t / m_stride)];
                // Asked before dead, as one state can be both: a match ended before this byte, and
                // the byte left no nodes.
                if (st.matchBefore)
                    return counted(read(p), static_cast<size_t>(
                                                p - reinterpret_cast<const unsigned char *>(text)));
                if (st.dead)
                    return counted(read(p), npos);
            }
        }
        s = t;
        ++p;
    }
    return counted(read(p), endMatches(s) ? end : npos);
}

// Finds the longest match that begins at start, or the shortest. It keeps the last end seen and
// reads on until the state is dead: a+ on aaab from 0 sees the ends 1, 2 and 3 and returns 3. The
// Dfa must not be unanchored, or later starts would count too.
size_t Dfa::anchoredEnd(const char *text, size_t start, size_t end, size_t lo, bool shortest)
{
    if (lo == npos)
        lo = start;
    if (m_bits)
        return m_bits->anchoredEnd(text, start, end, shortest);
    const int prev = lo < start ? static_cast<unsigned char>(text[start - 1]) : -1;
    if (prev >= 0x80 && m_quitFrom < m_classCount)
        return exact().anchoredEnd(text, lo, start, end, shortest);
    const unsigned flushes = m_flushes;
    int32_t s = startState(prev);
    if (s < 0)
        s = -s;
    size_t last = npos;
    for (size_t p = start; p < end; ++p) {
        const int cls = m_class[static_cast<unsigned char>(text[p])];
        int32_t t = m_table[static_cast<size_t>(s) + static_cast<size_t>(cls)];
        if (t == 0) {
            if (cls >= m_quitFrom)
                return exact().anchoredEnd(text, lo, start, end, shortest);
            t = step(s, cls);
            if (switchToBits(flushes, p - start))
                return m_bits->anchoredEnd(text, start, end, shortest);
        }
        if (t < 0) {
            t = -t;
            const State &st = m_states[static_cast<size_t>(t / m_stride)];
            if (st.matchBefore) {
                last = p;
                if (shortest)
                    return counted(p - start, p);
            }
            if (st.dead)
                return counted(p - start, last);
        }
        s = t;
    }
    if (endMatches(s))
        last = end;
    return counted(end - start, last);
}

// Reads from end to begin with a reverse Dfa. A later hit lies further left and replaces best: for
// ab in xabab, an unanchored one finds 3 first, then 1, which is returned.
size_t Dfa::leftmostStart(const char *text, size_t begin, size_t end, size_t lo)
{
    if (lo == npos)
        lo = begin;
    if (m_bits)
        return m_bits->leftmostStart(text, begin, end);
    const int prev = lo < begin ? static_cast<unsigned char>(text[begin - 1]) : -1;
    if (prev >= 0x80 && m_quitFrom < m_classCount)
        return exact().leftmostStart(text, lo, begin, end);
    const unsigned flushes = m_flushes;
    int32_t s = startState(-1);
    if (s < 0)
        s = -s;
    size_t best = npos;
    for (size_t q = end; q > begin; --q) {
        const int cls = m_class[static_cast<unsigned char>(text[q - 1])];
        int32_t t = m_table[static_cast<size_t>(s) + static_cast<size_t>(cls)];
        if (t == 0) {
            if (cls >= m_quitFrom)
                return exact().leftmostStart(text, lo, begin, end);
            t = step(s, cls);
            if (switchToBits(flushes, end - q))
                return m_bits->leftmostStart(text, begin, end);
        }
        if (t < 0) {
            t = -t;
            if (m_states[static_cast<size_t>(t / m_stride)].matchBefore)
                best = q;
        }
        s = t;
    }
    // The loop learns of a start when it reads the byte to its left; for begin that byte lies
    // outside the range, so it is asked about here.
    if (matchesBefore(s, prev))
        best = begin;
    return counted(end - begin, best);
}

} // namespace Grep
