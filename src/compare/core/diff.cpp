#include "compare/core/diff.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Compare {

namespace {

// Sets a flag for the lifetime of a run, also when the run ends by an exception.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
};

// How many keys are equal pairwise, a[x + i] = b[y + i] for i = 0, 1, ..., at most n.
// Runs are often thousands of lines long, so they are compared four at a time.
[[gnu::noinline]] int equalRun(const std::int32_t *a, const std::int32_t *b, int x, int y, int n)
{
    if (n <= 0 || a[x] != b[y])
        return 0;
    int i = 1;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + y + i));
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(va, vb)));
        if (equal != 0xF)
            return i + __builtin_ctz(static_cast<unsigned>(~equal));
    }
#endif
    while (i < n && a[x + i] == b[y + i])
        ++i;
    return i;
}

// How many keys are equal pairwise going back, a[x - 1 - i] = b[y - 1 - i], at most n.
[[gnu::noinline]] int equalRunBack(const std::int32_t *a, const std::int32_t *b, int x, int y,
                                   int n)
{
    if (n <= 0 || a[x - 1] != b[y - 1])
        return 0;
    int i = 1;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x - i - 4));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + y - i - 4));
        const unsigned equal =
            static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(va, vb))));
        if (equal != 0xF) // lane 3 is the pair nearest to (x, y)
            return i + __builtin_clz((~equal & 0xFu) << 28);
    }
#endif
    while (i < n && a[x - 1 - i] == b[y - 1 - i])
        ++i;
    return i;
}

} // namespace

DiffChange TDiff::GetChange(int index) const
{
    if (index < 0 || index >= ChangeCount())
        throw std::out_of_range("TDiff::GetChange: index out of range");
    return m_changes[static_cast<std::size_t>(index)];
}

bool TDiff::Execute(std::span<const std::int32_t> keys1, std::span<const std::int32_t> keys2)
{
    static const std::int32_t none = 0;
    if (keys1.size() > static_cast<std::size_t>(MaxLines) ||
        keys2.size() > static_cast<std::size_t>(MaxLines)) {
        if (!m_running)
            std::vector<DiffChange>().swap(m_changes);
        return false;
    }
    return Execute(keys1.empty() ? &none : keys1.data(), keys2.empty() ? &none : keys2.data(),
                   static_cast<int>(keys1.size()), static_cast<int>(keys2.size()));
}

bool TDiff::Execute(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2)
{
    if (m_running)
        return false;
    std::vector<DiffChange>().swap(m_changes);
    m_stopped = false;
    if (!keys1 || !keys2 || count1 < 0 || count2 < 0 || count1 > MaxLines || count2 > MaxLines)
        return false;
    RunningFlag running(m_running);

    m_pendingAdd = m_pendingRemove = m_pendingModify = DiffChange{};
    m_start = m_lastTick = Clock::now();
    m_met = false;
    bool ok = false;
    try {
        ok = run(keys1, keys2, count1, count2);
        flush(m_pendingModify);
        flush(m_pendingAdd);
        flush(m_pendingModify);
        flush(m_pendingRemove);
    } catch (...) {
        std::vector<DiffChange>().swap(m_changes);
        m_forward = m_backward = nullptr;
        m_at1 = m_at2 = nullptr;
        throw;
    }
    if (!ok)
        std::vector<DiffChange>().swap(m_changes);
    m_at1 = m_at2 = nullptr;
    return ok;
}

bool TDiff::run(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2)
{
    // A window gets its events at least once a run, however little there is to search.
    if (!step())
        return false;
    const int m = std::min(count1, count2);
    const int head = equalRun(keys1, keys2, 0, 0, m);
    const int tail = equalRunBack(keys1, keys2, count1, count2, m - head);
    Reduced reduced;
    if (!reduce(keys1 + head, count1 - head - tail, keys2 + head, count2 - head - tail, head,
                reduced))
        return search(keys1, keys2, count1, count2);

    m_at1 = reduced.at1.data();
    m_at2 = reduced.at2.data();
    m_rx = m_ry = 0;
    m_wx = m_wy = head;
    const int n1 = static_cast<int>(reduced.keys1.size());
    const int n2 = static_cast<int>(reduced.keys2.size());
    if (!search(reduced.keys1.data(), reduced.keys2.data(), n1, n2))
        return false;
    matchesUpTo(n1);
    gapUpTo(count1 - tail, count2 - tail);
    return true;
}

