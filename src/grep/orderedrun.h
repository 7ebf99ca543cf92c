#pragma once

// The parallel file mode: files taken up on several threads, their results handed on in the
// order the files came (the walk's order), on the thread that adds them. vellumo-grep and
// Find and Replace in Files run their files through it.

#include "grep/treewalk.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Grep {

// How many files may wait for a thread or to be handed on: enough that a slow one does not
// hold up the threads, but no more than a quarter of the process's descriptors (each waiting
// file keeps one of its folder, the walk holds up to an eighth, each file being read one).
size_t orderedRunPending(size_t threads);

// A Worker does one file at a time on one thread:
//     using Result = ...;
//     bool process(int dirFd, const std::string &name, const std::string &path, Result &out);
// returning false when it left the file midway; out starts as the result add() was given.
// Each thread makes its own worker when it first needs one. With one thread every file is
// done at once on the calling thread; so is a file added when no descriptor is left to keep
// its folder open, after every file before it has been handed on.
template <typename Worker> class OrderedRun
{
public:
    using Result = typename Worker::Result;
    // callingThread: the worker is for the files done on the thread that adds them.
    using MakeWorker = std::function<std::unique_ptr<Worker>(bool callingThread)>;
    // complete: the file was taken up and gone through; false after a stop.
    using Deliver = std::function<void(const std::string &path, Result &result, bool complete)>;
    // Whether the run is to stop: no file is taken up after it says so.
    using Stopped = std::function<bool()>;
    // When the results of files done on the threads are handed on: as soon as each and every
    // one before it are done, for a window that shows them as they come; or only when no
    // more files may wait, and at the end, which keeps the calling thread to adding files (a
    // stream that writes its results out was measured faster this way).
    enum class HandOn
    {
        AsDone,
        WhenFull
    };

    OrderedRun(size_t threads, MakeWorker make, Deliver deliver, Stopped stopped = {},
               HandOn handOn = HandOn::AsDone)
        : m_threadCount(std::max<size_t>(threads, 1)), m_make(std::move(make)),
          m_deliver(std::move(deliver)), m_stopped(std::move(stopped)), m_handOn(handOn),
          m_maxPending(orderedRunPending(m_threadCount))
    {
    }

    OrderedRun(const OrderedRun &) = delete;
    OrderedRun &operator=(const OrderedRun &) = delete;

    ~OrderedRun() { finish(); }

    // The file name in the folder dirFd (AT_FDCWD: name is a path), which need stay open
    // during the call only. Returns false once the run is stopped, which ends a walk.
    bool add(int dirFd, const std::string &name, const std::string &path, Result initial = Result())
    {
        if (stopped())
            return false;
        if (m_threadCount <= 1) {
            runHere(dirFd, name, path, std::move(initial));
            return !stopped();
        }
        while (m_pending.size() >= m_maxPending)
            deliverFirst();
        std::shared_ptr<const Folder> folder;
        if (dirFd != AT_FDCWD) {
            folder = folderOf(dirFd, name, path);
            if (!folder) {
                // Out of descriptors: this file is done here, after the ones before it.
                drain();
                runHere(dirFd, name, path, std::move(initial));
                return !stopped();
            }
        }
        auto job = std::make_unique<Job>();
        job->folder = folder;
        job->dirFd = folder ? folder->fd : AT_FDCWD;
        job->name = name;
        job->path = path;
        job->result = std::move(initial);
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_todo.push_back(job.get());
            m_pending.push_back(std::move(job));
            wake = m_idle > 0 && m_todo.size() >= WakeBatch;
            while (m_handOn == HandOn::AsDone && m_pending.front()->done) {
                m_ready.push_back(std::move(m_pending.front()));
                m_pending.pop_front();
            }
        }
        if (wake)
            m_work.notify_one();
        if (m_threads.size() < m_threadCount)
            m_threads.emplace_back([this] { work(); });
        for (const std::unique_ptr<Job> &ready : m_ready)
            m_deliver(ready->path, ready->result, ready->complete);
        m_ready.clear();
        return !stopped();
    }

    bool add(const WalkFile &f, Result initial = Result())
    {
        return add(f.dirFd, f.name, f.path, std::move(initial));
    }

    // Hands on the results of every file added so far.
    void drain()
    {
        while (!m_pending.empty())
            deliverFirst();
    }

    // Hands on every result and ends the threads.
    void finish()
    {
        drain();
        m_folder.reset();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }

