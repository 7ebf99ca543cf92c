// The rules of ignore files, and the walk that skips what they name.

#include "grep/ignorerules.h"
#include "grep/treewalk.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

class TestIgnoreRules : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QStringList>("files"); // "base|text" of each ignore file, outer first
        QTest::addColumn<QString>("path");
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
            const qsizetype bar = f.indexOf(QLatin1Char('|'));
            rules.add(f.left(bar).toStdString(), f.mid(bar + 1).toStdString());
        }
        QCOMPARE(rules.ignored(path.toStdString(), folder), ignored);
    }

    // A walk that reads each folder's .gitignore as it enters it and skips what it names:
    // an ignored folder is never entered, so nothing below it is taken back.
    void walkSkipsIgnored()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            const QString full = dir.filePath(name);
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile f(full);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(".gitignore", "build/\n*.o\n");
        write("a.c", "");
        write("a.o", "");
        write("build/.gitignore", "!*.o\n");
        write("build/x.o", "");
        write("src/.gitignore", "!keep.o\ngen\n");
        write("src/keep.o", "");
        write("src/b.c", "");
        write("src/gen/c.c", "");
        const std::string root = dir.path().toStdString();
        Grep::IgnoreRules rules;
        const auto relative = [&root](const std::string &path) {
            return path.size() > root.size() ? path.substr(root.size() + 1) : std::string();
        };
        Grep::WalkOptions options;
        options.recurse = true;
        options.enteredFolder = [&](int fd, const std::string &path) {
            const int f = ::openat(fd, ".gitignore", O_RDONLY | O_CLOEXEC);
            if (f < 0)
                return;
            char buf[4096];
            const ssize_t n = ::read(f, buf, sizeof buf);
            ::close(f);
            rules.add(relative(path), std::string_view(buf, size_t(std::max<ssize_t>(n, 0))));
        };
        options.acceptFolder = [&](const std::string &path) {
            return !rules.ignored(relative(path), true);
        };
        QStringList found;
        Grep::walkTree(
            root, options,
            [&](const Grep::WalkFile &f) {
                if (!rules.ignored(relative(f.path), false))
                    found << QString::fromStdString(relative(f.path));
                return true;
            },
            [](const std::string &, const std::string &) {});
        QCOMPARE(found,
                 (QStringList{".gitignore", "a.c", "src/.gitignore", "src/b.c", "src/keep.o"}));
    }
};

VELLUMO_TEST_MAIN(TestIgnoreRules)
#include "tst_ignorerules.moc"
