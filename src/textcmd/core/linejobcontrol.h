#pragma once

#include <QtGlobal>

#include <atomic>

// What a text command's work shares with the window while it runs on a worker: a request to
// stop, how far it got, and whether its result outgrew what it may build. The work checks
// the stop request between lines; a stopped or refused result is thrown away.
class LineJobControl
{
public:
    // A result longer than this many characters is refused rather than built: padding to a
    // margin of 2,000,000 columns over a large document would exhaust the memory.
    static constexpr qsizetype DefaultLimit = qsizetype(1) << 30;

    explicit LineJobControl(qsizetype limit = DefaultLimit) : m_limit(limit) {}

    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    // The steps that follow report into [from, to) thousandths of the whole job.
    void setSpan(int from, int to)
    {
        m_from = from;
        m_to = to;
        m_permille.store(from, std::memory_order_relaxed);
    }
    // done of total steps of the current span; true when the work should stop. Called from
    // the one thread doing the work, as often as once a line.
    bool tick(qint64 done, qint64 total)
    {
        if ((++m_ticks & 1023) == 0 && total > 0)
            m_permille.store(int(m_from + (m_to - m_from) * qMin(done, total) / total),
                             std::memory_order_relaxed);
        return stopRequested();
    }
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    // True (and the work asked to stop) when a result of size characters is too large.
    bool exceeds(qsizetype size)
    {
        if (size <= m_limit)
            return false;
        m_tooLarge.store(true, std::memory_order_relaxed);
        requestStop();
        return true;
    }
    bool tooLarge() const { return m_tooLarge.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_tooLarge{false};
    std::atomic<int> m_permille{0};
    unsigned m_ticks = 0;
    int m_from = 0;
    int m_to = 1000;
    qsizetype m_limit;
};

// The checks of a loop that may run without a control (tests, small inputs).
inline bool stopAt(LineJobControl *job, qint64 done, qint64 total)
{
    return job && job->tick(done, total);
}
inline bool tooLarge(LineJobControl *job, qsizetype size)
{
    return job && job->exceeds(size);
}
