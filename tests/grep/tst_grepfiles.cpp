// File mode and the command-line front end: line ends, blocks, bad files, the walk order
// and the result format of vellumo-grep.

#include "grep/bytescan.h"
#include "grep/filesearch.h"
#include "grep/matcher.h"
#include "grep/treewalk.h"
#include "grep/ygrep.h"

#include "testenv.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Grep;

namespace {

struct Hit
{
    uint64_t number;
    QByteArray text;
    QByteArray match;
    bool operator==(const Hit &o) const
    {
        return number == o.number && text == o.text && match == o.match;
    }
};

QByteArray writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(data);
    return QFile::encodeName(f.fileName());
}

QVector<Hit> searchAll(Matcher &m, const QByteArray &path, size_t blockSize,
                       FileSearcher::Status *status = nullptr, std::string *error = nullptr)
{
    FileSearchOptions o;
    o.blockSize = blockSize;
    FileSearcher s(&m, o);
    QVector<Hit> hits;
    if (!s.open(path.toStdString())) {
        if (status)
            *status = FileSearcher::Status::Error;
        if (error)
            *error = s.errorText();
        return hits;
    }
    LineResult r;
    FileSearcher::Status st;
    while ((st = s.next(r)) == FileSearcher::Status::Line) {
        const QByteArray text(r.text.data(), int(r.text.size()));
        hits.push_back(
            {r.number, text, text.mid(int(r.match.start), int(r.match.end - r.match.start))});
    }
    if (status)
        *status = st;
    return hits;
}

// The same search done line by line in memory.
QVector<Hit> searchNaive(Matcher &m, const QByteArray &data)
{
    QVector<Hit> hits;
    uint64_t number = 1;
    int i = 0;
    while (i < data.size()) {
        int j = i;
        while (j < data.size() && data[j] != '\n' && data[j] != '\r')
            ++j;
        const QByteArray line = data.mid(i, j - i);
        Span s;
        if (m.find(std::string_view(line.constData(), line.size()), s))
            hits.push_back({number, line, line.mid(int(s.start), int(s.end - s.start))});
        if (j < data.size() && data[j] == '\r' && j + 1 < data.size() && data[j + 1] == '\n')
            ++j;
        i = j + 1;
        ++number;
    }
    return hits;
}

std::unique_ptr<Matcher> regex(const char *p, bool literal = false, bool icase = false)
{
    CompileOptions o;
    o.literal = literal;
    o.ignoreCase = icase;
    return compileRegex(p, o);
}

struct Run
{
    int code;
    QByteArray out;
    QByteArray err;
};

// Built with the sanitizers, the tool's dynamic type checks test memory through a pipe of
// their own: in a process with no descriptor left that pipe fails, and the check reports an
// object of no type. A starved run goes on past those reports, and the tool's errors come
// back without them; any other report stays in the errors.
void letStarvedTypeChecksPass(QProcess &p)
{
#if defined(__SANITIZE_ADDRESS__)
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("UBSAN_OPTIONS"),
               env.value(QStringLiteral("UBSAN_OPTIONS")) + QStringLiteral(":halt_on_error=0"));
    p.setProcessEnvironment(env);
#else
    Q_UNUSED(p);
#endif
}

QByteArray withoutStarvedTypeChecks(const QByteArray &err)
{
    QList<QByteArray> kept;
    const QList<QByteArray> lines = err.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(": runtime error: ") || i + 1 == lines.size() ||
            !lines[i + 1].contains("note: object has invalid vptr")) {
            kept << lines[i];
            continue;
        }
        while (i + 1 < lines.size() && !lines[i + 1].startsWith("vellumo-grep: ") &&
               !lines[i + 1].contains(": runtime error: "))
            ++i;
    }
    return kept.join('\n');
}

