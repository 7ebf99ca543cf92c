/*
 * Checks line comparison, margin marks, branch lookup and blame on repositories made for each
 * test, with git's own answer as the measure where there is one. The usual path is marksOf(),
 * which decodes the file, reads its base and compares the two, while gitHunks() supplies the
 * blocks to match. text() turns both into strings, so a mismatch can be read in the test output.
 * Other tests hand blocks, marks or texts straight to the functions. Lines count from 0
 * throughout.
 */
#include "vcs/core/changemarks.h"
#include "vcs/core/linechanges.h"
#include "vcs/core/repository.h"

#include "gitrepo.h"
#include "testenv.h"

#include <QtTest>

using Encodings::Encoding;
using Vcs::Base;
using Vcs::FileState;
using Vcs::LineMark;
using Vcs::MarkKind;

// Lets an Encoding travel through the columns of a test table, which are stored by meta type.
Q_DECLARE_METATYPE(Encoding)

namespace {

// Looks like a git header but with 0-based starts: the block {1, 1, 1, 1} becomes "-1,1 +1,1". No
// blocks give an empty string.
QString text(const std::vector<Vcs::Hunk> &hunks)
{
    QString s;
    for (const Vcs::Hunk &h : hunks)
        s += QStringLiteral("-%1,%2 +%3,%4 ")
                 .arg(h.oldStart)
                 .arg(h.oldCount)
                 .arg(h.newStart)
                 .arg(h.newCount);
    return s.trimmed();
}

// A file that cannot be opened reads as empty, just like a file without content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's marks as the editor computes them: its bytes decoded as the document holds them.
Vcs::ChangeMarks marksOf(const QString &path, Base base, Encoding e = Encoding::Utf8)
{
    const QByteArray doc = Encodings::decode(e, readFile(path).toStdString());
    // Only a pointer and a length of the document are passed, so doc has to live until the
    // comparison returns. The base gets the same encoding, otherwise equal lines would differ.
    return Vcs::CompareWithBase(Vcs::ReadBase(path, base), e,
                                {doc.constData(), size_t(doc.size())});
}

} // namespace

class TestVcsChanges : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void againstGit_data();
    void againstGit();
    // Uses the same rows. The encoding and blocks columns stay unread there, since that test works
    // on the raw bytes.
    void revertingEveryBlockGivesTheCommit_data() { againstGit_data(); }
    void revertingEveryBlockGivesTheCommit();
    void blockAtALine();
    void marksOfBlocks_data();
    void marksOfBlocks();
    void navigation();
    void stagedAgainstUnstaged();
    void stagedNewFile();
    void renamedFile();
    void statesOutsideTrackedFiles();
    void submoduleHasItsOwnBase();
    void branchOrDetachedCommit();
    void stopLeavesNoMarks();
    void blameOfALine();
};

// The blocks column is the number of separate differences, so neighbouring changed and added lines
// count as one.
void TestVcsChanges::againstGit_data()
{
    QTest::addColumn<QByteArray>("committed");
    QTest::addColumn<QByteArray>("work");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("blocks");

    const Encoding u = Encoding::Utf8;
    QTest::newRow("unchanged") << QByteArray("a\nb\nc\n") << QByteArray("a\nb\nc\n") << u << 0;
    QTest::newRow("added in the middle")
        << QByteArray("a\nb\nc\n") << QByteArray("a\nb\nX\nY\nc\n") << u << 1;
    QTest::newRow("added at the start")
        << QByteArray("a\nb\n") << QByteArray("X\na\nb\n") << u << 1;
    QTest::newRow("added at the end")
        << QByteArray("a\nb\n") << QByteArray("a\nb\nX\nY\n") << u << 1;
    QTest::newRow("changed") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n") << u << 1;
    QTest::newRow("two changed by three")
        << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nB\nC\nX\nd\n") << u << 1;
    QTest::newRow("three changed by one")
        << QByteArray("a\nb\nc\nd\ne\n") << QByteArray("a\nX\ne\n") << u << 1;
    QTest::newRow("deleted") << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nd\n") << u << 1;
    QTest::newRow("deleted at the start") << QByteArray("a\nb\nc\n") << QByteArray("c\n") << u << 1;
    QTest::newRow("deleted at the end") << QByteArray("a\nb\nc\n") << QByteArray("a\n") << u << 1;
    QTest::newRow("everything deleted") << QByteArray("a\nb\n") << QByteArray() << u << 1;
    // Four blocks: 0 added in front, 3 turned into X, 6 deleted and Y added at the end. The
    // unchanged lines between them keep them apart.
    QTest::newRow("several blocks") << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n")
                                    << QByteArray("0\n1\n2\nX\n4\n5\n7\n8\n9\nY\n") << u << 4;
    // A line includes its line end, so "b" and "b\n" differ although no visible character changed.
    QTest::newRow("final line break added") << QByteArray("a\nb") << QByteArray("a\nb\n") << u << 1;
    QTest::newRow("CR LF unchanged")
        << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\r\nb\r\nc\r\n") << u << 0;
    QTest::newRow("CR LF changed")
        << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\r\nB\r\nc\r\nd\r\n") << u << 2;
    QTest::newRow("line end changed")
        << QByteArray("a\nb\nc\n") << QByteArray("a\nb\r\nc\n") << u << 1;
    // E9, EF and 80 are characters of their own in Windows-1252 but do not form valid UTF-8 here,
    // so both sides have to be decoded with the encoding of the row.
    QTest::newRow("Windows-1252 unchanged")
        << QByteArray("caf\xe9\nna\xefve\n") << QByteArray("caf\xe9\nna\xefve\n")
        << Encoding::Windows1252 << 0;
    QTest::newRow("Windows-1252 changed")
        << QByteArray("caf\xe9\nna\xefve\n\x80uro\n") << QByteArray("caf\xe9\nNa\xefve\n\x80uro\n")
        << Encoding::Windows1252 << 1;
}

