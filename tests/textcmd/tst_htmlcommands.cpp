/*
 * Runs the text commands through the main window's actions and checks the documents, messages,
 * settings and status texts that come out. A typical test puts a file in the window with open(),
 * starts a command by its action name with trigger() or newDocumentFrom(), and then waits, because
 * the results of most commands arrive through the event loop. Dialogs are handled by scripts given
 * to m_prompts, which have to be in place before the command is triggered. The window, workspace
 * and prompts are made anew before each test, and cleanup lets a running job end before the window
 * goes. The clip list tests work on the panel and its views instead of on jobs.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "longworkwait.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "textcmd/core/htmltext.h"
#include "textcmd/ui/clippanel.h"
#include "textcmd/ui/htmlcommands.h"
#include "textcmd/ui/outlookbar.h"
#include "textcmd/ui/textjob.h"
#include "textcmd/ui/wordlistdialog.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The HTML commands, Tidy, the statistics and word list, and the clip panel, through the
// window's actions on real documents.
class TestHtmlCommands : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QString &name, const QByteArray &text)
    {
        // The text goes through a real file, so the view holds what the program's own loading
        // makes of it. The view returned is whichever is current afterwards, which relies on the
        // opened document coming to the front.
        m_w->tabs()->OpenDocument(m_dir->write(name, text), false, false);
        return m_w->tabs()->CurrentView();
    }
    // QAction ignores trigger() while it is disabled, so the action is enabled first. A test that
    // passes therefore says nothing about when the window itself offers the command.
    void trigger(const char *name)
    {
        QAction *a = m_w->action(QLatin1String(name));
        a->setEnabled(true);
        a->trigger();
    }
    int documentCount() const { return int(m_w->tabs()->tabs().size()); }
    // Runs the command and waits for the document it makes.
    EditorView *newDocumentFrom(const char *command)
    {
        // The count is taken before the trigger, since a command may make its document before
        // trigger() returns. The wait is for exactly one more document; a command that makes two,
        // like actHTMLTidy, has to be counted by the test itself. Null means that none came within
        // ten seconds.
        const int before = documentCount();
        trigger(command);
        if (!QTest::qWaitFor([&] { return documentCount() == before + 1; }, 10000))
            return nullptr;
        return m_w->tabs()->CurrentView();
    }
    // Waits until no text command runs.
    static bool jobsDone()
    {
        // The wait runs the event loop, so a finishing job can deliver its result meanwhile. It
        // returns at once when no job runs.
        return QTest::qWaitFor([] { return TextJob::running() == nullptr; }, 10000);
    }
    // The panel itself, which loads and inserts clips. The workspace's own clipPanel() returns the
    // frame that is shown, hidden and resized.
    ClipPanel *clipPanel() { return m_w->workspace().findChild<ClipPanel *>("ClipPanel"); }
    // The script for the Tidy dialog: set it up, press Tidy, wait for it to close.
    static ScriptedPrompts::DialogScript pressTidy(std::function<void(QDialog *)> setUp = {})
    {
        // setUp is captured by value because the script runs after pressTidy has returned.
        return [setUp](QDialog *d) {
            if (setUp)
                setUp(d);
            // wait() counts only signals that come after it starts, so the script relies on the
            // dialog closing from the event loop and not within click(). A dialog still open after
            // ten seconds is reported as rejected.
            QSignalSpy closed(d, &QDialog::finished);
            d->findChild<QPushButton *>("cmdTidy")->click();
            if (!closed.wait(10000))
                return int(QDialog::Rejected);
            return d->result();
        };
    }

private slots:
    // The installers are registered with the class and not with a window, so once is enough for
    // the whole run. It has to happen before init makes the first window, or that window would
    // lack the commands.
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installHtmlCommands);
        TfrmMain::addSubsystem(&installStatisticsCommands);
        TfrmMain::addSubsystem(&installClipLists);
    }
    void init() { startWindow(); }
    void cleanup()
    {
        // The job has to end while its window and document still exist, as stopWindow destroys
        // them. If it does not end in time, QVERIFY leaves cleanup and stopWindow is not reached.
        QVERIFY(jobsDone());
        stopWindow();
    }

    // ---- Convert To HTML ----

    void convertAnEmptyDocument()
    {
        trigger("actFileNew");
        // Sets the number the next name is built from: after 2 comes Untitled3. Setting it after
        // actFileNew keeps the expected name free of what that action counted.
        m_w->state().setUntitledCounter(2);
        EditorView *page = newDocumentFrom("actConvertToHTML");
        QVERIFY(page);
        QCOMPARE(page->wholeText(), HtmlText::htmlPage(QString()));
        QCOMPARE(m_w->tabs()->CurrentTab()->fileName(), QStringLiteral("Untitled3.html"));
        QCOMPARE(m_w->tabs()->tabs().at(0)->view1()->wholeText(), QString());
    }

    void convertKeepsTheSyntaxColours()
    {
        // Never shown before the command: the view must style the whole text first.
        QByteArray text = "int main()\n{\n    return a < b && \"x\";\n}\n";
        // The filler puts the last line far below the visible part, so styling only what is on
        // screen would leave it without colour.
        text += QByteArray("// filler line\n").repeated(3000);
        text += "// last\n";
        EditorView *source = open(QStringLiteral("prog.cpp"), text);
        QVERIFY(source->syntaxLexer());
        EditorView *page = newDocumentFrom("actConvertToHTML");
        QVERIFY(page);
        const QString html = page->wholeText();
        QVERIFY(html.startsWith(HtmlText::htmlHead()));
        QVERIFY(html.endsWith(HtmlText::htmlTail()));
        // The colour itself is left open, as it depends on the lexer's style; only its form, six
        // upper-case hex digits, is fixed.
        QVERIFY2(html.contains(
                     QRegularExpression("<SPAN style=\"color: #[0-9A-F]{6}[^\"]*\">int</SPAN>")),
                 qPrintable(html.left(600)));
        QVERIFY(html.contains(QStringLiteral("&lt;")));
        QVERIFY(html.contains(QStringLiteral("&amp;&amp;")));
        // HTML folds a run of blanks into one, so the four of the indent have to come out as
        // &nbsp;.
        QVERIFY(html.contains(QStringLiteral("<BR>\r\n&nbsp;&nbsp;&nbsp;&nbsp;")));
        // The comment at the very end is styled too, in the comment's colour: the run of
        // comment lines reaches it.
        const QRegularExpression comment("<SPAN style=\"([^\"]*)\">// filler line");
        const auto c = comment.match(html);
        QVERIFY(c.hasMatch());
        // Searching backwards from the last comment, the nearest closing tag lies before the span
        // of the first filler line. No span ends between the two, so a single one covers the
        // comments from the first to the last.
        const qsizetype last = html.lastIndexOf(QStringLiteral("// last"));
        QVERIFY(html.lastIndexOf(QStringLiteral("</SPAN>"), last) < c.capturedStart());
        QVERIFY(!source->isModified());
    }

    // ---- Remove HTML Tags ----

    void removeTagsIsOneUndoableStep()
    {
        // Three cases in one text: &amp;lt; ends up as <, so what the first replacement yields is
        // decoded again; &NBSP; is known in capitals too; and a tag broken over two lines stays as
        // it is.
        EditorView *v =
            open(QStringLiteral("page.html"), "<p>a &amp;lt; b</p>\n<b>x</b>&NBSP;y\n<i\n>z\n");
        trigger("actRemoveHTMLTags");
        QTRY_COMPARE(v->wholeText(), QStringLiteral("a < b\r\nx y\r\n<i\r\n>z\r\n"));
        QVERIFY(v->isModified());
        // A single undo has to bring back the whole text, not just one line or one kind of
        // replacement.
        v->undoEdit();
        QCOMPARE(v->wholeText(), QStringLiteral("<p>a &amp;lt; b</p>\r\n<b>x</b>&NBSP;y\r\n"
                                                "<i\r\n>z\r\n"));
        // wholeText() gives CR LF here while the document holds LF. The bytes are compared as
        // well, to show that removing and undoing left the file's own breaks alone.
        QCOMPARE(v->bytes(), QByteArray("<p>a &amp;lt; b</p>\n<b>x</b>&NBSP;y\n<i\n>z\n"));
        QVERIFY(m_w->state().AutosaveAllowed());
    }

    void aStoppedRemoveLeavesTheDocument()
    {
        EditorView *v = open(QStringLiteral("page.html"), "<b>bold</b>\n");
        trigger("actRemoveHTMLTags");
        // The event loop has not run since the trigger, so the result cannot have been put into
        // the document yet. The spy and the Esc key both come before wait() gives it the chance.
        TextJob *job = TextJob::running();
        QVERIFY(job);
        QSignalSpy finished(job, &TextJob::finished);
        QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(v->bytes(), QByteArray("<b>bold</b>\n"));
        QVERIFY(!v->isModified());
        QVERIFY(m_w->state().AutosaveAllowed());
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(),
                 QStringLiteral("Removing HTML tags: stopped."));
    }

    void anEditWhileRemovingStopsIt()
    {
        EditorView *v = open(QStringLiteral("page.html"), "<b>bold</b>\n");
        trigger("actRemoveHTMLTags");
        TextJob *job = TextJob::running();
        QVERIFY(job);
        QSignalSpy finished(job, &TextJob::finished);
        // The job works from the text as it was when it started, so its result would wipe out this
        // insertion. It has to end with false, leaving both the old tags and the new ones in the
        // document.
        v->setCaret(1, 0);
        v->insertAtCaret(QStringLiteral("<i>new</i>"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(v->bytes(), QByteArray("<b>bold</b>\n<i>new</i>"));
    }

    // Removing the tags rewrites the document: it is busy until the result is in, and no
    // other long work may start on it meanwhile.
    void removingTagsKeepsTheDocumentBusy()
    {
        EditorView *v = open(QStringLiteral("page.html"), "<b>bold</b>\n");
        LongWork &work = LongWork::of(m_w->workspace());
        QObject *document = m_w->workspace().documentOf(v);
        trigger("actRemoveHTMLTags");
        QVERIFY(TextJob::running());
        QVERIFY(work.isBusy(document));
        // A job with a document and a compute function, so that the busy document is what it is
        // refused for; start() returns 0 instead of a job number.
        LongWork::Job other;
        other.document = document;
        other.compute = [](WorkControl &) {};
        QCOMPARE(work.start(other), 0);
        QVERIFY(jobsDone());
        // The end of the text job is not taken as the end of the long work: the busy mark belongs
        // to LongWork, so that is waited for too before the mark is checked.
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QVERIFY(!work.isBusy(document));
        QCOMPARE(v->bytes(), QByteArray("bold\n"));
    }

    // The second command is turned down and not queued: the hint tells the user to wait, and just
    // one new document appears, the one from the first command.
    void aSecondCommandWaitsForTheFirst()
    {
        open(QStringLiteral("a.txt"), "a@x.com\n");
        const int before = documentCount();
        trigger("actExtractEmail");
        trigger("actExtractURL");
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(),
                 QStringLiteral("Wait until the running command ends, or press Esc."));
        QVERIFY(jobsDone());
        QCOMPARE(documentCount(), before + 1);
    }

    // ---- Extract ----

    void extractCommands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("found");
        // The mailto: prefix, the angle brackets and the full stop are not part of the address
        // found.
        QTest::newRow("e-mail") << QByteArray("actExtractEmail")
                                << QByteArray("Ask <mailto:joe@example.com>.\nOr ann@b.org")
                                << "E-mail addresses extracted from "
                                << QStringList{"joe@example.com", "ann@b.org"};
        // The expected order is not that of the text: the www address comes ahead of the http one.
        // The closing slash of the second is dropped.
        QTest::newRow("URLs") << QByteArray("actExtractURL")
                              << QByteArray("See http://x.org/a/ and www.y.com\n")
                              << "URLs extracted from "
                              << QStringList{"www.y.com", "http://x.org/a"};
    }
    void extractCommands()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, text);
        QFETCH(QString, heading);
        QFETCH(QStringList, found);
        open(QStringLiteral("mail.txt"), text);
        // The name is read before the command runs, because the new document becomes the current
        // tab and the heading must name the source.
        const QString name = m_w->tabs()->CurrentTab()->fileName();
        EditorView *out = newDocumentFrom(command.constData());
        QVERIFY(out);
        QCOMPARE(out->wholeText(), heading + name + QStringLiteral("\r\n\r\n") +
                                       found.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QVERIFY(m_w->tabs()->CurrentTab()->fileName().startsWith(QLatin1String("Untitled")));
    }

    // ---- HTML Tidy ----

    void tidyAWellFormedPage()
    {
        open(
            QStringLiteral("page.html"),
            "<!DOCTYPE html>\n<html><head><title>T</title></head>\n<body><p>x</p></body></html>\n");
        const QString name = m_w->tabs()->CurrentTab()->fileName();
        const int before = documentCount();
        m_prompts->answerDialog(pressTidy());
        trigger("actHTMLTidy");
        // No wait is needed: the script runs the dialog to its end inside trigger(). Two documents
        // are added, first the tidied text and then the report, so creation order finds them at
        // before and before + 1.
        QCOMPARE(documentCount(), before + 2);
        const QList<DocumentTab *> tabs = m_w->tabs()->tabsInCreationOrder();
        const QString tidied = tabs.at(before)->view1()->wholeText();
        QVERIFY2(tidied.contains(QStringLiteral("<p>x</p>")), qPrintable(tidied));
        const QStringList report =
            tabs.at(before + 1)->view1()->wholeText().split(QStringLiteral("\r\n"));
        QCOMPARE(report.at(0), QStringLiteral("HTML Tidy Report for ") + name);
        // The rule below the title has one dash for each character of it, so its length changes
        // with the file name.
        QCOMPARE(report.at(1), QString(report.at(0).size(), QLatin1Char('-')));
        QCOMPARE(report.at(2), QString());
        // Guards the at(3) below, which would stop the program on a shorter list. Even this
        // well-formed page gets at least one message.
        QVERIFY(report.size() > 3);
        QVERIFY2(report.at(3).startsWith(QLatin1String("Line ")), qPrintable(report.at(3)));
        QVERIFY(tabs.at(before)->fileName().startsWith(QLatin1String("Untitled")));
    }

    void tidyAnXmlFile()
    {
        // These elements are not HTML. They come back whole and on lines of their own, which shows
        // that the file was handled as XML.
        open(QStringLiteral("notes.XML"), "<?xml version=\"1.0\"?><notes><note>t</note></notes>");
        const int before = documentCount();
        m_prompts->answerDialog(pressTidy());
        trigger("actHTMLTidy");
        QCOMPARE(documentCount(), before + 2);
        const QString tidied = m_w->tabs()->tabsInCreationOrder().at(before)->view1()->wholeText();
        QVERIFY2(tidied.contains(QStringLiteral("<notes>\r\n<note>t</note>\r\n</notes>")),
                 qPrintable(tidied));
    }

    void tidyRefusesABrokenPage()
    {
        open(QStringLiteral("broken.html"), "<table><tr><td>x</tr></table></body><xyz");
        const int before = documentCount();
        m_prompts->answerDialog(pressTidy());
        trigger("actHTMLTidy");
        // Neither the tidied text nor the report is made when the page has errors; the warning is
        // what the user gets instead.
        QCOMPARE(documentCount(), before);
        const ScriptedPrompts::Question q = m_prompts->asked().last();
        QCOMPARE(q.text, QStringLiteral("This document has errors that must be fixed before\n"
                                        "using HTML Tidy to generate a clean version."));
        QCOMPARE(q.caption, QStringLiteral("Error"));
        QCOMPARE(q.icon, QMessageBox::Warning);
    }

    void tidyOptionsAreRemembered()
    {
        open(QStringLiteral("page.html"), "<p>x</p>");
        // The script has to return an int, so QVERIFY, which returns nothing, cannot be used in
        // it. The findings are carried out in a flag and checked after the trigger.
        bool defaults = false;
        m_prompts->answerDialog([&defaults](QDialog *d) {
            auto *upper = d->findChild<QCheckBox *>("chkUpperCaseTags");
            auto *fix = d->findChild<QCheckBox *>("chkFixURI");
            auto *wrap = d->findChild<QSpinBox *>("spnWrapLength");
            defaults = !upper->isChecked() && fix->isChecked() && wrap->value() == 80 &&
                       d->findChild<QSpinBox *>("spnIndentSpaces")->value() == 2 &&
                       !d->findChild<QCheckBox *>("chkDropFontTags")->isEnabled() &&
                       d->findChild<QCheckBox *>("chkHideEndTags")->isEnabled() &&
                       d->windowTitle() == QLatin1String("HTML Tidy") &&
                       upper->toolTipDuration() == 5000 && !upper->toolTip().isEmpty();
            upper->setChecked(true);
            fix->setChecked(false);
            wrap->setValue(120);
            // The dialog is left by Cancel on purpose: its settings are kept all the same, as the
            // second opening and the stored values show.
            d->findChild<QPushButton *>("cmdCancel")->click();
            return d->result();
        });
        trigger("actHTMLTidy");
        QVERIFY(defaults);
        bool restored = false;
        m_prompts->answerDialog([&restored](QDialog *d) {
            restored = d->findChild<QCheckBox *>("chkUpperCaseTags")->isChecked() &&
                       !d->findChild<QCheckBox *>("chkFixURI")->isChecked() &&
                       d->findChild<QSpinBox *>("spnWrapLength")->value() == 120;
            return int(QDialog::Rejected);
        });
        trigger("actHTMLTidy");
        QVERIFY(restored);
        QSettings &s = SettingsStore::instance().settings();
        QCOMPARE(s.value("frmTidy/chkUpperCaseTags.Checked").toBool(), true);
        QCOMPARE(s.value("frmTidy/spnWrapLength.Value").toInt(), 120);
        QVERIFY(!s.contains("frmTidy/chkJoinStyles.Checked")); // still its default
    }

    void tidyUsesTheChosenOptions()
    {
        open(QStringLiteral("page.html"),
             "<!DOCTYPE html>\n<html><head><title>T</title></head><body><p>x</p></body></html>");
        const int before = documentCount();
        m_prompts->answerDialog(pressTidy(
            [](QDialog *d) { d->findChild<QCheckBox *>("chkUpperCaseTags")->setChecked(true); }));
        trigger("actHTMLTidy");
        QCOMPARE(documentCount(), before + 2);
        const QString tidied = m_w->tabs()->tabsInCreationOrder().at(before)->view1()->wholeText();
        QVERIFY2(tidied.contains(QStringLiteral("<TITLE>T</TITLE>")), qPrintable(tidied));
    }

    // ---- Document Statistics and Word List ----

    void documentStatistics_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("counts");
        // The words are Hello, world, a and b. The characters are 13 in the first line and 6 in
        // the second, blanks and punctuation included but line breaks left out, so LF and CR LF
        // give the same 19.
        const QString two = QStringLiteral("Words: 4\nLines: 2\nCharacters: 19");
        QTest::newRow("no final line break") << QByteArray("Hello, world!\n(a) b.") << two;
        // A final line break ends the last line, as the status bar counts them.
        QTest::newRow("final CR LF") << QByteArray("Hello, world!\r\n(a) b.\r\n") << two;
        // The second break ends an empty line, which counts, so there are two lines but still one
        // character.
        QTest::newRow("an empty line before the final break")
            << QByteArray("a\n\n") << QStringLiteral("Words: 1\nLines: 2\nCharacters: 1");
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("Words: 0\nLines: 0\nCharacters: 0");
    }
    void documentStatistics()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, counts);
        open(QStringLiteral("s.txt"), text);
        trigger("actDocumentStatistics");
        // The message comes once the counting is done, after trigger() has returned, so it has to
        // be waited for.
        QTRY_COMPARE(m_prompts->messages().size(), 1);
        const ScriptedPrompts::Question q = m_prompts->asked().last();
        QCOMPARE(q.text, counts);
        // The status panel must agree with the message: the second line of the text, such as
        // "Lines: 2", appears there after a blank.
        QTRY_COMPARE(m_w->statusPanel(StatusPanel::Size)->text(),
                     QStringLiteral(" ") + q.text.split(u'\n').at(1));
        QCOMPARE(q.caption, QStringLiteral("Document Statistics"));
        QCOMPARE(q.icon, QMessageBox::Information);
    }

    void wordListSortsAndSaves()
    {
        open(QStringLiteral("w.txt"), "The cat; the CAT. the-end 'quoted\nthe dog\n");
        const QString name = m_w->tabs()->CurrentTab()->fileName();
        QString caption;
        QStringList shown, afterFirst, afterSecond;
        Qt::SortOrder indicator = Qt::AscendingOrder;
        int indicatorColumn = -1;
        // Flattens the table to one "word|count" string per row, in the order shown, so a whole
        // sorting can be compared at once.
        auto words = [](QTableView *t) {
            QStringList out;
            const QAbstractItemModel *m = t->model();
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, 0).data().toString() + QLatin1Char('|') +
                           m->index(r, 1).data().toString();
            return out;
        };
        // The script runs while newDocumentFrom waits, so the locals it fills by reference are
        // still alive.
        m_prompts->answerDialog([&](QDialog *d) {
            caption = d->windowTitle();
            auto *list = d->findChild<QTableView *>("List1");
            shown = words(list);
            // The header needs its real geometry before sectionViewportPosition can give a place
            // to click.
            d->show();
            QHeaderView *h = list->horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
            afterFirst = words(list);
            indicator = h->sortIndicatorOrder();
            indicatorColumn = h->sortIndicatorSection();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
            afterSecond = words(list);
            d->findChild<QPushButton *>("cmdSave")->click();
            return d->result();
        });
        EditorView *out = newDocumentFrom("actWordList");
        QVERIFY(out);
        QCOMPARE(caption, QStringLiteral("Word List - ") + name);
        // Case is ignored, so The, the and the make 3, and the hyphen keeps the-end one word. The
        // word that starts with a quote mark is not listed at all. The counts are padded to five
        // characters.
        QCOMPARE(shown, (QStringList{"cat|    2", "dog|    1", "the|    3", "the-end|    1"}));
        QCOMPARE(indicator, Qt::DescendingOrder);
        QCOMPARE(indicatorColumn, 1);
        // The first click on the count column sorts from the largest down and the second turns
        // that round. Words with equal counts may come in either order, so only the place of the
        // largest is checked.
        QCOMPARE(afterFirst.first(), QStringLiteral("the|    3"));
        QCOMPARE(afterSecond.last(), QStringLiteral("the|    3"));
        QStringList saved;
        // The saved text follows the order on screen, so it is built from the rows after the
        // second click: the word padded to 25 characters, then the count with its own padding.
        for (const QString &row : afterSecond) {
            const QStringList parts = row.split(QLatin1Char('|'));
            saved << parts.at(0).leftJustified(25) + parts.at(1);
        }
        QCOMPARE(out->wholeText(), caption + QStringLiteral("\r\n\r\n") +
                                       saved.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(out->caretLine(), 0);
        QCOMPARE(out->caretColumn(), 0);
    }

    void wordListClosedWithoutSaving()
    {
        open(QStringLiteral("w.txt"), "one two");
        const int before = documentCount();
        m_prompts->answerDialog([](QDialog *d) {
            d->findChild<QPushButton *>("cmdClose")->click();
            return d->result();
        });
        trigger("actWordList");
        QVERIFY(jobsDone());
        // The job may be over before its dialog has come up, so the test also waits until the
        // script has been used; counting the documents earlier would prove nothing.
        QTRY_COMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(documentCount(), before);
    }

    // ---- Clip lists ----

    static QPoint rowCentre(QListView *v, int row)
    {
        // visualRect is in viewport coordinates, so the point suits clicks sent to viewport(). The
        // row has to be laid out and in sight, or the rectangle is of no use.
        return v->visualRect(v->model()->index(row, 0)).center();
    }

    void clipListsFromTheFile()
    {
        ClipPanel *panel = clipPanel();
        QVERIFY(panel);
        // Neighbouring entries whose keys share their whole part form one clip: 1 and 1.5 join,
        // and so do the two 3s, which makes two clips. In the second list 2, 1 and 2.5 make three,
        // because the 1 between them breaks the run.
        panel->LoadClipLists(m_dir->write(QStringLiteral("cliplist.dat"),
                                          "[First]\n1=a\n1.5=b\n3=c\n3=d\n[Second]\n2=x\n1=y\n"
                                          "2.5=z\n"));
        OutlookBar *bar = panel->outbar();
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->itemText(0), QStringLiteral("First"));
        QCOMPARE(bar->itemText(1), QStringLiteral("Second"));
        QCOMPARE(bar->currentIndex(), 0);
        // The page keeps the same model when another list is shown, so this pointer stays good and
        // its row count changes from 2 to 3 below.
        const QAbstractItemModel *clips = bar->page()->model();
        QCOMPARE(clips->rowCount(), 2);
        QCOMPARE(clips->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("a\rb"));
        QCOMPARE(bar->page()->focusPolicy(), Qt::ClickFocus);
        // The first header stands above the page, the second below it; a click on the second
        // shows its list and moves its header up.
        QCOMPARE(bar->headersAbove()->model()->rowCount(), 1);
        QListView *below = bar->headersBelow();
        QCOMPARE(below->model()->rowCount(), 1);
        QTest::mouseClick(below->viewport(), Qt::LeftButton, {}, rowCentre(below, 0));
        QCOMPARE(bar->currentIndex(), 1);
        QCOMPARE(clips->rowCount(), 3);
        QCOMPARE(bar->headersAbove()->model()->rowCount(), 2);
        QCOMPARE(below->model()->rowCount(), 0);
        QListView *above = bar->headersAbove();
        QTest::mouseClick(above->viewport(), Qt::LeftButton, {}, rowCentre(above, 0));
        QCOMPARE(bar->currentIndex(), 0);
    }

    void aThousandListsMakeNoWidgetEach()
    {
        // The headers are rows of two list views, so the number of widgets must not grow with the
        // number of lists. Loading again replaces the lists: the count ends at 1000, not 1003.
        ClipPanel *panel = clipPanel();
        const auto load = [&](int lists) {
            QByteArray file;
            for (int i = 0; i < lists; ++i)
                file += "[List " + QByteArray::number(i) + "]\n1=clip\n";
            panel->LoadClipLists(m_dir->write(QStringLiteral("cliplist.dat"), file));
            return panel->outbar()->findChildren<QWidget *>().size();
        };
        const qsizetype forThree = load(3);
        QCOMPARE(load(1000), forThree);
        QCOMPARE(panel->outbar()->count(), 1000);
        QCOMPARE(panel->outbar()->itemText(999), QStringLiteral("List 999"));
    }

    void aBadKeyStopsTheLoading()
    {
        ClipPanel *panel = clipPanel();
        panel->LoadClipLists(
            m_dir->write(QStringLiteral("cliplist.dat"), "[A]\n1=a\n[B]\nx=b\n[C]\n1=c\n"));
        // What was read before the bad key stays: list A and the list B just begun. List C is not
        // reached. The message counts lines from 1, section headings included.
        QCOMPARE(panel->outbar()->count(), 2);
        QCOMPARE(m_prompts->messages(),
                 QStringList{"cliplist.dat, line 4: 'x' is not a valid number."});
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Error"));
    }

    void doubleClickInsertsAtTheCaret()
    {
        ClipPanel *panel = clipPanel();
        panel->LoadClipLists(
            m_dir->write(QStringLiteral("cliplist.dat"), "[A]\n1=first\n1.1=second\n"));
        EditorView *v = open(QStringLiteral("doc.txt"), "xy\n");
        // The focus check at the end can only succeed in an active window.
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        v->setCaret(0, 1);
        QVERIFY(m_w->workspace().clipPanel()->isVisible());
        QListView *list = panel->outbar()->page();
        const QPoint at = rowCentre(list, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // The break inside the clip takes the form the document uses, LF here, and the text lands
        // between x and y, where the caret was.
        QCOMPARE(v->bytes(), QByteArray("xfirst\nsecondy\n"));
        QTRY_VERIFY(v->hasFocus());
    }

    void aClipGoesInBesideTheSelection()
    {
        EditorView *v = open(QStringLiteral("doc.txt"), "xy\n");
        v->selectRange(0, 0, 1, 0, false); // "x", the caret after it
        // The clip goes in at the caret and does not replace the selection: x stays, and a, a
        // break and b follow it.
        clipPanel()->insertClip(QStringLiteral("a\rb"));
        QCOMPARE(v->bytes(), QByteArray("xa\nby\n"));
        QVERIFY(!v->hasSelection());
    }

    void noDocumentNoInsertion()
    {
        ClipPanel *panel = clipPanel();
        panel->LoadClipLists(m_dir->write(QStringLiteral("cliplist.dat"), "[A]\n1=clip\n"));
        QCOMPARE(documentCount(), 0);
        // With no view to insert into, the call has to do nothing; in particular it must not open
        // a document for the clip.
        panel->insertClip(QStringLiteral("clip"));
        QCOMPARE(documentCount(), 0);
    }

    void closeButtonAndMenuKeepTheWidth()
    {
        QFrame *frame = m_w->workspace().clipPanel();
        QAction *view = m_w->action(QStringLiteral("actViewClipLists"));
        QVERIFY(frame->isVisible());
        auto *splitter = qobject_cast<QSplitter *>(frame->parentWidget());
        QVERIFY(splitter);
        // The user drags the panel to 230 pixels.
        QTRY_VERIFY(splitter->sizes().at(1) > 300);
        QList<int> sizes = splitter->sizes();
        // The new sizes add up to the old total, because setSizes shares out any difference and
        // the panel would then miss 230.
        const int total = sizes[0] + sizes[1];
        splitter->setSizes({230, total - 230});
        // setSizes does not emit splitterMoved, which a drag by the user does, so the signal is
        // sent by hand for the new width to be noticed.
        emit splitter->splitterMoved(230, 1);
        QCOMPARE(frame->width(), 230);
        frame->findChild<QToolButton *>("cmdCloseClipLists")->click();
        QVERIFY(!frame->isVisible());
        QVERIFY(!view->isChecked());
        // The width has to be remembered while the frame is hidden, for the splitter no longer
        // gives it any room.
        QCOMPARE(clipPanel()->ClipListWidth(), 230);
        view->trigger();
        QVERIFY(view->isChecked());
        QVERIFY(frame->isVisible());
        // The splitter lays its children out again after the frame is shown, so the width may need
        // a turn of the event loop to settle.
        QTRY_COMPARE(frame->width(), 230);
        // Hidden and shown through the menu keeps it too.
        view->trigger();
        QVERIFY(!frame->isVisible());
        view->trigger();
        QTRY_COMPARE(frame->width(), 230);
    }
};

VELLUMO_GUI_TEST_MAIN(TestHtmlCommands)
#include "tst_htmlcommands.moc"
