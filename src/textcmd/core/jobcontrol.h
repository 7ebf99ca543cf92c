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

    // Progress as done of total, within the share of the whole run that the current phase
    // takes (all of it unless setPhase said otherwise).
    void setProgress(qint64 done, qint64 total)
    {
        if (total <= 0)
            return;
        const qint64 part = qBound(qint64(0), done * 1000 / total, qint64(1000));
        m_permille.store(int(m_from + part * (m_to - m_from) / 1000), std::memory_order_relaxed);
    }
    // The share of the run (0..1000) that the next phase's progress fills. Called before the
    // work of that phase starts.
    void setPhase(int fromPermille, int toPermille)
    {
        m_from = fromPermille;
        m_to = toPermille;
        m_permille.store(fromPermille, std::memory_order_relaxed);
    }
    // 0..1000; -1 while the work cannot tell.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_permille{-1};
    int m_from = 0;
    int m_to = 1000;
};

// For work run without a window (tests, benchmarks): never stopped.
inline bool stopRequested(const JobControl *control)
{
    return control && control->stopped();
}
