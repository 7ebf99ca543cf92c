/*
 * Drives a real main window through key presses and actions to check editing with several carets.
 * Each test writes a file, opens it, places carets or selections and compares the whole text
 * afterwards. Both command sets are registered once, before the first window exists, and a fresh
 * window is started for each test. The editor takes a caret as line then column, but a selection
 * as column then line.
 */
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "textcmd/ui/editcommands.h"
#include "textcmd/ui/textcommands.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QTest>

// Several carets in the main window: the occurrence commands on their keys, Esc, Undo, and
// the commands that read the main selection only.
class TestMultiCaretCommands : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text)
    {
        // Gives nullptr when the window does not become active in time, so callers check the view
        // before sending keys to it.
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("doc.txt"), text), false, false);
        EditorView *v = m_w->tabs()->CurrentView();
        m_w->activateWindow();
        if (!QTest::qWaitForWindowActive(m_w.get()))
            return nullptr;
        v->setFocus();
        return v;
    }
    // A final line break shows up as an empty last piece, so "a\n" reads as "a|".
    static QString text(const EditorView *v)
    {
        QStringList lines;
        for (int i = 0; i < v->lineCount(); ++i)
            lines << v->line(i);
        return lines.join(QLatin1Char('|'));
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installEditCommands);
        TfrmMain::addSubsystem(&installTextTools);
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void occurrenceKeysTypingEscAndUndo()
    {
        EditorView *v = open("let x = x + 1;\nprint(x);\n");
        QVERIFY(v);
        v->setCaret(0, 4);
        QTest::keyClick(v, Qt::Key_D, Qt::ControlModifier); // the word
        QTest::keyClick(v, Qt::Key_D, Qt::ControlModifier); // and the next
        QCOMPARE(v->caretCount(), 2);
        // Two of the three x are already selected; this adds the third, and one typed letter then
        // replaces all three.
        QTest::keyClick(v, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(v->caretCount(), 3);
        QTest::keyClicks(v, QStringLiteral("n"));
        QCOMPARE(text(v), QStringLiteral("let n = n + 1;|print(n);|"));
        QVERIFY(m_w->tabs()->CurrentView()->isModified());
        // A single Undo has to bring back all three places, so typing at several carets is one
        // step.
        m_w->action(QStringLiteral("actUndo"))->trigger();
        QCOMPARE(text(v), QStringLiteral("let x = x + 1;|print(x);|"));
        // Esc keeps the main selection: the last occurrence found, searching on from the top.
        v->setCaret(1, 6);
        QTest::keyClick(v, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(v->caretCount(), 3);
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(v->caretCount(), 1);
        QTest::keyClicks(v, QStringLiteral("y"));
        QCOMPARE(text(v), QStringLiteral("let x = y + 1;|print(x);|"));
    }

    void commandsThatReadTheSelectionUseTheMainOne()
    {
        EditorView *v = open("  one\n  two\n  three\n");
        QVERIFY(v);
        v->selectRange(0, 0, 5, 0, false);
        v->addSelection(0, 1, 5, 1); // the main selection: line 2 alone
        m_w->action(QStringLiteral("actRemoveLeadingSpaces"))->trigger();
        // Polls, because the line work may finish after trigger() has returned.
        QTRY_COMPARE(text(v), QStringLiteral("  one|two|  three|"));
        v->selectRange(2, 0, 5, 0, false);
        v->addSelection(2, 2, 7, 2);
        QAction *upper = m_w->action(QStringLiteral("actUpperCase"));
        // A disabled QAction ignores trigger(), so the state is forced first.
        upper->setEnabled(true);
        upper->trigger();
        QCOMPARE(text(v), QStringLiteral("  one|two|  THREE|"));
        QCOMPARE(v->caretCount(), 2); // the other selection stays
    }
};

VELLUMO_GUI_TEST_MAIN(TestMultiCaretCommands)
#include "tst_multicaretcommands.moc"
