/*
 * Checks that a recovery record survives encoding and decoding, that damaged input is refused, and
 * that recovery files and folders stay private on disk. Qt Test runs a slot once per row of the
 * matching _data slot, and QFETCH reads the row's values. The format tests work in memory, the
 * disk tests in a temporary directory of their own. The tests share no fields, but one of them
 * changes XDG_STATE_HOME for the whole process while it runs.
 */
#include "app/core/recoveryfiles.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

using RecoveryFiles::Record;

// The recovery file format and its writing, without a window.
class TestRecoveryFiles : public VellumoTest::TestCase
{
    Q_OBJECT

    static int modeOf(const QString &path)
    {
        // lstat reports on a link itself, not on what it points to. The mask keeps the permission,
        // set-ID and sticky bits, so -1 can match no expected mode.
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                      : -1;
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }

private slots:
    void roundTripKeepsEverything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty document") << "/home/u/a.txt" << false << QByteArray();
        QTest::newRow("line ends of every kind")
            << "/home/u/a.txt" << false << QByteArray("a\r\nb\nc\rd\r\n");
        // The length is given because the text holds a NUL: x, NUL, y, two high bytes and a line
        // feed make 6.
        QTest::newRow("nul and bytes that are not utf-8")
            << "/home/u/b.bin" << false << QByteArray("x\0y\xff\xfe\n", 6);
        // The text carries a header of its own; decode has to take the first one and hand the
        // second back as text.
        QTest::newRow("text like the header")
            << "Untitled3" << true << QByteArray("VELLUMO-RECOVERY 1\n{\"size\":1}\n");
        // The header is a line of JSON, so a raw line feed in the name would end it early.
        QTest::newRow("name with a line break and quotes")
            << QString::fromUtf8("/tmp/odd\n\"näme\".txt") << false << QByteArray("t");
    }
    void roundTripKeepsEverything()
    {
        QFETCH(QString, name);
        QFETCH(bool, untitled);
        QFETCH(QByteArray, bytes);
        Record r;
        r.fileName = name;
        r.untitled = untitled;
        r.caretLine = 7;
        r.caretColumn = 3;
        r.time = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
        // -1 stands for no file on disk, as an untitled document has none.
        r.diskModifiedMs = untitled ? -1 : 1699999999000;
        r.diskSize = untitled ? -1 : 42;
        r.bytes = bytes;
        const std::optional<Record> back = RecoveryFiles::decode(RecoveryFiles::encode(r));
        QVERIFY(back);
        QCOMPARE(back->fileName, name);
        QCOMPARE(back->untitled, untitled);
        QCOMPARE(back->encoding, QStringLiteral("bytes"));
        QCOMPARE(back->caretLine, 7);
        QCOMPARE(back->caretColumn, 3);
        QCOMPARE(back->time, r.time);
        QCOMPARE(back->diskModifiedMs, r.diskModifiedMs);
        QCOMPARE(back->diskSize, r.diskSize);
        QCOMPARE(back->bytes, bytes);
    }

    void damagedFilesAreRefused_data()
    {
        Record r;
        r.fileName = QStringLiteral("/home/u/a.txt");
        r.bytes = "some text\n";
        const QByteArray good = RecoveryFiles::encode(r);
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another file") << QByteArray("hello\nworld\n");
        // With the first line the hand-written rows use, 19 bytes with its break, 30 bytes stop 11
        // bytes into the JSON.
        QTest::newRow("cut in the header") << good.left(30);
        // Seven of the ten text bytes are left, fewer than the header's size.
        QTest::newRow("cut in the text") << good.chopped(3);
        QTest::newRow("longer than written") << good + "x";
        QTest::newRow("header not json") << QByteArray("VELLUMO-RECOVERY 1\n{oops\ntext");
        r.fileName.clear();
        QTest::newRow("no name") << RecoveryFiles::encode(r);
        // 5e49 is far above the largest qint64, about 9.2e18, and converting such a double to an
        // integer is undefined in C++, so the range has to be tested first.
        QTest::newRow("size past 64 bits")
            << QByteArray("VELLUMO-RECOVERY 1\n{\"fileName\":\"/a\",\"size\":5e49}\nhello");
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!RecoveryFiles::decode(data));
    }

    // A time or a size no file can have reads as none known.
    void numbersPastRangeReadAsUnknown_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<qint64>("diskModifiedMs");
        QTest::addColumn<qint64>("diskSize");
        // The fraction is dropped, and a negative size in range stays as it is; -1 replaces just
        // what does not fit.
        QTest::newRow("in range") << QByteArray("\"diskModified\":12.7,\"diskSize\":-3")
                                  << qint64(12) << qint64(-3);
        QTest::newRow("time too large")
            << QByteArray("\"diskModified\":1e300,\"diskSize\":4") << qint64(-1) << qint64(4);
        QTest::newRow("size too small")
            << QByteArray("\"diskModified\":5,\"diskSize\":-1e19") << qint64(5) << qint64(-1);
        // This is 2 to the power 63, one past the largest qint64. That maximum rounds up to the
        // same double, so a plain "not greater than" test would let it in.
        QTest::newRow("just past 64 bits")
            << QByteArray("\"diskModified\":9223372036854775808,\"diskSize\":1") << qint64(-1)
            << qint64(1);
    }
    void numbersPastRangeReadAsUnknown()
    {
        QFETCH(QByteArray, fields);
        QFETCH(qint64, diskModifiedMs);
        QFETCH(qint64, diskSize);
        // The size of 2 fits "hi", so the fields in the row alone decide the outcome.
        const std::optional<Record> r = RecoveryFiles::decode(
            "VELLUMO-RECOVERY 1\n{\"fileName\":\"/a\",\"size\":2," + fields + "}\nhi");
        QVERIFY(r);
        QCOMPARE(r->diskModifiedMs, diskModifiedMs);
        QCOMPARE(r->diskSize, diskSize);
    }

    void writesArePrivateAndReplaceWhole()
    {
        QTemporaryDir dir;
        // None of these folders exists yet, so the parents have to be made private as well.
        const QString folder = dir.filePath(QStringLiteral("state/vellumo/recovery/run-1"));
        QVERIFY(RecoveryFiles::makePrivateFolder(folder));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("state/vellumo"))), 0700);
        const QString file = folder + QLatin1String("/doc-1.recover");
        QVERIFY(RecoveryFiles::writeAtomically(file, "first"));
        QVERIFY(RecoveryFiles::writeAtomically(file, "second, longer"));
        QCOMPARE(read(file), QByteArray("second, longer"));
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({QStringLiteral("doc-1.recover")}));
        QCOMPARE(RecoveryFiles::filesOf(folder), QStringList({file}));
        // A folder others can read is closed to them before it is used.
        const QString open = dir.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        QVERIFY(RecoveryFiles::makePrivateFolder(open));
        QCOMPARE(modeOf(open), 0700);
        // A link is not a folder of ours.
        QVERIFY(QFile::link(open, dir.filePath(QStringLiteral("link"))));
        // The target was accepted just above, so being a link is the one thing left to refuse.
        QVERIFY(!RecoveryFiles::makePrivateFolder(dir.filePath(QStringLiteral("link"))));
    }

    void rootFollowsTheStateFolder()
    {
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/srv/state/");
        QCOMPARE(RecoveryFiles::rootFolder(), QStringLiteral("/srv/state/vellumo/recovery"));
        // The XDG rules ask for absolute paths, so a relative one is ignored and the default below
        // the home folder is used.
        qputenv("XDG_STATE_HOME", "relative/state");
        QCOMPARE(RecoveryFiles::rootFolder(),
                 QDir::homePath() + QLatin1String("/.local/state/vellumo/recovery"));
        qputenv("XDG_STATE_HOME", saved);
    }

    void diskChangeIsSeen_data()
    {
        QTest::addColumn<int>("change"); // 0 none, 1 rewritten, 2 removed, 3 untitled
        QTest::addColumn<bool>("changed");
        QTest::newRow("file as it was") << 0 << false;
        QTest::newRow("rewritten") << 1 << true;
        QTest::newRow("removed") << 2 << true;
        QTest::newRow("untitled document") << 3 << false;
    }
    void diskChangeIsSeen()
    {
        QFETCH(int, change);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("a.txt"), "abc\n");
        Record r;
        r.fileName = file;
        const QFileInfo fi(file);
        r.diskModifiedMs = fi.lastModified().toMSecsSinceEpoch();
        r.diskSize = fi.size();
        // Four bytes become five, so the size gives the change away even if both writes get the
        // same modification time.
        if (change == 1)
            write(dir, QStringLiteral("a.txt"), "abcd\n");
        if (change == 2)
            QVERIFY(QFile::remove(file));
        if (change == 3) {
            // The name is no path to a file, so the untitled flag has to keep it from counting as
            // removed.
            r = Record();
            r.fileName = QStringLiteral("Untitled2");
            r.untitled = true;
        }
        QCOMPARE(RecoveryFiles::diskChangedSince(r), changed);
    }
};

VELLUMO_TEST_MAIN(TestRecoveryFiles)
#include "tst_recoveryfiles.moc"
