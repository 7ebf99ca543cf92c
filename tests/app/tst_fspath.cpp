/*
 * Follows one file whose name is not valid UTF-8 through the layers that handle names. init()
 * creates it with raw byte calls and decodes the name once; the tests then pass the decoded name
 * to the path primitives, the loaders, the identity list and the save, and check the outcome with
 * raw byte calls again. Keeping these two sides apart matters, as a mapping error could otherwise
 * cancel itself out.
 */
#include "app/core/filetext.h"
#include "app/core/filetimes.h"
#include "app/core/fspath.h"
#include "app/core/helpmap.h"
#include "app/core/safesave.h"
#include "app/core/schemes.h"
#include "rawfiles.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// File names that are bytes, not text: the lossless name mapping and the system calls made
// with it, on a real file named bad\xffname.txt.
class TestFsPath : public VellumoTest::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_bytes; // the bad file's full name as the system has it
    QString m_name;     // the same, as the program holds it

    QByteArray dir() const { return QFile::encodeName(m_dir->path()); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // cleanup() removes the tree by its byte names instead, so the folder must not also remove
        // itself.
        m_dir->setAutoRemove(false);
        // The escape ends after "ff" because "n" is not a hexadecimal digit; a name going on with
        // a to f or a digit would need the literal split.
        m_bytes = dir() + "/bad\xffname.txt";
        QVERIFY(RawFiles::write(m_bytes, "first\n"));
        m_name = decodePath(m_bytes);
    }

    void cleanup() { QVERIFY(RawFiles::removeTree(dir())); }

    // Valid UTF-8 decodes as usual, and each byte that does not fit becomes one code unit of its
    // own. The range U+DC80..U+DCFF has 128 values, enough for the bytes 0x80 to 0xFF.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("keptBytes"); // code units U+DC80..U+DCFF in the decoding
        QTest::newRow("invalid byte") << QByteArray("bad\xffname.txt") << 1;
        QTest::newRow("valid UTF-8") << QByteArray("caf\xc3\xa9.txt") << 0;
        // 0xE9 and 0xE0 would each start a longer UTF-8 sequence, but a space follows both, so
        // each is kept singly.
        QTest::newRow("Latin-1 name") << QByteArray("caf\xe9 \xe0 la.txt") << 2;
        // E2 82 begins a three-byte sequence whose last byte is absent; both bytes are kept, not
        // merged into one mark.
        QTest::newRow("cut sequence") << QByteArray("x\xe2\x82") << 2;
    }
    void namesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, keptBytes);
        const QString name = decodePath(bytes);
        int kept = 0;
        for (const QChar c : name)
            kept += c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
        QCOMPARE(kept, keptBytes);
        // The count alone would not show which bytes were kept; encoding back to the same bytes
        // does.
        QCOMPARE(encodePath(name), bytes);
    }

    void argumentsKeepEveryByte()
    {
        char prog[] = "vellumo";
        char bad[] = "bad\xffname.txt";
        // An argument with a space inside must stay one argument.
        char plain[] = "-n plain";
        char *argv[] = {prog, bad, plain, nullptr};
        const QStringList args = argumentsFromArgv(3, argv);
        // The count passed in is 3, so the closing null pointer is not taken as an argument.
        QCOMPARE(args.size(), 3);
        QCOMPARE(args[0], QStringLiteral("vellumo"));
        QCOMPARE(encodePath(args[1]), QByteArray(bad));
        QCOMPARE(args[2], QStringLiteral("-n plain"));
    }

    void primitivesReachTheBadName()
    {
        QVERIFY(FsPath::exists(m_name));
        QVERIFY(FsPath::isRegularFile(m_name));
        QVERIFY(!FsPath::isDir(m_name));
        QVERIFY(FsPath::isWritable(m_name));
        // The 6 bytes are the "first\n" that init() wrote.
        QCOMPARE(FsPath::size(m_name), 6);
        QCOMPARE(FsPath::readFile(m_name), std::optional<QByteArray>("first\n"));
        // A direct stat() on the byte name gives the expected values without going through the
        // name mapping.
        const struct stat st = RawFiles::statOf(m_bytes);
        const std::optional<FileIdentity> id = FsPath::identityOf(m_name);
        QVERIFY(id);
        QCOMPARE(id->inode, quint64(st.st_ino));
        QCOMPARE(id->modifiedNsec, qint64(st.st_mtim.tv_nsec));

        const int fd = FsPath::openForReading(m_name);
        QVERIFY(fd >= 0);
        QFile f;
        // With AutoCloseHandle the QFile takes over the descriptor and closes it, so no close()
        // follows.
        QVERIFY(f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(f.readAll(), QByteArray("first\n"));

        // A neighbour's byte is another name; a zero character names nothing.
        QVERIFY(!FsPath::exists(decodePath(dir() + "/bad\xfename.txt")));
        // As a C string this name would end at the zero and reach the existing file, so it has to
        // be refused, not cut short.
        QVERIFY(!FsPath::exists(m_name + QChar(0) + QStringLiteral("x")));
        QVERIFY(FsPath::isDir(decodePath(dir())));
    }

    void canonicalPathAndSameFile()
    {
        QCOMPARE(::symlink("bad\xffname.txt", (dir() + "/link").constData()), 0);
        // The folder must exist for the path through "sub/.." below to resolve.
        QCOMPARE(::mkdir((dir() + "/sub").constData(), 0700), 0);
        const QString canonical = FsPath::canonicalPath(m_name);
        // Only the last 13 bytes are compared, the slash and the 12 bytes of the name, since the
        // temporary folder's own path may contain links that get resolved.
        QCOMPARE(encodePath(canonical).right(13), QByteArray("/bad\xffname.txt"));
        QCOMPARE(FsPath::canonicalPath(decodePath(dir() + "/link")), canonical);
        QCOMPARE(FsPath::canonicalPath(decodePath(dir() + "/./sub/../bad\xffname.txt")), canonical);
        QVERIFY(FileText::sameFile(m_name, decodePath(dir() + "/link")));
        // The two names differ in a single invalid byte; a decoding that put one replacement
        // character for both would make them equal.
        QVERIFY(!FileText::sameFile(m_name, decodePath(dir() + "/bad\xfename.txt")));
        QVERIFY(FsPath::canonicalPath(decodePath(dir() + "/missing")).isEmpty());
    }

    // Names of missing files compare as absolute, cleaned paths, also below a current folder
    // whose name is not text.
    void missingNamesCompareCleaned()
    {
        const QByteArray sub = dir() + "/cwd\xfe";
        QCOMPARE(::mkdir(sub.constData(), 0700), 0);
        // The current folder belongs to the whole process, so it is saved here and restored after
        // the three lookups. The comparisons come only then, because a failing QCOMPARE returns at
        // once and would leave later tests in the wrong folder.
        const QString before = QDir::currentPath();
        QCOMPARE(::chdir(sub.constData()), 0);
        const QString here = FsPath::canonicalPath(QStringLiteral("."));
        // Neither "a" nor "gone.txt" exists, so the ".." can only be resolved on the text of the
        // path.
        const QString key = FsPath::sameFileKey(QStringLiteral("a/../gone.txt"));
        const QString current = FsPath::currentPath();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(encodePath(here).right(5), QByteArray("/cwd\xfe"));
        QCOMPARE(key, here + QStringLiteral("/gone.txt"));
        QCOMPARE(current, here);
        // Double slashes and "." vanish and "z/.." cancels out, with nothing on disk to consult.
        QCOMPARE(FsPath::sameFileKey(QStringLiteral("/x//y/./z/../w")), QStringLiteral("/x/y/w"));
    }

    void fileTextAndLoadersReadTheBadName()
    {
        QCOMPARE(FileText::IsTextFile(m_name), std::optional<bool>(true));
        // The same file is rewritten for each loader in the format it reads: a comma-separated
        // scheme line first, then a tab-separated help line with the number 7.
        QVERIFY(RawFiles::write(m_bytes, "txt,Plain\n"));
        QCOMPARE(SyntaxTable::load(m_name).schemeFor(QStringLiteral("a.txt")),
                 QStringLiteral("Plain"));
        QVERIFY(RawFiles::write(m_bytes, "7\tpage.html#x\tTitle\n"));
        QVERIFY(HelpMap::load(m_name).contains(7));
    }

    void identityAndSaveOfTheBadName()
    {
        FileTimeList list;
        list.RecordFileTime(m_name);
        QVERIFY(list.contains(m_name));
        QCOMPARE(list.diskState(m_name), FileTimeList::DiskState::Unchanged);
        const SafeSave::SaveResult r =
            SafeSave::saveBytes(m_name, "second\n", SafeSave::SaveOptions{.backup = true});
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(RawFiles::read(m_bytes), std::optional<QByteArray>("second\n"));
        QCOMPARE(RawFiles::read(m_bytes + ".bak"), std::optional<QByteArray>("first\n"));
        // A save does not touch the list by itself: until the new identity is recorded, the
        // program's own write looks like a change.
        QCOMPARE(list.diskState(m_name), FileTimeList::DiskState::Changed);
        // Nothing appeared under a replaced name.
        QCOMPARE(RawFiles::entries(dir()),
                 (QByteArrayList{"bad\xffname.txt", "bad\xffname.txt.bak"}));
    }

    // A FIFO would block an open for reading until some writer came: refused at once.
    void fifoIsRefusedWithoutWaiting()
    {
        const QString fifo = decodePath(dir() + "/pipe\xff");
        QCOMPARE(::mkfifo(encodePath(fifo).constData(), 0600), 0);
        QVERIFY(FsPath::exists(fifo));
        QVERIFY(!FsPath::isRegularFile(fifo));
        QCOMPARE(FsPath::openForReading(fifo), -1);
        QVERIFY(!FsPath::readFile(fifo));
        // The result is an optional, so this asks for no answer at all; a definite "not text"
        // would fail here.
        QVERIFY(!FileText::IsTextFile(fifo));
    }
};

VELLUMO_TEST_MAIN(TestFsPath)
#include "tst_fspath.moc"
