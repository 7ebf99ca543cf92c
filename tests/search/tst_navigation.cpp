/*
 * Drives the go-to, match-brace and bookmark commands through a real main window and checks where
 * the caret, selection and bookmarks end up. Each test loads a small text with open(), places the
 * caret, fires a named action with trigger() and reads the result from the view. Commands that
 * show a dialog need their answer queued with answerGoTo() or answerDialog() before the trigger.
 * Caret positions count from 0, while the numbers in the dialog count from 1.
 */
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "search/ui/navigation.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// Go to line and column, match brace and bookmarks through the window's commands.
class TestNavigation : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("nav.txt"), text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(const QString &name) { m_w->action(name)->trigger(); }
    // Answers the go-to dialog with a number and an item, after checking what it shows.
    void answerGoTo(int number, int item, int *shown = nullptr, QString *caption = nullptr)
    {
        // The lambda runs only when the dialog appears, after this method has returned, so it
        // captures by value. The variables behind shown and caption must therefore outlive the
        // trigger() call that follows.
        m_prompts->answerDialog([=](QDialog *d) {
            auto *dlg = static_cast<TfrmGoToLine *>(d);
            // Read before setValue() below overwrites it, so the caller sees the number the dialog
            // opened with.
            if (shown)
                *shown = dlg->spin()->value();
            if (caption)
                *caption = dlg->windowTitle();
            dlg->spin()->setValue(number);
            dlg->group()->button(item)->setChecked(true);
            return int(QDialog::Accepted);
        });
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // Must come before init() builds the first window, since the tests look these commands up
        // by name in it.
        TfrmMain::addSubsystem(&installNavigationCommands);
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void goToLineAndColumn()
    {
        QByteArray text;
        for (int i = 0; i < 12; ++i)
            text += "line " + QByteArray::number(i) + "\n";
        EditorView *v = open(text);
        // Index 2 is the third line, hence the 3 expected in the dialog. Forward 5 then gives
        // index 7, with the column reset to 0.
        v->setCaret(2, 3);
        int shown = 0;
        QString caption;
        answerGoTo(5, TfrmGoToLine::Forward, &shown, &caption); // down 5 from line 3
        trigger(QStringLiteral("actGotoLine"));
        QCOMPARE(shown, 3);
        QCOMPARE(caption, QStringLiteral("Go To Line"));
        QCOMPARE(v->caretLine(), 7);
        QCOMPARE(v->caretColumn(), 0);
        answerGoTo(1, TfrmGoToLine::GoTo);
        trigger(QStringLiteral("actGotoLine"));
        QCOMPARE(v->caretLine(), 0);
        // Going back 99 from the first line stops at index 0 instead of going negative.
        answerGoTo(99, TfrmGoToLine::Back);
        trigger(QStringLiteral("actGotoLine"));
        QCOMPARE(v->caretLine(), 0);
        answerGoTo(4, TfrmGoToLine::GoTo, nullptr, &caption);
        trigger(QStringLiteral("actGoToColumn"));
        QCOMPARE(caption, QStringLiteral("Go To Column"));
        QCOMPARE(v->caretColumn(), 3);
        answerGoTo(10, TfrmGoToLine::GoTo); // beyond the line's end: at its end
        trigger(QStringLiteral("actGoToColumn"));
        QCOMPARE(v->caretColumn(), 6);
        m_prompts->answerDialog([](QDialog *) { return int(QDialog::Rejected); });
        trigger(QStringLiteral("actGoToColumn"));
        QCOMPARE(v->caretColumn(), 6); // Close leaves the caret alone
    }

    void matchBraceSelectsBothBrackets()
    {
        EditorView *v = open("call(a[1], {b}) x\n");
        // The opening bracket is at index 4 and its partner at 14, with other bracket kinds nested
        // between. The caret lands at 15, just past the partner.
        v->setCaret(0, 4);
        trigger(QStringLiteral("actMatchBrace"));
        // The expected text ends in a line break although the selection stays within one line.
        QCOMPARE(v->selectedTextWithBreaks(), QStringLiteral("(a[1], {b})\r\n"));
        QCOMPARE(v->caretColumn(), 15);
        // Starting from the closing bracket selects the same text, but the caret ends on the
        // opening side, at 4.
        v->setCaret(0, 14);
        trigger(QStringLiteral("actMatchBrace"));
        QCOMPARE(v->selectedTextWithBreaks(), QStringLiteral("(a[1], {b})\r\n"));
        QCOMPARE(v->caretColumn(), 4);
        // Index 1 is a letter, so nothing matches and no selection may remain.
        v->setCaret(0, 1);
        trigger(QStringLiteral("actMatchBrace"));
        QVERIFY(!v->hasSelection());
    }

    void bookmarksKeepLineAndColumn()
    {
        EditorView *v = open("zero\none\ntwo\nthree\nfour\n");
        v->setCaret(2, 2);
        trigger(QStringLiteral("actToggleBookmark3"));
        v->setCaret(0, 0);
        trigger(QStringLiteral("actGoToBookmark3"));
        QCOMPARE(v->caretLine(), 2);
        QCOMPARE(v->caretColumn(), 2);
        trigger(QStringLiteral("actToggleBookmark3")); // twice on the same line: unset
        QCOMPARE(v->bookmarkLine(3), -1);
        v->setCaret(4, 1);
        trigger(QStringLiteral("actToggleBookmark3"));
        v->setCaret(1, 0);
        trigger(QStringLiteral("actToggleBookmark3")); // another line: moved there
        QCOMPARE(v->bookmarkLine(3), 1);
        v->setCaret(3, 1);
        trigger(QStringLiteral("actGoToBookmark5")); // unset: nothing happens
        QCOMPARE(v->caretLine(), 3);
        m_w->action(QStringLiteral("actSplitHorizontal"))->trigger();
        // The bookmark was set through the first view only, yet the split view reports it too.
        QCOMPARE(m_w->tabs()->SecondView()->bookmarkLine(3), 1); // the document's bookmarks
        trigger(QStringLiteral("actClearBookmarks"));
        QCOMPARE(v->bookmarkLine(3), -1);
    }
};

VELLUMO_GUI_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
