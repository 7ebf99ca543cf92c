// The change margin in the main window over real repositories: marks after opening, after
// edits and saves, the setting that compares with the last commit, a commit made outside,
// Next and Previous Change, Compare With Last Commit and the branch in the status bar.
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "compare/ui/comparewindow.h"
#include "vcs/ui/changemarker.h"

#include "gitrepo.h"
#include "longworkwait.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolTip>

using Run = EditorView::ChangeRun;
using Kind = EditorView::ChangeMark;

namespace {

// Writes the runs as one string such as "C:1+1 C:6+2", so a failed QCOMPARE shows the whole margin
// at once. Each run gives its kind letter, its zero-based first line and its line count. The
// letter is picked by the enum's number, so the order of ChangeMark must match "ACDd". No runs
// give an empty string.
QString text(const QList<Run> &runs)
{
    QStringList parts;
    for (const Run &r : runs)
        parts << QStringLiteral("%1:%2+%3").arg("ACDd"[int(r.kind)]).arg(r.first).arg(r.count);
    return parts.join(' ');
}

// The margin git's own blocks would give.
QString gitMarks(const GitRepo &repo, const QString &name, int lines, const QStringList &extra = {})
{
    QList<Run> runs;
    // The kind is carried over by its number, so Vcs::LineMark and EditorView::ChangeMark must
    // list their kinds in the same order.
    for (const Vcs::LineMark &m : Vcs::MarksOf(repo.gitHunks(name, extra), lines))
        runs.append({Kind(int(m.kind)), m.first, m.count});
    return text(runs);
}

} // namespace

// Each test builds a real git repository, opens a file from it in a real main window and compares
// the margin with a written-out string, in places also with git's own diff. Marks are worked out
// after the fact, so a test has to call settle() between an edit, save or settings change and the
// check of the marks. The private slots are run by Qt Test, with init() and cleanup() around each
// test and each data row.
class TestVcsMarks : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QString &path)
    {
        tabs().OpenDocument(path, false, false);
        EditorView *v = m_w->workspace().currentView();
        // Waits only when there is a view. The result can be null, which some callers check with
        // QVERIFY.
        if (v)
            settle();
        return v;
    }
    // Every comparison asked for has been applied.
    void settle()
    {
        ChangeMarker *marker = ChangeMarker::of(m_w->workspace());
        // A failing check in here returns from settle() alone. The failure is recorded, but the
        // calling test goes on to its next line.
        QVERIFY(marker);
        QTRY_VERIFY(marker->isIdle());
    }
    // Looked up by object name on each call, and null when the status bar holds no such label.
    QLabel *branchPanel() { return m_w->statusBar()->findChild<QLabel *>("pnlBranch"); }

