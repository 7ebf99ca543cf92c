// How vellumo-diff reads its inputs: the size limit (given small here), the first block that
// tells text from binary, and the comparison of binary inputs block by block; each over
// regular files and over FIFOs, whose size nobody knows in advance.

#include "compare/cli/inputfile.h"

#include "testenv.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Compare;

namespace {

// Writes bytes into a FIFO from a thread, chunk bytes a write, as a program at the other end
// of a pipe would; stops when the reader goes away.
class FifoWriter
{
public:
    FifoWriter(const QByteArray &path, const QByteArray &bytes, int chunk)
        : m_path(path), m_thread([path, bytes, chunk] {
              const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
              if (fd < 0)
                  return;
              for (qsizetype at = 0; at < bytes.size();) {
                  const ssize_t n = ::write(fd, bytes.constData() + at,
                                            std::min<qsizetype>(chunk, bytes.size() - at));
                  if (n <= 0)
                      break; // EPIPE: the reader has stopped
                  at += n;
              }
              ::close(fd);
          })
    {
    }

    ~FifoWriter()
    {
        // A writer still waiting for a reader (the test failed before opening) is let go.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        m_thread.join();
    }

private:
    QByteArray m_path;
    std::thread m_thread;
};

// An input holding bytes, as a regular file or as a FIFO a thread writes into. The input is
// closed before the writer is waited for.
struct Source
{
    std::unique_ptr<FifoWriter> writer;
    std::unique_ptr<InputFile> input;
};

QByteArray textBytes(int size)
{
    QByteArray bytes;
    for (int n = 0; bytes.size() < size; ++n)
        bytes += "line " + QByteArray::number(n) + "\n";
    bytes.truncate(size);
    return bytes;
}

// Bytes of every value, zero first: a binary input.
QByteArray binaryBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int n = 0; n < size; ++n)
        bytes[n] = char((n * 7 + n / 251) & 0xFF);
    return bytes;
}

} // namespace

class TestCompareInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void limit_data();
    void limit();
    void firstBlock_data();
    void firstBlock();
    void sameContent_data();
    void sameContent();

private:
    // Makes the node of an input (an empty file or a FIFO) and returns its path.
    QByteArray makeNode(const QString &kind, const QString &name);
    Source open(const QString &kind, const QByteArray &path, const QByteArray &bytes,
                std::uint64_t limit = kMaxInputBytes);

    QTemporaryDir m_dir;
    int m_serial = 0;
};

void TestCompareInput::initTestCase()
{
    // A writer whose reader has stopped gets EPIPE, not a signal that ends the test.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(m_dir.isValid());
}

QByteArray TestCompareInput::makeNode(const QString &kind, const QString &name)
{
    const QByteArray path = QFile::encodeName(m_dir.filePath(name + QString::number(++m_serial)));
    if (kind == "FIFO")
        return ::mkfifo(path.constData(), 0600) == 0 ? path : QByteArray();
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) ? path : QByteArray();
}

Source TestCompareInput::open(const QString &kind, const QByteArray &path, const QByteArray &bytes,
                              std::uint64_t limit)
{
    Source source;
    if (kind == "FIFO") {
        source.writer = std::make_unique<FifoWriter>(path, bytes, 1000);
    } else {
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return source;
    }
    source.input = std::make_unique<InputFile>(path.toStdString(), limit);
    return source;
}

void TestCompareInput::limit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("error"); // empty: the bytes are read whole

    const QString past100 = "too large (the limit is 100 bytes)";
    QTest::newRow("file at the limit") << "file" << 100 << 100 << "";
    QTest::newRow("file one past the limit") << "file" << 101 << 100 << past100;
    QTest::newRow("file far past the limit")
        << "file" << (1 << 20) << 4096 << "too large (the limit is 4 KiB)";
    QTest::newRow("file past the limit within the first block")
        << "file" << 3000 << 1000 << "too large (the limit is 1000 bytes)";
    QTest::newRow("FIFO at the limit") << "FIFO" << 100 << 100 << "";
    QTest::newRow("FIFO one past the limit") << "FIFO" << 101 << 100 << past100;
    QTest::newRow("FIFO far past the limit")
        << "FIFO" << (1 << 20) << (64 << 10) << "too large (the limit is 64 KiB)";
    QTest::newRow("FIFO growing to the limit") << "FIFO" << 300000 << 300000 << "";
    QTest::newRow("empty FIFO") << "FIFO" << 0 << 100 << "";
    QTest::newRow("empty file") << "file" << 0 << 100 << "";
}

void TestCompareInput::limit()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(int, limit);
    QFETCH(QString, error);
    const QByteArray path = makeNode(kind, "in");
    QVERIFY(!path.isEmpty());
    const QByteArray bytes = textBytes(size);
    std::string what;
    {
        Source source = open(kind, path, bytes, std::uint64_t(limit));
        QVERIFY(source.input);
        try {
            source.input->readFirstBlock();
            QVERIFY(!source.input->looksBinary());
            source.input->readAll();
            const std::string_view got = source.input->bytes();
            QCOMPARE(QByteArray(got.data(), qsizetype(got.size())), bytes);
        } catch (const InputError &e) {
            what = e.what();
        }
    }
    const std::string expected =
        error.isEmpty() ? "" : path.toStdString() + ": " + error.toStdString();
    QCOMPARE(QString::fromStdString(what), QString::fromStdString(expected));
}