// With fdLimit the tool runs with that many descriptors at most, and none but the standard
// three open at its start (whatever the test's own parent passed down is closed on exec).
// starved: the limit leaves the tool no descriptor to spare.
// input: written to the tool's standard input, which is then closed.
Run grepTool(const QStringList &args, const QString &dir, int fdLimit = 0, bool starved = false,
             const QByteArray &input = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    if (starved)
        letStarvedTypeChecksPass(p);
    if (fdLimit > 0)
        p.setChildProcessModifier([fdLimit] {
            for (int fd = 3; fd < 1024; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = rlim_t(fdLimit);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    p.start(VELLUMO_GREP_BIN, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timed out"};
    }
    const QByteArray err = p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            starved ? withoutStarvedTypeChecks(err) : err};
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// A tree far deeper than a path can reach: "deep/d/d/...", 3,000 folders "d" one in the
// other. It is made through descriptors and removed by rm, which walks by descriptors too.
//   deep/f0.txt, and fN.txt at some depths N of the chain
//   at depth 2000 also link.txt (a link to f2000.txt), c/c.txt and e/e.txt beside d, so
//     the walk goes on at that depth after a subfolder 1,000 levels deep
//   at depth 2500 a link "loop" to an ancestor folder, at depth 2999 a FIFO "pipe.txt"
// Every file holds one line "hit"; expected lists them as a walk from dir reports them.
class DeepTree
{
public:
    static constexpr int kLevels = 3000;

    explicit DeepTree(const QString &dir) : m_root(QFile::encodeName(dir + "/deep")) {}
    ~DeepTree() { QProcess::execute("rm", {"-rf", QFile::decodeName(m_root)}); }

    bool make()
    {
        if (::mkdir(m_root.constData(), 0755) != 0)
            return false;
        int fd = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QByteArray path = "deep";
        QByteArray last; // e/e.txt comes after the chain below depth 2000
        bool ok = fd >= 0 && put(fd, path, "f0.txt");
        for (int depth = 1; ok && depth <= kLevels; ++depth) {
            const int child = ::mkdirat(fd, "d", 0755) == 0
                                  ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                  : -1;
            ::close(fd);
            fd = child;
            path += "/d";
            ok = fd >= 0;
            static const int fileDepths[] = {1, 63, 64, 65, 1365, 1366, 2000, 2999, 3000};
            if (ok && std::find(std::begin(fileDepths), std::end(fileDepths), depth) !=
                          std::end(fileDepths))
                ok = put(fd, path, "f" + QByteArray::number(depth) + ".txt");
            if (ok && depth == 2000) {
                ok = ::symlinkat("f2000.txt", fd, "link.txt") == 0 && putIn(fd, path, "c") &&
                     putIn(fd, path, "e");
                expected << path + "/link.txt" << path + "/c/c.txt";
                last = path + "/e/e.txt";
            }
            if (ok && depth == 2500)
                ok = ::symlinkat("../../..", fd, "loop") == 0;
            if (ok && depth == 2999)
                ok = ::mkfifoat(fd, "pipe.txt", 0600) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        expected << last;
        return ok;
    }

    QByteArray root() const { return m_root; }
    QList<QByteArray> expected;

private:
    bool put(int dirFd, const QByteArray &dirPath, const QByteArray &name, bool listed = true)
    {
        const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && ::write(fd, "hit\n", 4) == 4;
        if (fd >= 0)
            ::close(fd);
        if (listed)
            expected << dirPath + "/" + name;
        return ok;
    }

    // A folder beside the chain holding one file named after it.
    bool putIn(int dirFd, const QByteArray &dirPath, const QByteArray &folder)
    {
        if (::mkdirat(dirFd, folder.constData(), 0755) != 0)
            return false;
        const int fd = ::openat(dirFd, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = fd >= 0 && put(fd, dirPath, folder + ".txt", false);
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    QByteArray m_root;
};

} // namespace

class TestGrepFiles : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data();
    void lineEnds();
    void randomFilesAcrossBlocks();
    void longLineBeyondBlock();
    void linesWithoutSpans();
    void badFiles();
    void binaryRuleEveryByte_data();
    void binaryRuleEveryByte();
    void lineBreakCountAgainstReference();
    void facadeFileMode();
    void toolWalkOrderAndFormat();
    void toolModesAndExitCodes();
    void toolOptions_data();
    void toolOptions();
    void toolLongOutput();
    void toolDeepTree_data();
    void toolDeepTree();
    void toolOutOfDescriptors();
    void walkDeepTree();
    void walkStops();
    void walkFolderMoved();
};

void TestGrepFiles::lineEnds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("numbers"); // of the lines holding "x"
    QTest::newRow("LF") << QByteArray("x\na\nx\n") << "1,3";
    QTest::newRow("CR LF") << QByteArray("x\r\na\r\nx\r\n") << "1,3";
    QTest::newRow("CR") << QByteArray("x\ra\rx\r") << "1,3";
    QTest::newRow("mixed") << QByteArray("a\r\nb\rx\nc\n\r\nx") << "3,6";
    QTest::newRow("no final break") << QByteArray("a\nbx") << "2";
    QTest::newRow("empty lines") << QByteArray("\n\n\nx") << "4";
    QTest::newRow("NUL bytes") << QByteArray("a\0b\nc\0x\n", 9) << "2";
    QTest::newRow("empty file") << QByteArray() << "";
}

void TestGrepFiles::lineEnds()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, numbers);
    QTemporaryDir dir;
    const QByteArray path = writeFile(dir, "f.txt", data);
    auto m = regex("x", true);
    QStringList got;
    for (const Hit &h : searchAll(*m, path, 4096)) {
        got << QString::number(h.number);
        QVERIFY(!h.text.contains('\r') && !h.text.contains('\n'));
    }
    QCOMPARE(got.join(','), numbers);
}

void TestGrepFiles::randomFilesAcrossBlocks()
{
    // Small blocks put line ends, CR LF pairs and matches on every block boundary.
    QRandomGenerator rng(3);
    QTemporaryDir dir;
    const char *patterns[] = {"ab", "^b", "a$", "\\<ba*\\>", "b&c", "a|cc", ".b.", "[^a]c$"};
    for (int round = 0; round < 12; ++round) {
        QByteArray data;
        const int n = 2000 + rng.bounded(9000);
        static const char alpha[] = "abc \n\r\t";
        for (int i = 0; i < n; ++i)
            data += alpha[rng.bounded(7)];
        const QByteArray path = writeFile(dir, "r.txt", data);
        for (const char *p : patterns) {
            auto m = regex(p);
            QVERIFY(m);
            const auto want = searchNaive(*m, data);
            QVERIFY(searchAll(*m, path, 4096) == want);
        }
        CompileOptions ao;
        ao.maxErrors = 1;
        auto a = compileApproximate("abca", ao);
        QVERIFY(searchAll(*a, path, 4096) == searchNaive(*a, data));
        auto s = compileSoundex("back");
        QVERIFY(searchAll(*s, path, 4096) == searchNaive(*s, data));
    }
}

void TestGrepFiles::longLineBeyondBlock()
{
    QTemporaryDir dir;
    const QByteArray longLine = QByteArray("y").repeated(50000) + "needle" + QByteArray(10, 'z');
    const QByteArray path = writeFile(dir, "long.txt", "first\n" + longLine + "\nneedle\n");
    auto m = regex("needle", true);
    const auto hits = searchAll(*m, path, 4096);
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits[0].number, uint64_t(2));
    QCOMPARE(hits[0].text, longLine);
    QCOMPARE(hits[1].number, uint64_t(3));
}

