#include "compare/core/diff.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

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

    std::int32_t *const forward = m_forward;
    std::int32_t *const backward = m_backward;
    const int max = m_max;
    const int delta = (e1 - s1) - (e2 - s2);
    const bool odd = (delta & 1) != 0;
    const int yOffset = s2 - s1; // y = x + yOffset - k
    forward[0] = a1;
    backward[delta] = b1;

    for (int D = 1; D <= max; ++D) {
        step();

        for (int k = -D; k <= D; k += 2) {
            int x;
            if (k == -D || (k != D && forward[k - 1] < forward[k + 1]))
                x = forward[k + 1];
            else
                x = forward[k - 1] + 1;
            int y = x + yOffset - k;
            while (x < b1 && y < b2 && A[x] == B[y]) {
                ++x;
                ++y;
            }
            forward[k] = x;
            if (odd && delta - D < k && k < delta + D && x >= backward[k]) {
                int xs = x, ys = y;
                while (xs > a1 && ys > a2 && A[xs - 1] == B[ys - 1]) {
                    --xs;
                    --ys;
                }
                ++m_depth;
                const bool ok = CompareRange(a1, a2, xs, ys) && CompareRange(x, y, b1, b2);
                --m_depth;
                return ok;
            }
        }
        if (m_progress && m_depth == 0) {
            int furthest = a1;
            for (int k = -D; k <= D; k += 2)
                furthest = std::max(furthest, std::min<int>(forward[k], b1));
            m_forwardFurthest = furthest;
        }

        for (int k = delta - D; k <= delta + D; k += 2) {
            if (k < -max)
                continue;
            if (k > max)
                break;
            int x;
            if (k == max)
                x = backward[k - 1];
            else if (k == -max)
                x = backward[k + 1] - 1;
            else if (k == delta + D || (k != delta - D && backward[k - 1] < backward[k + 1]))
                x = backward[k - 1];
            else
                x = backward[k + 1] - 1;
            int y = x + yOffset - k;
            while (x > a1 && y > a2 && A[x - 1] == B[y - 1]) {
                --x;
                --y;
            }
            backward[k] = x;
            if (!odd && -D <= k && k <= D && forward[k] >= x) {
                if (a1 + 1 == b1 && a2 + 1 == b2) {
                    EmitInsert(a1, a2);
                    EmitRemove(b1 - 1);
                    return true;
                }
                ++m_depth;
                bool ok = CompareRange(a1, a2, x, y);
                if (ok) {
                    while (x < b1 && y < b2 && A[x] == B[y]) {
                        ++x;
                        ++y;
                    }
                    ok = CompareRange(x, y, b1, b2);
                }
                --m_depth;
                return ok;
            }
        }
        if (m_progress && m_depth == 0) {
            int nearest = b1;
            for (int k = delta - D; k <= delta + D; k += 2)
                if (k >= -max && k <= max)
                    nearest = std::min(nearest, std::max<int>(backward[k], a1));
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
    if (now - m_lastTick < std::chrono::seconds(1))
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
