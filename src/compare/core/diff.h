#pragma once

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Compare {

enum class DiffKind : std::uint8_t
{
    Add = 0,
    Delete = 1,
    Modify = 2
};

// One change record. Add: Count lines of sequence 2 from Line2 stand before line Line1 of
// sequence 1. Delete: Count lines of sequence 1 from Line1 are gone (Line2 is 0). Modify:
// Count lines of sequence 1 from Line1 are replaced one for one by those of sequence 2 from
// Line2.
struct DiffChange
{
    DiffKind Kind;
    std::int32_t Line1;
    std::int32_t Line2;
    std::int32_t Count;

    friend bool operator==(const DiffChange &, const DiffChange &) = default;
};

// Shortest edit script between two sequences of line keys (Myers' O(ND) difference in
// linear space), handed out as Add, Delete and Modify records in the order of the edit path.
// Two lines are equal exactly when their keys are equal, so callers pass ids from
// MakeLineIds rather than hashes. Lines whose key the other sequence lacks cannot be matched,
// so the search runs without them; the run of such lines between two matches becomes its
// insertions followed by its deletions.
class TDiff
{
public:
    using ProgressHandler = std::function<void(int percent)>;
    using EventHook = std::function<void()>;

    TDiff() = default;
    TDiff(const TDiff &) = delete;
    TDiff &operator=(const TDiff &) = delete;

    // Replaces the change list by the script that turns keys1 into keys2. Returns false, with
    // an empty list, when an array is absent or a count negative or above MaxLines; returns
    // false and leaves
    // everything alone when called while a run is in progress (from the event hook).
    // Out of memory throws std::bad_alloc with the list empty.
    bool Execute(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2);
    // The same for two present sequences; an empty one counts as present.
    bool Execute(std::span<const std::int32_t> keys1, std::span<const std::int32_t> keys2);

    // Longest sequence a run accepts; keeps every diagonal and position inside 32 bits.
    static constexpr int MaxLines = INT32_MAX / 4;

    int ChangeCount() const { return static_cast<int>(m_changes.size()); }
    // Throws std::out_of_range for an index outside 0..ChangeCount()-1.
    DiffChange GetChange(int index) const;
    const std::vector<DiffChange> &changes() const { return m_changes; }

    bool isRunning() const { return m_running; }

    // Called about once a second during a run with an estimated percentage: up to 46 while
    // the outermost search runs, then growing with the time spent against the time it took.
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    void setProgressInterval(std::chrono::milliseconds interval) { m_progressInterval = interval; }
    // Called once for every step of the search, so that a window can process its events.
    void setEventHook(EventHook hook) { m_eventHook = std::move(hook); }
    // A flag another thread sets to stop a run at its next step; the run then fails, with an
    // empty list. Null: runs are not stopped.
    void setStopFlag(const std::atomic<bool> *stop) { m_stop = stop; }
    // Whether the last run ended because the stop flag was set.
    bool stopped() const { return m_stopped; }

private:
    using Clock = std::chrono::steady_clock;

    struct Split
    {
        int x1, y1; // end of the left sub-box
        int x2, y2; // start of the right sub-box
        bool oneByOne;
    };

    // The keys of the lines a run keeps, and where each stands in its whole sequence.
    struct Reduced
    {
        std::vector<std::int32_t> keys1, keys2;
        std::vector<std::int32_t> at1, at2;
    };

    bool run(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2);
    static bool reduce(const std::int32_t *a, int n1, const std::int32_t *b, int n2, int offset,
                       Reduced &out);
    bool search(const std::int32_t *keys1, const std::int32_t *keys2, int count1, int count2);
    bool CompareRange(int s1, int s2, int e1, int e2);
    template <bool Odd>
    bool middleSnake(int s1, int s2, int e1, int e2, int a1, int a2, int b1, int b2, Split &split);
    // The unit edits of the search, in the coordinates it searched in.
    void searchInsert(int x, int y);
    void searchRemove(int x);
    // With a reduced run: the matches of the reduced path up to line x of its sequence 1,
    // each as the match of the two whole-sequence lines, after the gap before it.
    void matchesUpTo(int x);
    void gapUpTo(int x, int y);
    void EmitInsert(int x, int y);
    void EmitRemove(int x);
    void flush(DiffChange &pending);
    bool step();
    int estimate(Clock::time_point now);

    std::vector<DiffChange> m_changes;
    ProgressHandler m_progress;
    EventHook m_eventHook;
    bool m_running = false;
    bool m_stopped = false;
    const std::atomic<bool> *m_stop = nullptr;
    std::chrono::milliseconds m_progressInterval{1000};

    // State of one run.
    const std::int32_t *m_a = nullptr;
    const std::int32_t *m_b = nullptr;
    std::int32_t *m_forward = nullptr;  // centre of the forward diagonal array
    std::int32_t *m_backward = nullptr; // centre of the backward diagonal array
    int m_max = 0;
    int m_count1 = 0;
    int m_depth = 0;
    // A reduced run: where its lines stand in the whole sequences, its position on the path
    // (rx, ry), and the position reached in the whole sequences (wx, wy).
    const std::int32_t *m_at1 = nullptr;
    const std::int32_t *m_at2 = nullptr;
    int m_rx = 0, m_ry = 0;
    int m_wx = 0, m_wy = 0;
    DiffChange m_pendingAdd{};    // absent while Count is 0
    DiffChange m_pendingRemove{}; // the pending delete
    DiffChange m_pendingModify{};

    // Progress estimate.
    Clock::time_point m_start;
    Clock::time_point m_lastTick;
    Clock::time_point m_meetTime;
    bool m_met = false;
    int m_forwardFurthest = 0;
    int m_backwardNearest = 0;
};

} // namespace Compare