// Keeps the lines of a[0, n1) and b[0, n2) whose key the other side has too; offset is where
// a[0] and b[0] stand in their whole sequences. False, with nothing kept, when every line
// would stay (or one side is empty): the search then runs on the sequences as they are.
bool TDiff::reduce(const std::int32_t *a, int n1, const std::int32_t *b, int n2, int offset,
                   Reduced &out)
{
    if (n1 == 0 || n2 == 0)
        return false;
    const auto [lo1, hi1] = std::minmax_element(a, a + n1);
    const auto [lo2, hi2] = std::minmax_element(b, b + n2);
    const long long lo = std::min(*lo1, *lo2);
    const long long range = static_cast<long long>(std::max(*hi1, *hi2)) - lo + 1;
    std::vector<std::uint8_t> keep1(static_cast<std::size_t>(n1)),
        keep2(static_cast<std::size_t>(n2));
    if (range <= 2LL * (n1 + n2) + 4096) {
        // Dense keys, as MakeLineIds gives them: one byte per key value.
        constexpr std::uint8_t In1 = 1, In2 = 2;
        std::vector<std::uint8_t> seen(static_cast<std::size_t>(range));
        for (int i = 0; i < n2; ++i)
            seen[static_cast<std::size_t>(b[i] - lo)] = In2;
        for (int i = 0; i < n1; ++i) {
            std::uint8_t &s = seen[static_cast<std::size_t>(a[i] - lo)];
            keep1[static_cast<std::size_t>(i)] = (s & In2) != 0;
            s |= In1;
        }
        for (int i = 0; i < n2; ++i)
            keep2[static_cast<std::size_t>(i)] =
                (seen[static_cast<std::size_t>(b[i] - lo)] & In1) != 0;
    } else {
        std::vector<std::int32_t> sorted1(a, a + n1), sorted2(b, b + n2);
        std::sort(sorted1.begin(), sorted1.end());
        std::sort(sorted2.begin(), sorted2.end());
        for (int i = 0; i < n1; ++i)
            keep1[static_cast<std::size_t>(i)] =
                std::binary_search(sorted2.begin(), sorted2.end(), a[i]);
        for (int i = 0; i < n2; ++i)
            keep2[static_cast<std::size_t>(i)] =
                std::binary_search(sorted1.begin(), sorted1.end(), b[i]);
    }
    const auto kept1 = std::count(keep1.begin(), keep1.end(), 1);
    const auto kept2 = std::count(keep2.begin(), keep2.end(), 1);
    if (kept1 == n1 && kept2 == n2)
        return false;
    const auto gather = [offset](const std::int32_t *keys, int n,
                                 const std::vector<std::uint8_t> &keep, long long kept,
                                 std::vector<std::int32_t> &outKeys,
                                 std::vector<std::int32_t> &outAt) {
        outKeys.reserve(static_cast<std::size_t>(kept));
        outAt.reserve(static_cast<std::size_t>(kept));
        for (int i = 0; i < n; ++i) {
            if (!keep[static_cast<std::size_t>(i)])
                continue;
            outKeys.push_back(keys[i]);
            outAt.push_back(offset + i);
        }
    };
    gather(a, n1, keep1, kept1, out.keys1, out.at1);
    gather(b, n2, keep2, kept2, out.keys2, out.at2);
    return true;
}

