/*
 * Runs the save routine on real files and compares content, mode, owner, inode and folder listing
 * afterwards. init gives each test a fresh folder, and cleanup fails a test that leaves a private
 * copy behind. Saves run in this process, except where another user's rights are needed, which
 * takes a forked child, or where a save has to die halfway, which takes the savehelper program and
 * SIGKILL. Tests of that last kind then go through the journal with deadRuns. As root the tests
 * hand files to OtherUser; without root some are skipped and others run as the current user.
 */
#include "app/core/fspath.h"
#include "app/core/paths.h"
#include "app/core/recoveryfiles.h"
#include "app/core/safesave.h"
#include "app/core/savejournal.h"
#include "rawfiles.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using SafeSave::SaveOptions;
using SafeSave::SaveResult;

// The save routine on real files: what it keeps (mode, owner, links, attributes, symbolic
// links), what a failure leaves, when it writes in place, and the backup copy.
class TestSafeSave : public VellumoTest::TestCase
{
    Q_OBJECT

    static constexpr uid_t OtherUser = 12345;
    // The temporary folder from before initTestCase changes TMPDIR; init builds m_dir below it.
    QString m_systemTemp;
    std::unique_ptr<QTemporaryDir> m_dir;

    QByteArray dir() const { return QFile::encodeName(m_dir->path()); }
    QByteArray file(const QByteArray &name) const { return dir() + '/' + name; }
    static QString nameOf(const QByteArray &path) { return decodePath(path); }
    static QByteArray privateDir() { return encodePath(Paths::privateTempDir()); }
    static std::optional<QByteArray> content(const QByteArray &path)
    {
        return RawFiles::read(path);
    }

    // Writes part of the text, then fails as a full disk does.
    static bool failingWriter(int fd)
    {
        SafeSave::writeAll(fd, "partial", 7);
        // Set after writeAll, whose own system calls could change errno; the save takes its reason
        // from this value.
        errno = ENOSPC;
        return false;
    }

    // Runs `check` as another user (a child process that gave up root, with `tmp` as its
    // temporary and state folder), or as this user when the test does not run as root. `check`
    // returns 0 or the line of the first failed check.
    static int runUnprivileged(const QByteArray &tmp, const std::function<int()> &check)
    {
        if (::geteuid() != 0)
            return check();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // 100 stays if giving up root failed and check did not run; 101 below means that the
            // child did not exit by itself.
            int code = 100;
            qputenv("TMPDIR", tmp);
            qputenv("XDG_STATE_HOME", tmp + "/state");
            // The order matters: after setuid the process may no longer change its groups and
            // would keep root's. The number needs no account behind it.
            if (::setgroups(0, nullptr) == 0 && ::setgid(OtherUser) == 0 &&
                ::setuid(OtherUser) == 0)
                code = check();
            ::_exit(code); // no exit handlers: they belong to the parent
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
    }

    // A folder another user can work in: owned by it when we are root.
    QByteArray sharedFolder(const QByteArray &name, mode_t mode)
    {
        // mkdir's mode is cut by the umask, so the chmod at the end sets the exact bits, once the
        // owner is right.
        const QByteArray path = file(name);
        ::mkdir(path.constData(), 0755);
        if (::geteuid() == 0)
            ::chown(path.constData(), OtherUser, OtherUser);
        ::chmod(path.constData(), mode);
        return path;
    }