// The blocks come out as git's own, line for line; the margin marks follow from them.
void TestVcsChanges::againstGit()
{
    QFETCH(QByteArray, committed);
    QFETCH(QByteArray, work);
    QFETCH(Encoding, encoding);
    QFETCH(int, blocks);
    GitRepo repo;
    repo.commit("f.txt", committed);
    repo.write("f.txt", work);

    const Vcs::ChangeMarks marks = marksOf(repo.file("f.txt"), Base::Index, encoding);
    // Nothing is staged after the commit, so the index holds the committed text.
    QCOMPARE(marks.state, FileState::Tracked);
    QCOMPARE(text(marks.hunks), text(repo.gitHunks("f.txt")));
    // The count from the table guards against both sides agreeing by being empty, as they would if
    // git had failed.
    QCOMPARE(int(marks.hunks.size()), blocks);
    QCOMPARE(marks.baseText, Encodings::decode(encoding, committed.toStdString()));
}

// Each block reverted on its own, from the last to the first, leaves the committed text; the
// marks of a deletion find their block.
void TestVcsChanges::revertingEveryBlockGivesTheCommit()
{
    QFETCH(QByteArray, committed);
    QFETCH(QByteArray, work);
    std::string base = committed.toStdString(), doc = work.toStdString();
    // Each round should remove one block and no row has more than four, so the loop normally ends
    // at the break. The limit stops a revert that never removes its block, and the last check then
    // fails.
    for (int round = 0; round < 20; ++round) {
        const auto oldLines = Vcs::LinesWithEnds(base), newLines = Vcs::LinesWithEnds(doc);
        const std::vector<Vcs::Hunk> hunks = Vcs::DiffHunks(oldLines, newLines);
        if (hunks.empty())
            break;
        const Vcs::Hunk &h = hunks.back();
        const std::vector<LineMark> marks = Vcs::MarksOf(hunks, int(newLines.size()));
        // The result is compared as a pointer: HunkAt() has to return the very element of hunks,
        // not an equal one.
        if (!marks.empty()) // nothing marks a document that lost every line
            QCOMPARE(Vcs::HunkAt(hunks, marks.back().first, int(newLines.size())), &h);
        // The offsets count bytes of doc as it stands in this round, with end exclusive, so lines
        // and blocks are worked out again after each replacement. With "a\nX\ne\n", the block X
        // covers bytes 2 to 4 and gives way to the lines b, c and d.
        const Vcs::ByteEdit e = Vcs::RevertEdit(oldLines, newLines, doc, h);
        const std::string with(e.with);
        doc.replace(e.start, e.end - e.start, with);
    }
    QCOMPARE(QByteArray::fromStdString(doc), committed);
}

void TestVcsChanges::blockAtALine()
{
    const std::vector<Vcs::Hunk> hunks{{0, 1, 0, 0}, {3, 0, 2, 2}, {9, 1, 10, 0}};
    QCOMPARE(Vcs::HunkAt(hunks, 0, 10), &hunks[0]);
    QCOMPARE(Vcs::HunkAt(hunks, 1, 10), nullptr);
    QCOMPARE(Vcs::HunkAt(hunks, 2, 10), &hunks[1]);
    QCOMPARE(Vcs::HunkAt(hunks, 3, 10), &hunks[1]);
    QCOMPARE(Vcs::HunkAt(hunks, 4, 10), nullptr);
    QCOMPARE(Vcs::HunkAt(hunks, 9, 10), &hunks[2]); // deleted at the end: the last line
}