// A caller that shows whole lines gets the same lines when the span is not looked for: lines
// the automaton finds, lines a required literal or an alternation's words lead to (mostly
// matching, or mostly not, which turns the test to the reverse scan), and patterns with
// assertions at the lines' ends, over blocks small enough to cut lines.
void TestGrepFiles::linesWithoutSpans()
{
    QRandomGenerator rng(20270105);
    QTemporaryDir dir;
    const char *patterns[] = {"a[ab][ab]b", "b&c",       "^$",    "a*",        "^b",
                              "a$",         "\\<ba*\\>", "ab|cc", "[^a]c$",    "ca|b c",
                              "a.b|b.a",    "^a|c$",     "ab+c",  "a[bc]a|c a"};
    for (int round = 0; round < 12; ++round) {
        QByteArray data;
        const int n = 2000 + rng.bounded(9000);
        static const char alpha[] = "abc \n\r";
        for (int i = 0; i < n; ++i)
            data += alpha[rng.bounded(6)];
        const QByteArray path = writeFile(dir, "r.txt", data);
        for (const char *p : patterns) {
            auto m = regex(p);
            QVERIFY(m);
            QVector<Hit> want = searchNaive(*m, data);
            m->setSpansWanted(false);
            QVector<Hit> got = searchAll(*m, path, 4096);
            for (QVector<Hit> *hits : {&want, &got})
                for (Hit &h : *hits)
                    h.match.clear();
            if (got != want)
                qWarning() << "pattern" << p << "data" << data;
            QVERIFY(got == want);
        }
    }
}