    // Starts a save of `text` over `path` in a helper process, which stops once half the text
    // is written; `kill` then ends it with SIGKILL, so that none of its own clean-up runs.
    static bool startSave(QProcess &helper, const QByteArray &path, const QByteArray &text,
                          bool backup = false)
    {
        // The text travels as hex, since an argument cannot hold a NUL. The longest one here,
        // 34000 bytes, becomes 68000 digits, below the 131072 bytes Linux allows for one argument
        // with 4 KiB pages.
        QStringList args{QFile::decodeName(path), QString::fromLatin1(text.toHex())};
        if (backup)
            args << QStringLiteral("backup");
        helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/savehelper"), args);
        QByteArray out;
        // Output can arrive in pieces, so it is gathered up to the first line break; 20 seconds
        // without output end the wait.
        while (!out.contains('\n') && helper.waitForReadyRead(20000))
            out += helper.readAllStandardOutput();
        // Anything but this exact line counts as failure, so that a test does not go on with a
        // helper that never reached the halfway point.
        if (out != "writing\n")
            qWarning("%s", helper.readAllStandardError().constData());
        return out == "writing\n";
    }
    static bool kill(QProcess &helper)
    {
        helper.kill();
        // Waiting makes sure the process is gone before a test looks for dead runs, and CrashExit
        // shows that the signal ended it, not a normal finish.
        return helper.waitForFinished() && helper.exitStatus() == QProcess::CrashExit;
    }
    static std::vector<std::unique_ptr<SaveJournal::DeadRun>> deadRuns()
    {
        // This acts on the disk too: temporary files of dead runs are removed in the same call, so
        // tests use it both to list and to clear. The helper inherits this process's environment
        // and so works under the same root.
        return SaveJournal::takeDeadRuns(RecoveryFiles::rootFolder());
    }
    static QByteArray text(const QByteArray &line, int times)
    {
        QByteArray t;
        for (int i = 0; i < times; ++i)
            t += line;
        return t;
    }

private slots:
    void initTestCase()
    {
        // This slot hides the one of the base class, whose setup therefore has to be called by
        // hand, before testHome is used.
        VellumoTest::TestCase::initTestCase();
        // The private copies of this run go into a folder of its own, to be looked at.
        m_systemTemp = QDir::tempPath();
        const QString tmp = VellumoTest::testHome() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        QVERIFY(!Paths::privateTempDir().isEmpty());
    }
    void init()
    {
        // Beside the system's temporary folder so that a child of another user can reach it.
        m_dir =
            std::make_unique<QTemporaryDir>(m_systemTemp + QStringLiteral("/tst_safesave-XXXXXX"));
        // QTemporaryDir makes its folder with mode 0700; the chmod that follows lets OtherUser
        // pass through it.
        QVERIFY(m_dir->isValid());
        ::chmod(dir().constData(), 0755);
    }
    void cleanup()
    {
        // A private copy is removed once the file holds a whole text again. (Cleared after
        // the look, so that one leftover fails one test.)
        const QByteArrayList left = RawFiles::entries(privateDir());
        for (const QByteArray &name : left)
            ::unlink((privateDir() + '/' + name).constData());
        QCOMPARE(left, QByteArrayList());
    }