void TestVcsChanges::marksOfBlocks_data()
{
    QTest::addColumn<QByteArray>("committed");
    QTest::addColumn<QByteArray>("work");
    QTest::addColumn<QList<int>>("marks"); // kind, first, count per mark

    QTest::newRow("added") << QByteArray("a\nb\n") << QByteArray("a\nX\nY\nb\n")
                           << QList<int>{int(MarkKind::Added), 1, 2};
    // The mark covers the lines as they are now: one old line became two, so its count is 2.
    QTest::newRow("changed, more lines") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nC\nc\n")
                                         << QList<int>{int(MarkKind::Changed), 1, 2};
    QTest::newRow("deleted inside") << QByteArray("a\nb\nc\n") << QByteArray("a\nc\n")
                                    << QList<int>{int(MarkKind::DeletedAfter), 0, 1};
    QTest::newRow("deleted at the start") << QByteArray("a\nb\nc\n") << QByteArray("b\nc\n")
                                          << QList<int>{int(MarkKind::DeletedBefore), 0, 1};
    QTest::newRow("deleted at the end") << QByteArray("a\nb\nc\n") << QByteArray("a\nb\n")
                                        << QList<int>{int(MarkKind::DeletedAfter), 1, 1};
    // A document without lines has no place for a mark.
    QTest::newRow("everything deleted") << QByteArray("a\n") << QByteArray() << QList<int>{};
}

void TestVcsChanges::marksOfBlocks()
{
    QFETCH(QByteArray, committed);
    QFETCH(QByteArray, work);
    QFETCH(QList<int>, marks);
    GitRepo repo;
    repo.commit("f.txt", committed);
    repo.write("f.txt", work);
    QList<int> got;
    // Flattened to plain numbers, three for each mark, to match the table. The loop refers to a
    // member of the returned object, which keeps that whole object alive until the loop ends.
    for (const LineMark &m : marksOf(repo.file("f.txt"), Base::Index).marks)
        got << int(m.kind) << m.first << m.count;
    QCOMPARE(got, marks);
}

void TestVcsChanges::navigation()
{
    const std::vector<LineMark> marks{
        {MarkKind::Added, 2, 3}, {MarkKind::Changed, 10, 1}, {MarkKind::DeletedAfter, 20, 1}};
    // Takes the current line and whether to go round at the end. The result is the first line of
    // the mark, or -1 when there is none to go to.
    QCOMPARE(Vcs::NextChange(marks, 0, false), 2);
    QCOMPARE(Vcs::NextChange(marks, 3, false), 10); // from inside a block to the next one
    QCOMPARE(Vcs::NextChange(marks, 20, false), -1);
    QCOMPARE(Vcs::NextChange(marks, 20, true), 2);
    QCOMPARE(Vcs::PreviousChange(marks, 15, false), 10);
    QCOMPARE(Vcs::PreviousChange(marks, 2, false), -1);
    QCOMPARE(Vcs::PreviousChange(marks, 2, true), 20);
    QCOMPARE(Vcs::NextChange({}, 0, true), -1);
    const std::vector<LineMark> one{{MarkKind::Changed, 4, 1}};
    // Going round would end on the line it started from, which counts as no move.
    QCOMPARE(Vcs::NextChange(one, 4, true), -1); // already there
}

// A staged change is no change against the index but one against the last commit; an edit
// after staging is one against both.
void TestVcsChanges::stagedAgainstUnstaged()
{
    GitRepo repo;
    repo.commit("f.txt", "1\n2\n3\n4\n5\n6\n");
    repo.write("f.txt", "1\nTWO\n3\n4\n5\n6\n");
    repo.git({"add", "f.txt"});
    repo.write("f.txt", "1\nTWO\n3\n4\n5\nSIX\nseven\n");

    const Vcs::ChangeMarks index = marksOf(repo.file("f.txt"), Base::Index);
    const Vcs::ChangeMarks head = marksOf(repo.file("f.txt"), Base::Head);
    QCOMPARE(text(index.hunks), text(repo.gitHunks("f.txt")));
    QCOMPARE(text(head.hunks), text(repo.gitHunks("f.txt", {"HEAD"})));
    QCOMPARE(int(index.hunks.size()), 1);
    QCOMPARE(int(head.hunks.size()), 2);
}

