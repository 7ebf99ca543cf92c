/*
 * Checks how the recorded identity of an open file compares with the disk after another program
 * has read, rewritten, replaced or removed it. Each test works on real files in a fresh temporary
 * folder, records an identity in a FileTimeList, alters the file with plain system calls and asks
 * the list for its verdict. Where only the change time may tell two versions apart, the test first
 * waits until the file system's clock has moved on. The last tests tie the list to the identities
 * that reading and saving report.
 */
#include "app/core/filetimes.h"
#include "app/core/safesave.h"
#include "rawfiles.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using DiskState = FileTimeList::DiskState;

// The identities of open files against what other programs do to them, on real files.
class TestFileTimes : public VellumoTest::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Paths are kept as bytes for the system calls and are decoded to a QString only where the
    // code under test takes a name.
    QByteArray dir() const { return QFile::encodeName(m_dir->path()); }
    QByteArray file(const char *name) const { return dir() + '/' + name; }

    // Another program writes the file and puts its modification time back.
    static bool rewriteKeepingTime(const QByteArray &path, const QByteArray &bytes)
    {
        // The times must be taken before the write, which moves them. utimensat() can put back the
        // access and modification times but not the change time, which it sets to now; that is the
        // trace left for the list to find.
        const struct stat before = RawFiles::statOf(path);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        return RawFiles::write(path, bytes) &&
               ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
    }

