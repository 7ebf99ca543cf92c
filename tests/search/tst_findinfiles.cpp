// Find In Files in the main window, over a temporary tree: the dialog's controls, enabling and
// saved settings, a search to the output window and to a new document, a stop midway, and one
// search at a time. The dialog is answered from the prompt queue.

#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "search/core/searchhistory.h"
#include "search/ui/findfilesdialog.h"
#include "search/ui/outputwindow.h"
#include "search/ui/searchdialog.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Drives Find In Files through a main window: a test triggers the menu action, a script queued
// beforehand fills in and answers the dialog, and the test then reads the output window, the
// editor tabs, the search histories and the settings. withDialog() carries the script into the
// prompt queue, and find() builds on it by clicking Find and waiting for the run's finished
// signal. The subsystems are registered before the first window opens, and init() empties the
// shared search history before it opens each window. Since the run goes on after the dialog has
// closed, a test must wait for finished before it relies on the complete list.
class TestFindInFiles : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString root() const { return m_dir->path(QStringLiteral("tree")); }
    QString inTree(const QString &name) const { return root() + QLatin1Char('/') + name; }
    void writeTree(const QString &name, const QByteArray &text) const
    {
        m_dir->write(QStringLiteral("tree/") + name, text);
    }
    // Asked of the current window at each call, as init() opens a new window for every test and a
    // stored pointer would belong to the one before.
    FindFilesRun *run() { return FindFilesRun::of(m_w->workspace()); }
    OutputWindow *out() { return OutputWindow::of(m_w->workspace()); }
    void trigger(const char *name) { m_w->action(QString::fromLatin1(name))->trigger(); }
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Opens the dialog as the command does and hands it to script, which fills it in; the
    // dialog is shown first, so that it seeds its boxes.
    void withDialog(const std::function<int(TfrmFindFiles *)> &script)
    {
        // The script is queued before the action is triggered, because the dialog asks for its
        // answer while trigger() is still running.
        m_prompts->answerDialog([script](QDialog *d) {
            // A dialog of another class is answered with Rejected, so a script is not handed a
            // null pointer.
            auto *f = qobject_cast<TfrmFindFiles *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            const int result = script(f);
            f->hide();
            return result;
        });
        trigger("actFindInFiles");
    }
    // Fills the dialog in and clicks Find; the search then runs to its end.
    void find(const QString &text, const QString &mask, bool subdirs, int target = 0,
              QRadioButton *(TfrmFindFiles::*type) = &TfrmFindFiles::optLiteral)
    {
        // type points to a radio button member, so a caller picks the search type without a case
        // for each one here. target is the index in the output group: 0 lists in the output
        // window, FindFilesRun::NewDocumentTarget in a new document.
        QSignalSpy done(run(), &FindFilesRun::finished);
        withDialog([=, this](TfrmFindFiles *d) {
            d->cboFind->setEditText(text);
            d->cboFiles->setEditText(mask);
            d->cboDir->setEditText(root());
            d->chkSubdirs->setChecked(subdirs);
            (d->*type)->setChecked(true);
            d->grpOutput->setItemIndex(target);
            click(d->cmdFind);
            // Passes on the code the click left in the dialog, so that the dialog itself decides
            // whether the search was accepted.
            return d->result();
        });
        // wait() counts only a signal that arrives during the call, so the run has to end through
        // the event loop and not inside the click on Find.
        QVERIFY(done.wait(10000));
        QVERIFY(!run()->running());
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls only the most derived slot of this name, so the base class's setup has to
        // be called by hand.
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOutputWindow);
        TfrmMain::addSubsystem(&installFindInFiles);
    }
    void init()
    {
        startWorkspace();
        // The history is one object for the whole process. Without this, the texts left by
        // resultsInTheOutputWindow() would break the isEmpty() check in refusedSearches().
        SearchHistory::shared().clear();
        openWindow();
    }
    void cleanup()
    {
        // An answer still in the queue means that a prompt the test counted on did not come.
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        stopWindow();
    }

    // Find is offered only with a text, a mask and a folder; the search type decides which
    // options apply; Browse asks for a folder.
    void dialogControls()
    {
        withDialog([this](TfrmFindFiles *d) {
            // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which a
            // script returning int cannot do. The inner lambda takes that return, so a failed
            // check still reaches the click on Cancel.
            [&] {
                QCOMPARE(d->windowTitle(), QStringLiteral("Find In Files"));
                QVERIFY(d->optLiteral->isChecked());
                QCOMPARE(d->spnMaxErrors->value(), 1);
                QCOMPARE(d->spnMaxErrors->maximum(), 15);
                QCOMPARE(d->grpOutput->itemIndex(), 0);
                QVERIFY(!d->chkSubdirs->isChecked());
                QCOMPARE(d->optRegexp->text(), QStringLiteral("&Regular e&xpression"));
                QCOMPARE(d->chkSubdirs->text(), QStringLiteral("Search s&ubdirectories"));
                QVERIFY(!d->cmdFind->isEnabled());
                d->cboFind->setEditText(QStringLiteral("x"));
                d->cboFiles->setEditText(QStringLiteral("*.txt"));
                // Text and mask are filled in, but the folder is still empty; Browse below
                // supplies it.
                QVERIFY(!d->cmdFind->isEnabled());
                m_prompts->answerFiles({root()});
                click(d->cmdBrowse);
                const ScriptedPrompts::Question &asked = m_prompts->asked().last();
                QCOMPARE(asked.file.mode, FileDialogRequest::Mode::Folder);
                QCOMPARE(asked.file.caption, QStringLiteral("Find in Files"));
                QCOMPARE(d->cboDir->currentText(), root());
                QVERIFY(d->cmdFind->isEnabled());
                d->cboFiles->setEditText(QString());
                QVERIFY(!d->cmdFind->isEnabled());

                // The type is still literal here. Whole word then goes off with Soundex, stays off
                // with approximate and has to come back with a regular expression, so a state left
                // over from the type before would show.
                QVERIFY(d->chkWholeWord->isEnabled());
                QVERIFY(!d->spnMaxErrors->isEnabled());
                d->optSoundex->setChecked(true);
                QVERIFY(!d->chkMatchCase->isEnabled());
                QVERIFY(!d->chkWholeWord->isEnabled());
                d->optApproximate->setChecked(true);
                QVERIFY(d->chkMatchCase->isEnabled());
                QVERIFY(d->spnMaxErrors->isEnabled());
                QVERIFY(!d->chkWholeWord->isEnabled());
                d->optRegexp->setChecked(true);
                QVERIFY(d->chkWholeWord->isEnabled());
            }();
            click(d->cmdCancel);
            return d->result();
        });
        QVERIFY(!run()->running());
        QVERIFY(SearchHistory::shared().findTexts.isEmpty()); // Cancel adds nothing
    }

    // Each control of the saved settings comes back in the next dialog.
    void settingsAreKept()
    {
        withDialog([](TfrmFindFiles *d) {
            d->chkMatchCase->setChecked(true);
            d->chkWholeWord->setChecked(true);
            d->chkSubdirs->setChecked(true);
            d->optApproximate->setChecked(true);
            d->spnMaxErrors->setValue(4);
            d->grpOutput->setItemIndex(1);
            d->move(40, 50);
            // Rejected on purpose: the settings are kept on Cancel as well, unlike the histories,
            // which dialogControls() finds empty after one.
            return int(QDialog::Rejected);
        });
        withDialog([](TfrmFindFiles *d) {
            [&] {
                QVERIFY(d->chkMatchCase->isChecked());
                QVERIFY(d->chkWholeWord->isChecked());
                QVERIFY(d->chkSubdirs->isChecked());
                QVERIFY(d->optApproximate->isChecked());
                QVERIFY(!d->optLiteral->isChecked());
                QCOMPARE(d->spnMaxErrors->value(), 4);
                QCOMPARE(d->grpOutput->itemIndex(), 1);
                QCOMPARE(d->pos(), QPoint(40, 50));
            }();
            return int(QDialog::Rejected);
        });
        QSettings &s = SettingsStore::instance().settings();
        // Looks at the stored keys themselves, as two dialogs that agreed on other key names would
        // still pass the checks above.
        QCOMPARE(s.value(QStringLiteral("frmFindFiles/grpOutput.ItemIndex")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("frmFindFiles/spnMaxErrors.Value")).toInt(), 4);
    }

    // The boxes start from the selection and the histories.
    void boxesAreSeeded()
    {
        SearchHistory &h = SearchHistory::shared();
        // The first entry of each history becomes the text of its box, and the whole history its
        // list.
        h.fileMasks = QStringList{"*.pas", "*.txt"};
        h.directories = QStringList{"/src", "/tmp"};
        withDialog([](TfrmFindFiles *d) {
            // No document open: nothing from the editor.
            [&] {
                QCOMPARE(d->cboFind->currentText(), QString());
                QCOMPARE(d->cboFiles->currentText(), QStringLiteral("*.pas"));
                QCOMPARE(d->cboFiles->count(), 2);
                QCOMPARE(d->cboDir->currentText(), QStringLiteral("/src"));
                QVERIFY(!d->cmdFind->isEnabled());
            }();
            return int(QDialog::Rejected);
        });
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("a.txt"), "alpha beta\n"), false,
                                  false);
        m_w->tabs()->CurrentView()->selectRange(6, 0, 10, 0, false);
        withDialog([](TfrmFindFiles *d) {
            [&] {
                QCOMPARE(d->cboFind->currentText(), QStringLiteral("beta"));
                QVERIFY(d->cmdFind->isEnabled());
            }();
            return int(QDialog::Rejected);
        });
    }

    // The walk's lines in the output window; each entry takes the user to its file and line.
    void resultsInTheOutputWindow()
    {
        // Only two of the five files count: c.bin fails the mask, bin.txt holds a zero byte and
        // sub/ is not entered. A.TXT comes before b.txt because the order ignores case.
        writeTree(QStringLiteral("b.txt"), "one\nthe hit\n");
        writeTree(QStringLiteral("A.TXT"), "\thit\nhit\nx\nhit again\n");
        writeTree(QStringLiteral("c.bin"), "hit\n");
        // The size is given because a QByteArray made from a bare literal would stop at the zero
        // byte.
        writeTree(QStringLiteral("bin.txt"), QByteArray("hit\0", 4));
        writeTree(QStringLiteral("sub/d.txt"), "hit\n");
        find(QStringLiteral("hit"), QStringLiteral("*.txt"), false);
        const QString a = inTree(QStringLiteral("A.TXT")), b = inTree(QStringLiteral("b.txt"));
        QCOMPARE(out()->lineTexts(),
                 (QStringList{"Search for \"hit\" in *.txt", "", a + "  (1): hit ",
                              a + "  (2): hit", a + "  (4): hit again",
                              "  Found 3 times in file " + a, "", b + "  (2): the hit",
                              "  Found 1 time in file " + b, "", "Found 4 times in 2 files"}));
        QVERIFY(!m_w->outputList()->isHidden());
        QCOMPARE(out()->OutputWindowMode, OutputWindow::Mode::SearchResults);
        QCOMPARE(SearchHistory::shared().findTexts, QStringList{"hit"});
        QCOMPARE(SearchHistory::shared().fileMasks, QStringList{"*.txt"});
        QCOMPARE(SearchHistory::shared().directories, QStringList{root()});
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QString()); // "Searching in" is gone

        m_w->outputList()->setCurrentIndex(m_w->outputList()->model()->index(4, 0));
        out()->lstOutputDblClick();
        QCOMPARE(m_w->state().CurrentFileName(), a);
        QCOMPARE(m_w->tabs()->CurrentView()->caretLine(), 3);
    }

    // With a new document as the target the same list becomes the text of an untitled tab, with no
    // line break after its last line, and the output list stays hidden.
    void notFoundInANewDocument()
    {
        writeTree(QStringLiteral("a.txt"), "nothing\n");
        find(QStringLiteral("zzz"), QStringLiteral("*.*"), true, FindFilesRun::NewDocumentTarget);
        QCOMPARE(m_w->state().CurrentFileName(), QStringLiteral("Untitled1"));
        QCOMPARE(m_w->tabs()->CurrentView()->wholeText(),
                 QStringLiteral("Search for \"zzz\" in *.*\r\n\r\nNot found"));
        QVERIFY(m_w->outputList()->isHidden());
    }

    // A folder that is not there and a pattern that does not compile are refused; the dialog
    // stays open.
    void refusedSearches()
    {
        withDialog([this](TfrmFindFiles *d) {
            // One answer for each of the three message boxes the clicks below bring up.
            for (int i = 0; i < 3; ++i)
                m_prompts->answer(QMessageBox::Ok);
            d->cboFind->setEditText(QStringLiteral("x"));
            d->cboFiles->setEditText(QStringLiteral("*"));
            d->cboDir->setEditText(m_dir->path(QStringLiteral("missing")));
            click(d->cmdFind);
            // The temporary folder itself exists, so from here only the search text can be
            // refused: first an unclosed bracket, then a Soundex word without a letter.
            d->cboDir->setEditText(m_dir->path(QString()));
            d->optRegexp->setChecked(true);
            d->cboFind->setEditText(QStringLiteral("a[b"));
            click(d->cmdFind);
            d->optSoundex->setChecked(true);
            d->cboFind->setEditText(QStringLiteral("123"));
            click(d->cmdFind);
            return d->result();
        });
        QCOMPARE(
            m_prompts->messages(),
            (QStringList{"Directory not found: " + m_dir->path(QStringLiteral("missing")) + "/",
                         "Invalid regular expression",
                         "Invalid search text: a Soundex word needs a letter from A to Z"}));
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Error"));
        QVERIFY(!run()->running());
        QVERIFY(SearchHistory::shared().findTexts.isEmpty());
    }

    // Cancel keeps the files found so far, in order, and says the list was stopped; while
    // the search runs, no second one starts and the editor stays usable.
    void cancelKeepsWhatWasFound()
    {
        // 400 files with two hits each give the 800 below. The numbers are padded to three digits
        // so that the order by name is the order by number.
        for (int i = 0; i < 400; ++i)
            writeTree(QStringLiteral("d%1/f%2.txt").arg(i % 4).arg(i, 3, 10, QLatin1Char('0')),
                      "a hit\nnone\nhit b\n");
        find(QStringLiteral("hit"), QStringLiteral("*.txt"), true);
        const QStringList all = out()->lineTexts();
        QCOMPARE(all.last(), QStringLiteral("Found 800 times in 400 files"));

        QSignalSpy done(run(), &FindFilesRun::finished);
        // The subdirectories box and the target are not set either; they come back from the
        // settings the first search left.
        withDialog([](TfrmFindFiles *d) {
            d->cboFind->setEditText(QStringLiteral("hit")); // the rest from the histories
            click(d->cmdFind);
            return d->result();
        });
        QVERIFY(run()->running());
        trigger("actFindInFiles"); // refused: no dialog is asked for
        run()->cancel();
        // Read straight after cancel(), before the event loop runs again: the list has to be
        // complete by now, closing lines included.
        const QStringList kept = out()->lineTexts();
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("note.txt"), "x\n"), false, false);
        m_w->tabs()->CurrentView()->insertAtCaret(QStringLiteral("typed "));
        QVERIFY(!m_w->outputList()->isHidden());
        QVERIFY(done.wait(10000));
        QCOMPARE(out()->lineTexts(), kept); // what came after the stop is dropped
        QCOMPARE(kept.mid(kept.size() - 2, 1), QStringList{"Search cancelled"});
        // Two lines at the top, four for each file (two entries, footer, empty line) and two at
        // the end: 16 lines mean (16 - 4) / 4 = 3 files.
        const qsizetype files = (kept.size() - 4) / 4;
        QCOMPARE(kept.mid(0, kept.size() - 2), all.mid(0, 2 + 4 * files));
        QCOMPARE(kept.last(), findFilesSummary(2 * files, files));
        QCOMPARE(m_w->tabs()->CurrentView()->line(0), QStringLiteral("typed x"));
    }
};

VELLUMO_GUI_TEST_MAIN(TestFindInFiles)
#include "tst_findinfiles.moc"
