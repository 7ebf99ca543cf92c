// The ordered file run: every file added is handed on once, in the order added, with what its
// worker found through the folder descriptor it was given, whatever the number of threads and
// however few descriptors are left; after a stop no file is taken up.

#include "grep/orderedrun.h"

#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Grep;

namespace {

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

struct Seen
{
    int index = -1; // given to add(), kept by the worker
    ino_t inode = 0;
    bool here = false; // done on the calling thread
};

// Looks the file up through the folder descriptor, needing no descriptor of its own.
class StatWorker
{
public:
    using Result = Seen;

    explicit StatWorker(bool here) : m_here(here) {}

    bool process(int dirFd, const std::string &name, const std::string &, Seen &out)
    {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, 0) == 0)
            out.inode = st.st_ino;
        out.here = m_here;
        return true;
    }

private:
    const bool m_here;
};

// The same, calling wait(index) before it looks and went() after.
class GatedWorker : public StatWorker
{
public:
    GatedWorker(std::function<void(int)> wait, std::function<void()> went)
        : StatWorker(false), m_wait(std::move(wait)), m_went(std::move(went))
    {
    }

    bool process(int dirFd, const std::string &name, const std::string &path, Seen &out)
    {
        m_wait(out.index);
        StatWorker::process(dirFd, name, path, out);
        m_went();
        return true;
    }

private:
    const std::function<void(int)> m_wait;
    const std::function<void()> m_went;
};

struct Delivered
{
    std::string path;
    Seen seen;
    bool complete = false;
};

// Leaves `spare` descriptors free below a limit of 64 while it lives; none taken if negative.
class DescriptorsLeft
{
public:
    explicit DescriptorsLeft(int spare)
    {
        if (spare < 0)
            return;
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit low = m_old;
        low.rlim_cur = 64;
        m_limited = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
        for (int fd; m_limited && (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_held.push_back(fd);
        for (int i = 0; i < spare && !m_held.empty(); ++i) {
            ::close(m_held.back());
            m_held.pop_back();
        }
    }
    ~DescriptorsLeft()
    {
        for (const int fd : m_held)
            ::close(fd);
        if (m_limited)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    bool limited() const { return m_limited; }

private:
    rlimit m_old{};
    bool m_limited = false;
    std::vector<int> m_held;
};

} // namespace

class TestOrderedRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keepsTheOrder_data();
    void keepsTheOrder();
    void stopTakesUpNoMore_data();
    void stopTakesUpNoMore();

private:
    struct Entry
    {
        int dirFd;
        std::string name;
        std::string path;
        ino_t inode;
    };

    // Three folders of the same 40 names, so a file looked up in a wrong folder is told
    // apart, then two files named by their whole path.
    bool makeTree();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<int> m_folders;
    std::vector<Entry> m_entries;
};

void TestOrderedRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(makeTree());
}

void TestOrderedRun::cleanup()
{
    for (const int fd : m_folders)
        ::close(fd);
    m_folders.clear();
    m_entries.clear();
    m_dir.reset();
}

bool TestOrderedRun::makeTree()
{
    const QByteArray root = QFile::encodeName(m_dir->path());
    for (const char *folder : {"a", "b", "c"}) {
        const QByteArray dir = root + "/" + folder;
        if (::mkdir(dir.constData(), 0755) != 0)
            return false;
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        m_folders.push_back(fd);
        for (int i = 0; i < 40; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            struct stat st;
            if (file < 0 || ::fstat(file, &st) != 0)
                return false;
            ::close(file);
            m_entries.push_back({fd, name, dir.toStdString() + "/" + name, st.st_ino});
        }
    }
    for (const char *name : {"whole1.txt", "whole2.txt"}) {
        const std::string path = root.toStdString() + "/" + name;
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        struct stat st;
        if (file < 0 || ::fstat(file, &st) != 0)
            return false;
        ::close(file);
        m_entries.insert(m_entries.begin() + 20, {AT_FDCWD, path, path, st.st_ino});
    }
    return true;
}

void TestOrderedRun::keepsTheOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("spare");     // descriptors left free; -1: as many as the process has
    QTest::addColumn<bool>("whenFull"); // results handed on only when no more may wait
    QTest::newRow("1 thread") << 1 << -1 << false;
    QTest::newRow("4 threads") << 4 << -1 << false;
    QTest::newRow("15 threads") << 15 << -1 << false;
    QTest::newRow("1 thread, none to spare") << 1 << 0 << false;
    QTest::newRow("4 threads, 3 to spare") << 4 << 3 << false;
    QTest::newRow("15 threads, 3 to spare") << 15 << 3 << false;
    QTest::newRow("15 threads, none to spare") << 15 << 0 << false;
    QTest::newRow("4 threads, when full") << 4 << -1 << true;
    QTest::newRow("15 threads, 3 to spare, when full") << 15 << 3 << true;
}