private slots:
    // Assigning a new folder destroys the previous one, and QTemporaryDir then removes its files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void changes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("state");
        // The row's name is also the value that changes() compares, so the two texts must match
        // exactly. A misspelt one would leave the file alone. The state travels as an int, which
        // needs no metatype registration.
        const auto row = [](const char *name, DiskState s) {
            QTest::newRow(name) << QString::fromLatin1(name) << int(s);
        };
        row("untouched", DiskState::Unchanged);
        // Reading may move the access time, which must not count as a change.
        row("read", DiskState::Unchanged);
        row("time put back, other size", DiskState::Changed);
        // "hello" and "HELLO" have the same length and the modification time is restored, so
        // neither size nor modification time gives this rewrite away.
        row("time put back, same size", DiskState::Changed);
        row("renamed over, same size and time", DiskState::Changed);
        row("mode changed", DiskState::Changed);
        row("modification time a nanosecond later", DiskState::Changed);
        row("deleted", DiskState::Missing);
    }
    void changes()
    {
        QFETCH(QString, change);
        QFETCH(int, state);
        const QByteArray path = file("f.txt");
        QVERIFY(RawFiles::write(path, "hello\n"));
        const QString name = QFile::decodeName(path);
        FileTimeList list;
        list.RecordFileTime(name);
        QCOMPARE(list.diskState(name), DiskState::Unchanged);
        const struct stat before = RawFiles::statOf(path);
        // A change within the same clock tick would be invisible to any stamp.
        QTRY_VERIFY(RawFiles::changeTimePassed(dir(), before));

        if (change == QLatin1String("read")) {
            QCOMPARE(RawFiles::read(path), std::optional<QByteArray>("hello\n"));
        } else if (change == QLatin1String("time put back, other size")) {
            QVERIFY(rewriteKeepingTime(path, "hello, world\n"));
        } else if (change == QLatin1String("time put back, same size")) {
            QVERIFY(rewriteKeepingTime(path, "HELLO\n"));
        } else if (change == QLatin1String("renamed over, same size and time")) {
            const QByteArray other = file("other");
            QVERIFY(RawFiles::write(other, "HELLO\n"));
            // The replacement gets the size and both settable times of the original. What still
            // differs is that it is another file, with its own inode number and change time.
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, other.constData(), times, 0), 0);
            QCOMPARE(std::rename(other.constData(), path.constData()), 0);
        } else if (change == QLatin1String("mode changed")) {
            // chmod() leaves the content, the size and the modification time alone and moves only
            // the change time.
            QCOMPARE(::chmod(path.constData(), 0600), 0);
        } else if (change == QLatin1String("modification time a nanosecond later")) {
            struct timespec times[2] = {before.st_atim, before.st_mtim};
            // The remainder keeps the value in the range utimensat() accepts: 999999999 wraps to 0
            // instead of becoming 1000000000. The time then differs by more than a nanosecond,
            // which still counts as a change.
            times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
            QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        } else if (change == QLatin1String("deleted")) {
            QCOMPARE(::unlink(path.constData()), 0);
        }
        QCOMPARE(int(list.diskState(name)), state);
        // A deleted file is Missing and not Changed, so isChanged() has to be false for that row
        // too.
        QCOMPARE(list.isChanged(name), state == int(DiskState::Changed));
    }

    void oneEntryPerFile()
    {
        const QByteArray real = file("real.txt");
        const QByteArray link = file("link.txt");
        QVERIFY(RawFiles::write(real, "x\n"));
        // The target is relative and is resolved from the folder of the link, so the current
        // directory plays no part.
        QCOMPARE(::symlink("real.txt", link.constData()), 0);
        const QString realName = QFile::decodeName(real);
        const QString linkName = QFile::decodeName(link);
        const QString dotted = QFile::decodeName(dir() + "/./real.txt");
        FileTimeList list;
        list.RecordFileTime(linkName);
        list.RecordFileTime(realName);
        list.RecordFileTime(dotted);
        QCOMPARE(list.size(), 1);
        QVERIFY(list.contains(linkName));
        QVERIFY(list.contains(realName));
        // The contents "x" and "y" are equally long, so without the wait a write within the same
        // clock tick could leave an identical stamp.
        QTRY_VERIFY(RawFiles::changeTimePassed(dir(), RawFiles::statOf(real)));
        QVERIFY(RawFiles::write(real, "y\n"));
        QCOMPARE(list.diskState(linkName), DiskState::Changed);
        // Updates, and later forgets, under the link's name and then asks under the real one, so
        // both must reach the one shared entry.
        list.UpdateFileTime(linkName);
        QCOMPARE(list.diskState(realName), DiskState::Unchanged);
        list.ForgetFileTime(linkName);
        QVERIFY(!list.contains(realName));
        QCOMPARE(list.size(), 0);
    }

    // A declined version is not offered again, a later change is, and a save still sees the
    // file as changed.
    void declinedChangeWaitsForTheNextOne()
    {
        const QByteArray path = file("d.txt");
        QVERIFY(RawFiles::write(path, "mine\n"));
        const QString name = QFile::decodeName(path);
        FileTimeList list;
        list.RecordFileTime(name);
        QVERIFY(!list.undecidedChange(name));
        QTRY_VERIFY(RawFiles::changeTimePassed(dir(), RawFiles::statOf(path)));
        QVERIFY(RawFiles::write(path, "theirs\n"));
        const std::optional<FileIdentity> theirs = list.undecidedChange(name);
        QVERIFY(theirs);
        // The decision is tied to the version that was offered, and not to whatever the file holds
        // by the time of the call.
        list.declineChange(name, *theirs);
        QVERIFY(!list.undecidedChange(name));
        // Declining must not replace the recorded identity, or a later save would overwrite the
        // other program's text as if nothing had happened.
        QCOMPARE(list.diskState(name), DiskState::Changed);
        QTRY_VERIFY(RawFiles::changeTimePassed(dir(), RawFiles::statOf(path)));
        QVERIFY(RawFiles::write(path, "theirs again\n"));
        QVERIFY(list.undecidedChange(name));
    }

    void nothingRecordedForAMissingFile()
    {
        FileTimeList list;
        const QString gone = QFile::decodeName(file("gone.txt"));
        list.RecordFileTime(gone);
        QVERIFY(!list.contains(gone));
        // Untracked differs from Missing, which is the answer for a file that was recorded and has
        // since gone.
        QCOMPARE(list.diskState(gone), DiskState::Untracked);
        QVERIFY(FileTimeList::stampOf(gone).isEmpty());
    }

    // The identity taken when the file was read: a change between the read and the recording
    // is not taken for the program's own.
    void identityOfTheReadIsKept()
    {
        const QByteArray path = file("r.txt");
        QVERIFY(RawFiles::write(path, "mine\n"));
        const QString name = QFile::decodeName(path);
        FileIdentity read;
        QCOMPARE(FsPath::readFile(name, &read), std::optional<QByteArray>("mine\n"));
        // The two texts differ in length, 5 and 7 bytes, so the versions can be told apart here
        // without waiting for the clock.
        QVERIFY(RawFiles::write(path, "theirs\n"));
        FileTimeList list;
        // Records the identity taken with the read instead of looking at the disk again.
        // RecordFileTime() at this point would accept "theirs" as the program's own text.
        list.RecordFileIdentity(name, read);
        QCOMPARE(list.diskState(name), DiskState::Changed);
        QCOMPARE(list.recorded(name), std::optional<FileIdentity>(read));
    }

    // What a save reports is what the disk then holds, whichever way the save went.
    void identityOfTheSaveIsTheDisks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("replaced") << "replaced";
        QTest::newRow("in place") << "in place";
        QTest::newRow("new file") << "new file";
    }
    void identityOfTheSaveIsTheDisks()
    {
        QFETCH(QString, kind);
        const QByteArray path = file("s.txt");
        if (kind != QLatin1String("new file"))
            QVERIFY(RawFiles::write(path, "old\n"));
        // A second hard link is what sends this row the other way: replacing the file by a rename
        // would part the two names.
        if (kind == QLatin1String("in place"))
            QCOMPARE(::link(path.constData(), file("s-link").constData()), 0);
        const QString name = QFile::decodeName(path);
        FileTimeList list;
        // In the "new file" row there is nothing to record yet, so RecordFileIdentity() below has
        // to create the entry.
        list.RecordFileTime(name);
        QTRY_VERIFY(RawFiles::changeTimePassed(dir(), RawFiles::statOf(path)));
        const SafeSave::SaveResult r = SafeSave::saveBytes(name, "new text\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        QVERIFY(r.identity);
        list.RecordFileIdentity(name, *r.identity);
        QCOMPARE(list.diskState(name), DiskState::Unchanged);
        // Compared with a fresh look at the disk as well, so that an identity taken before the
        // last step of the save would be noticed.
        QCOMPARE(r.identity, FsPath::identityOf(name));
    }
};

VELLUMO_TEST_MAIN(TestFileTimes)
#include "tst_filetimes.moc"