void TestCompareInput::firstBlock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");   // -1: two blocks
    QTest::addColumn<int>("zeroAt"); // -1: none; -2: the last byte of the first block
    QTest::addColumn<bool>("binary");

    QTest::newRow("no zero") << "file" << -1 << -1 << false;
    QTest::newRow("zero first") << "file" << -1 << 0 << true;
    QTest::newRow("zero ending the first block") << "file" << -1 << -2 << true;
    QTest::newRow("zero just past the first block") << "file" << -1 << -3 << false;
    QTest::newRow("zero ending a short file") << "file" << 10 << 9 << true;
    QTest::newRow("empty file") << "file" << 0 << -1 << false;
    // A pipe gives its bytes a write at a time: the block is gathered from several reads.
    QTest::newRow("FIFO, zero ending the first block") << "FIFO" << -1 << -2 << true;
    QTest::newRow("FIFO, zero just past the first block") << "FIFO" << -1 << -3 << false;
}

void TestCompareInput::firstBlock()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(int, zeroAt);
    QFETCH(bool, binary);
    const QByteArray path = makeNode(kind, "block");
    QVERIFY(!path.isEmpty());
    struct stat st;
    QCOMPARE(::stat(path.constData(), &st), 0);
    const int block = int(st.st_blksize);
    QByteArray bytes = textBytes(size < 0 ? 2 * block : size);
    if (zeroAt != -1)
        bytes[zeroAt == -2 ? block - 1 : zeroAt == -3 ? block : zeroAt] = '\0';
    Source source = open(kind, path, bytes);
    QVERIFY(source.input);
    source.input->readFirstBlock();
    QCOMPARE(source.input->looksBinary(), binary);
    // What the first block read is kept for what comes after.
    source.input->readAll();
    QCOMPARE(source.input->bytes().size(), std::size_t(bytes.size()));
}

void TestCompareInput::sameContent_data()
{
    QTest::addColumn<QString>("kind1");
    QTest::addColumn<QByteArray>("bytes1");
    QTest::addColumn<QString>("kind2");
    QTest::addColumn<QByteArray>("bytes2");
    QTest::addColumn<int>("limit"); // 0: the program's own
    QTest::addColumn<QString>("result");

    const QByteArray small = binaryBytes(5000);
    // Beyond one comparison block, so the comparison goes on after a block that matched.
    const QByteArray large = binaryBytes(700000);
    QByteArray lastDiffers = large;
    lastDiffers[lastDiffers.size() - 1] = 'x';
    const QByteArray zeros(10000, '\0');

    QTest::newRow("equal files") << "file" << small << "file" << small << 0 << "same";
    QTest::newRow("equal FIFOs over several blocks")
        << "FIFO" << large << "FIFO" << large << 0 << "same";
    QTest::newRow("last byte differs") << "file" << large << "FIFO" << lastDiffers << 0 << "differ";
    QTest::newRow("file sizes differ")
        << "file" << small << "file" << small + QByteArray("y") << 0 << "differ";
    QTest::newRow("FIFO ends early")
        << "FIFO" << large.left(300000) << "file" << large << 0 << "differ";
    QTest::newRow("file ends early")
        << "file" << large << "FIFO" << large + QByteArray(1, '\0') << 0 << "differ";
    QTest::newRow("empty against a zero")
        << "file" << QByteArray() << "file" << QByteArray(1, '\0') << 0 << "differ";
    QTest::newRow("equal up to the limit") << "file" << zeros << "file" << zeros << 10000 << "same";
    QTest::newRow("equal past the limit")
        << "file" << zeros << "FIFO" << zeros << 4096 << "too large";
}

void TestCompareInput::sameContent()
{
    QFETCH(QString, kind1);
    QFETCH(QByteArray, bytes1);
    QFETCH(QString, kind2);
    QFETCH(QByteArray, bytes2);
    QFETCH(int, limit);
    QFETCH(QString, result);
    const QByteArray path1 = makeNode(kind1, "one"), path2 = makeNode(kind2, "two");
    QVERIFY(!path1.isEmpty() && !path2.isEmpty());
    const std::uint64_t most = limit > 0 ? std::uint64_t(limit) : kMaxInputBytes;
    QString got;
    {
        Source one = open(kind1, path1, bytes1, most);
        Source two = open(kind2, path2, bytes2, most);
        QVERIFY(one.input && two.input);
        try {
            one.input->readFirstBlock();
            two.input->readFirstBlock();
            got = SameContent(*one.input, *two.input) ? "same" : "differ";
        } catch (const InputError &e) {
            got = QString::fromUtf8(e.what());
        }
    }
    QVERIFY2(got == result || (result == "too large" && got.contains("too large")),
             qPrintable(got));
}

VELLUMO_TEST_MAIN(TestCompareInput)
#include "tst_compare_input.moc"