private:
    // Each wake-up is a switch of tasks: a sleeping thread is woken for a few files at once,
    // or when the calling thread is about to wait for a result.
    static constexpr size_t WakeBatch = 32;

    // A copy of a folder's descriptor, for the files of that folder waiting or being done:
    // closed when the last of them is done and the walk has gone on to another folder.
    struct Folder
    {
        explicit Folder(int f) : fd(f) {}
        ~Folder() { ::close(fd); }
        Folder(const Folder &) = delete;
        Folder &operator=(const Folder &) = delete;
        const int fd;
    };

    struct Job
    {
        std::shared_ptr<const Folder> folder; // let go once the file is done
        int dirFd = AT_FDCWD;
        std::string name;
        std::string path;
        Result result;
        bool done = false;
        bool complete = false;
    };

    bool stopped() const { return m_stopped && m_stopped(); }

    // The copy of the folder dirFd that the file name, at path, is in: the last one made when
    // the file is in the same folder as the one added before (the walk gives a folder's files
    // one after another), else a new one; empty when no descriptor is left.
    std::shared_ptr<const Folder> folderOf(int dirFd, const std::string &name,
                                           const std::string &path)
    {
        const bool named = path.size() > name.size() && path.ends_with(name);
        const std::string_view dir(path.data(), named ? path.size() - name.size() : 0);
        if (named && m_folder && dir == m_folderPath)
            return m_folder;
        m_folder.reset();
        const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
        auto folder = std::make_shared<const Folder>(fd);
        if (named) {
            m_folder = folder;
            m_folderPath.assign(dir);
        }
        return folder;
    }

    void runHere(int dirFd, const std::string &name, const std::string &path, Result r)
    {
        if (!m_here)
            m_here = m_make(true);
        const bool complete = !stopped() && m_here->process(dirFd, name, path, r);
        m_deliver(path, r, complete);
    }

    void deliverFirst()
    {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_pending.front()->done) {
                if (m_idle > 0 && !m_todo.empty())
                    m_work.notify_all();
                m_callerWaits = true;
                m_done.wait(lock, [this] { return m_pending.front()->done; });
                m_callerWaits = false;
            }
            job = std::move(m_pending.front());
            m_pending.pop_front();
        }
        m_deliver(job->path, job->result, job->complete);
    }

    void work()
    {
        std::unique_ptr<Worker> worker;
        for (;;) {
            Job *job = nullptr;
            bool run = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_idle;
                m_work.wait(lock, [this] { return !m_todo.empty() || m_closing; });
                --m_idle;
                if (m_todo.empty())
                    return;
                job = m_todo.front();
                m_todo.pop_front();
                // Taken in the order added: the files taken up before a stop are the first.
                run = !stopped();
            }
            bool complete = false;
            if (run) {
                if (!worker)
                    worker = m_make(false);
                complete = worker->process(job->dirFd, job->name, job->path, job->result);
            }
            job->folder.reset();
            bool wake = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                job->done = true;
                job->complete = complete;
                wake = m_callerWaits && m_pending.front().get() == job;
            }
            if (wake)
                m_done.notify_one();
        }
    }

    const size_t m_threadCount;
    const MakeWorker m_make;
    const Deliver m_deliver;
    const Stopped m_stopped;
    const HandOn m_handOn;
    const size_t m_maxPending;
    std::unique_ptr<Worker> m_here;
    std::shared_ptr<const Folder> m_folder;     // of the last file added
    std::string m_folderPath;                   // its path, up to the file's name
    std::deque<std::unique_ptr<Job>> m_pending; // added, not yet handed on
    std::deque<Job *> m_todo;                   // added, not yet taken up
    std::vector<std::unique_ptr<Job>> m_ready;  // taken off m_pending, being handed on
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    bool m_closing = false;
    size_t m_idle = 0;          // threads waiting for a file
    bool m_callerWaits = false; // for the first pending file
};

} // namespace Grep