void TestGrepFiles::badFiles()
{
    QTemporaryDir dir;
    auto m = regex("a", true);
    FileSearcher::Status st;
    std::string error;
    searchAll(*m, QFile::encodeName(dir.filePath("missing")), 4096, &st, &error);
    QCOMPARE(int(st), int(FileSearcher::Status::Error));
    QVERIFY(!error.empty());

    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    searchAll(*m, fifo, 4096, &st, &error); // must not block
    QCOMPARE(int(st), int(FileSearcher::Status::Error));

    searchAll(*m, QFile::encodeName(dir.path()), 4096, &st, &error);
    QCOMPARE(int(st), int(FileSearcher::Status::Error));

    if (geteuid() != 0) {
        const QByteArray locked = writeFile(dir, "locked.txt", "a\n");
        chmod(locked.constData(), 0);
        searchAll(*m, locked, 4096, &st, &error);
        QCOMPARE(int(st), int(FileSearcher::Status::Error));
    }

    // The binary rule looks at the first 2000 bytes only.
    QVERIFY(!isTextData("ab\x01", 3));
    QVERIFY(isTextData("a\tb\x0c\x1b\r\n\xff", 8));
    QVERIFY(isTextData(QByteArray(2000, 'a').append('\0').constData(), 2001));
}

void TestGrepFiles::binaryRuleEveryByte_data()
{
    // Where one byte sits among text in a buffer of size bytes: the rule's 16-byte blocks,
    // their tail and its 2000-byte limit.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("size");
    QTest::newRow("first byte") << 0 << 40;
    QTest::newRow("last of the first block") << 15 << 40;
    QTest::newRow("first of the second block") << 16 << 40;
    QTest::newRow("in a tail shorter than a block") << 37 << 40;
    QTest::newRow("whole buffer under a block") << 6 << 7;
    QTest::newRow("last byte looked at") << 1999 << 2100;
    QTest::newRow("first byte not looked at") << 2000 << 2100;
}

void TestGrepFiles::binaryRuleEveryByte()
{
    QFETCH(int, at);
    QFETCH(int, size);
    for (int c = 0; c < 256; ++c) {
        QByteArray data(size, 'a');
        data[at] = char(c);
        const bool control = c < 32 && c != 9 && c != 10 && c != 12 && c != 13 && c != 27;
        const bool want = !control || at >= 2000;
        if (isTextData(data.constData(), size_t(data.size())) != want)
            qWarning() << "byte" << c;
        QCOMPARE(isTextData(data.constData(), size_t(data.size())), want);
    }
}