private slots:
    void initTestCase()
    {
        // This slot hides the base class's slot of the same name, so the base setup has to be
        // called by hand.
        VellumoTest::TestCase::initTestCase();
        // Registered once, before init() starts the first window.
        TfrmMain::addSubsystem(&installVersionControl);
    }
    void init() { startWindow(); }
    void cleanup()
    {
        // The settings store is one object for the whole process, so a test that changes these
        // values would pass them on to the next one. Qt Test runs cleanup() after a failed test
        // too, which is why the reset is here and not at the end of the tests.
        SettingsStore::instance().setChangeMarks(true);
        SettingsStore::instance().setChangeMarksAgainstHead(false);
        stopWindow();
    }

    void marksFollowEditsAndSaves()
    {
        GitRepo repo;
        repo.commit("f.txt", "a\nb\nc\nd\ne\n");
        repo.write("f.txt", "a\nB\nc\nd\ne\n");
        EditorView *v = open(repo.file("f.txt"));
        QVERIFY(v);
        QVERIFY(v->changeMarginShown());
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1"));
        // Git reads the file on disk, so its answer can be compared only while the editor text
        // equals the saved file: here right after opening, and below after the save.
        QCOMPARE(text(v->changeMarks()), gitMarks(repo, "f.txt", 5));

        // Typing: a new first line, and the last line removed.
        v->setCaret(0, 0);
        QTest::keyClicks(v, "new");
        QTest::keyClick(v, Qt::Key_Return);
        v->deleteLine(5);
        settle();
        QCOMPARE(text(v->changeMarks()), QStringLiteral("A:0+1 C:2+1 D:4+1"));

        // Saved: the file on disk now says what the margin says, in git's words.
        m_w->action(QStringLiteral("actFileSave"))->trigger();
        settle();
        QCOMPARE(text(v->changeMarks()), gitMarks(repo, "f.txt", 5));
        QCOMPARE(branchPanel()->text().trimmed(), QStringLiteral("main"));
        QVERIFY(branchPanel()->isVisibleTo(m_w.get()));
    }

    // Against the index a staged change is none; against the last commit it is one.
    void stagedChangesFollowTheSetting()
    {
        GitRepo repo;
        repo.commit("f.txt", "1\n2\n3\n4\n");
        repo.write("f.txt", "1\nTWO\n3\n4\n");
        repo.git({"add", "f.txt"});
        repo.write("f.txt", "1\nTWO\n3\nFOUR\n");
        EditorView *v = open(repo.file("f.txt"));
        QCOMPARE(text(v->changeMarks()), gitMarks(repo, "f.txt", 4));
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:3+1"));
        SettingsStore::instance().setChangeMarksAgainstHead(true);
        settle();
        QCOMPARE(text(v->changeMarks()), gitMarks(repo, "f.txt", 4, {"HEAD"}));
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1 C:3+1"));
        SettingsStore::instance().setChangeMarks(false);
        settle();
        QVERIFY(!v->changeMarginShown());
        QVERIFY(v->changeMarks().isEmpty());
    }

    // A commit made in another program shows when the window becomes active again.
    void commitOutsideNoticedOnActivation()
    {
        GitRepo repo;
        repo.commit("f.txt", "a\nb\n");
        repo.write("f.txt", "a\nb\nc\n");
        EditorView *v = open(repo.file("f.txt"));
        QCOMPARE(text(v->changeMarks()), QStringLiteral("A:2+1"));
        repo.git({"commit", "-q", "-am", "more"});
        repo.git({"checkout", "-q", "-b", "topic"});
        // The signal is emitted by hand, so the test does not depend on the desktop really
        // switching windows.
        emit m_w->workspace().applicationActivated();
        settle();
        QCOMPARE(text(v->changeMarks()), QString());
        QVERIFY(v->changeMarginShown()); // still a tracked file, with nothing changed
        QCOMPARE(branchPanel()->text().trimmed(), QStringLiteral("topic"));
    }

    void noMarginOutsideRepositories()
    {
        const QString plain = m_dir->write(QStringLiteral("plain.txt"), "a\nb\n");
        EditorView *v = open(plain);
        QVERIFY(!v->changeMarginShown());
        QVERIFY(v->changeMarks().isEmpty());
        // The label may be missing or just hidden, so null is tested first.
        QVERIFY(!branchPanel() || !branchPanel()->isVisibleTo(m_w.get()));
        GitRepo repo;
        repo.commit("kept.txt", "x\n");
        repo.write("untracked.txt", "a\n");
        v = open(repo.file("untracked.txt"));
        QVERIFY(!v->changeMarginShown());
        // The branch belongs to the work tree and not to the file, so it shows even for an
        // untracked file without a margin.
        QCOMPARE(branchPanel()->text().trimmed(), QStringLiteral("main"));
    }

    // A new document saved into a work tree is compared from then on.
    void newDocumentSavedIntoAWorkTree()
    {
        GitRepo repo;
        repo.commit("f.txt", "a\nb\n");
        // Only the work tree copy goes. The index entry with "a" and "b" is what the saved text is
        // later compared with, which gives C:1+1.
        QFile::remove(repo.file("f.txt")); // still in the index
        EditorView *v = m_w->workspace().newDocument(QStringLiteral("a\nB\n"));
        QVERIFY(v);
        settle();
        QVERIFY(!v->changeMarginShown());
        // The answer is queued before the action is triggered, so it is ready when the file dialog
        // asks.
        m_prompts->answerFiles({repo.file("f.txt")});
        m_w->action(QStringLiteral("actFileSaveAs"))->trigger();
        settle();
        QVERIFY(v->changeMarginShown());
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1"));
    }

    void nextAndPreviousChange()
    {
        GitRepo repo;
        repo.commit("f.txt", "1\n2\n3\n4\n5\n6\n7\n8\n");
        repo.write("f.txt", "1\nX\n3\n4\n5\n6\nY\nZ\n");
        EditorView *v = open(repo.file("f.txt"));
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1 C:6+2"));
        QAction *next = m_w->action(QStringLiteral("actNextChange"));
        QAction *previous = m_w->action(QStringLiteral("actPreviousChange"));
        QVERIFY(next->isEnabled());
        v->setCaret(0, 0);
        next->trigger();
        QCOMPARE(v->caretLine(), 1);
        // The caret already stands on the first block, so the step must go to the next block and
        // not stay on this one.
        next->trigger();
        QCOMPARE(v->caretLine(), 6);
        next->trigger();
        QCOMPARE(v->caretLine(), 1); // round past the end
        // From the first block, going back wraps round to the last one.
        previous->trigger();
        QCOMPARE(v->caretLine(), 6);
    }

    // Each block goes back to its committed text in one undo step; Undo brings the edit back.
    void revertChange_data()
    {
        // The caret line, the text expected after the revert and the marks that remain. All rows
        // start from a, B, c, NEW, d, e against the committed a to f.
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("marks");
        QTest::newRow("changed") << 1 << QByteArray("a\nb\nc\nNEW\nd\ne\n") << "A:3+1 D:5+1";
        QTest::newRow("added") << 3 << QByteArray("a\nB\nc\nd\ne\n") << "C:1+1 D:4+1";
        QTest::newRow("deleted") << 5 << QByteArray("a\nB\nc\nNEW\nd\ne\nf\n") << "C:1+1 A:3+1";
        QTest::newRow("no change there")
            << 2 << QByteArray("a\nB\nc\nNEW\nd\ne\n") << "C:1+1 A:3+1 D:5+1";
    }
    void revertChange()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, after);
        QFETCH(QString, marks);
        GitRepo repo;
        repo.commit("f.txt", "a\nb\nc\nd\ne\nf\n");
        const QByteArray before = "a\nB\nc\nNEW\nd\ne\n";
        repo.write("f.txt", before);
        EditorView *v = open(repo.file("f.txt"));
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1 A:3+1 D:5+1"));
        v->setCaret(line, 0);
        m_w->action(QStringLiteral("actRevertChange"))->trigger();
        QCOMPARE(v->bytes(), after);
        settle();
        QCOMPARE(text(v->changeMarks()), marks);
        // In the row without a block under the caret nothing was edited, so there is no step to
        // undo.
        if (after != before) {
            v->undo();
            QCOMPARE(v->bytes(), before);
        }
    }

    // Reverting before the marks caught up with an edit reverts what the text is now.
    void revertRightAfterAnEdit()
    {
        GitRepo repo;
        repo.commit("f.txt", "a\nb\nc\nd\n");
        repo.write("f.txt", "a\nb\nc\nD\n");
        EditorView *v = open(repo.file("f.txt"));
        v->setCaret(0, 0);
        QTest::keyClicks(v, "x");
        v->setCaret(0, 0);
        m_w->action(QStringLiteral("actRevertChange"))->trigger();
        QCOMPARE(v->bytes(), QByteArray("a\nb\nc\nD\n"));
        settle();
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:3+1"));
    }

    // Hovering the margin beside a block shows what the commit has there.
    void tooltipShowsTheCommittedText()
    {
        GitRepo repo;
        repo.commit("f.txt", "a\nb<\nc\nd\n");
        repo.write("f.txt", "a\nB\nc\nNEW\n");
        EditorView *v = open(repo.file("f.txt"));
        Document *d = m_w->workspace().documentOf(v);
        ChangeMarker *marker = ChangeMarker::of(m_w->workspace());
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1 C:3+1"));
        QCOMPARE(marker->tooltipAt(d, 0), QString());
        // The tooltip is rich text, so the committed "<" has to arrive escaped or it would be read
        // as markup.
        QCOMPARE(marker->tooltipAt(d, 1), QStringLiteral("<b>Was:</b><pre>b&lt;</pre>"));
        QCOMPARE(marker->tooltipAt(d, 3), QStringLiteral("<b>Was:</b><pre>d</pre>"));
        v->setCaret(3, 0);
        QTest::keyClick(v, Qt::Key_End);
        QTest::keyClick(v, Qt::Key_Return);
        QTest::keyClicks(v, "more");
        QCOMPARE(marker->tooltipAt(d, 1), QString()); // until the marks caught up
        settle();
        QCOMPARE(marker->tooltipAt(d, 4), QStringLiteral("<b>Was:</b><pre>d</pre>"));
        // The lower line goes first, so that index 3 still means NEW in the next call.
        v->deleteLine(4);
        v->deleteLine(3);
        settle();
        QCOMPARE(marker->tooltipAt(d, 2), QStringLiteral("<b>Deleted:</b><pre>d</pre>"));
        v->insertLine(0, QStringLiteral("x"));
        v->insertLine(0, QStringLiteral("y"));
        settle();
        QCOMPARE(marker->tooltipAt(d, 1), QStringLiteral("Added: 2 lines"));

        // The help event over the margin beside line 2 (a changed line).
        int x = 0;
        // The widths of margins 0 to 2 add up to the left edge of the change margin. Adding or
        // reordering margins in the view changes this sum.
        for (int m = 0; m < 3; ++m)
            x += v->marginWidth(m);
        const QPoint at(x + 2, 3 * v->textHeight(0) + 2);
        QCOMPARE(v->changeMarginLineAt(at), 3);
        QCOMPARE(v->changeMarginLineAt(QPoint(x + 40, 2)), -1);
        QHelpEvent help(QEvent::ToolTip, at, v->viewport()->mapToGlobal(at));
        QApplication::sendEvent(v->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), marker->tooltipAt(d, 3));
        // The tooltip is shared by the whole application and would otherwise stay up for the next
        // test.
        QToolTip::hideText();
    }

    void blameInTheStatusBar()
    {
        GitRepo repo;
        repo.commit("f.txt", "one\ntwo\n");
        EditorView *v = open(repo.file("f.txt"));
        v->setLine(1, QStringLiteral("TWO"));
        QLabel *status = m_w->statusPanel(StatusPanel::Hint);
        const QString id =
            QString::fromLatin1(repo.git({"rev-parse", "--short=7", "HEAD"})).trimmed();
        // The day is asked from git and not from the clock, so a run across midnight still
        // matches.
        const QString day =
            QString::fromLatin1(repo.git({"log", "-1", "--format=%ad", "--date=short"})).trimmed();
        v->setCaret(0, 0);
        m_w->action(QStringLiteral("actBlameLine"))->trigger();
        // The blame runs as long work, so the panel is read only after that has ended.
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(status->text(), QStringLiteral(" %1 Test, %2: change f.txt").arg(id, day));
        v->setCaret(1, 0);
        m_w->action(QStringLiteral("actBlameLine"))->trigger();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(status->text(), QStringLiteral(" Not committed yet"));
    }

    void compareWithLastCommit()
    {
        GitRepo repo;
        repo.commit("f.txt", "one\ntwo\nthree\n");
        EditorView *v = open(repo.file("f.txt"));
        v->setLine(1, QStringLiteral("TWO"));
        // Stays false if another dialog comes up or the comparison times out, so the check at the
        // end fails in those cases too.
        bool checked = false;
        m_prompts->answerDialog([&checked](QDialog *d) {
            auto *w = qobject_cast<TfrmCompare *>(d);
            if (!w)
                return int(QDialog::Rejected);
            // The spy is set up before show(), and its count is looked at before waiting, because
            // wait() only sees signals sent after it starts. A comparison that finishes at once
            // would otherwise be missed.
            QSignalSpy done(w, &TfrmCompare::comparisonFinished);
            w->show();
            if (!done.count() && !done.wait(10000))
                return int(QDialog::Rejected);
            checked = w->fileName1().endsWith(QStringLiteral("f.txt (main)")) &&
                      w->changes().size() == 1 &&
                      w->changes().front().Kind == Compare::DiffKind::Modify &&
                      w->changes().front().Line1 == 1;
            return int(QDialog::Accepted);
        });
        m_w->action(QStringLiteral("actCompareWithCommit"))->trigger();
        // Waits until the queued handler has been used, as the dialog may open only after
        // trigger() has returned.
        QTRY_COMPARE(m_prompts->pendingAnswers(), 0);
        QVERIFY(checked);

        // A file the last commit lacks gets a message instead.
        repo.write("new.txt", "n\n");
        open(repo.file("new.txt"));
        m_prompts->answer(QMessageBox::Ok);
        m_w->action(QStringLiteral("actCompareWithCommit"))->trigger();
        QTRY_COMPARE(m_prompts->pendingAnswers(), 0);
        QVERIFY(m_prompts->messages().last().contains(QStringLiteral("not in the last commit")));
    }

    // A Windows-1252 file with CR LF line ends that matches its commit shows no marks.
    void legacyEncodingAndCrLf()
    {
        GitRepo repo;
        // The bytes e9 and ef are not valid UTF-8 here. A hex escape in C++ runs on through all
        // hex digits, so a letter from a to f right after one would become part of it.
        repo.commit("w.txt", "caf\xe9\r\nna\xefve\r\n");
        EditorView *v = open(repo.file("w.txt"));
        QVERIFY(v->changeMarginShown());
        QCOMPARE(text(v->changeMarks()), QString());
        v->setCaret(1, 0);
        QTest::keyClicks(v, "x");
        settle();
        QCOMPARE(text(v->changeMarks()), QStringLiteral("C:1+1"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
VELLUMO_GUI_TEST_MAIN(TestVcsMarks)
#include "tst_vcs_marks.moc"
