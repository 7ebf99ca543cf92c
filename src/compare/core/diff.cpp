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
    if (!keys1 || !keys2 || count1 < 0 || count2 < 0 || count1 > MaxLines || count2 > MaxLines)
        return false;
    RunningFlag running(m_running);

    // Diagonals run from -max to +max; every diagonal of the comparison box lies in that range
    // and the search meets by step ceil((count1 + count2) / 2) <= max.
    m_max = std::max(count1, count2);
    const std::size_t size = 2 * static_cast<std::size_t>(m_max) + 1;
    // Left uninitialised: the search writes every diagonal before it reads it, and untouched
    // pages of a large array then cost no memory.
    auto forward = std::make_unique_for_overwrite<std::int32_t[]>(size);
    auto backward = std::make_unique_for_overwrite<std::int32_t[]>(size);
    m_a = keys1;
    m_b = keys2;
    m_forward = forward.get() + m_max;
    m_backward = backward.get() + m_max;
    m_count1 = count1;
    m_depth = 0;
    m_pendingAdd = m_pendingRemove = m_pendingModify = DiffChange{};
    m_start = m_lastTick = Clock::now();
    m_met = false;
    m_forwardFurthest = 0;
    m_backwardNearest = count1;

    bool ok = false;
    try {
        ok = CompareRange(0, 0, count1, count2);
        flush(m_pendingModify);
        flush(m_pendingAdd);
        flush(m_pendingModify);
        flush(m_pendingRemove);
    } catch (...) {
        std::vector<DiffChange>().swap(m_changes);
        m_forward = m_backward = nullptr;
        throw;
    }
    if (!ok)
        std::vector<DiffChange>().swap(m_changes);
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

    const int m = std::min(e1 - s1, e2 - s2);
    int j = 0;
    while (j < m && A[s1 + j] == B[s2 + j])
        ++j;
    int i = 0;
    while (i < m - j && A[e1 - 1 - i] == B[e2 - 1 - i])
        ++i;
    const int a1 = s1 + j, b1 = e1 - i;
    const int a2 = s2 + j, b2 = e2 - i;

    if (a1 == b1) {
        for (int y = a2; y < b2; ++y)
            EmitInsert(a1, y);
        return true;
    }
    if (a2 == b2) {
        for (int x = a1; x < b1; ++x)
            EmitRemove(x);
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
        EmitInsert(a1, a2);
        EmitRemove(b1 - 1);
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
        step();

        // Forward: the furthest point on diagonal k after D edits comes from diagonal k + 1
        // (a line of sequence 2 inserted) or from k - 1 (a line of sequence 1 removed).
        for (int k = -D; k <= D; k += 2) {
            int x;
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
            int x;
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

void TDiff::step()
{
    if (m_eventHook)
        m_eventHook();
    if (!m_progress)
        return;
    const Clock::time_point now = Clock::now();
    if (now - m_lastTick < m_progressInterval)
        return;
    m_lastTick = now;
    m_progress(estimate(now));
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