// Line numbers come from counting breaks in wide blocks: CR LF pairs split across blocks,
// lone CRs at block ends and runs longer than the counters' 255 blocks, on both vector paths.
void TestGrepFiles::lineBreakCountAgainstReference()
{
    QRandomGenerator rng(20270104);
    for (const bool avx2 : {true, false}) {
        allowAvx2(avx2);
        for (int round = 0; round < 2000; ++round) {
            const int size = round % 50 == 0 ? 9000 + rng.bounded(9000) : rng.bounded(200);
            const char *alphabet = round % 3 ? "ab\n\r" : "abcdefgh\n";
            const int letters = int(std::strlen(alphabet));
            QByteArray data(size, 0);
            for (char &c : data)
                c = alphabet[rng.bounded(letters)];
            const int from = rng.bounded(size + 1);
            size_t want = 0;
            for (int i = from; i < size; ++i)
                want +=
                    data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'));
            const size_t got = countLineBreaks(data.constData() + from, data.constData() + size);
            if (got != want)
                qWarning() << "avx2" << avx2 << "data" << data << "from" << from;
            QCOMPARE(got, want);
        }
    }
    allowAvx2(true);
}

void TestGrepFiles::facadeFileMode()
{
    QTemporaryDir dir;
    const QByteArray path = writeFile(dir, "f.txt", "one\r\ntwo: 2\r\nthree\tTWO");
    SCompileRGrep("two", 0);
    SFileSetFlags(0, 0, -1, 0, 0, -1);
    QCOMPARE(SFileOpen(path.constData()), 0);
    QCOMPARE(QByteArray(SFileRGrep()), QByteArray("2:two: 2"));
    QCOMPARE(QByteArray(SFileRGrep()), QByteArray("3:three\tTWO"));
    QVERIFY(SFileRGrep() == nullptr);
    SFileClose();

    SCompileRGrep("two", -1);
    QCOMPARE(SFileOpen(path.constData()), 0);
    QCOMPARE(QByteArray(SFileRGrep()), QByteArray("2:two: 2"));
    QVERIFY(SFileRGrep() == nullptr);
    SFileClose();

    SCompileSGrep("tu", 0);
    QCOMPARE(SFileOpen(path.constData()), 0);
    QCOMPARE(QByteArray(SFileSGrep()), QByteArray("2:two: 2"));
    SFileClose();

    SCompileAGrep("thre", 1, 0);
    QCOMPARE(SFileOpen(path.constData()), 0);
    QCOMPARE(QByteArray(SFileAGrep()), QByteArray("3:three\tTWO"));
    SFileClose();

    QVERIFY(SFileOpen(QFile::encodeName(dir.filePath("gone")).constData()) != 0);
    QVERIFY(SFileRGrep() == nullptr);
    QVERIFY(*SFileError() != 0);
}

void TestGrepFiles::toolWalkOrderAndFormat()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("top/B");
    QDir(dir.path()).mkpath("top/a");
    writeFile(dir, "top/b.txt", "hit\n");
    writeFile(dir, "top/A.txt", "no\n\thit\there\n");
    writeFile(dir, "top/c.dat", "hit\n");
    writeFile(dir, "top/a/z.txt", "hit\nhit\n");
    writeFile(dir, "top/B/y.txt", "hit\n");
    writeFile(dir, "top/bin.txt", QByteArray("hit\0\n", 5));
    QVERIFY(QFile::link(dir.filePath("top"), dir.filePath("top/a/loop")));

    const Run r = grepTool({"-r", "--include", "*.txt", "hit", "top"}, dir.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("top/A.txt  (2): hithere  \n"
                               "top/b.txt  (1): hit\n"
                               "top/a/z.txt  (1): hit\n"
                               "top/a/z.txt  (2): hit\n"
                               "top/B/y.txt  (1): hit\n"));
    const Run threaded =
        grepTool({"-r", "-j", "4", "--include", "*.txt", "hit", "top"}, dir.path());
    QCOMPARE(threaded.out, r.out);

    const Run flat = grepTool({"--report", "hit", "top"}, dir.path());
    QCOMPARE(flat.out, QByteArray("top/A.txt  (2): hithere  \n"
                                  "  Found 1 time in file top/A.txt\n\n"
                                  "top/b.txt  (1): hit\n"
                                  "  Found 1 time in file top/b.txt\n\n"
                                  "top/c.dat  (1): hit\n"
                                  "  Found 1 time in file top/c.dat\n\n"
                                  "Found 3 times in 3 files\n"));
}

