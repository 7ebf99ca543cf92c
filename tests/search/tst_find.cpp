/*
 * Drives the Find dialog, Find Next, Count and the result list of a real main window, and checks
 * selections, messages, listings and history afterwards. A test usually writes a document with
 * open(), fills the dialog with dialog(), presses a button or triggers an action, and compares
 * selection() or outputLines() with literal text. Prompts raised on the way take their replies
 * from the m_prompts queue, so replies must be queued before the action that raises them. Searches
 * may end at once or run as a LongWork job; tests of the second kind wait for that work before
 * looking at results. FindState and SearchHistory are shared across windows, so init() resets both
 * before it opens a new one.
 */
#include "app/core/settingsstore.h"
#include "app/ui/application.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "scriptedprompts.h"
#include "search/core/searchhistory.h"
#include "search/ui/finddialog.h"
#include "search/ui/outputwindow.h"
#include "search/ui/searchrun.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <optional>

// While one lives, every search goes to the background at once, however small its document.
struct EverySearchInTheBackground
{
    // The moment is a global setting, so the guard must outlive the whole search under test. The
    // destructor sets a fixed 100 ms rather than the value it found, so guards are not meant to be
    // nested.
    EverySearchInTheBackground() { setSearchMoment(std::chrono::milliseconds(0)); }
    ~EverySearchInTheBackground() { setSearchMoment(std::chrono::milliseconds(100)); }
};