    void keepsPermissionBits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("private 0600") << 0600;
        QTest::newRow("group 0640") << 0640;
        QTest::newRow("odd 0751") << 0751;
        // On Linux a change of owner clears the set-user-ID bit of a program, and so does a write
        // by an ordinary user, so the mode has to be set after both.
        QTest::newRow("set-user-ID 04755") << 04755;
        QTest::newRow("read-only 0444") << 0444;
    }
    void keepsPermissionBits()
    {
        QFETCH(int, mode);
        const QByteArray path = file("m.txt");
        QVERIFY(RawFiles::write(path, "old\n"));
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        // Without the owner's write bit an ordinary user's save is refused, which
        // readOnlyFileIsNotReplaced checks.
        if (::geteuid() != 0 && !(mode & 0200))
            QSKIP("only root writes a read-only file");
        const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
        QCOMPARE(int(RawFiles::statOf(path).st_mode & 07777), mode);
    }

    // A save by root must not take the file from its owner.
    void keepsOwnerAndGroup()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QByteArray path = file("o.txt");
        QVERIFY(RawFiles::write(path, "old\n", 0640));
        QCOMPARE(::chown(path.constData(), OtherUser, OtherUser), 0);
        const ino_t before = RawFiles::statOf(path).st_ino;
        const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        const struct stat st = RawFiles::statOf(path);
        // Root made the new file, so it began as root's; user, group and the 0640 mode all had to
        // be carried over.
        QCOMPARE(st.st_uid, OtherUser);
        QCOMPARE(st.st_gid, gid_t(OtherUser));
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QVERIFY(st.st_ino != before); // replaced, not written in place
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
    }

    void hardLinkSeesTheNewText()
    {
        const QByteArray a = file("a.txt");
        const QByteArray b = file("b.txt");
        QVERIFY(RawFiles::write(a, "old\n"));
        QCOMPARE(::link(a.constData(), b.constData()), 0);
        // Renaming a new file over a.txt would leave b.txt with the old text and a link count of
        // 1, so a file with two names has to be rewritten in place.
        const SaveResult r = SafeSave::saveBytes(nameOf(a), "new\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(content(b), std::optional<QByteArray>("new\n"));
        QCOMPARE(RawFiles::statOf(a).st_ino, RawFiles::statOf(b).st_ino);
        QCOMPARE(RawFiles::statOf(a).st_nlink, nlink_t(2));
        QCOMPARE(RawFiles::entries(dir()), (QByteArrayList{"a.txt", "b.txt"}));
    }

    void keepsExtendedAttributes()
    {
        const QByteArray path = file("x.txt");
        QVERIFY(RawFiles::write(path, "old\n"));
        if (::setxattr(path.constData(), "user.origin", "kept", 4, 0) != 0)
            QSKIP("this file system has no user extended attributes");
        // A file that replaces the old one starts without its attributes, so the save has to copy
        // them over.
        const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        // getxattr adds no NUL, so the zeroed buffer ends the string after its 4 bytes.
        char value[16] = {};
        QCOMPARE(::getxattr(path.constData(), "user.origin", value, sizeof value), ssize_t(4));
        QCOMPARE(QByteArray(value), QByteArray("kept"));
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
    }

    void symbolicLinkStaysALink_data()
    {
        QTest::addColumn<QByteArray>("linkTo"); // relative to the test folder's "links"
        QTest::addColumn<QByteArray>("target"); // relative to the test folder
        QTest::newRow("same folder") << QByteArray("t.txt") << QByteArray("links/t.txt");
        QTest::newRow("other folder") << QByteArray("../data/t.txt") << QByteArray("data/t.txt");
        // l.txt leads to hop and hop to ../data/t.txt; the text has to land at the end of the
        // chain, not in place of hop.
        QTest::newRow("chain") << QByteArray("hop") << QByteArray("data/t.txt");
        // The link dangles, so the save has to create the file it points to, not one in the link's
        // place.
        QTest::newRow("to a missing file")
            << QByteArray("../data/new.txt") << QByteArray("data/new.txt");
    }
    void symbolicLinkStaysALink()
    {
        QFETCH(QByteArray, linkTo);
        QFETCH(QByteArray, target);
        QCOMPARE(::mkdir(file("links").constData(), 0755), 0);
        QCOMPARE(::mkdir(file("data").constData(), 0755), 0);
        // A relative link is read from the folder it lies in, so ../data seen from links is the
        // test folder's data. It is made for every row, but just the chain goes through it.
        QCOMPARE(::symlink("../data/t.txt", file("links/hop").constData()), 0);
        if (!target.endsWith("new.txt"))
            QVERIFY(RawFiles::write(file(target), "old\n", 0640));
        const QByteArray link = file("links/l.txt");
        QCOMPARE(::symlink(linkTo.constData(), link.constData()), 0);
        const SaveResult r = SafeSave::saveBytes(nameOf(link), "new\n");
        QVERIFY2(r.ok, qPrintable(r.reason));
        QVERIFY(S_ISLNK(RawFiles::lstatOf(link).st_mode));
        char to[256] = {};
        QVERIFY(::readlink(link.constData(), to, sizeof to - 1) > 0);
        QCOMPARE(QByteArray(to), linkTo);
        QCOMPARE(content(file(target)), std::optional<QByteArray>("new\n"));
        if (!target.endsWith("new.txt"))
            QCOMPARE(int(RawFiles::statOf(file(target)).st_mode & 0777), 0640);
    }

    void failingWriterLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("replacing") << false;
        QTest::newRow("in place") << true;
    }
    void failingWriterLeavesTheOldFile()
    {
        QFETCH(bool, inPlace);
        const QByteArray path = file("f.txt");
        // Given by length, since the text has a NUL after 21 bytes, where a plain string would
        // end.
        QByteArray old("old text\r\nwith \xff and \0 bytes\n", 28);
        QVERIFY(RawFiles::write(path, old));
        // The second name forces the save to write in place, where the failing writer spoils the
        // file itself and the old text has to be put back.
        if (inPlace)
            QCOMPARE(::link(path.constData(), file("other").constData()), 0);
        const QByteArrayList names = RawFiles::entries(dir());
        const struct stat before = RawFiles::statOf(path);
        const SaveResult r = SafeSave::saveFile(nameOf(path), &TestSafeSave::failingWriter);
        QVERIFY(!r.ok);
        // The writer's errno has to outlive the clean-up, which makes system calls of its own.
        QCOMPARE(r.reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(content(path), std::optional<QByteArray>(old));
        QCOMPARE(RawFiles::entries(dir()), names); // no temporary file left
        const struct stat after = RawFiles::statOf(path);
        QCOMPARE(after.st_ino, before.st_ino);
        // Putting the text back touches the file, so the result carries its identity as it is now.
        // When replacing, just a temporary file was written: the original keeps its time, and
        // there is no identity to report.
        if (inPlace) {
            QCOMPARE(content(file("other")), std::optional<QByteArray>(old));
            QCOMPARE(r.identity, FsPath::identityOf(nameOf(path))); // the text put back
        } else {
            QVERIFY(!r.identity);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
    }

    void newFileTakesTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // New files start from 0666 less the mask: 0666 without 027 leaves 0640.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("077") << 077 << 0600;
        QTest::newRow("027") << 027 << 0640;
    }
    void newFileTakesTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        // The umask belongs to the whole process, so it is put back before the first check, which
        // would leave the function on failure.
        const mode_t previous = ::umask(mode_t(mask));
        const SaveResult r = SafeSave::saveBytes(nameOf(file("n.txt")), "new\n");
        ::umask(previous);
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(int(RawFiles::statOf(file("n.txt")).st_mode & 07777), mode);
        QCOMPARE(content(file("n.txt")), std::optional<QByteArray>("new\n"));
        QCOMPARE(RawFiles::entries(dir()), QByteArrayList{"n.txt"});
    }

    void failingWriterLeavesNoNewFile()
    {
        const SaveResult r =
            SafeSave::saveFile(nameOf(file("n.txt")), &TestSafeSave::failingWriter);
        QVERIFY(!r.ok);
        QCOMPARE(RawFiles::entries(dir()), QByteArrayList());
        // A writer that fails on its own, with no system error, still gives a reason.
        const SaveResult own = SafeSave::saveFile(nameOf(file("n.txt")), [](int) { return false; });
        // This writer leaves errno alone, so an ENOSPC remaining from the save above must not be
        // taken for its reason.
        QCOMPARE(own.reason, QStringLiteral("The text could not be written"));
    }

    void notARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
    }
    void notARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        const QByteArray path = file("odd");
        if (kind == QLatin1String("folder"))
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
        else
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        // Opening a fifo for writing waits for a reader, and here there is none, so a save that
        // simply opened the path would hang.
        const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
        QVERIFY(!r.ok);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(RawFiles::entries(dir()), QByteArrayList{"odd"});
    }

    // A folder that takes no new file: the file is written where it is.
    void readOnlyFolderSavesInPlace()
    {
        // Writable at first so that r.txt can be made in it; the write bits go once the file is
        // there. Root ignores them, hence the child.
        const QByteArray folder = sharedFolder("ro", 0755);
        const QByteArray path = folder + "/r.txt";
        QVERIFY(RawFiles::write(path, "old\n", 0644));
        if (::geteuid() == 0)
            QCOMPARE(::chown(path.constData(), OtherUser, OtherUser), 0);
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        const QByteArray tmp = sharedFolder("tmp", 0700);
        const ino_t before = RawFiles::statOf(path).st_ino;
        const int failedAt = runUnprivileged(tmp, [&]() -> int {
            const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
            if (!r.ok)
                return __LINE__;
            // The private copy of the old text that guards a save in place has to be gone after
            // success. It is looked up in the child, whose TMPDIR differs.
            if (RawFiles::entries(encodePath(Paths::privateTempDir())) != QByteArrayList())
                return __LINE__;
            return 0;
        });
        QCOMPARE(failedAt, 0);
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
        QCOMPARE(RawFiles::statOf(path).st_ino, before);
        QCOMPARE(RawFiles::entries(folder), QByteArrayList{"r.txt"});
    }

    // A user who may write a file of someone else's cannot give a new file away: in place.
    void ownerThatCannotBeKeptSavesInPlace()
    {
        if (::geteuid() != 0)
            QSKIP("a file of another user needs root to make");
        // Open to everyone, so a new file could be made here; the file's owner alone forces the
        // save in place.
        const QByteArray folder = sharedFolder("shared", 0777);
        const QByteArray path = folder + "/g.txt";
        QVERIFY(RawFiles::write(path, "old\n"));
        // The owner is 12346 and the group 12345: the child may write through the group bits of
        // 0664, but an ordinary user cannot give a file to 12346.
        QCOMPARE(::chown(path.constData(), OtherUser + 1, OtherUser), 0);
        QCOMPARE(::chmod(path.constData(), 0664), 0);
        const QByteArray tmp = sharedFolder("tmp", 0700);
        const ino_t before = RawFiles::statOf(path).st_ino;
        const int failedAt = runUnprivileged(tmp, [&]() -> int {
            return SafeSave::saveBytes(nameOf(path), "new\n").ok ? 0 : __LINE__;
        });
        QCOMPARE(failedAt, 0);
        const struct stat st = RawFiles::statOf(path);
        QCOMPARE(st.st_uid, OtherUser + 1);
        QCOMPARE(st.st_ino, before);
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
        QCOMPARE(RawFiles::entries(folder), QByteArrayList{"g.txt"});
    }

    // A writable folder is no licence to replace a file one may not write.
    void readOnlyFileIsNotReplaced()
    {
        const QByteArray folder = sharedFolder("rw", 0755);
        const QByteArray path = folder + "/ro.txt";
        QVERIFY(RawFiles::write(path, "old\n", 0444));
        if (::geteuid() == 0)
            QCOMPARE(::chown(path.constData(), OtherUser, OtherUser), 0);
        const int failedAt = runUnprivileged(file("rw"), [&]() -> int {
            const SaveResult r = SafeSave::saveBytes(nameOf(path), "new\n");
            // Renaming over a file asks for rights on the folder, not on the file, so the system
            // would allow it here. The refusal has to come from the save testing the file itself.
            if (r.ok || r.reason != QString::fromLocal8Bit(std::strerror(EACCES)))
                return __LINE__;
            return 0;
        });
        QCOMPARE(failedAt, 0);
        QCOMPARE(content(path), std::optional<QByteArray>("old\n"));
    }

    void backupKeepsTheOldText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("first backup") << "first backup";
        QTest::newRow("older backup replaced") << "older backup replaced";
        QTest::newRow("backup name is a link") << "backup name is a link";
        QTest::newRow("in place") << "in place";
    }
    void backupKeepsTheOldText()
    {
        QFETCH(QString, kind);
        const QByteArray path = file("b.txt");
        const QByteArray bak = file("b.txt.bak");
        QVERIFY(RawFiles::write(path, "old\n", 0640));
        // Mode 0666 is wider than the file's 0640, so a backup that merely reused the old file
        // could stay too open.
        if (kind == QLatin1String("older backup replaced"))
            QVERIFY(RawFiles::write(bak, "older\n", 0666));
        if (kind == QLatin1String("backup name is a link")) {
            // Writing through the link would overwrite victim; the name itself has to be replaced
            // instead.
            QVERIFY(RawFiles::write(file("victim"), "victim\n"));
            QCOMPARE(::symlink("victim", bak.constData()), 0);
        }
        // With two links the file itself is rewritten, so the backup has to be complete before the
        // first new byte goes in.
        if (kind == QLatin1String("in place"))
            QCOMPARE(::link(path.constData(), file("other").constData()), 0);
        const SaveResult r =
            SafeSave::saveBytes(nameOf(path), "new\n", SaveOptions{.backup = true});
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(content(path), std::optional<QByteArray>("new\n"));
        QCOMPARE(content(bak), std::optional<QByteArray>("old\n"));
        const struct stat st = RawFiles::lstatOf(bak);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0640); // no more open than the file it copies
        if (kind == QLatin1String("backup name is a link"))
            QCOMPARE(content(file("victim")), std::optional<QByteArray>("victim\n"));
        if (kind == QLatin1String("in place"))
            QCOMPARE(content(file("other")), std::optional<QByteArray>("new\n"));
    }

    void backupFailureIsReportedAndStopsTheSave()
    {
        const QByteArray path = file("b.txt");
        QVERIFY(RawFiles::write(path, "old\n"));
        // A folder in the backup's place cannot be replaced by a file.
        QCOMPARE(::mkdir(file("b.txt.bak").constData(), 0755), 0);
        QVERIFY(RawFiles::write(file("b.txt.bak/keep"), "x"));
        const SaveResult direct = SafeSave::writeBackup(nameOf(path));
        QVERIFY(!direct.ok);
        QVERIFY(direct.backupFailed);
        QVERIFY2(direct.reason.startsWith(QStringLiteral("The backup copy ") + nameOf(path) +
                                          QStringLiteral(".bak could not be written: ")),
                 qPrintable(direct.reason));
        const SaveResult r =
            SafeSave::saveBytes(nameOf(path), "new\n", SaveOptions{.backup = true});
        QVERIFY(!r.ok);
        QVERIFY(r.backupFailed);
        QCOMPARE(r.reason, direct.reason);
        QCOMPARE(content(path), std::optional<QByteArray>("old\n"));
        QCOMPARE(RawFiles::entries(dir()), (QByteArrayList{"b.txt", "b.txt.bak"}));
    }

    // Killed while it rewrote a file with two links in place: the file is cut short under both
    // names, and the whole old text is on record for the next start, which puts it back.
    void killedSaveInPlaceLeavesTheOldTextOnRecord_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("copy in the journal") << false;
        QTest::newRow("backup as the copy") << true;
    }
    void killedSaveInPlaceLeavesTheOldTextOnRecord()
    {
        QFETCH(bool, backup);
        const QByteArray a = file("a.txt");
        const QByteArray b = file("b.txt");
        const QByteArray old = text("old line\r\n", 2000);
        const QByteArray edited = text("new line, longer\n", 2000);
        QVERIFY(RawFiles::write(a, old));
        QCOMPARE(::link(a.constData(), b.constData()), 0);
        QProcess helper;
        QVERIFY(startSave(helper, a, edited, backup));
        QVERIFY(kill(helper));
        // Half of 34000 bytes is 17000, less than the 20000 of the old text. The exact match shows
        // that no old tail remains, so the old text can come back from nowhere but the recorded
        // copy.
        const std::optional<QByteArray> cut(edited.left(edited.size() / 2));
        QCOMPARE(content(a), cut);
        QCOMPARE(content(b), cut);

        std::vector<std::unique_ptr<SaveJournal::DeadRun>> runs = deadRuns();
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0]->inPlaceSaves().size(), 1);
        const SaveJournal::InPlaceSave save = runs[0]->inPlaceSaves().first();
        // The journal holds the resolved path, and the temporary folder may lie behind a link.
        // realpath allocates its result, so it is freed below.
        char *real = ::realpath(a.constData(), nullptr);
        QCOMPARE(save.file, QByteArray(real));
        std::free(real);
        QCOMPARE(content(save.copy), std::optional<QByteArray>(old));
        QCOMPARE(save.oldSize, qint64(old.size()));
        if (backup)
            QCOMPARE(save.copy, a + ".bak");

        // This writes into the existing inode, so both names get the old text back at once.
        const SaveResult r = SafeSave::restoreInPlace(save.file, save.copy);
        QVERIFY2(r.ok, qPrintable(r.reason));
        QCOMPARE(content(a), std::optional<QByteArray>(old));
        QCOMPARE(content(b), std::optional<QByteArray>(old));
        QCOMPARE(RawFiles::statOf(a).st_ino, RawFiles::statOf(b).st_ino);
        // Noted first, for the look after the folder is gone. settle takes the record off the run,
        // and removeIfEmpty then finds nothing to keep the folder for.
        const QString folder = runs[0]->folder();
        runs[0]->settle(save);
        runs[0]->removeIfEmpty();
        QVERIFY(!QFileInfo::exists(folder));
        // A backup the user asked for outlives the settled record; without one, nothing may have
        // been left at that name.
        QCOMPARE(content(a + ".bak"),
                 backup ? std::optional<QByteArray>(old) : std::optional<QByteArray>());
        runs.clear();
        QVERIFY(deadRuns().empty());
    }

    // A record of an in-place save reads back as it was written; one that names no absolute
    // paths is none, and a number no file can have reads as nought.
    void inPlaceRecordsReadBack_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("oldSize");
        QTest::addColumn<qint64>("startedMs");
        SaveJournal::InPlaceSave s;
        s.file = "/home/u/a b.txt";
        s.copy = "/state/old-1";
        s.oldSize = 12;
        s.oldModifiedMs = 1700000000000;
        s.started = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
        const QByteArray written = SaveJournal::encodeInPlaceRecord(s);
        QTest::newRow("as written") << written << true << qint64(12) << qint64(1700000000123);
        // Losing just the last byte makes the record invalid, so a write cut off at the very end
        // is not taken for a whole one.
        QTest::newRow("cut short") << written.chopped(1) << false << qint64(0) << qint64(0);
        QTest::newRow("relative path") << QByteArray("{\"file\":\"YS50eHQ=\",\"copy\":\"L2I=\"}\n")
                                       << false << qint64(0) << qint64(0);
        // Both numbers lie outside 64 bits and read as 0, yet the record stays valid, since its
        // paths are whole. RecoveryFiles::decode uses -1 in the like case.
        QTest::newRow("numbers past 64 bits")
            << QByteArray("{\"file\":\"L2E=\",\"copy\":\"L2I=\",\"oldSize\":1e300,"
                          "\"started\":-1e300}\n")
            << true << qint64(0) << qint64(0);
    }
    void inPlaceRecordsReadBack()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, valid);
        QFETCH(qint64, oldSize);
        QFETCH(qint64, startedMs);
        const std::optional<SaveJournal::InPlaceSave> s = SaveJournal::decodeInPlaceRecord(record);
        QCOMPARE(s.has_value(), valid);
        if (!s)
            return;
        QCOMPARE(s->oldSize, oldSize);
        QCOMPARE(s->started.toMSecsSinceEpoch(), startedMs);
        // For the hand-written row this is the first trip through encodeInPlaceRecord, with its
        // numbers already turned into 0.
        const std::optional<SaveJournal::InPlaceSave> again =
            SaveJournal::decodeInPlaceRecord(SaveJournal::encodeInPlaceRecord(*s));
        QVERIFY(again);
        QCOMPARE(again->file, s->file);
        QCOMPARE(again->copy, s->copy);
        QCOMPARE(again->oldModifiedMs, s->oldModifiedMs);
    }

    // The temporary file of a killed save goes at the next look; one of a save still under way
    // in another process stays.
    void temporaryFileOfADeadRunIsRemoved()
    {
        const QByteArray dead = file("dead.txt");
        const QByteArray live = file("live.txt");
        QVERIFY(RawFiles::write(dead, "dead old\n"));
        QVERIFY(RawFiles::write(live, "live old\n"));
        QProcess killed, running;
        QVERIFY(startSave(killed, dead, text("dead new\n", 1000)));
        QVERIFY(startSave(running, live, text("live new\n", 1000)));
        QVERIFY(kill(killed));
        // Both files have a single link, so the saves go through temporary files beside them: two
        // files and two temporaries make 4.
        QCOMPARE(RawFiles::entries(dir()).size(), 4);

        // Fetched before the look, so that there is a run of this very process for deadRuns to
        // spare.
        const QString own = SaveJournal::ownFolder(); // this process's, alive too
        QVERIFY(!own.isEmpty());
        // The killed save was replacing its file, so there is nothing to restore and no run comes
        // back, but its temporary file is removed by this call.
        QVERIFY(deadRuns().empty()); // no in-place save to offer
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/lock")));
        const QByteArrayList left = RawFiles::entries(dir());
        QCOMPARE(left.size(), 3);
        QVERIFY(left.contains("dead.txt") && left.contains("live.txt"));
        QVERIFY(std::any_of(left.begin(), left.end(),
                            [](const QByteArray &n) { return n.startsWith(".live.txt."); }));
        // The killed save had not yet renamed its new file, so the original stays whole.
        QCOMPARE(content(dead), std::optional<QByteArray>("dead old\n"));

        // Once its process is dead too, the next look removes the temporary file it spared before.
        QVERIFY(kill(running));
        QVERIFY(deadRuns().empty());
        QCOMPARE(RawFiles::entries(dir()), (QByteArrayList{"dead.txt", "live.txt"}));
        QCOMPARE(content(live), std::optional<QByteArray>("live old\n"));
    }

    void backupOfAMissingFileFails()
    {
        // A missing source has to give a reason and leave no empty none.txt.bak behind.
        const SaveResult r = SafeSave::writeBackup(nameOf(file("none.txt")));
        QVERIFY(!r.ok);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(RawFiles::entries(dir()), QByteArrayList());
    }
};

VELLUMO_TEST_MAIN(TestSafeSave)
#include "tst_safesave.moc"