// One thread writes a file's lines as they are found, the buffer going out as it fills: a
// file of many matching lines, a binary one and a small one keep their order and format.
void TestGrepFiles::toolLongOutput()
{
    QTemporaryDir dir;
    QByteArray big, want;
    for (int i = 1; i <= 20000; ++i) {
        const QByteArray n = QByteArray::number(i);
        big += (i % 3 ? "a" + n + "b\tx\n" : "none\r\n");
        if (i % 3)
            want += "d/big.txt  (" + n + "): a" + n + "bx \n";
    }
    want += "  Found 13334 times in file d/big.txt\n\n";
    QDir(dir.path()).mkpath("d");
    writeFile(dir, "d/big.txt", big);
    writeFile(dir, "d/bin.txt", QByteArray("a1b\0\n", 5));
    writeFile(dir, "d/small.txt", "a2b\n");
    want += "d/small.txt  (1): a2b\n  Found 1 time in file d/small.txt\n\n";
    want += "Found 13335 times in 2 files\n";
    const Run r = grepTool({"-E", "--report", "a[0-9]+b", "-r", "d"}, dir.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, want);
    QCOMPARE(grepTool({"-E", "--report", "-j", "3", "a[0-9]+b", "-r", "d"}, dir.path()).out, want);
}

void TestGrepFiles::toolModesAndExitCodes()
{
    QTemporaryDir dir;
    writeFile(dir, "n.txt", "Robert Smith\nrupert jones\nnobody\n");
    QCOMPARE(grepTool({"-c", "-s", "Robert", "n.txt"}, dir.path()).out, QByteArray("n.txt: 2\n"));
    QCOMPARE(grepTool({"-l", "-i", "JONES", "n.txt"}, dir.path()).out, QByteArray("n.txt\n"));
    QCOMPARE(grepTool({"-a", "1", "nobdy", "n.txt"}, dir.path()).out,
             QByteArray("n.txt  (3): nobody\n"));
    QCOMPARE(grepTool({"-E", "-w", "rob|Smith", "n.txt"}, dir.path()).out,
             QByteArray("n.txt  (1): Robert Smith\n"));
    QCOMPARE(grepTool({"--report", "zzz", "n.txt"}, dir.path()).out, QByteArray("Not found\n"));
    QCOMPARE(grepTool({"zzz", "n.txt"}, dir.path()).code, 1);
    const Run bad = grepTool({"-E", "a[b", "n.txt"}, dir.path());
    QCOMPARE(bad.code, 2);
    QVERIFY(bad.err.contains("position 2"));
    const Run missing = grepTool({"Robert", "gone.txt", "n.txt"}, dir.path());
    QCOMPARE(missing.code, 2);
    QCOMPARE(missing.out, QByteArray("n.txt  (1): Robert Smith\n"));
    QVERIFY(missing.err.contains("gone.txt"));
    QCOMPARE(grepTool({"--help"}, dir.path()).code, 0);
    QCOMPARE(grepTool({"--bogus", "x"}, dir.path()).code, 2);
}