bool TDiff::search(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2)
{
    static const std::int32_t none = 0;
    // Diagonals run from -max to +max; every diagonal of the comparison box lies in that range
    // and the search meets by step ceil((count1 + count2) / 2) <= max.
    m_max = std::max(count1, count2);
    const std::size_t size = 2 * static_cast<std::size_t>(m_max) + 1;
    // Left uninitialised: the search writes every diagonal before it reads it, and untouched
    // pages of a large array then cost no memory.
    auto forward = std::make_unique_for_overwrite<std::int32_t[]>(size);
    auto backward = std::make_unique_for_overwrite<std::int32_t[]>(size);
    m_a = count1 > 0 ? keys1 : &none;
    m_b = count2 > 0 ? keys2 : &none;
    m_forward = forward.get() + m_max;
    m_backward = backward.get() + m_max;
    m_count1 = count1;
    m_depth = 0;
    m_forwardFurthest = 0;
    m_backwardNearest = count1;
    const bool ok = CompareRange(0, 0, count1, count2);
    m_forward = m_backward = nullptr;
    m_a = m_b = nullptr;
    return ok;
}

// Compares [s1, e1) of sequence 1 with [s2, e2) of sequence 2 and emits the unit edits of a
// shortest path through the box, in path order. Diagonal k holds the points with
// (x - s1) - (y - s2) = k.
bool TDiff::CompareRange(int s1, int s2, int e1, int e2)
{
    const std::int32_t *const A = m_a;
    const std::int32_t *const B = m_b;

    // An empty sequence points at one key, but then m is 0 and neither loop reads it.
    const int m = std::min(e1 - s1, e2 - s2);
    int j = 0;
    // NOLINTBEGIN(clang-analyzer-security.ArrayBound)
    while (j < m && A[s1 + j] == B[s2 + j])
        ++j;
    int i = 0;
    while (i < m - j && A[e1 - 1 - i] == B[e2 - 1 - i])
        ++i;
    // NOLINTEND(clang-analyzer-security.ArrayBound)
    const int a1 = s1 + j, b1 = e1 - i;
    const int a2 = s2 + j, b2 = e2 - i;

    if (a1 == b1) {
        for (int y = a2; y < b2; ++y)
            searchInsert(a1, y);
        return true;
    }
    if (a2 == b2) {
        for (int x = a1; x < b1; ++x)
            searchRemove(x);
        return true;
    }

    Split split{};
    const bool odd = (((e1 - s1) - (e2 - s2)) & 1) != 0;
    const bool found = odd ? middleSnake<true>(s1, s2, e1, e2, a1, a2, b1, b2, split)
                           : middleSnake<false>(s1, s2, e1, e2, a1, a2, b1, b2, split);
    if (!found)
        return false;
    if (m_depth == 0) // the searches of the outermost box have met
        m_forwardFurthest = m_backwardNearest;
    if (split.oneByOne) {
        searchInsert(a1, a2);
        searchRemove(b1 - 1);
        return true;
    }
    ++m_depth;
    const bool ok =
        CompareRange(a1, a2, split.x1, split.y1) && CompareRange(split.x2, split.y2, b1, b2);
    --m_depth;
    return ok;
}

