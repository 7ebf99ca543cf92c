// The rules of ignore files, and the walk that skips what they name.

#include "grep/ignorerules.h"
#include "grep/projectfiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

// Checks ignore rules at two levels. The table test gives rule texts straight to an IgnoreRules
// object and asks about one path, touching no disk; the other builds a real tree in a temporary
// folder and compares what the walk lists, which folder is taken as the root, and how a stopped
// walk ends. Precedence runs through both: rules are added from the outer folder inwards, and a
// later or deeper one can overturn an earlier one.
class TestIgnoreRules : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QStringList>("files"); // "base|text" of each ignore file, outer first
        QTest::addColumn<QString>("path");
        // The path text cannot tell a folder from a file, yet the answer may depend on it:
        // "build/" ignores the folder x/build but keeps a plain file named build.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("ignored");
        struct Row
        {
            const char *what;
            QStringList files;
            const char *path;
            bool folder, ignored;
        };
        const Row rows[] = {
            {"no rules", {}, "a.o", false, false},
            {"name at the top", {"|*.o"}, "a.o", false, true},
            {"name at any depth", {"|*.o"}, "src/x/a.o", false, true},
            {"other names kept", {"|*.o"}, "src/a.c", false, false},
            {"comments and blanks", {"|# *.c\n\n  \n*.o"}, "a.c", false, false},
            {"escaped hash", {"|\\#keep"}, "#keep", false, true},
            {"trailing blanks trimmed", {"|*.o  \t"}, "a.o", false, true},
            {"carriage returns", {"|*.o\r\n*.a\r\n"}, "b.a", false, true},
            {"folders only: a file of the name stays", {"|build/"}, "build", false, false},
            {"folders only: the folder goes", {"|build/"}, "x/build", true, true},
            {"anchored by a leading slash", {"|/build"}, "x/build", true, false},
            {"anchored at the top", {"|/build"}, "build", true, true},
            {"anchored by an inner slash", {"|doc/*.txt"}, "doc/a.txt", false, true},
            {"inner slash: not deeper", {"|doc/*.txt"}, "x/doc/a.txt", false, false},
            {"star stays within a name", {"|doc/*.txt"}, "doc/sub/a.txt", false, false},
            {"double star: any folders", {"|a/**/b"}, "a/x/y/b", false, true},
            {"double star: none", {"|a/**/b"}, "a/b", false, true},
            {"leading double star", {"|**/logs"}, "x/y/logs", true, true},
            {"trailing double star: inside", {"|out/**"}, "out/x/y.c", false, true},
            {"trailing double star: not the folder", {"|out/**"}, "out", true, false},
            {"negation takes back", {"|*.log\n!keep.log"}, "keep.log", false, false},
            {"later line wins", {"|!keep.log\n*.log"}, "keep.log", false, true},
            {"deeper file wins", {"|*.log", "sub|!*.log"}, "sub/a.log", false, false},
            {"deeper file only below itself", {"|", "sub|*.c"}, "other/a.c", false, false},
            {"deeper file anchors to its folder", {"sub|/gen"}, "sub/gen", true, true},
            {"deeper anchored not elsewhere", {"sub|/gen"}, "sub/x/gen", true, false},
            {"character class", {"|file[0-9].txt"}, "file7.txt", false, true},
            {"question mark", {"|?.c"}, "ab.c", false, false},
        };
        for (const Row &r : rows)
            QTest::newRow(r.what) << r.files << QString::fromUtf8(r.path) << r.folder << r.ignored;
    }
    void rules()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(bool, ignored);
        Grep::IgnoreRules rules;
        for (const QString &f : files) {
            // Only the first bar separates, so "sub|!*.log" gives the base "sub" and the text
            // "!*.log", and "|*.o" gives an empty base, the top folder. Each entry needs its bar:
            // without one, left(-1) and mid(0) would both return the whole string.
            const qsizetype bar = f.indexOf(QLatin1Char('|'));
            rules.add(f.left(bar).toStdString(), f.mid(bar + 1).toStdString());
        }
        QCOMPARE(rules.ignored(path.toStdString(), folder), ignored);
    }

    // The project's files: each folder's ignore files read as it is entered, an ignored
    // folder never entered (so nothing below it is taken back), ".git" never listed.
    void projectFilesSkipIgnored()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Creates the parent folders first, so the tree can be written in any order. The file is
        // closed as f goes out of scope, so its bytes are on disk before the walk reads them.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            const QString full = dir.filePath(name);
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile f(full);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(".gitignore", "build/\n*.o\n");
        write(".git/HEAD", "ref: refs/heads/main\n");
        write("a.c", "");
        write("a.o", "");
        // Would take x.o back if it were read; x.o missing from the expected list shows that the
        // walk never got here.
        write("build/.gitignore", "!*.o\n");
        write("build/x.o", "");
        // Overturns the outer "*.o" for keep.o alone, and drops the folder gen with c.c in it.
        write("src/.gitignore", "!keep.o\ngen\n");
        write("src/.ignore", "*.tmp\n");
        write("src/keep.o", "");
        write("src/b.c", "");
        write("src/b.tmp", "");
        write("src/gen/c.c", "");
        write("src/deep/x/.git", "gitdir: elsewhere\n"); // a worktree's file is listed
        QStringList found;
        QVERIFY(Grep::listProjectFiles(dir.path().toStdString(), [&](const std::string &f) {
            found << QString::fromStdString(f);
            return true;
        }));
        // The order counts too: a folder's own files come before those of its subfolders, so
        // src/keep.o precedes src/deep/x/.git. The extra parentheses keep the macro from splitting
        // the list at its commas.
        QCOMPARE(found, (QStringList{".gitignore", "a.c", "src/.gitignore", "src/.ignore",
                                     "src/b.c", "src/keep.o", "src/deep/x/.git"}));

        // The nearest folder holding .git, from a folder inside it.
        QCOMPARE(QString::fromStdString(Grep::projectRootOf(dir.filePath("src/gen").toStdString())),
                 dir.path());
        // Here .git is a file, and it marks a root just as the folder does, so the search ends at
        // src/deep/x and does not climb to the top.
        QCOMPARE(
            QString::fromStdString(Grep::projectRootOf(dir.filePath("src/deep/x").toStdString())),
            dir.filePath("src/deep/x"));

        // Set before the walk begins, so not even the first file may be handed over and the call
        // must return false.
        std::atomic<bool> stop{true};
        found.clear();
        QVERIFY(!Grep::listProjectFiles(
            dir.path().toStdString(),
            [&](const std::string &f) {
                found << QString::fromStdString(f);
                return true;
            },
            &stop));
        QVERIFY(found.isEmpty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file and not in
// a header.
VELLUMO_TEST_MAIN(TestIgnoreRules)
#include "tst_ignorerules.moc"