void TestGrepFiles::toolOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // the message, before the hint to --help

    const auto ok = [](const char *name, const QStringList &args, const QByteArray &input,
                       const QByteArray &out) {
        QTest::newRow(name) << args << input << 0 << out << QByteArray();
    };
    const auto wrong = [](const char *name, const QStringList &args, const QByteArray &err) {
        QTest::newRow(name) << args << QByteArray() << 2 << QByteArray() << err;
    };
    ok("grouped -ci", {"-ci", "ROBERT", "n.txt"}, {}, "n.txt: 1\n");
    ok("grouped -rw", {"-rw", "Rob", "d", "n.txt"}, {}, "d/x.txt  (2): Rob\n");
    ok("glued -a1", {"-a1", "nobdy", "n.txt"}, {}, "n.txt  (3): nobody\n");
    ok("grouped with glued value -ia1", {"-ia1", "NOBDY", "n.txt"}, {}, "n.txt  (3): nobody\n");
    ok("--approx=1", {"--approx=1", "nobdy", "n.txt"}, {}, "n.txt  (3): nobody\n");
    ok("glued -j4", {"-j4", "-c", "o", "n.txt"}, {}, "n.txt: 3\n");
    ok("-j 0 is one thread per processor", {"-j", "0", "-c", "o", "n.txt"}, {}, "n.txt: 3\n");
    ok("-- ends the options", {"--", "-r", "n.txt"}, {}, "n.txt  (4): a -r flag\n");
    ok("- is the standard input", {"jones", "-"}, "x\nrupert jones\n",
       "(standard input)  (2): rupert jones\n");
    ok("/dev/stdin beside a file", {"-c", "jones", "/dev/stdin", "n.txt"}, "jones\njones\n",
       "/dev/stdin: 2\nn.txt: 1\n");
    ok("an option after -", {"jones", "-", "-c"}, "jones\n", "(standard input): 1\n");
    wrong("-a 99", {"-a", "99", "x", "n.txt"}, "invalid value '99' for -a (a number from 0 to 15)");
    wrong("-a99", {"-a99", "x", "n.txt"}, "invalid value '99' for -a (a number from 0 to 15)");
    wrong("--approx=16", {"--approx=16", "x", "n.txt"},
          "invalid value '16' for --approx (a number from 0 to 15)");
    wrong("-j -1", {"-j", "-1", "x", "n.txt"},
          "invalid value '-1' for -j (a number from 0 to 1024)");
    wrong("-j without its value", {"x", "n.txt", "-j"}, "option requires a value -- 'j'");
    wrong("no pattern", {"-r"}, "no pattern given");
}

// Grouped options, glued values, the standard input and the option errors of the tool.
void TestGrepFiles::toolOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    writeFile(dir, "n.txt", "Robert Smith\nrupert jones\nnobody\na -r flag\n");
    QDir(dir.path()).mkpath("d");
    writeFile(dir, "d/x.txt", "Robert\nRob\n");
    const Run r = grepTool(args, dir.path(), 0, false, input);
    QCOMPARE(r.code, exitCode);
    QCOMPARE(r.out, out);
    if (err.isEmpty())
        QCOMPARE(r.err, QByteArray());
    else
        QCOMPARE(r.err,
                 "vellumo-grep: " + err + "\nTry 'vellumo-grep --help' for more information.\n");
}

// Every file of the deep tree is found and read through its folder's descriptor, with
// threads or without, and with far fewer descriptors than levels; the loop and the FIFO
// are passed over.
void TestGrepFiles::toolDeepTree_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("fdLimit");
    QTest::newRow("one thread") << QStringList{} << 0;
    QTest::newRow("four threads") << QStringList{"-j", "4"} << 0;
    QTest::newRow("24 descriptors") << QStringList{} << 24;
    QTest::newRow("24 descriptors, four threads") << QStringList{"-j", "4"} << 24;
}

void TestGrepFiles::toolDeepTree()
{
    QFETCH(QStringList, options);
    QFETCH(int, fdLimit);
    QTemporaryDir dir;
    DeepTree tree(dir.path());
    QVERIFY(tree.make());
    const Run r = grepTool(options + QStringList{"-r", "-l", "hit", "deep"}, dir.path(), fdLimit);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.split('\n'), tree.expected + QList<QByteArray>{""});
}

// With no descriptor to spare the tool says so and ends with status 2.
void TestGrepFiles::toolOutOfDescriptors()
{
    QTemporaryDir dir;
    DeepTree tree(dir.path());
    QVERIFY(tree.make());
    for (const QStringList &options : {QStringList{}, QStringList{"-j", "4"}}) {
        const Run r =
            grepTool(options + QStringList{"-r", "-l", "hit", "deep"}, dir.path(), 4, true);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("vellumo-grep: deep") && r.err.contains("Too many open files"),
                 r.err.constData());
    }
}

