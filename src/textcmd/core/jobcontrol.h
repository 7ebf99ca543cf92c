#pragma once

#include <QtGlobal>

#include <atomic>

// What a long text command running on a worker thread shares with the window: a stop
// request (Esc, Cancel, the document going away) and how far the work has come. The work
// looks at stopped() between its steps and returns early; its partial result is discarded.
class JobControl
{
public:
    void stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // Progress as done of total; shown in tenths of a percent.
    void setProgress(qint64 done, qint64 total)
    {
        const int permille =
            total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : -1;
        m_permille.store(permille, std::memory_order_relaxed);
    }
    // 0..1000; -1 while the work cannot tell.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_permille{-1};
};

// For work run without a window (tests, benchmarks): never stopped.
inline bool stopRequested(const JobControl *control)
{
    return control && control->stopped();
}