// Staged but never committed: all of it is new against the last commit, nothing against the
// index.
void TestVcsChanges::stagedNewFile()
{
    GitRepo repo;
    repo.commit("other.txt", "x\n");
    repo.write("new.txt", "a\nb\n");
    repo.git({"add", "new.txt"});
    const Vcs::ChangeMarks head = marksOf(repo.file("new.txt"), Base::Head);
    // Being in the index is enough to count as tracked. The commit has no text for the file, so
    // the comparison runs against nothing and both lines are added.
    QCOMPARE(head.state, FileState::Tracked);
    QCOMPARE(text(head.hunks), text(repo.gitHunks("new.txt", {"HEAD"})));
    QCOMPARE(head.marks, (std::vector<LineMark>{{MarkKind::Added, 0, 2}}));
    QVERIFY(marksOf(repo.file("new.txt"), Base::Index).marks.empty());
}

// A file renamed with git mv: against the index its own text; against the last commit, which
// has it under its old name only, the whole of it is new, as git diff of that path says.
void TestVcsChanges::renamedFile()
{
    GitRepo repo;
    repo.commit("old.txt", "a\nb\nc\n");
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("new.txt", "a\nB\nc\n");
    const Vcs::ChangeMarks index = marksOf(repo.file("new.txt"), Base::Index);
    QCOMPARE(text(index.hunks), text(repo.gitHunks("new.txt")));
    QCOMPARE(text(index.hunks), QStringLiteral("-1,1 +1,1"));
    const Vcs::ChangeMarks head = marksOf(repo.file("new.txt"), Base::Head);
    QCOMPARE(text(head.hunks), text(repo.gitHunks("new.txt", {"HEAD"})));
    QCOMPARE(head.marks, (std::vector<LineMark>{{MarkKind::Added, 0, 3}}));
}

