#pragma once

#include <atomic>
#include <cstddef>

// What a long piece of work on a worker thread shares with the window that waits for it: how
// far it got (in units of the work's own total, bytes of a text for instance) and whether the
// user asked it to stop. The work looks at cancelled() at each step and stops there.
class TaskControl
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void setDone(size_t done) { m_done.store(done, std::memory_order_relaxed); }
    size_t done() const { return m_done.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<size_t> m_done{0};
};
