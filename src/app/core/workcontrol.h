#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <string>

// What a long piece of work on worker threads shares with the window that waits for it: a
// request to stop (Esc, Cancel, the document going away), how far it got, the phase it is in
// and a label of what it is at (the file taken up last, say). Every member may be called
// from any thread; the checks made from inside loops are relaxed atomic loads, cheap enough
// to make once a line. The work looks at stopped() between its steps and returns early; what
// it made up to then is dropped by the code that waits for it, unless that code says
// otherwise.
class WorkControl
{
public:
    // A result longer than this many characters is refused rather than built: padding to a
    // margin of 2,000,000 columns over a large document would exhaust the memory.
    static constexpr qsizetype DefaultLimit = qsizetype(1) << 30;

    explicit WorkControl(qsizetype limit = DefaultLimit) : m_limit(limit) {}
    WorkControl(const WorkControl &) = delete;
    WorkControl &operator=(const WorkControl &) = delete;

    void stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }
    // The stop request as an engine that knows no control takes it.
    const std::atomic<bool> *stopFlag() const { return &m_stopped; }

    // Progress in thousandths of the whole run. The run is cut into phases, each filling a
    // share [fromPermille, toPermille) of it (one phase filling all of it unless said
    // otherwise); setProgress places done of total within the current phase.
    void setPhase(int fromPermille, int toPermille)
    {
        m_from.store(fromPermille, std::memory_order_relaxed);
        m_to.store(toPermille, std::memory_order_relaxed);
        m_permille.store(fromPermille, std::memory_order_relaxed);
    }
    void setProgress(qint64 done, qint64 total)
    {
        if (total <= 0)
            return;
        const int from = m_from.load(std::memory_order_relaxed);
        const int to = m_to.load(std::memory_order_relaxed);
        const qint64 part = qBound(qint64(0), done * 1000 / total, qint64(1000));
        m_permille.store(int(from + part * (to - from) / 1000), std::memory_order_relaxed);
    }
    // As setProgress, for a loop that reports once a step: the progress is stored at every
    // 1024th call only. True when the work should stop.
    bool tick(qint64 done, qint64 total)
    {
        if (((m_ticks.fetch_add(1, std::memory_order_relaxed) + 1) & 1023) == 0)
            setProgress(qMin(done, total), total);
        return stopped();
    }
    // 0..1000; -1 while the work cannot tell.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    // A count of the work's own units done (bytes of a text, files searched) and of what it
    // found on the way (hits).
    void setDone(qint64 n) { m_done.store(n, std::memory_order_relaxed); }
    void addDone(qint64 n) { m_done.fetch_add(n, std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    void addFound(qint64 n) { m_found.fetch_add(n, std::memory_order_relaxed); }
    qint64 found() const { return m_found.load(std::memory_order_relaxed); }

    // What the work is at (bytes as the work has them: a path is kept lossless); empty
    // before it says.
    void setLabel(const std::string &label)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_label = label;
    }
    std::string label() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_label;
    }
    // One more unit taken up, named label: a file of a search over many.
    void stepTo(const std::string &label)
    {
        addDone(1);
        setLabel(label);
    }

    // True (and the work asked to stop) when a result of size characters is too large.
    bool exceeds(qsizetype size)
    {
        if (size <= m_limit)
            return false;
        m_tooLarge.store(true, std::memory_order_relaxed);
        stop();
        return true;
    }
    bool tooLarge() const { return m_tooLarge.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_tooLarge{false};
    std::atomic<int> m_permille{-1};
    std::atomic<int> m_from{0};
    std::atomic<int> m_to{1000};
    std::atomic<unsigned> m_ticks{0};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_found{0};
    mutable std::mutex m_mutex;
    std::string m_label;
    qsizetype m_limit;
};

// The checks of a loop that may run without a control (tests, benchmarks, small inputs).
inline bool stopRequested(const WorkControl *control)
{
    return control && control->stopped();
}
inline bool stopAt(WorkControl *control, qint64 done, qint64 total)
{
    return control && control->tick(done, total);
}
inline bool tooLarge(WorkControl *control, qsizetype size)
{
    return control && control->exceeds(size);
}