void TestVcsChanges::statesOutsideTrackedFiles()
{
    GitRepo repo;
    // The pattern makes build.log ignored, while new.txt matches nothing and is merely untracked.
    // Neither base may change that.
    repo.commit(".gitignore", "*.log\n");
    repo.write("new.txt", "a\n");
    repo.write("build.log", "a\n");
    for (Base base : {Base::Index, Base::Head}) {
        const Vcs::ChangeMarks untracked = marksOf(repo.file("new.txt"), base);
        QCOMPARE(untracked.state, FileState::Untracked);
        QVERIFY(untracked.marks.empty());
        QVERIFY(repo.gitHunks("new.txt").empty());
        QCOMPARE(marksOf(repo.file("build.log"), base).state, FileState::Ignored);
    }
    // The repository's own folder, a bare repository and a folder outside any work tree.
    QCOMPARE(marksOf(repo.file(".git/config"), Base::Index).state, FileState::NoRepository);
    QTemporaryDir bare;
    // The path is absolute, so the bare repository is made in its own folder although the command
    // runs inside repo.
    repo.git({"init", "-q", "--bare", bare.path()});
    QCOMPARE(Vcs::ReadBase(bare.filePath("config"), Base::Index).state, FileState::NoRepository);
    // QDir::tempPath() can be set to a folder inside a work tree, and a repository found further
    // up would change the result. This path does not depend on that setting.
    QTemporaryDir plain(QDir::rootPath() + "tmp/vellumo-nogit-XXXXXX");
    QFile f(plain.filePath("a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(Vcs::ReadBase(plain.filePath("a.txt"), Base::Index).state, FileState::NoRepository);
    QCOMPARE(Vcs::BranchOf(plain.filePath("a.txt")), QString());
    // A file that is not there any more (deleted outside) in a work tree.
    QCOMPARE(Vcs::ReadBase(repo.file("gone.txt"), Base::Index).state, FileState::Untracked);
}

// A file of a submodule is compared with the submodule's own index, not the outer one's.
void TestVcsChanges::submoduleHasItsOwnBase()
{
    GitRepo inner;
    inner.commit("lib.txt", "one\ntwo\n");
    GitRepo outer;
    outer.commit("top.txt", "top\n");
    // Clones inner into the folder sub. The outer repository records only the commit of the
    // submodule, so it has no text for lib.txt to compare with.
    outer.git({"submodule", "add", "-q", inner.path(), "sub"});
    outer.git({"commit", "-q", "-m", "submodule"});
    outer.write("sub/lib.txt", "one\nTWO\n");

    const Vcs::BaseText base = Vcs::ReadBase(outer.file("sub/lib.txt"), Base::Index);
    QCOMPARE(base.state, FileState::Tracked);
    // The path is relative to the submodule's root, not "sub/lib.txt".
    QCOMPARE(base.path, QStringLiteral("lib.txt"));
    QCOMPARE(base.bytes, QByteArray("one\ntwo\n"));
    const Vcs::ChangeMarks marks = marksOf(outer.file("sub/lib.txt"), Base::Index);
    QCOMPARE(text(marks.hunks), QStringLiteral("-1,1 +1,1"));
}

void TestVcsChanges::branchOrDetachedCommit()
{
    GitRepo repo;
    repo.write("a.txt", "a\n");
    // HEAD already names main although the branch has no commit to point to, so the name cannot be
    // looked up by way of a commit.
    QCOMPARE(Vcs::BranchOf(repo.file("a.txt")), QStringLiteral("main")); // no commit yet
    repo.commit("a.txt", "a\n");
    repo.git({"checkout", "-q", "-b", "topic"});
    QCOMPARE(Vcs::BranchOf(repo.file("a.txt")), QStringLiteral("topic"));
    // Seven digits are asked for to match the length that BranchOf() gives; trimmed() drops the
    // line break git prints.
    const QString id = QString::fromLatin1(repo.git({"rev-parse", "--short=7", "HEAD"})).trimmed();
    repo.git({"checkout", "-q", "--detach"});
    QCOMPARE(Vcs::BranchOf(repo.file("a.txt")), id);
    QCOMPARE(Vcs::ReadBase(repo.file("a.txt"), Base::Head).branch, id);
}

void TestVcsChanges::stopLeavesNoMarks()
{
    GitRepo repo;
    repo.commit("f.txt", "a\nb\n");
    repo.write("f.txt", "a\nc\n");
    const std::atomic<bool> stop{true};
    const QByteArray doc = readFile(repo.file("f.txt"));
    const Vcs::ChangeMarks marks =
        Vcs::CompareWithBase(Vcs::ReadBase(repo.file("f.txt"), Base::Index), Encoding::Utf8,
                             {doc.constData(), size_t(doc.size())}, &stop);
    QVERIFY(marks.stopped);
    QVERIFY(marks.marks.empty());
}

// Each line is blamed on the commit git blames it on; an edited line on none.
void TestVcsChanges::blameOfALine()
{
    GitRepo repo;
    repo.commit("f.txt", "one\ntwo\nthree\n");
    repo.write("f.txt", "one\nTWO\nthree\n");
    // The option overrides the author from the environment, which tells the two commits apart. The
    // message has a body to show that the summary stops at the first line.
    repo.git({"commit", "-q", "-a", "--author=Other Person <other@example.org>", "-m",
              "Second commit\n\nWith a body."});
    const QString second =
        QString::fromLatin1(repo.git({"rev-parse", "--short=7", "HEAD"})).trimmed();
    const QString first =
        QString::fromLatin1(repo.git({"rev-parse", "--short=7", "HEAD~1"})).trimmed();
    const QByteArray edited = "one\nTWO\nthree, edited\nfour\n";

    Vcs::LineBlame b = Vcs::BlameLine(repo.file("f.txt"), edited, 1);
    QCOMPARE(b.status, Vcs::LineBlame::Committed);
    QCOMPARE(b.commit, second);
    QCOMPARE(b.author, QStringLiteral("Other Person"));
    QCOMPARE(b.summary, QStringLiteral("Second commit"));
    b = Vcs::BlameLine(repo.file("f.txt"), edited, 0);
    QCOMPARE(b.commit, first);
    QCOMPARE(b.author, QStringLiteral("Test"));
    // This message is the one GitRepo::commit() composes from the file name.
    QCOMPARE(b.summary, QStringLiteral("change f.txt"));
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), edited, 2).status, Vcs::LineBlame::NotCommitted);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), edited, 3).status, Vcs::LineBlame::NotCommitted);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), edited, 9).status, Vcs::LineBlame::Unavailable);
    // Lines moved by an edit above them keep their commits.
    const QByteArray shifted = "zero\nTWO\nthree\n"; // "one" changed
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), "zero\nzero\none\nTWO\nthree\n", 3).commit, second);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), "zero\nzero\none\nTWO\nthree\n", 4).commit, first);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), "TWO\nthree\n", 0).commit, second);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), "TWO\nthree\n", 1).commit, first);
    QCOMPARE(Vcs::BlameLine(repo.file("f.txt"), shifted, 0).status, Vcs::LineBlame::NotCommitted);
    repo.write("new.txt", "n\n");
    // The file is on disk but was never added, so there is no history to blame. That differs from
    // NotCommitted, which is for new or altered lines of a file that has one.
    QCOMPARE(Vcs::BlameLine(repo.file("new.txt"), "n\n", 0).status, Vcs::LineBlame::Unavailable);
}

VELLUMO_TEST_MAIN(TestVcsChanges)
#include "tst_vcs_changes.moc"