// The bidirectional search of the box [a1, b1) x [a2, b2) (the trimmed part of the range
// starting at (s1, s2)). On success the left sub-box ends at (x1, y1) and the right one starts
// at (x2, y2), the two ends of the middle snake. Odd is whether the diagonal of the box's far
// corner is odd; it decides which pass can see the searches meet.
template <bool Odd>
bool TDiff::middleSnake(int s1, int s2, int e1, int e2, int a1, int a2, int b1, int b2,
                        Split &split)
{
    const std::int32_t *__restrict const A = m_a;
    const std::int32_t *__restrict const B = m_b;
    std::int32_t *__restrict const forward = m_forward;
    std::int32_t *__restrict const backward = m_backward;
    const int max = m_max;
    const int delta = (e1 - s1) - (e2 - s2);
    const int yOffset = s2 - s1; // y = x + yOffset - k
    const bool track = m_progress && m_depth == 0;

    // The lengths of the runs of equal lines from (x, y) on and before (x, y), inside the box.
    // Most diagonals end at once, so the first pair is tested here and the rest out of line.
    const auto slideForward = [&](int x, int y) {
        if (x < b1 && y < b2 && A[x] == B[y]) [[unlikely]]
            return equalRun(A, B, x, y, std::min(b1 - x, b2 - y));
        return 0;
    };
    const auto slideBackward = [&](int x, int y) {
        if (x > a1 && y > a2 && A[x - 1] == B[y - 1]) [[unlikely]]
            return equalRunBack(A, B, x, y, std::min(x - a1, y - a2));
        return 0;
    };

    forward[0] = a1;
    backward[delta] = b1;
    for (int D = 1; D <= max; ++D) {
        if (!step())
            return false;

        // Forward: the furthest point on diagonal k after D edits comes from diagonal k + 1
        // (a line of sequence 2 inserted) or from k - 1 (a line of sequence 1 removed).
        for (int k = -D; k <= D; k += 2) {
            int x = 0;
            if (k == -D)
                x = forward[k + 1];
            else if (k == D)
                x = forward[k - 1] + 1;
            else // forward[k + 1] when forward[k - 1] < forward[k + 1]
                x = std::max(forward[k - 1] + 1, forward[k + 1]);
            int y = x + yOffset - k;
            const int run = slideForward(x, y);
            x += run;
            y += run;
            forward[k] = x;
            if constexpr (Odd) {
                // delta - D < k < delta + D: diagonals the backward search has reached.
                if (static_cast<unsigned>(k - (delta - D + 1)) <=
                        static_cast<unsigned>(2 * D - 2) &&
                    x >= backward[k]) {
                    split = Split{x - run, y - run, x, y, false};
                    // The snake may reach further back than this pass followed it.
                    const int back = slideBackward(split.x1, split.y1);
                    split.x1 -= back;
                    split.y1 -= back;
                    return true;
                }
            }
        }
        if (track) {
            int furthest = a1;
            for (int k = -D; k <= D; k += 2)
                furthest = std::max(furthest, std::min<int>(forward[k], b1));
            m_forwardFurthest = furthest;
        }

        // Backward, on the diagonals delta - D .. delta + D that lie inside -max .. max; a
        // neighbour outside both ranges counts as not reached.
        const int kLow = delta - D, kHigh = delta + D;
        const int kFirst = kLow < -max ? kLow + ((-max - kLow + 1) / 2) * 2 : kLow;
        const int kLast = std::min(kHigh, max);
        for (int k = kFirst; k <= kLast; k += 2) {
            int x = 0;
            if (k == kHigh || k == max)
                x = backward[k - 1];
            else if (k == kLow || k == -max)
                x = backward[k + 1] - 1;
            else // backward[k - 1] when backward[k - 1] < backward[k + 1]
                x = std::min(backward[k - 1], backward[k + 1] - 1);
            int y = x + yOffset - k;
            const int run = slideBackward(x, y);
            x -= run;
            y -= run;
            backward[k] = x;
            if constexpr (!Odd) {
                if (static_cast<unsigned>(k + D) <= static_cast<unsigned>(2 * D) &&
                    forward[k] >= x) {
                    if (a1 + 1 == b1 && a2 + 1 == b2) {
                        split = Split{a1, a2, a1, a2, true};
                        return true;
                    }
                    const int ahead = slideForward(x, y);
                    split = Split{x, y, x + ahead, y + ahead, false};
                    return true;
                }
            }
        }
        if (track) {
            int nearest = b1;
            for (int j = kFirst; j <= kLast; j += 2)
                nearest = std::min(nearest, std::max<int>(backward[j], a1));
            m_backwardNearest = nearest;
        }
    }
    return false;
}

// False when the run is to stop.
bool TDiff::step()
{
    if (m_stop && m_stop->load(std::memory_order_relaxed)) {
        m_stopped = true;
        return false;
    }
    if (m_eventHook)
        m_eventHook();
    if (!m_progress)
        return true;
    const Clock::time_point now = Clock::now();
    if (now - m_lastTick < m_progressInterval)
        return true;
    m_lastTick = now;
    m_progress(estimate(now));
    return true;
}

