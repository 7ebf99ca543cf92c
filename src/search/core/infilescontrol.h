#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <string>

// What a run shares with the window that waits for it, from any thread: how far it got and
// whether the user asked it to stop, which it does at its next file.
class InFilesControl
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    qint64 filesSearched() const { return m_files.load(std::memory_order_relaxed); }
    qint64 hits() const { return m_hits.load(std::memory_order_relaxed); }
    // The path of the file taken up last (lossless bytes), empty before the first.
    std::string currentFile() const;

    // For the run.
    void fileStarted(const std::string &path);
    void addHits(qint64 n) { m_hits.fetch_add(n, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_files{0};
    std::atomic<qint64> m_hits{0};
    mutable std::mutex m_mutex;
    std::string m_current;
};
