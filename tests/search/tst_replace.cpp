// The Replace dialog on real documents: Find Next and Replace walking a document, Replace All
// and Delete Lines over each scope, their counts and messages, undo, and a long run stopped.

#include "app/core/settingsstore.h"
#include "app/ui/application.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "search/core/searchhistory.h"
#include "search/ui/replacedialog.h"
#include "search/ui/searchdialog.h"
#include "search/ui/searchrun.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

class TestReplace : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QString &name, const QByteArray &text)
    {
        // The file must exist before it is opened, and the view returned is that of the tab
        // current afterwards.
        tabs().OpenDocument(m_dir->write(name, text), false, false);
        return tabs().CurrentView();
    }
    // Shows the dialog through its action and fills it in. The scope value is used directly as the
    // index in the group, so the order of the Scope values must match the order of the buttons.
    TfrmReplace *dialog(const QString &find, const QString &with,
                        TfrmReplace::Scope scope = TfrmReplace::EntireFile)
    {
        // Triggering a disabled action does nothing, so it is enabled by hand first.
        m_w->action(QStringLiteral("actReplace"))->setEnabled(true);
        m_w->action(QStringLiteral("actReplace"))->trigger();
        auto *d = m_w->findChild<TfrmReplace *>(QStringLiteral("frmReplace"));
        d->cboFind->setEditText(find);
        d->cboReplace->setEditText(with);
        d->grpScope->setItemIndex(scope);
        return d;
    }
    // Sends a real press and release, so a disabled button ignores it just as it would for a user.
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString lastMessage() const
    {
        // With no messages the index is -1, and value() then gives an empty string instead of
        // failing, so the comparison in the test reports the missing message.
        return m_prompts->messages().value(m_prompts->messages().size() - 1);
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // Has to be registered before the first startWindow.
        TfrmMain::addSubsystem(&installReplace);
    }
    void init() { startWindow(); }
    void cleanup()
    {
        // Not every test opens the dialog, hence the check. It is deleted at once, while the
        // window that owns it still exists.
        if (auto *d = m_w->findChild<TfrmReplace *>())
            delete d;
        stopWindow();
    }

    // With the German translation the dialog speaks German, its longer texts fit and no two
    // of its controls share an accelerator.
    void germanDialogFitsItsTexts()
    {
        struct English
        {
            ~English() { VellumoApplication::installTranslations(QLocale(QLocale::English)); }
        } restore;
        QVERIFY(VellumoApplication::installTranslations(QLocale(QLocale::German)));
        open(QStringLiteral("g.txt"), "cat cat\ncat\n");
        TfrmReplace *d = dialog(QStringLiteral("cat"), QStringLiteral("cow"));
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Ersetzen"));
        QMap<QChar, QString> keys;
        auto accelerator = [&keys](const QString &text) {
            QString t = text;
            t.remove(QStringLiteral("&&"));
            const qsizetype at = t.indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= t.size())
                return true;
            const QChar key = t.at(at + 1).toLower();
            const bool fresh = !keys.contains(key);
            keys.insert(key, text);
            return fresh;
        };
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
            if (!b->isVisible())
                continue;
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QVERIFY2(accelerator(b->text()), qPrintable(b->text()));
        }
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->isVisible() && l->buddy())
                QVERIFY2(accelerator(l->text()), qPrintable(l->text()));
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QTRY_COMPARE(lastMessage(), QStringLiteral("3 Vorkommen ersetzt"));
    }

    void findNextAndReplaceWalkTheDocument()
    {
        EditorView *v = open(QStringLiteral("walk.txt"), "cat dog\ncat\n");
        // The search starts from the caret, so this makes the "cat" of the first line the first
        // match.
        v->setCaret(0, 0);
        TfrmReplace *d = dialog(QStringLiteral("cat"), QStringLiteral("cow"));
        QVERIFY(!d->cmdReplace->isEnabled()); // not before Find Next finds
        QCOMPARE(d->lblNote->text(), QStringLiteral("This option applies to the find text only. "
                                                    "The replace text is always used literally."));
        click(d->cmdFind);
        QVERIFY(d->cmdReplace->isEnabled());
        // The match is only "cat": in the document a space follows it, not a line end. The CR LF
        // is added by selectedTextWithBreaks.
        QCOMPARE(v->selectedTextWithBreaks(), QStringLiteral("cat\r\n"));
        click(d->cmdReplace); // replaces, then finds the next one
        QCOMPARE(v->line(0), QStringLiteral("cow dog"));
        QVERIFY(d->cmdReplace->isEnabled());
        // The second Replace changes the last "cat" and its search for another one ends in a
        // message box.
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplace); // the last one: then nothing more
        QCOMPARE(v->line(1), QStringLiteral("cow"));
        QCOMPARE(lastMessage(), QStringLiteral("Not found."));
        QVERIFY(!d->cmdReplace->isEnabled());
        // The scope All open files has no Find Next.
        d->grpScope->setItemIndex(TfrmReplace::AllOpenFiles);
        QVERIFY(!d->cmdFind->isEnabled());
        QVERIFY(d->cmdReplaceAll->isEnabled());
        // An empty find text disables both commands that change the document, even in a scope
        // where Replace All was enabled.
        d->cboFind->setEditText(QString());
        QVERIFY(!d->cmdReplaceAll->isEnabled());
        QVERIFY(!d->cmdDeleteLines->isEnabled());
    }

    void replaceAll_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("message");
        // A run without a match still reports its count, and must leave the document unmodified.
        QTest::newRow("no match") << QByteArray("one\n") << "x"
                                  << "y" << false << false << QByteArray("one\n")
                                  << "Replaced 0 occurrences";
        // Three matches, each doubled, give six letters. Searching the inserted text again would
        // never end.
        QTest::newRow("a by aa") << QByteArray("aaa\n") << "a"
                                 << "aa" << false << false << QByteArray("aaaaaa\n")
                                 << "Replaced 3 occurrences";
        // The wording does not change with the number, so one replacement also reads
        // "occurrences".
        QTest::newRow("match case")
            << QByteArray("Foo foo\n") << "Foo"
            << "Bar" << true << false << QByteArray("Bar foo\n") << "Replaced 1 occurrences";
        QTest::newRow("whole word")
            << QByteArray("cat concat\n") << "cat"
            << "dog" << false << true << QByteArray("dog concat\n") << "Replaced 1 occurrences";
    }
    void replaceAll()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QByteArray, result);
        QFETCH(QString, message);
        const QString name = m_dir->write(QStringLiteral("all.txt"), text);
        tabs().OpenDocument(name, false, false);
        EditorView *v = tabs().CurrentView();
        TfrmReplace *d = dialog(find, with);
        // Both boxes are set in every row, to off as well as on, so no row depends on how the
        // dialog opened.
        d->chkMatchCase->setChecked(matchCase);
        d->chkWholeWord->setChecked(wholeWord);
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(lastMessage(), message);
        QCOMPARE(v->bytes(), result);
        // Derived from the data, so the modified flag and the " *" on the tab are checked in both
        // directions: set after a change, absent without one.
        const bool changed = text != result;
        QCOMPARE(v->isModified(), changed);
        QCOMPARE(m_w->page1()->tabText(0).endsWith(QLatin1String(" *")), changed);
        if (changed) { // the whole Replace All is one step
            // A single undo must bring back the whole text: "aaaaaa" returns to "aaa", not to a
            // state with two of the three replacements.
            v->undoEdit();
            QCOMPARE(v->bytes(), text);
        }
    }

    // The boxes over the history take the typed text as it is, never a longer entry that
    // begins with it; the entries stay in the drop-down lists.
    void typedTextIsUsedAsTyped()
    {
        SearchHistory &h = SearchHistory::shared();
        h.clear();
        h.findTexts = {QStringLiteral("a.c")};
        h.replaceTexts = {QStringLiteral("xyz")};
        EditorView *v = open(QStringLiteral("typed.txt"), "a.c a\n");
        m_w->action(QStringLiteral("actReplace"))->setEnabled(true);
        m_w->action(QStringLiteral("actReplace"))->trigger();
        auto *d = m_w->findChild<TfrmReplace *>(QStringLiteral("frmReplace"));
        QVERIFY(d);
        // Enter keeps the case typed, though an entry differs from it only in case.
        d->cboFind->clearEditText();
        QTest::keyClicks(d->cboFind->lineEdit(), "A.C");
        QTest::keyClick(d->cboFind->lineEdit(), Qt::Key_Return);
        QCOMPARE(d->cboFind->currentText(), QStringLiteral("A.C"));
        v->setCaret(0, 0);
        for (QComboBox *box : {d->cboFind, d->cboReplace}) {
            box->clearEditText();
            QTest::keyClicks(box->lineEdit(), box == d->cboFind ? "a" : "x");
        }
        QCOMPARE(d->cboFind->currentText(), QStringLiteral("a"));
        QCOMPARE(d->cboReplace->currentText(), QStringLiteral("x"));
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(v->bytes(), QByteArray("x.c x\n"));
        QVERIFY(d->cboFind->findText(QStringLiteral("a.c")) >= 0);
        QVERIFY(d->cboReplace->findText(QStringLiteral("xyz")) >= 0);
    }

    void wholeDocumentEditLandsWhereItSays()
    {
        // The first edit of a saved document makes the window read the document's lines
        // while the control is in the middle of the edit.
        EditorView *v = open(QStringLiteral("edit.txt"), "abcdef");
        // The end is exclusive: bytes 1 to 4, "bcde", are replaced, and the "f" at 5 stays.
        v->replaceBytes(1, 5, "XY");
        QCOMPARE(v->bytes(), QByteArray("aXYf"));
        EditorView *w = open(QStringLiteral("edit2.txt"), "a  \nb\t");
        w->setLine(1, QStringLiteral("c")); // the same through the line API
        QCOMPARE(w->bytes(), QByteArray("a  \nc"));
    }

    void selectionOnlyStaysInside()
    {
        EditorView *v = open(QStringLiteral("sel.txt"), "aa aa aa aa\n");
        // Column comes before line here, unlike in setCaret. Columns 1 to 7 hold half a pair, the
        // whole pair at 3 and half a pair again, so just one match lies inside.
        v->selectRange(1, 0, 7, 0, false); // "a aa a": the pairs at both ends are cut
        TfrmReplace *d =
            dialog(QStringLiteral("aa"), QStringLiteral("X"), TfrmReplace::SelectionOnly);
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(v->line(0), QStringLiteral("aa X aa aa"));
        QCOMPARE(lastMessage(), QStringLiteral("Replaced 1 occurrences"));
        // Without a selection the scope refuses.
        v->setCaret(0, 0);
        // The refusal is a message box too and needs its own answer.
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(lastMessage(), QStringLiteral("No text is selected"));
    }

    void fromCursorDown()
    {
        EditorView *v = open(QStringLiteral("down.txt"), "x\nx x\nx\n");
        v->setCaret(1, 1);
        TfrmReplace *d = dialog(QStringLiteral("x"), QStringLiteral("y"), TfrmReplace::FromCursor);
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(v->bytes(), QByteArray("x\nx y\ny\n"));
    }

    void deleteLines()
    {
        EditorView *v = open(QStringLiteral("del.txt"), "one\nx two\nx three\nfour\nfive\n");
        // The empty replace text does not stand in the way of Delete Lines.
        TfrmReplace *d = dialog(QStringLiteral("x"), QString());
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdDeleteLines);
        // Each line that contains a match goes as a whole, together with its line break, so no
        // empty lines are left behind.
        QCOMPARE(v->bytes(), QByteArray("one\nfour\nfive\n"));
        QCOMPARE(lastMessage(), QStringLiteral("Deleted 2 lines"));
    }

    void allOpenFiles()
    {
        // The last file opened is the current one, so a.txt and b.txt are changed or left alone
        // while in the background.
        EditorView *a = open(QStringLiteral("a.txt"), "old\n");
        EditorView *b = open(QStringLiteral("b.txt"), "nothing\n");
        EditorView *c = open(QStringLiteral("c.txt"), "old old\n");
        TfrmReplace *d =
            dialog(QStringLiteral("old"), QStringLiteral("new"), TfrmReplace::AllOpenFiles);
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        // One match in a.txt and two in c.txt make 3. Only files that changed are counted, so
        // b.txt is not among the 2.
        QCOMPARE(lastMessage(), QStringLiteral("Replaced 3 occurrences in 2 files"));
        QCOMPARE(a->line(0), QStringLiteral("new"));
        QCOMPARE(c->line(0), QStringLiteral("new new"));
        QVERIFY(a->isModified());
        QVERIFY(!b->isModified());
        QVERIFY(c->isModified());
        // Every changed document wears its marker, not only the current one.
        QVERIFY(m_w->page1()->tabText(0).endsWith(QLatin1String(" *")));
        QVERIFY(!m_w->page1()->tabText(1).endsWith(QLatin1String(" *")));
    }

    // A document not shown yet is searched in the text it holds; it gets its view only when
    // the command changes it.
    void allOpenFilesNotShownYet()
    {
        const QString a = m_dir->write(QStringLiteral("a.txt"), "old\n");
        const QString b = m_dir->write(QStringLiteral("b.txt"), "nothing\n");
        const QString c = m_dir->write(QStringLiteral("c.txt"), "last\n");
        tabs().OpenDocuments({a, b, c});
        TfrmReplace *d =
            dialog(QStringLiteral("old"), QStringLiteral("new"), TfrmReplace::AllOpenFiles);
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QCOMPARE(lastMessage(), QStringLiteral("Replaced 1 occurrences in 1 files"));
        DocumentTab *first = tabs().tabs().first();
        QVERIFY(first->hasView());
        QVERIFY(!tabs().tabs().at(1)->hasView());
        QCOMPARE(first->view1()->bytes(), QByteArray("new\n"));
        QVERIFY(first->isModified());
        QCOMPARE(m_w->page1()->tabText(0), QStringLiteral("a.txt *"));
        first->view1()->undoEdit();
        QCOMPARE(first->view1()->bytes(), QByteArray("old\n"));
    }

    // Find Next of the dialog goes to the background as Find's does: stopped, it leaves the
    // caret and the Replace button as they were; let run, it selects the match.
    void findNextInTheBackground()
    {
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "plain text line\n";
        text += "the target\n";
        EditorView *v = open(QStringLiteral("far.txt"), text);
        setSearchMoment(std::chrono::milliseconds(0)); // every search goes to the background
        TfrmReplace *d = dialog(QStringLiteral("target"), QStringLiteral("x"));
        QCoreApplication::postEvent(
            m_w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        click(d->cmdFind);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QStringLiteral(" Search stopped"));
        QCOMPARE(v->caretLine(), 0);
        QVERIFY(!v->hasSelection());
        QVERIFY(!d->cmdReplace->isEnabled());
        click(d->cmdFind);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        setSearchMoment(std::chrono::milliseconds(100));
        QCOMPARE(v->selectedText(), QStringLiteral("target"));
        QCOMPARE(v->caretLine(), 20000);
        QVERIFY(d->cmdReplace->isEnabled());
        QVERIFY(!v->isReadOnly());
        QVERIFY(m_prompts->messages().isEmpty());
    }

    // The dialog closed while its Find Next runs in the background goes at once; the search
    // ends without it: nothing selected, nothing said, the document writable again.
    void findNextEndsAfterItsDialogClosed()
    {
        EditorView *v = open(QStringLiteral("far.txt"), "plain\nthe target\n");
        v->setCaret(0, 0);
        setSearchMoment(std::chrono::milliseconds(0));
        QPointer<TfrmReplace> d = dialog(QStringLiteral("target"), QStringLiteral("x"));
        click(d->cmdFind);
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool goneWhileRunning = !d && !LongWork::of(m_w->workspace()).isIdle();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        setSearchMoment(std::chrono::milliseconds(100));
        QVERIFY(goneWhileRunning);
        QVERIFY(!v->hasSelection());
        QCOMPARE(v->caretLine(), 0);
        QVERIFY(!v->isReadOnly());
        QVERIFY(m_prompts->messages().isEmpty());
        QCOMPARE(SearchHistory::shared().findTexts.value(0), QStringLiteral("target"));
    }

    // A second Find Next, or Replace, while the first Find Next runs starts nothing: the first
    // one's match is selected, and Replace waits for it.
    void secondFindNextWhileOneRuns_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("find next") << "find";
        QTest::newRow("replace") << "replace";
        QTest::newRow("replace all") << "all";
    }
    void secondFindNextWhileOneRuns()
    {
        QFETCH(QString, second);
        EditorView *v = open(QStringLiteral("two.txt"), "a cat\nb cat\n");
        v->setCaret(0, 0);
        TfrmReplace *d = dialog(QStringLiteral("cat"), QStringLiteral("dog"));
        click(d->cmdFind); // a quick search: the first cat is selected at once
        QCOMPARE(v->selectedText(), QStringLiteral("cat"));
        setSearchMoment(std::chrono::milliseconds(0));
        click(d->cmdReplace); // the first replaced, the search for the next one runs
        QSignalSpy ended(&LongWork::of(m_w->workspace()), &LongWork::finished);
        click(second == "find"      ? d->cmdFind
              : second == "replace" ? d->cmdReplace
                                    : d->cmdReplaceAll);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        setSearchMoment(std::chrono::milliseconds(100));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(v->bytes(), QByteArray("a dog\nb cat\n"));
        QCOMPARE(v->caretLine(), 1);
        QCOMPARE(v->selectedText(), QStringLiteral("cat"));
        QVERIFY(d->cmdReplace->isEnabled());
        QVERIFY(m_prompts->messages().isEmpty());
    }

    void longRunStoppedLeavesTheDocument()
    {
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "word other word\n";
        EditorView *v = open(QStringLiteral("long.txt"), text);
        LongWork::setThreshold(0); // every run goes to the worker thread
        TfrmReplace *d = dialog(QStringLiteral("word"), QStringLiteral("w"));
        // Esc comes before the worker can finish: the run stops, nothing changes.
        QCoreApplication::postEvent(
            m_w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        click(d->cmdReplaceAll);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(v->bytes(), text);
        QVERIFY(!v->isModified());
        QVERIFY(!v->isReadOnly());
        // Not stopped, the same run on the worker thread replaces everything.
        m_prompts->answer(QMessageBox::Ok);
        click(d->cmdReplaceAll);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        LongWork::setThreshold(8 * 1024 * 1024);
        QCOMPARE(lastMessage(), QStringLiteral("Replaced 40000 occurrences"));
        QCOMPARE(v->line(0), QStringLiteral("w other w"));
    }

    // Closing the dialog while its Replace All runs in the background hides it at once; it is
    // destroyed only after the run has returned to it, and the run's result is applied.
    void closedWhileReplacingAllOutlivesItsRun()
    {
        EditorView *v = open(QStringLiteral("long.txt"), "word other word\n");
        LongWork::setThreshold(0);
        QPointer<TfrmReplace> d = dialog(QStringLiteral("word"), QStringLiteral("w"));
        bool goneWhileRunning = false;
        connect(d, &QObject::destroyed, this,
                [&] { goneWhileRunning = !LongWork::of(m_w->workspace()).isIdle(); });
        // Queued, the close comes while the run waits for its worker.
        QMetaObject::invokeMethod(d, &QWidget::close, Qt::QueuedConnection);
        m_prompts->answer(QMessageBox::Ok);
        QMetaObject::invokeMethod(d->cmdReplaceAll, &QPushButton::click);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        LongWork::setThreshold(8 * 1024 * 1024);
        QVERIFY(!goneWhileRunning);
        QCOMPARE(v->line(0), QStringLiteral("w other w"));
        QCOMPARE(lastMessage(), QStringLiteral("Replaced 2 occurrences"));
        QTRY_VERIFY(!d);
    }
};

VELLUMO_GUI_TEST_MAIN(TestReplace)
#include "tst_replace.moc"
