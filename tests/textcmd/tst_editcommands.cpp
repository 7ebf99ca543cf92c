/*
 * Runs the edit commands the way a user would, by triggering the window's named actions on a
 * document written to disk and opened in a tab, then compares text, selection and clipboard. The
 * command subsystem is registered once, before the first window exists, and each test function or
 * data row then gets a fresh window. Two argument orders meet here: selectRange() takes column,
 * line, column, line, while setCaret() takes line, column. Documents are written with LF,
 * wholeText() reports CR LF, and bytes() gives the text with its own breaks.
 */
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "textcmd/ui/editcommands.h"
#include "textcmd/ui/textaccess.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

// The edit commands through the window's actions on a real document.
class TestEditCommands : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("doc.txt"), text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(const char *name)
    {
        QAction *a = m_w->action(QLatin1String(name));
        // QAction::trigger() does nothing on a disabled action, so the action is enabled first.
        // The command itself is therefore reached even when nothing is selected or the view is
        // read-only.
        a->setEnabled(true);
        a->trigger();
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // Must come before init() starts a window, and once is enough for all of them.
        TfrmMain::addSubsystem(&installEditCommands);
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void commandsActOnThePaneWithTheFocus()
    {
        EditorView *upper = open("hello world\n");
        m_w->activateWindow();
        // Without an active window setFocus() gives no real keyboard focus, and the waits for
        // currentView() below would time out.
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        m_w->action(QStringLiteral("actSplitHorizontal"))->trigger();
        EditorView *lower = m_w->tabs()->SecondView();
        QVERIFY(lower);
        // Each pane has its own selection over the same text, so the clipboard shows which pane
        // the key reached.
        upper->selectRange(0, 0, 5, 0, false); // "hello" above, "world" below
        lower->selectRange(6, 0, 11, 0, false);
        lower->setFocus();
        QTRY_COMPARE(m_w->workspace().currentView(), lower);
        QTest::keyClick(lower, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("world"));
        // Read through the upper pane although the lower one did the cut: both show one document.
        // Removing columns 6 to 11 leaves the blank after "hello".
        QCOMPARE(upper->line(0), QStringLiteral("hello "));
        // Back in the upper pane, the upper selection is the one cut.
        upper->selectRange(0, 0, 5, 0, false);
        upper->setFocus();
        QTRY_COMPARE(m_w->workspace().currentView(), upper);
        QTest::keyClick(upper, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        // The focused second pane going away leaves the first one current.
        lower->setFocus();
        QTRY_COMPARE(m_w->workspace().currentView(), lower);
        m_w->action(QStringLiteral("actUnsplit"))->trigger();
        QCOMPARE(m_w->workspace().currentView(), upper);
    }

    void copyAndAppendAddsTheSelectedText()
    {
        EditorView *v = open("one abc two\n");
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        v->selectRange(4, 0, 7, 0, false);
        trigger("actCopyAppend");
        // The appended piece gets a CR LF after it and nothing before it, so "abc" joins "xyz"
        // directly.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xyzabc\r\n"));
        trigger("actCutAppend");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xyzabc\r\nabc\r\n"));
        // Cutting "abc" leaves the blanks on both sides of it, hence two in a row.
        QCOMPARE(v->line(0), QStringLiteral("one  two"));
    }

    void caseCommandsAreOneStepAndNeedASelection_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("result");
        QTest::newRow("upper") << "actUpperCase"
                               << "ab HELLO WORLD. THIS IS I cd";
        QTest::newRow("lower") << "actLowerCase"
                               << "ab hello world. this is i cd";
        QTest::newRow("invert") << "actInvertCase"
                                << "ab hELLO wORLD. THIS is I cd";
        // Only the first letter of a sentence is raised, except that a lone "i" becomes "I" in
        // mid-sentence too.
        QTest::newRow("proper") << "actProperCase"
                                << "ab Hello world. This is I cd";
        QTest::newRow("capitalize") << "actCapitalizeWords"
                                    << "ab Hello World. This Is I cd";
    }
    void caseCommandsAreOneStepAndNeedASelection()
    {
        QFETCH(QString, command);
        QFETCH(QString, result);
        const QByteArray before = "ab Hello World. this IS i cd\n";
        EditorView *v = open(before);
        v->setCaret(0, 5);
        trigger(command.toLatin1().constData());
        QCOMPARE(v->bytes(), before); // nothing selected: nothing changes
        // Columns 3 to 25 cover "Hello World. this IS i". The "ab" and "cd" outside must come
        // through unchanged in every row.
        v->selectRange(3, 0, 25, 0, false);
        trigger(command.toLatin1().constData());
        QCOMPARE(v->line(0), result);
        QCOMPARE(v->selectionRect(), (SelectionRect{0, 3, 0, 25})); // the selection stays
        // A single undo has to bring back the whole text, which proves the command made one undo
        // step.
        v->undoEdit();
        QCOMPARE(v->bytes(), before);
    }

    void deleteAndSelectCommands()
    {
        EditorView *v = open("alpha beta gamma\nsecond\nthird");
        v->setCaret(0, 7);
        trigger("actSelectWord");
        // The break is added even though the selection lies inside one line.
        QCOMPARE(v->selectedTextWithBreaks(), QStringLiteral("beta\r\n"));
        trigger("actDeleteWord");
        QCOMPARE(v->line(0), QStringLiteral("alpha  gamma"));
        v->undoEdit();
        QCOMPARE(v->line(0), QStringLiteral("alpha beta gamma"));
        v->setCaret(1, 3);
        trigger("actDeleteLine");
        QCOMPARE(v->wholeText(), QStringLiteral("alpha beta gamma\r\nthird"));
        // Column 5 is just behind "alpha", so " beta gamma" goes and the line break stays.
        v->setCaret(0, 5);
        trigger("actDeleteToEndOfLine");
        QCOMPARE(v->line(0), QStringLiteral("alpha"));
        trigger("actSelectAll");
        QCOMPARE(v->selectedTextWithBreaks(), QStringLiteral("alpha\r\nthird\r\n"));
    }

    void indentAndUnindentSelectedLines()
    {
        EditorView *v = open("a\nb\nc\n");
        // With spaces in use one indentation step is the four blanks expected below.
        v->setIndentationsUseTabs(false);
        v->selectRange(0, 0, 0, 2, false); // ends at column 0 of line 2: lines 0 and 1
        trigger("actIndent");
        QCOMPARE(v->wholeText(), QStringLiteral("    a\r\n    b\r\nc\r\n"));
        trigger("actUnindent");
        QCOMPARE(v->wholeText(), QStringLiteral("a\r\nb\r\nc\r\n"));
    }

    void columnBlockModeTwiceLeavesStream()
    {
        EditorView *v = open("abc\ndef\n");
        m_w->action(QStringLiteral("actSplitVertical"))->trigger();
        // The second round shows that the mode can be entered again after it was left, in both
        // panes.
        for (int i = 0; i < 2; ++i) {
            trigger("actColumnBlockMode");
            QVERIFY(m_w->state().ColumnBlockMode());
            QVERIFY(m_w->action(QStringLiteral("actColumnBlockMode"))->isChecked());
            QVERIFY(m_w->tabs()->SecondView()->columnBlockMode());
            trigger("actColumnBlockMode");
        }
        QVERIFY(!m_w->state().ColumnBlockMode());
        QVERIFY(!v->columnBlockMode() && !m_w->tabs()->SecondView()->columnBlockMode());
        // A range over two lines tells the modes apart: after the last switch-off it must be a
        // stream selection.
        v->selectRange(1, 0, 2, 1, false);
        QVERIFY(!v->isBlockSelection());
    }

    void insertDateTimeAndPasteInReadOnly()
    {
        EditorView *v = open("");
        trigger("actInsertDateTime");
        // The last digits of the year occur in both short and long date forms, for example 25 in
        // 2025.
        QVERIFY(v->line(0).contains(QString::number(QDate::currentDate().year() % 100)));
        v->setReadOnly(true);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        const QString before = v->line(0);
        trigger("actPaste");
        QCOMPARE(v->line(0), before);
    }

    void newDocumentFromACommand()
    {
        EditorView *v = m_w->workspace().newDocument(QStringLiteral("report\r\nline two"));
        QVERIFY(v);
        QCOMPARE(m_w->state().CurrentFileName(), QStringLiteral("Untitled1"));
        QCOMPARE(v->wholeText(), QStringLiteral("report\r\nline two"));
        TextAccess t(v);
        t.setLine(0, QStringLiteral("changed"));
        // Deleting the last line also takes the break before it, so no empty line remains behind
        // "changed".
        t.deleteLine(1);
        QCOMPARE(v->wholeText(), QStringLiteral("changed"));
        v->undoEdit(); // each line edit is one undoable step
        QCOMPARE(v->wholeText(), QStringLiteral("changed\r\nline two"));
    }
};

VELLUMO_GUI_TEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