// The Find dialog and Find Next over real documents, with the prompts answered from a queue.
class TestFind : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QString &name, const QByteArray &text)
    {
        // Leaves the new document as the current one, which is what the later actions work on. The
        // returned view belongs to the window and dies with its document, so a test that closes
        // the document must hold it in a QPointer.
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    void trigger(const QString &name) { m_w->action(name)->trigger(); }
    // Shows the dialog and fills its find box and search type.
    TfrmFind *dialog(const QString &text, QRadioButton *(TfrmFind::*type) = &TfrmFind::optLiteral)
    {
        // The action comes first because showing the dialog may seed the find box from the
        // selection or the word at the caret; the text set afterwards replaces that. Scope and the
        // check boxes are left as they are, so a test sets the ones it depends on.
        trigger(QStringLiteral("actFind"));
        TfrmFind *d = TfrmFind::of(m_w->workspace());
        (d->*type)->setChecked(true);
        d->cboFind->setEditText(text);
        return d;
    }
    void clickFind(TfrmFind *d) { QTest::mouseClick(d->cmdFind, Qt::LeftButton); }
    static QString selection(EditorView *v)
    {
        const SelectionRect r = v->selectionRect();
        return QStringLiteral("%1:%2-%3:%4")
            .arg(r.firstLine)
            .arg(r.firstColumn)
            .arg(r.lastLine)
            .arg(r.lastColumn);
    }
    // One string per row of the output list. Rows 0 and 1 are a header and an empty line, so the
    // first result of a listing is row 2.
    QStringList outputLines() const { return OutputWindow::of(m_w->workspace())->lineTexts(); }
    // Looked up through the current window's workspace on each call, so it stays right after a
    // test has replaced the window.
    LongWork &work() { return LongWork::of(m_w->workspace()); }
    QString status() const { return m_w->statusPanel(StatusPanel::Hint)->text(); }

private slots:
    void initTestCase()
    {
        // This slot hides the base class one, so the base setup has to be called by hand. The
        // subsystem is registered once, before init() opens the first window.
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOutputAndFind);
    }
    void init()
    {
        startWorkspace();
        // Both objects outlive a window. Without the reset, text typed in one test would still be
        // there in the next, and the "No search text has been entered" check would fail.
        FindState::shared() = FindState();
        SearchHistory::shared().clear();
        openWindow();
    }
    void cleanup()
    {
        // A reply still in the queue means that a prompt the test counted on never came up. This
        // runs after each data row too, so a row must queue exactly as many replies as it raises
        // prompts.
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        stopWindow();
    }

    // With the whole file as scope, the first Find starts at the top whatever the caret, and
    // repeated Finds go on from the last match until the text or an option changes.
    void entireFileContinuesAfterAMatch()
    {
        EditorView *v = open(QStringLiteral("a.txt"), "foo a\nbar foo\nend foo\n");
        // The caret is put on the last line on purpose: a search from the caret would select
        // 2:4-2:7, not the expected 0:0-0:3.
        v->setCaret(2, 0);
        TfrmFind *d = dialog(QStringLiteral("foo"));
        d->grpScope->setItemIndex(1);
        clickFind(d);
        QCOMPARE(selection(v), QStringLiteral("0:0-0:3"));
        QVERIFY(d->isVisible()); // a Find that selects leaves the dialog open
        QTest::keyClick(d->cboFind->lineEdit(), Qt::Key_Return); // the default button
        QCOMPARE(selection(v), QStringLiteral("1:4-1:7"));
        // Had the search gone on from 1:7, the next "oo" would be 2:5-2:7; the expected 0:1-0:3
        // shows the restart.
        d->cboFind->setEditText(QStringLiteral("oo")); // a new text starts at the top again
        clickFind(d);
        QCOMPARE(selection(v), QStringLiteral("0:1-0:3"));
        // Going on from 0:3 would give 1:5-1:7, so getting the same match again proves that the
        // changed option restarted the search.
        d->chkMatchCase->setChecked(true); // so does another option
        clickFind(d);
        QCOMPARE(selection(v), QStringLiteral("0:1-0:3"));
        // Newest first, and a text searched for twice is kept once.
        QCOMPARE(SearchHistory::shared().findTexts, (QStringList{"oo", "foo"}));
        QVERIFY(m_prompts->messages().isEmpty());
    }

    // The caret after the last match: Find asks whether to go on from the top.
    void continueFromTop_data()
    {
        // Qt Test runs the slot of the same name without "_data" once per row, with init() and
        // cleanup() around each one, so every row gets a fresh window.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("displayList");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("selected");
        const QString ask = QStringLiteral("Not found - continue search from top of file?");
        // In this text the keys are at 0:2 and 1:0, both before the caret at 2:1. The search down
        // finds nothing, and going on from the top selects 0:2-0:5.
        QTest::newRow("yes finds the first")
            << QByteArray("x key\nkey\nzz\n") << false << int(QMessageBox::Yes) << QStringList{ask}
            << "0:2-0:5";
        QTest::newRow("no stops") << QByteArray("x key\nkey\nzz\n") << false << int(QMessageBox::No)
                                  << QStringList{ask} << "2:1-2:1";
        // Agreeing to go on leads to a second search that also fails, hence the second message.
        // The caret stays at 2:1.
        QTest::newRow("yes but none") << QByteArray("a\nb\nzz\n") << false << int(QMessageBox::Yes)
                                      << QStringList{ask, "Not found"} << "2:1-2:1";
        QTest::newRow("empty listing asks too")
            << QByteArray("a\nb\nzz\n") << true << int(QMessageBox::Yes)
            << QStringList{ask, "Not found"} << "2:1-2:1";
    }
    void continueFromTop()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, displayList);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(QString, selected);
        EditorView *v = open(QStringLiteral("a.txt"), text);
        v->setCaret(2, 1);
        TfrmFind *d = dialog(QStringLiteral("key"));
        d->chkDisplayList->setChecked(displayList);
        // Replies are used in the order they are queued: first the one to the question, then, only
        // where a "Not found" is expected, the Ok for it. An Ok queued for the other rows would
        // stay behind and fail cleanup().
        m_prompts->answer(QMessageBox::StandardButton(answer));
        if (messages.size() > 1)
            m_prompts->answer(QMessageBox::Ok);
        clickFind(d);
        // Compared before asked().first() is read, because that call needs at least one recorded
        // prompt.
        QCOMPARE(m_prompts->messages(), messages);
        const auto &q = m_prompts->asked().first();
        QCOMPARE(q.caption, QStringLiteral("Vellumo"));
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(selection(v), selected);
        QVERIFY(m_w->outputList()->isHidden()); // nothing listed, nothing shown
    }

    // Find Next starts at the caret or the end of the last match, and uses the text of the dialog
    // even after it was closed.
    void findNextRepeatsFromTheCaret()
    {
        EditorView *v = open(QStringLiteral("a.txt"), "ab ab\nab\n");
        // init() has just emptied FindState, so the action has no text to look for and only warns.
        m_prompts->answer(QMessageBox::Ok);
        trigger(QStringLiteral("actFindNext")); // nothing typed yet
        QCOMPARE(m_prompts->messages(), QStringList{"No search text has been entered"});
        QCOMPARE(m_prompts->asked().first().caption, QStringLiteral("Error"));
        QCOMPARE(m_prompts->asked().first().icon, QMessageBox::Warning);
        m_prompts->clear();

        TfrmFind *d = dialog(QStringLiteral("ab"));
        d->grpScope->setItemIndex(2); // Find Next ignores the scope
        d->close();
        // The caret is inside the first "ab", so that one is behind it and the next match is
        // 0:3-0:5.
        v->setCaret(0, 1);
        trigger(QStringLiteral("actFindNext"));
        QCOMPARE(selection(v), QStringLiteral("0:3-0:5"));
        trigger(QStringLiteral("actFindNext"));
        QCOMPARE(selection(v), QStringLiteral("1:0-1:2"));
        // The last match ended at 1:2 and no "ab" follows, so this Find Next asks about going on
        // from the top; Yes selects the first one.
        m_prompts->answer(QMessageBox::Yes);
        trigger(QStringLiteral("actFindNext"));
        QCOMPARE(selection(v), QStringLiteral("0:0-0:2"));
        QVERIFY(SearchHistory::shared().findTexts.isEmpty()); // Find Next adds nothing
    }

    // Find Next from a caret inside a line: what lies before the caret is context, and a
    // match that is empty where the last one ended is passed over.
    void findNextFromInsideALine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("selections"); // after each Find Next
        // The "bar" right at the caret, columns 3 to 6, is the tail of "foobar". It counts as a
        // whole word only if the search forgets the "foo" before the caret, so the match must be
        // the one at 7.
        QTest::newRow("whole word from inside foobar")
            << QByteArray("foobar bar\n") << "bar" << false << true << 3 << QStringList{"0:7-0:10"};
        QTest::newRow("line start not mid-line")
            << QByteArray("ab\nb\n") << "^b" << true << false << 1 << QStringList{"1:0-1:1"};
        // The pattern matches an x or nothing at all. From 0:0 the empty match at the caret is
        // skipped, giving 0:1, then the x at 0:2-0:3. The empty match at 0:3 is where that one
        // ended, so the next is 1:0. The last stop, 2:0, is the empty line after the final line
        // break.
        QTest::newRow("empty match moves on")
            << QByteArray("a x\nb\n") << "x-" << true << false << 0
            << QStringList{"0:1-0:1", "0:2-0:3", "1:0-1:0", "1:1-1:1", "2:0-2:0"};
    }
    void findNextFromInsideALine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, pattern);
        QFETCH(bool, regex);
        QFETCH(bool, wholeWord);
        QFETCH(int, column);
        QFETCH(QStringList, selections);
        EditorView *v = open(QStringLiteral("a.txt"), text);
        TfrmFind *d = dialog(pattern, regex ? &TfrmFind::optRegexp : &TfrmFind::optLiteral);
        d->chkWholeWord->setChecked(wholeWord);
        d->close();
        // The caret is set after the dialog is done with, and each round then starts from where
        // the previous one left the selection.
        v->setCaret(0, column);
        QStringList got;
        for (int i = 0; i < selections.size(); ++i) {
            trigger(QStringLiteral("actFindNext"));
            got << selection(v);
        }
        QCOMPARE(got, selections);
        QVERIFY(m_prompts->messages().isEmpty());
    }

    // The entry keeps its file and line: a name holding "  (" is not read back from the text.
    void resultInAFileNamedWithTheMarkerIsFollowed()
    {
        open(QStringLiteral("a  (2) b.txt"), "one\ntwo\nthree key\n");
        const QString name = m_w->state().CurrentFileName();
        open(QStringLiteral("c.txt"), "c\n");
        // The entire-file scope searches the current document, so the first tab must be in front
        // when Find is clicked.
        m_w->page1()->setCurrentIndex(0);
        TfrmFind *d = dialog(QStringLiteral("key"));
        d->grpScope->setItemIndex(1);
        d->chkDisplayList->setChecked(true);
        clickFind(d);
        QCOMPARE(outputLines().value(2), name + "  (3): three key");
        // Moves to the other document, so following the result has to change the tab as well as
        // the caret.
        m_w->page1()->setCurrentIndex(1);
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 0);
        m_w->outputList()->setCurrentIndex(m_w->outputList()->model()->index(2, 0));
        OutputWindow::of(m_w->workspace())->lstOutputDblClick();
        QCOMPARE(m_w->state().CurrentFileName(), name);
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 2);
        // Still two tabs: the document already open was brought to the front, not opened a second
        // time.
        QCOMPARE(m_w->tabs()->tabs().size(), 2);
    }

    // "$" ties the x to the end of the line, so "ax" and "cx" are listed and "xb" is not. The
    // header shows the pattern with "$" written as "\r\n", although the file itself was written
    // with plain "\n".
    void regularExpressionAtLineEndIsListed()
    {
        open(QStringLiteral("a.txt"), "ax\nxb\ncx\n");
        const QString name = m_w->state().CurrentFileName();
        TfrmFind *d = dialog(QStringLiteral("x$"), &TfrmFind::optRegexp);
        d->chkDisplayList->setChecked(true);
        clickFind(d);
        QCOMPARE(outputLines(), (QStringList{"Search results in " + name + " for \"x\\r\\n\":", "",
                                             name + "  (1): ax", name + "  (3): cx",
                                             "  Found 2 times in file " + name, "", "",
                                             "Found 2 times in 1 file"}));
        QVERIFY(!m_w->outputList()->isHidden());
        QCOMPARE(OutputWindow::of(m_w->workspace())->OutputWindowMode,
                 OutputWindow::Mode::SearchResults);
        QVERIFY(!d->isVisible()); // a listing closes the dialog
        m_w->outputList()->setCurrentIndex(m_w->outputList()->model()->index(3, 0));
        OutputWindow::of(m_w->workspace())->lstOutputDblClick();
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 2);
    }

    // All documents are searched in tab order, and the listing goes to a new untitled document in
    // place of the output list.
    void listingOfAllDocumentsInANewWindow()
    {
        open(QStringLiteral("first.txt"), "nothing here\n");
        const QString first = m_w->state().CurrentFileName();
        open(QStringLiteral("second.txt"), "a.b one\nx\na.b two a.b\nA.B\n");
        const QString second = m_w->state().CurrentFileName();
        m_w->page1()->setCurrentIndex(0);
        TfrmFind *d = dialog(QStringLiteral("a.b"));
        // The scope of all documents always makes a listing, so the dialog checks the box itself
        // and locks it.
        d->grpScope->setItemIndex(2);
        QVERIFY(d->chkDisplayList->isChecked());
        QVERIFY(!d->chkDisplayList->isEnabled());
        d->optEditorWindow->setChecked(true);
        clickFind(d);
        EditorView *v = m_w->tabs()->CurrentView();
        QCOMPARE(m_w->state().CurrentFileName(), QStringLiteral("Untitled1"));
        // Each matching line is listed and counted once: "a.b two a.b" holds two matches but adds
        // one, which makes 3 and not 4. The final total names only files with a match, so
        // first.txt does not count. The literal text is shown escaped, as "a\.b".
        QCOMPARE(v->wholeText(),
                 QStringList({"Search results in " + first + " for \"a\\.b\":", "",
                              "  Found 0 times in file " + first, "",
                              "Search results in " + second + " for \"a\\.b\":", "",
                              second + "  (1): a.b one", second + "  (3): a.b two a.b",
                              second + "  (4): A.B", "  Found 3 times in file " + second, "", "",
                              "Found 3 times in 1 file"})
                     .join("\r\n"));
        // The new document opens at its top with nothing selected, ready to be read from the
        // header down.
        QCOMPARE(v->caretLine(), 0);
        QCOMPARE(v->caretColumn(), 0);
        QVERIFY(!v->hasSelection());
        QVERIFY(m_w->outputList()->isHidden());
        QVERIFY(!d->isVisible());
    }

    // Documents opened together and never shown are listed from the text they hold, and get
    // their view only when a result takes the user there; searched in the background one
    // after the other, each is read-only only while its own search runs.
    void listingOfAllDocumentsNotShownYet_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("at once") << false;
        QTest::newRow("in the background") << true;
    }
    void listingOfAllDocumentsNotShownYet()
    {
        QFETCH(bool, background);
        // The guard is made only for the background row, yet has to last until the test returns;
        // an optional declared here does both.
        std::optional<EverySearchInTheBackground> inBackground;
        if (background)
            inBackground.emplace();
        const QString a = m_dir->write(QStringLiteral("a.txt"), "a.b one\n");
        const QString b = m_dir->write(QStringLiteral("b.txt"), "x\na.b\n");
        const QString c = m_dir->write(QStringLiteral("c.txt"), "last\n");
        m_w->tabs()->OpenDocuments({a, b, c});
        // Three documents are open but only the current one has a view. The same check after the
        // search shows that searching created none.
        QCOMPARE(m_w->findChildren<EditorView *>().size(), 1);
        TfrmFind *d = dialog(QStringLiteral("a.b"));
        d->grpScope->setItemIndex(2);
        clickFind(d);
        // In the background row the click returns while the work is still going on; in the other
        // the listing is finished by then.
        QCOMPARE(work().isIdle(), !background);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        for (const DocumentTab *t : m_w->tabs()->tabs())
            QVERIFY(!t->isReadOnly());
        QCOMPARE(outputLines(),
                 (QStringList{"Search results in " + a + " for \"a\\.b\":", "",
                              a + "  (1): a.b one", "  Found 1 time in file " + a, "",
                              "Search results in " + b + " for \"a\\.b\":", "", b + "  (2): a.b",
                              "  Found 1 time in file " + b, "",
                              "Search results in " + c + " for \"a\\.b\":", "",
                              "  Found 0 times in file " + c, "", "", "Found 2 times in 2 files"}));
        QCOMPARE(m_w->findChildren<EditorView *>().size(), 1);
        QVERIFY(!m_w->tabs()->tabs().first()->isReadOnly());
        // Row 7 is the match in b.txt: rows 0 to 4 belong to a.txt, and rows 5 and 6 are the
        // header and empty line of b.txt.
        m_w->outputList()->setCurrentIndex(m_w->outputList()->model()->index(7, 0));
        OutputWindow::of(m_w->workspace())->lstOutputDblClick();
        QCOMPARE(m_w->state().CurrentFileName(), b);
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 1);
    }

    // Count counts matching lines, not matches. From 2:3 the last line still holds two a's, at
    // columns 4 and 6, but the message says 1; the whole file holds five on three lines and the
    // message says 3.
    void count_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("message");
        QTest::newRow("from cursor on the last line")
            << 0 << "1 occurrences found from cursor down";
        QTest::newRow("entire file") << 1 << "3 occurrences found";
    }
    void count()
    {
        QFETCH(int, scope);
        QFETCH(QString, message);
        // The text has no line break at its end, so the counts also cover a last line that ends
        // with the file.
        EditorView *v = open(QStringLiteral("a.txt"), "a a\nb a\nb b a a");
        v->setCaret(2, 3);
        TfrmFind *d = dialog(QStringLiteral("a"));
        d->grpScope->setItemIndex(scope);
        d->chkDisplayList->setChecked(true); // Count never lists
        m_prompts->answer(QMessageBox::Ok);
        QTest::mouseClick(d->cmdCount, Qt::LeftButton);
        QCOMPARE(m_prompts->messages(), QStringList{message});
        QCOMPARE(m_prompts->asked().first().icon, QMessageBox::Information);
        // Count closes the dialog and touches neither selection nor list, but its text does enter
        // the history as with Find.
        QVERIFY(!d->isVisible());
        QVERIFY(!v->hasSelection());
        QVERIFY(m_w->outputList()->isHidden());
        QCOMPARE(SearchHistory::shared().findTexts, QStringList{"a"});
    }

    // With the German translation the dialog speaks German and its longer texts still fit.
    void germanDialogFitsItsTexts()
    {
        // QCOMPARE and QVERIFY return from the slot on failure. Putting English back in a
        // destructor makes sure the later tests, which compare English texts, get it either way.
        struct English
        {
            ~English() { VellumoApplication::installTranslations(QLocale(QLocale::English)); }
        } restore;
        // The translation must be in place before the dialog is shown, and the check on the result
        // makes a missing German one fail here and not as a wrong title below.
        QVERIFY(VellumoApplication::installTranslations(QLocale(QLocale::German)));
        open(QStringLiteral("a.txt"), "a a\nb a\n");
        TfrmFind *d = dialog(QStringLiteral("a"));
        // The loop below skips invisible buttons, so without this wait it could pass having
        // checked none.
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Suchen"));
        QCOMPARE(d->chkMatchCase->text(), QStringLiteral("Groß-/Kleinschreibung &beachten"));
        // A button narrower than its size hint would cut off its text. Push buttons, check boxes
        // and radio buttons are all covered through the common base class.
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible())
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        d->grpScope->setItemIndex(1);
        m_prompts->answer(QMessageBox::Ok);
        QTest::mouseClick(d->cmdCount, Qt::LeftButton);
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("2 Vorkommen gefunden")});
    }

    // A search that runs for seconds (an approximate pattern longer than the fast matcher
    // takes, over 10 MB of lines it must check one by one) goes on in the background: the
    // status bar shows its progress, the window handles events, the document takes no
    // typing, and Esc stops it with the selection, caret and text as they were.
    void slowSearchStopsOnEsc_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("find") << "find";
        QTest::newRow("count") << "count";
        QTest::newRow("listing") << "listing";
        QTest::newRow("listing of all documents") << "all";
        QTest::newRow("find next") << "next";
    }
    void slowSearchStopsOnEsc()
    {
        QFETCH(QString, how);
        QByteArray text;
        // 100,000 lines of 100 characters and a line break make 10,100,000 bytes.
        for (int i = 0; i < 100000; ++i)
            text += QByteArray("ab").repeated(50) + '\n';
        EditorView *v = open(QStringLiteral("slow.txt"), text);
        v->selectRange(4, 3, 10, 5, false);
        const QString before = selection(v);
        // The pattern ends in 20 z's, and the text has none. Each z costs an error, so at least 20
        // are needed where 15 are allowed: no line matches, and the search cannot end early on a
        // hit.
        TfrmFind *d =
            dialog(QString("ab").repeated(40) + QString(20, 'z'), &TfrmFind::optApproximate);
        d->spnMaxErrors->setValue(15);
        d->chkDisplayList->setChecked(how == "listing" || how == "all");
        // Index 2 is all documents, 1 the entire file and 0 from the cursor down.
        d->grpScope->setItemIndex(how == "all" ? 2 : how == "listing" ? 1 : 0);

        int ticks = 0;
        bool typed = false;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            // Only ticks that find the progress text in the status bar count, so the keys below
            // are sent while the search is running and not before or after it.
            if (!m_w->statusPanel(StatusPanel::Hint)
                     ->text()
                     .startsWith(QLatin1String(" Searching... ")))
                return;
            // The X comes on the first counted tick and Esc on the third, which leaves time in
            // between for the typed key to show up in the text if it was let in.
            if (++ticks == 1) {
                QTest::keyClick(v, Qt::Key_X); // the document is read-only meanwhile
                typed = true;
            } else if (ticks == 3) {
                QTest::keyClick(v, Qt::Key_Escape);
            }
        });
        tick.start(5);
        if (how == "next") {
            d->close();
            trigger(QStringLiteral("actFindNext"));
        } else {
            QTest::mouseClick(how == "count" ? d->cmdCount : d->cmdFind, Qt::LeftButton);
        }
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        tick.stop();
        // Without these two checks a search that ended too soon would pass, with neither key
        // having been sent during it.
        QVERIFY(typed);
        QVERIFY(ticks >= 3);
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QStringLiteral(" Search stopped"));
        QCOMPARE(selection(v), before);
        QCOMPARE(v->caretLine(), 5);
        QCOMPARE(v->caretColumn(), 10);
        // Compares the whole text byte by byte, which shows that the X typed during the search was
        // refused and not put in later.
        QVERIFY(v->characters() == std::string_view(text.constData(), size_t(text.size())));
        QVERIFY(!v->isReadOnly());
        QVERIFY(m_prompts->messages().isEmpty()); // no count, no "Not found"
        QVERIFY(m_w->outputList()->isHidden());
        // A stopped listing must not leave a half-filled result document behind.
        QCOMPARE(m_w->workspace().documents().size(), 1);
        QCOMPARE(d->isVisible(), how != "next"); // the dialog stays for another try
    }

    // With no moment's grace every search goes to the background, over a copy of the text:
    // its result is the same as a quick one's, placed in the document as it is.
    void backgroundSearchGivesTheQuickResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("messages");
        // Columns count characters, not bytes. "Target" follows five characters that take eight
        // bytes, so its selection starts at column 5; a byte offset taken as a column would give
        // 8.
        QTest::newRow("find") << "find"
                              << "20000:5-20000:11" << QStringList{};
        QTest::newRow("find next") << "next"
                                   << "20000:5-20000:11" << QStringList{};
        QTest::newRow("find after the last, from the top")
            << "wrap"
            << "20000:5-20000:11" << QStringList{"Not found - continue search from top of file?"};
        // Count and listing leave the caret where the test put it, at 1:0.
        QTest::newRow("count") << "count"
                               << "1:0-1:0" << QStringList{"2 occurrences found from cursor down"};
        QTest::newRow("listing") << "listing"
                                 << "1:0-1:0" << QStringList{};
    }
    void backgroundSearchGivesTheQuickResult()
    {
        QFETCH(QString, how);
        QFETCH(QString, selected);
        QFETCH(QStringList, messages);
        // Stays at 0 until the work is done and is set back to 100 ms before the results are
        // compared, so a failed comparison does not carry it into the next test.
        setSearchMoment(std::chrono::milliseconds(0));
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "plain line of text " + QByteArray::number(i) + "\r\n";
        // The 20,001st line: "Target" after five characters, three of them of two bytes.
        text += "\xc3\xa9\xc3\xa9 \xc3\xa9 Target here\r\n";
        for (int i = 0; i < 20000; ++i)
            text += "more plain text\r\n";
        text += "last target";
        EditorView *v = open(QStringLiteral("long.txt"), text);
        const QString name = m_w->state().CurrentFileName();
        // Column 11 is the end of "last target", so nothing is left below the caret and the search
        // has to ask about the top.
        if (how == "wrap")
            v->setCaret(40001, 11); // after the last match
        else
            v->setCaret(1, 0);
        TfrmFind *d = dialog(QStringLiteral("target"));
        d->chkDisplayList->setChecked(how == "listing");
        // One reply per expected message: Yes for the question in the wrap row, Ok to close the
        // message of Count.
        for (qsizetype i = 0; i < messages.size(); ++i)
            m_prompts->answer(i == 0 && how == "wrap" ? QMessageBox::Yes : QMessageBox::Ok);
        if (how == "next") {
            d->close();
            trigger(QStringLiteral("actFindNext"));
        } else {
            QTest::mouseClick(how == "count" ? d->cmdCount : d->cmdFind, Qt::LeftButton);
        }
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        setSearchMoment(std::chrono::milliseconds(100));
        QCOMPARE(m_prompts->messages(), messages);
        QCOMPARE(selection(v), selected);
        QVERIFY(!v->isReadOnly());
        // A search that ran to its end clears its progress text; only a stopped one leaves a
        // message there.
        QVERIFY(m_w->statusPanel(StatusPanel::Hint)->text().isEmpty());
        if (how == "listing") {
            // The first two rows, header and empty line, are skipped. The two-byte characters must
            // come out whole in the listed line.
            QCOMPARE(
                outputLines().mid(2, 3),
                (QStringList{name + "  (20001): \u00e9\u00e9 \u00e9 Target here",
                             name + "  (40002): last target", "  Found 2 times in file " + name}));
        }
    }

    // A search in the background outlives what started it: the Find dialog closed meanwhile
    // (only hidden) still gets its match; a document closed meanwhile is left alone, with no
    // message, and the dialog stays for another try.
    void searchOutlivesWhatStartedIt_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("dialog closed") << "dialog";
        QTest::newRow("document closed") << "document";
    }
    void searchOutlivesWhatStartedIt()
    {
        QFETCH(QString, gone);
        const EverySearchInTheBackground background;
        // A QPointer turns null when the view is destroyed, which is how the document row checks
        // that the view is really gone.
        const QPointer<EditorView> v = open(QStringLiteral("a.txt"), "one\ntwo target\n");
        TfrmFind *d = dialog(QStringLiteral("target"));
        clickFind(d);
        // Proves that the search has not ended when the click returns; otherwise the closing below
        // would not happen during it.
        QVERIFY(!work().isIdle());
        if (gone == "dialog")
            d->close();
        else
            trigger(QStringLiteral("actFileClose"));
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QVERIFY(m_prompts->messages().isEmpty());
        // Holds in both rows: the text is kept in the history even if the document went away and
        // no match was ever shown.
        QCOMPARE(SearchHistory::shared().findTexts, QStringList{"target"});
        if (gone == "document") {
            QVERIFY(!v);
            QVERIFY(m_w->workspace().documents().isEmpty());
            QVERIFY(d->isVisible());
            return;
        }
        QCOMPARE(selection(v), QStringLiteral("1:4-1:10"));
        QVERIFY(!v->isReadOnly());
        // Delivering the match must not bring the closed dialog back.
        QVERIFY(!d->isVisible());
    }

    // While a search of the document runs in the background, Find Next and the dialog's
    // buttons start no second one: the first selects its match, once, and nothing more is
    // said or kept in the history.
    void secondSearchIsRefusedWhileOneRuns_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("find next") << "next";
        QTest::newRow("find") << "find";
        QTest::newRow("count") << "count";
    }
    void secondSearchIsRefusedWhileOneRuns()
    {
        QFETCH(QString, second);
        const EverySearchInTheBackground background;
        EditorView *v = open(QStringLiteral("a.txt"), "x target\ny target\n");
        TfrmFind *d = dialog(QStringLiteral("target"));
        d->close();
        // Counts the jobs that end. A second search, had it been started, would show as a second
        // signal.
        QSignalSpy ended(&work(), &LongWork::finished);
        trigger(QStringLiteral("actFindNext"));
        QVERIFY(!work().isIdle());
        // The dialog is hidden here, so its handlers are called directly instead of clicking
        // buttons that are not on screen.
        if (second == "next")
            trigger(QStringLiteral("actFindNext"));
        else if (second == "find")
            d->cmdFindClick();
        else
            d->cmdCountClick();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(ended.size(), 1);
        // Had the second Find Next been held back and run later, the selection would have moved on
        // to 1:2-1:8.
        QCOMPARE(selection(v), QStringLiteral("0:2-0:8"));
        QVERIFY(m_prompts->messages().isEmpty());
        QVERIFY(SearchHistory::shared().findTexts.isEmpty());
        trigger(QStringLiteral("actFindNext")); // once it ended, the next one runs
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(selection(v), QStringLiteral("1:2-1:8"));
    }

    // Other work holding the document (busy) keeps Find Next from searching it, however
    // quick the search would be; once the work ended it searches again.
    void busyDocumentIsNotSearched()
    {
        EditorView *v = open(QStringLiteral("a.txt"), "x target\n");
        TfrmFind *d = dialog(QStringLiteral("target"));
        d->close();
        LongWork::Job job;
        job.label = QStringLiteral("Holding");
        job.document = m_w->workspace().currentDocument();
        job.compute = [](WorkControl &control) {
            while (!control.stopped())
                QThread::msleep(1);
        };
        job.apply = [](WorkControl &) {};
        // A nonzero id means the job was accepted; it is also the handle for isRunning() and
        // stop() below.
        const int id = work().start(std::move(job));
        QVERIFY(id);
        // Created after the job started, so an entry in it before stop() could only come from a
        // search that had run.
        QSignalSpy ended(&work(), &LongWork::finished);
        trigger(QStringLiteral("actFindNext"));
        QVERIFY(!v->hasSelection());
        QVERIFY(ended.isEmpty());
        QVERIFY(work().isRunning(id));
        work().stop(id);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(ended.size(), 1);
        // No wait is needed this time: the document is free, and so short a search ends within the
        // usual moment.
        trigger(QStringLiteral("actFindNext"));
        QCOMPARE(selection(v), QStringLiteral("0:2-0:8"));
    }

    // Cancel in the status bar stops a search as Esc does: the selection and the caret stay
    // as they were, and the document takes typing again.
    void cancelLeavesTheSelection()
    {
        const EverySearchInTheBackground background;
        EditorView *v = open(QStringLiteral("a.txt"), "one target\ntwo target\n");
        v->selectRange(0, 1, 3, 1, false);
        const QString before = selection(v);
        TfrmFind *d = dialog(QStringLiteral("target"));
        d->close();
        trigger(QStringLiteral("actFindNext"));
        // The button is looked up by object name and must be visible while the search runs.
        auto *cancel = m_w->findChild<QToolButton *>(QStringLiteral("cmdLongWorkCancel"));
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(status(), QStringLiteral(" Search stopped"));
        QCOMPARE(selection(v), before);
        QCOMPARE(v->caretColumn(), 3);
        QVERIFY(!v->isReadOnly());
        // The window shows the document writable again, and its commands are back.
        QVERIFY(!m_w->statusPanel(StatusPanel::Kind)->text().contains(QLatin1String("Read-only")));
        // Reload is one of the commands that depend on the document being free, so it stands for
        // the others here.
        QVERIFY(m_w->action(QStringLiteral("actFileReload"))->isEnabled());
        QVERIFY(m_prompts->messages().isEmpty());
        trigger(QStringLiteral("actFindNext")); // let run, it goes on from the selection
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(selection(v), QStringLiteral("1:4-1:10"));
    }

    void soundexAndApproximateLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("header");
        QTest::newRow("soundex") << int(SearchType::Soundex) << "Soundex search results in ";
        QTest::newRow("approximate")
            << int(SearchType::Approximate) << "Approximate search results in ";
    }
    // Soundex matches by sound: "Robert" and "Robertson" share the code R163. The approximate
    // search looks for "Robertsen", one letter away from the word in the text.
    void soundexAndApproximateLists()
    {
        QFETCH(int, type);
        QFETCH(QString, header);
        open(QStringLiteral("a.txt"), "none\nsee Robertson here\n");
        const QString name = m_w->state().CurrentFileName();
        const bool soundex = SearchType(type) == SearchType::Soundex;
        TfrmFind *d = dialog(soundex ? QStringLiteral("Robert") : QStringLiteral("Robertsen"),
                             soundex ? &TfrmFind::optSoundex : &TfrmFind::optApproximate);
        d->chkWholeWord->setChecked(true); // ignored by both
        // Whole word is locked for both types. Match case and the number of errors mean something
        // only to the approximate one, so Soundex locks those too.
        QVERIFY(!d->chkWholeWord->isEnabled());
        QCOMPARE(d->chkMatchCase->isEnabled(), !soundex);
        QCOMPARE(d->spnMaxErrors->isEnabled(), !soundex);
        d->chkDisplayList->setChecked(true);
        clickFind(d);
        const QStringList lines = outputLines();
        QCOMPARE(lines.value(0), header + name + " for \"" + d->cboFind->currentText() + "\":");
        // These listings give a line number padded with spaces and no file name, unlike the "name
        // (2): text" rows of the other types.
        QCOMPARE(lines.value(2), QStringLiteral("     2: see Robertson here"));
        QCOMPARE(lines.value(3), "  Found 1 time in file " + name);
        QCOMPARE(lines.last(), QStringLiteral("Found 1 time in 1 file"));
        // The caret line is taken before the double click, so the check shows that the click moved
        // nothing.
        const int caret = m_w->tabs()->CurrentView()->caretLine();
        m_w->outputList()->setCurrentIndex(
            m_w->outputList()->model()->index(2, 0)); // such entries cannot be followed
        OutputWindow::of(m_w->workspace())->lstOutputDblClick();
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), caret);
    }

    // A refused pattern must leave no trace: one error message, no selection and no history entry.
    // The refusal belongs to the regular expression type, not to the text itself.
    void validationRefusesBeforeSearching()
    {
        EditorView *v = open(QStringLiteral("a.txt"), "a$b\n");
        TfrmFind *d = dialog(QStringLiteral("$"), &TfrmFind::optRegexp);
        m_prompts->answer(QMessageBox::Ok);
        clickFind(d);
        QCOMPARE(m_prompts->messages(),
                 QStringList{"Regular expression search pattern cannot consist only of \"$\""});
        QCOMPARE(m_prompts->asked().first().caption, QStringLiteral("Error"));
        QVERIFY(!v->hasSelection());
        QVERIFY(SearchHistory::shared().findTexts.isEmpty());
        d->optLiteral->setChecked(true); // the same text as a literal is found
        clickFind(d);
        QCOMPARE(selection(v), QStringLiteral("0:1-0:2"));
    }

    void dialogControlsAndSettings()
    {
        EditorView *v = open(QStringLiteral("a.txt"), "alpha beta\n");
        v->selectRange(6, 0, 10, 0, false);
        trigger(QStringLiteral("actFind"));
        TfrmFind *d = TfrmFind::of(m_w->workspace());
        QCOMPARE(d->windowTitle(), QStringLiteral("Find"));
        QVERIFY(!d->isModal());
        QCOMPARE(d->cboFind->currentText(), QStringLiteral("beta")); // seeded from the selection
        QVERIFY(d->cmdFind->isEnabled());
        // An empty find box disables Find, and the error count stays locked until the approximate
        // type is chosen.
        d->cboFind->setEditText(QString());
        QVERIFY(!d->cmdFind->isEnabled());
        QVERIFY(d->optLiteral->isChecked());
        QVERIFY(!d->spnMaxErrors->isEnabled());
        QVERIFY(!d->grpOutput->isEnabled());
        d->chkDisplayList->setChecked(true);
        QVERIFY(d->grpOutput->isEnabled());
        // All documents forces a listing and locks the box; going back to the entire file unlocks
        // it.
        d->grpScope->setItemIndex(2);
        QVERIFY(!d->chkDisplayList->isEnabled());
        d->grpScope->setItemIndex(1);
        QVERIFY(d->chkDisplayList->isEnabled());

        // The paste keys belong to the dialog while it is active.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(d, &activate);
        // The second activation finds the shortcut already empty. If that empty value were
        // remembered as the one to give back, Paste would have no key after the dialog loses
        // focus.
        QApplication::sendEvent(d, &activate); // twice, as a window manager may send it
        QVERIFY(m_w->action(QStringLiteral("actPaste"))->shortcut().isEmpty());
        // The user goes back to the document with the dialog still open: Paste works there.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(d, &deactivate);
        QCOMPARE(m_w->action(QStringLiteral("actPaste"))->shortcut(), m_w->pasteShortcut());
        // Activated again so that closing the dialog, and not only deactivating it, is shown to
        // give the shortcut back.
        QApplication::sendEvent(d, &activate);
        QVERIFY(m_w->action(QStringLiteral("actPaste"))->shortcut().isEmpty());
        d->optApproximate->setChecked(true);
        d->spnMaxErrors->setValue(5);
        d->optEditorWindow->setChecked(true);
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(m_w->action(QStringLiteral("actPaste"))->shortcut(), m_w->pasteShortcut());
        QCOMPARE(TfrmFind::of(m_w->workspace()), d); // hidden, not destroyed

        // Without a selection the word at the caret, when the setting says so.
        SettingsStore::instance().setFindWordAtCursor(true);
        // Column 2 is inside "alpha", and setting the caret drops the earlier selection, so only
        // the word at the caret is left to seed the box.
        v->setCaret(0, 2);
        trigger(QStringLiteral("actFind"));
        QCOMPARE(d->cboFind->currentText(), QStringLiteral("alpha"));
        // The word is only read: the document gets no selection and the caret does not move to the
        // word's start.
        QVERIFY(!v->hasSelection());
        QCOMPARE(v->caretColumn(), 2);
        d->close();

        // Read before the window goes away, since d and v must not be used after the reset. The
        // workspace is not started again, so the new window's dialog finds the settings the old
        // one saved.
        const QPoint placed = d->pos();
        m_w.reset();
        openWindow();
        TfrmFind *again = TfrmFind::of(m_w->workspace());
        // The offscreen platform's frame margins may shift an unshown window by a few pixels.
        QVERIFY(SettingsStore::instance().settings().contains(QStringLiteral("frmFind/Left")));
        QVERIFY((again->pos() - placed).manhattanLength() <= 8);
        QVERIFY(again->optApproximate->isChecked());
        QVERIFY(!again->optLiteral->isChecked());
        QCOMPARE(again->spnMaxErrors->value(), 5);
        QVERIFY(again->spnMaxErrors->isEnabled());
        // The scope last set before closing was the entire file, so index 1 comes back, along with
        // the other choices made above.
        QCOMPARE(again->grpScope->itemIndex(), 1);
        QVERIFY(again->chkDisplayList->isChecked());
        QVERIFY(again->optEditorWindow->isChecked());
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it; without it the test would not link.
VELLUMO_GUI_TEST_MAIN(TestFind)
#include "tst_find.moc"