void TestOrderedRun::keepsTheOrder()
{
    QFETCH(int, threads);
    QFETCH(int, spare);
    QFETCH(bool, whenFull);
    using HandOn = OrderedRun<StatWorker>::HandOn;
    const int before = openDescriptors();
    std::vector<Delivered> delivered;
    {
        const DescriptorsLeft left(spare);
        QCOMPARE(left.limited(), spare >= 0);
        OrderedRun<StatWorker> run(
            size_t(threads), [](bool here) { return std::make_unique<StatWorker>(here); },
            [&](const std::string &path, Seen &seen, bool complete) {
                delivered.push_back({path, seen, complete});
            },
            {}, whenFull ? HandOn::WhenFull : HandOn::AsDone);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            QVERIFY(run.add(e.dirFd, e.name, e.path, Seen{int(i)}));
        }
        run.finish();
    }
    QCOMPARE(openDescriptors(), before);
    QCOMPARE(delivered.size(), m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        const Delivered &d = delivered[i];
        QCOMPARE(d.path, e.path);
        QCOMPARE(d.seen.index, int(i));
        QCOMPARE(d.seen.inode, e.inode);
        QVERIFY(d.complete);
        // A file of a folder waits for a thread with a copy of the folder's descriptor, or is
        // done here when no copy can be made; one named by its path needs none.
        if (threads == 1 || (spare == 0 && e.dirFd != AT_FDCWD))
            QVERIFY2(d.seen.here, e.path.c_str());
        else if (spare < 0)
            QVERIFY2(!d.seen.here, e.path.c_str());
    }
}

void TestOrderedRun::stopTakesUpNoMore_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("1 thread") << 1;
    QTest::newRow("4 threads") << 4;
    QTest::newRow("15 threads") << 15;
}

// Sixty files are added and the run is stopped once the first ten are through. With threads,
// each file from the tenth on is held until the stop, so the threads take up at most one each
// before it. Every file is still handed on in order; those taken up before the stop are
// complete, none after them, and an add after the stop says so.
void TestOrderedRun::stopTakesUpNoMore()
{
    QFETCH(int, threads);
    constexpr int Added = 60;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int through = 0;
    bool open = threads == 1;
    std::vector<Delivered> delivered;
    {
        OrderedRun<GatedWorker> run(
            size_t(threads),
            [&](bool) {
                return std::make_unique<GatedWorker>(
                    [&](int index) {
                        std::unique_lock<std::mutex> lock(mutex);
                        changed.wait(lock, [&] { return open || index < 10; });
                    },
                    [&] {
                        const std::lock_guard<std::mutex> lock(mutex);
                        ++through;
                        changed.notify_all();
                    });
            },
            [&](const std::string &path, Seen &seen, bool complete) {
                delivered.push_back({path, seen, complete});
                if (threads == 1 && delivered.size() == 10)
                    stop = true;
            },
            [&stop] { return stop.load(); });
        int added = 0;
        while (added < Added) {
            const Entry &e = m_entries[size_t(added)];
            ++added;
            if (!run.add(e.dirFd, e.name, e.path, Seen{added - 1}))
                break;
        }
        if (threads == 1) {
            QCOMPARE(added, 10);
        } else {
            QCOMPARE(added, Added);
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return through >= 10; });
            stop = true;
            open = true;
            changed.notify_all();
        }
        QVERIFY(!run.add(m_entries[0].dirFd, m_entries[0].name, m_entries[0].path));
    }
    QCOMPARE(delivered.size(), threads == 1 ? size_t(10) : size_t(Added));
    size_t complete = 0;
    while (complete < delivered.size() && delivered[complete].complete)
        ++complete;
    QVERIFY(complete >= 10);
    QVERIFY(complete <= size_t(10 + threads));
    for (size_t i = 0; i < delivered.size(); ++i) {
        QCOMPARE(delivered[i].path, m_entries[i].path);
        QCOMPARE(delivered[i].seen.index, int(i));
        QCOMPARE(delivered[i].complete, i < complete);
        if (i < complete)
            QCOMPARE(delivered[i].seen.inode, m_entries[i].inode);
    }
}

VELLUMO_TEST_MAIN(TestOrderedRun)
#include "tst_orderedrun.moc"