// The walk's own interface: each file can be opened from dirFd and name, and the walk
// leaves no descriptor open.
void TestGrepFiles::walkDeepTree()
{
    QTemporaryDir dir;
    DeepTree tree(dir.path());
    QVERIFY(tree.make());
    const int before = openDescriptors();
    WalkOptions options;
    options.recurse = true;
    QList<QByteArray> found, unreadable, errors;
    const bool finished = walkTree(
        tree.root().toStdString(), options,
        [&](const WalkFile &f) {
            found << QByteArray::fromStdString(f.path);
            char text[8] = {};
            const int fd = ::openat(f.dirFd, f.name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::read(fd, text, sizeof text) != 4 || qstrcmp(text, "hit\n") != 0)
                unreadable << QByteArray::fromStdString(f.name);
            if (fd >= 0)
                ::close(fd);
            return true;
        },
        [&](const std::string &path, const std::string &why) {
            errors << QByteArray::fromStdString(path + ": " + why);
        });
    QVERIFY(finished);
    QCOMPARE(errors, QList<QByteArray>());
    QCOMPARE(unreadable, QList<QByteArray>());
    const QByteArray prefix = tree.root().left(tree.root().size() - 4); // the path up to "deep"
    QList<QByteArray> expected;
    for (const QByteArray &path : tree.expected)
        expected << prefix + path;
    QCOMPARE(found, expected);
    QCOMPARE(openDescriptors(), before);

    // Without recursion only the root's own files, through the name filter.
    options.recurse = false;
    options.acceptName = [](const std::string &name) { return name != "f0.txt"; };
    found.clear();
    QVERIFY(walkTree(
        tree.root().toStdString(), options,
        [&](const WalkFile &f) {
            found << QByteArray::fromStdString(f.path);
            return true;
        },
        [](const std::string &, const std::string &) {}));
    QCOMPARE(found, QList<QByteArray>());
}

// A callback that ends the walk: no more files, false returned, every descriptor closed.
void TestGrepFiles::walkStops()
{
    QTemporaryDir dir;
    DeepTree tree(dir.path());
    QVERIFY(tree.make());
    const int before = openDescriptors();
    WalkOptions options;
    options.recurse = true;
    int calls = 0;
    const bool finished = walkTree(
        tree.root().toStdString(), options, [&](const WalkFile &) { return ++calls < 6; },
        [](const std::string &, const std::string &) {});
    QVERIFY(!finished);
    QCOMPARE(calls, 6);
    QCOMPARE(openDescriptors(), before);
}

// A folder moved away while the walk is below it: its parent is not found again through
// "..", which now leads elsewhere, so the walk reports it and never follows it out of the
// tree; the walk goes on where it still can.
void TestGrepFiles::walkFolderMoved()
{
    QTemporaryDir dir;
    DeepTree tree(dir.path());
    QVERIFY(tree.make());
    QVERIFY(QDir(dir.path()).mkdir("outside"));
    const int outside = ::open(QFile::encodeName(dir.filePath("outside")).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(outside >= 0);
    QVERIFY(writeFile(dir, "outside/stray.txt", "hit\n").size() > 0);
    WalkOptions options;
    options.recurse = true;
    QList<QByteArray> found, errors;
    walkTree(
        tree.root().toStdString(), options,
        [&](const WalkFile &f) {
            found << QByteArray::fromStdString(f.name);
            if (f.name == "c.txt") {
                // Moves c, 2,001 levels down, into the folder "outside".
                const int parent = ::openat(f.dirFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (parent < 0 || ::renameat(parent, "c", outside, "c") != 0)
                    errors << "the move failed";
                if (parent >= 0)
                    ::close(parent);
            }
            return true;
        },
        [&](const std::string &path, const std::string &why) {
            errors << QByteArray::fromStdString(why) +
                          (path.ends_with("/d/c") ? " at c" : " elsewhere");
        });
    ::close(outside);
    QCOMPARE(errors, QList<QByteArray>{"moved during the walk at c"});
    QCOMPARE(found.size(), 10); // f0.txt ... link.txt, c.txt; nothing after, nothing outside
    QCOMPARE(found.last(), QByteArray("c.txt"));
}

VELLUMO_TEST_MAIN(TestGrepFiles)
#include "tst_grepfiles.moc"