// While the searches of the outermost box have not met, the share of sequence 1 they have
// covered; afterwards the elapsed time against the time they took to meet.
int TDiff::estimate(Clock::time_point now)
{
    if (!m_met && m_forwardFurthest < m_backwardNearest && m_count1 > 0) {
        const long long gap = m_backwardNearest - m_forwardFurthest;
        return static_cast<int>((m_count1 - gap) * 46 / m_count1);
    }
    if (!m_met) {
        m_met = true;
        m_meetTime = now;
    }
    const auto toMeet = (m_meetTime - m_start).count();
    if (toMeet <= 0)
        return 46;
    return static_cast<int>(46 * static_cast<long double>((now - m_start).count()) / toMeet);
}

void TDiff::searchInsert(int x, int y)
{
    if (!m_at1) {
        EmitInsert(x, y);
        return;
    }
    matchesUpTo(x);
    m_ry = y + 1;
}

void TDiff::searchRemove(int x)
{
    if (!m_at1) {
        EmitRemove(x);
        return;
    }
    matchesUpTo(x);
    m_rx = x + 1;
}

// The reduced path runs diagonally from (rx, ry) to x: each step a match of two kept lines.
// The lines the search never saw between two matches go out as one gap.
void TDiff::matchesUpTo(int x)
{
    for (; m_rx < x; ++m_rx, ++m_ry) {
        const int wx = m_at1[m_rx];
        const int wy = m_at2[m_ry];
        gapUpTo(wx, wy);
        m_wx = wx + 1;
        m_wy = wy + 1;
    }
}

// Every line from (wx, wy) up to (x, y) is unmatched: insertions first, so that the deletions
// that follow pair with them into Modify records.
void TDiff::gapUpTo(int x, int y)
{
    for (int j = m_wy; j < y; ++j)
        EmitInsert(m_wx, j);
    for (int i = m_wx; i < x; ++i)
        EmitRemove(i);
}

void TDiff::flush(DiffChange &pending)
{
    if (pending.Count == 0)
        return;
    m_changes.push_back(pending);
    pending = DiffChange{};
}

// Unit edits are merged into pending records: runs of insertions and of deletions, and an
// insertion run followed by deletions at the same place into Modify records.
void TDiff::EmitInsert(int x, int y)
{
    DiffChange &pa = m_pendingAdd;
    if (pa.Count > 0) {
        if (x == pa.Line1 && y == pa.Line2 + pa.Count) {
            ++pa.Count;
            return;
        }
        flush(m_pendingModify);
        flush(pa);
    } else if (m_pendingRemove.Count > 0) {
        flush(m_pendingModify);
        flush(m_pendingRemove);
    }
    pa = DiffChange{DiffKind::Add, x, y, 1};
}

void TDiff::EmitRemove(int x)
{
    DiffChange &pr = m_pendingRemove;
    DiffChange &pa = m_pendingAdd;
    DiffChange &pm = m_pendingModify;
    if (pr.Count > 0) {
        if (x == pr.Line1 + pr.Count) {
            ++pr.Count;
            return;
        }
        flush(pm);
        flush(pr);
        pr = DiffChange{DiffKind::Delete, x, 0, 1};
        return;
    }
    if (pa.Count > 0 && x == pa.Line1) {
        if (pm.Count > 0 && x == pm.Line1 + pm.Count) {
            ++pm.Count;
        } else {
            flush(pm);
            pm = DiffChange{DiffKind::Modify, x, pa.Line2, 1};
        }
        if (pa.Count == 1) {
            pa = DiffChange{};
        } else {
            --pa.Count;
            ++pa.Line1;
            ++pa.Line2;
        }
        return;
    }
    if (pa.Count > 0) {
        flush(pm);
        flush(pa);
    }
    pr = DiffChange{DiffKind::Delete, x, 0, 1};
}

} // namespace Compare
