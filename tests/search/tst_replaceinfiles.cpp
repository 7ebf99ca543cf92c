// Replace In Files in the main window, over a temporary tree: the question first, open files
// left alone with their message, each file's own line ends kept, a read-only file refused and
// not counted among the files, a file under several names replaced once, a stop midway, and
// the one dialog that keeps its state.

#include "app/core/fspath.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "search/core/searchhistory.h"
#include "search/ui/replacefilesdialog.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

// Each test writes its files under root(), opens the dialog through the window's own command,
// works it in a script, and then checks the messages shown and the bytes on disk. Every prompt
// takes its answer from m_prompts, so answers are queued before the click that needs them.
class TestReplaceInFiles : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString root() const { return m_dir->path(QStringLiteral("tree")); }
    QString inTree(const QString &name) const { return root() + QLatin1Char('/') + name; }
    // Returns the file's full path, as the messages name it. The name may lead through subfolders,
    // as in "sub/deep.txt".
    QString writeTree(const QString &name, const QByteArray &text) const
    {
        return m_dir->write(QStringLiteral("tree/") + name, text);
    }
    static QByteArray read(const QString &name) { return VellumoTest::Workspace::read(name); }
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    static const QString &question()
    {
        static const QString q = QStringLiteral(
            "This command can potentially change many files.\nAre you sure you want to proceed?");
        return q;
    }

    // Opens the dialog as the command does; script works it while it is shown.
    void withDialog(const std::function<void(TfrmReplaceFiles *)> &script)
    {
        m_prompts->answerDialog([script](QDialog *d) {
            auto *f = qobject_cast<TfrmReplaceFiles *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            script(f);
            f->hide();
            return int(QDialog::Rejected);
        });
        // The handler has to be in place first, because the dialog opens and closes within this
        // call.
        m_w->action(QStringLiteral("actReplaceInFiles"))->trigger();
    }
    // Sets the four boxes and none of the options, so a test that wants a regular expression or
    // subfolders checks them itself.
    void fill(TfrmReplaceFiles *d, const QString &find, const QString &with, const QString &mask)
    {
        d->cboFind->setEditText(find);
        d->cboReplace->setEditText(with);
        d->cboFiles->setEditText(mask);
        d->cboDir->setEditText(root());
    }
    // Clicks Replace with the question answered Yes and the messages after it OK, and waits
    // for the run's summary.
    static bool replaceAndWait(TfrmReplaceFiles *d, ScriptedPrompts *prompts, int messages)
    {
        // wait() sees only a signal that comes after it starts. The run therefore has to finish
        // after the click has returned; one that finished inside the click would time out here.
        QSignalSpy done(d, &TfrmReplaceFiles::replaceFinished);
        prompts->answer(QMessageBox::Yes);
        for (int i = 0; i < messages; ++i)
            prompts->answer(QMessageBox::Ok);
        click(d->cmdReplace);
        return done.wait(10000);
    }

private slots:
    // Registers the command once, before init() opens the first window. In init() the call would
    // be repeated for every test.
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installReplaceInFiles);
    }
    void init()
    {
        startWorkspace();
        // The history is shared by the whole process and outlives each window, so the texts of one
        // test would turn up in the boxes of the next.
        SearchHistory::shared().clear();
        openWindow();
    }
    void cleanup()
    {
        // An answer still queued means that a question or message the test expected never came.
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        stopWindow();
    }

    // No to the question changes nothing, not even the histories.
    void answeringNo()
    {
        const QString a = writeTree(QStringLiteral("a.txt"), "cat\n");
        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("*.txt"));
            QVERIFY(d->cmdReplace->isEnabled());
            m_prompts->answer(QMessageBox::No);
            click(d->cmdReplace);
            QVERIFY(d->isVisible()); // the dialog stays
            QCOMPARE(d->cboFind->currentText(), QStringLiteral("cat"));
        });
        const ScriptedPrompts::Question &q = m_prompts->asked().last();
        QCOMPARE(q.text, question());
        QCOMPARE(q.caption, QStringLiteral("Confirm"));
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(read(a), QByteArray("cat\n"));
        const SearchHistory &h = SearchHistory::shared();
        QVERIFY(h.findTexts.isEmpty() && h.replaceTexts.isEmpty() && h.fileMasks.isEmpty() &&
                h.directories.isEmpty());
    }

    void replaceWritesBackWhatMayBeWritten()
    {
        const QString lf = writeTree(QStringLiteral("lf.txt"), "a cat\nthe cat\n");
        const QString crlf = writeTree(QStringLiteral("crlf.txt"), "cat\r\nno\r\ncat");
        const QString open = writeTree(QStringLiteral("open.txt"), "cat\n");
        const QString readOnly = writeTree(QStringLiteral("ro.txt"), "cat\n");
        // The file can still be read, so its match is found; it is the opening for writing that
        // fails.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
        const QString none = writeTree(QStringLiteral("none.txt"), "dog\n");
        // Its name fits the mask and it holds the find text, so only the NUL byte sets it apart.
        // The explicit length keeps that byte.
        const QString binary = writeTree(QStringLiteral("bin.txt"), QByteArray("cat\0", 4));
        const QString deep = writeTree(QStringLiteral("sub/deep.txt"), "cat\n");
        // The open file's tab shows another name of it.
        const QString shown = m_dir->path(QStringLiteral("shown.txt"));
        // The link lies outside the tree, so the path in the tab differs from the one the run
        // comes to. The file has to be recognised as open by what it is, not by its name.
        QVERIFY(QFile::link(open, shown));
        m_w->tabs()->OpenDocument(shown, false, false);
        QCOMPARE(m_w->state().CurrentFileName(), shown);

        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("*.txt"));
            QVERIFY(replaceAndWait(d, m_prompts, 3));
            QVERIFY(d->isVisible()); // still open after the run
            QVERIFY(d->cboFind->isEnabled());
        });
        // The 5 are two in lf.txt, two in crlf.txt and the one in ro.txt, which is counted as an
        // occurrence although the file could not be written; the 2 files are those written. The
        // list is compared in order, so open.txt has to be reported before ro.txt.
        QCOMPARE(
            m_prompts->messages(),
            (QStringList{question(), "File " + open + " is open - \nno replacement will be done",
                         "Unable to open file for writing: " + readOnly,
                         "Replaced 5 occurrences in 2 files"}));
        const QList<ScriptedPrompts::Question> &asked = m_prompts->asked();
        // Counted from the end, the last three are the open file, the read-only file and the
        // summary, with the question before them.
        const qsizetype n = asked.size();
        QCOMPARE(asked[n - 3].icon, QMessageBox::Information);
        QCOMPARE(asked[n - 3].caption, QStringLiteral("Vellumo"));
        QCOMPARE(asked[n - 2].icon, QMessageBox::Warning);
        QCOMPARE(asked[n - 1].icon, QMessageBox::Information);
        QCOMPARE(read(lf), QByteArray("a dog\nthe dog\n"));
        QCOMPARE(read(crlf), QByteArray("dog\r\nno\r\ndog"));
        QCOMPARE(read(open), QByteArray("cat\n"));
        QCOMPARE(read(readOnly), QByteArray("cat\n"));
        QCOMPARE(read(none), QByteArray("dog\n"));
        QCOMPARE(read(binary), QByteArray("cat\0", 4));
        // Subfolders were not asked for, so this match stays and is not in the count.
        QCOMPARE(read(deep), QByteArray("cat\n"));
        // The document in the editor is left alone too, not just the file on disk.
        QVERIFY(!m_w->tabs()->CurrentTab()->view1()->isModified());
        const SearchHistory &h = SearchHistory::shared();
        QCOMPARE(h.findTexts, QStringList{"cat"});
        QCOMPARE(h.replaceTexts, QStringList{"dog"});
        QCOMPARE(h.fileMasks, QStringList{"*.txt"});
        QCOMPARE(h.directories, QStringList{root()});
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QString());
    }

    // Subfolders when asked; a regular expression with "$" only at a line's end.
    void subfoldersAndLineEnds()
    {
        // The first "end" is followed by a comma, so "$" leaves it; only the one before the line
        // break is replaced.
        const QString top = writeTree(QStringLiteral("a.txt"), "the end, then end\n");
        const QString deep = writeTree(QStringLiteral("x/y/b.txt"), "end\r\nbend\r\n");
        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("end$"), QStringLiteral("END"), QStringLiteral("*.*"));
            d->optRegexp->setChecked(true);
            d->chkSubdirs->setChecked(true);
            // Without whole words the "end" in "bend" would match as well, since it also stands at
            // a line's end, and the count would be 3.
            d->chkWholeWord->setChecked(true);
            QVERIFY(replaceAndWait(d, m_prompts, 1));
        });
        QCOMPARE(m_prompts->messages().last(), QStringLiteral("Replaced 2 occurrences in 2 files"));
        QCOMPARE(read(top), QByteArray("the end, then END\n"));
        QCOMPARE(read(deep), QByteArray("END\r\nbend\r\n"));
    }

    // One file under three names, among others: replaced once, counted once, and the summary
    // says which names were that file.
    void fileUnderSeveralNames()
    {
        const QString a = writeTree(QStringLiteral("a.txt"), "foo\n");
        QVERIFY(QFile::link(a, inTree(QStringLiteral("zz.txt"))));
        // QFile::link makes a symbolic link, so the hard link needs the system call. It has no
        // target to follow: only the file's identity shows that it is the same as a.txt.
        QCOMPARE(::link(QFile::encodeName(a).constData(),
                        QFile::encodeName(inTree(QStringLiteral("zzhard.txt"))).constData()),
                 0);
        // Each of these holds one match. With the two in a.txt that makes 52 occurrences, in 50 +
        // 1 files.
        for (int i = 0; i < 50; ++i)
            writeTree(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "o\n");
        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("o"), QStringLiteral("oo"), QStringLiteral("*.txt"));
            QVERIFY(replaceAndWait(d, m_prompts, 1));
        });
        QCOMPARE(
            m_prompts->messages(),
            (QStringList{question(), "Replaced 52 occurrences in 51 files\n\n"
                                     "2 other names of these files were left alone:\n" +
                                         inTree("zz.txt") + " is the same file as " + a + "\n" +
                                         inTree("zzhard.txt") + " is the same file as " + a}));
        // Two letters become four. A second pass through another name would make them eight.
        QCOMPARE(read(a), QByteArray("foooo\n"));
    }

    // The one dialog keeps its options between uses and writes none to the settings.
    void dialogKeepsItsState()
    {
        TfrmReplaceFiles *first = nullptr;
        withDialog([&](TfrmReplaceFiles *d) {
            first = d;
            d->chkSubdirs->setChecked(true);
            d->optRegexp->setChecked(true);
            QCOMPARE(d->windowTitle(), QStringLiteral("Replace In Files"));
            QCOMPARE(d->lblNote->text(), QStringLiteral("This option applies to the find text "
                                                        "only. The replace text is always used "
                                                        "literally."));
            QCOMPARE(d->chkSubdirs->text(), QStringLiteral("Search subdirectories"));
            // The folder is queued before the click, because Browse asks for it within that click.
            m_prompts->answerFiles({root()});
            click(d->cmdBrowse);
            QCOMPARE(m_prompts->asked().last().file.caption, QStringLiteral("Find in Files"));
            QCOMPARE(d->cboDir->currentText(), root());
        });
        withDialog([&](TfrmReplaceFiles *d) {
            // The same object comes back, which is why the options set above are still there
            // although no replace was run.
            QCOMPARE(d, first);
            QVERIFY(d->chkSubdirs->isChecked());
            QVERIFY(d->optRegexp->isChecked());
            QVERIFY(!d->cmdReplace->isEnabled()); // the boxes come from the (empty) histories
        });
        QVERIFY(!SettingsStore::instance().settings().childGroups().contains(
            QStringLiteral("frmReplaceFiles")));
    }

    // Cancel during a run stops it; what was written is counted, nothing else changed; while
    // it runs the dialog takes no other input.
    void cancelDuringARun()
    {
        // One match in each file, so occurrences and files are the same number wherever the run
        // stops.
        for (int i = 0; i < 300; ++i)
            writeTree(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "cat\n");
        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("*.txt"));
            QSignalSpy done(d, &TfrmReplaceFiles::replaceFinished);
            m_prompts->answer(QMessageBox::Yes);
            m_prompts->answer(QMessageBox::Ok);
            click(d->cmdReplace);
            // The click returns while the run is still going, which leaves room to look at the
            // disabled boxes and press Cancel.
            QVERIFY(d->running());
            QVERIFY(!d->cboFind->isEnabled());
            QVERIFY(!d->cmdReplace->isEnabled());
            click(d->cmdCancel); // stops, does not close
            // A stopped run ends with the same signal and summary as a full one, so the Ok queued
            // above is used up.
            QVERIFY(done.wait(10000));
            QVERIFY(d->isVisible());
        });
        int changed = 0;
        for (int i = 0; i < 300; ++i)
            changed +=
                read(inTree(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')))) == "dog\n";
        // How far the run gets depends on timing, so the number is taken from the files on disk.
        // arg() fills both places marked %1.
        QCOMPARE(m_prompts->messages().last(),
                 QStringLiteral("Replaced %1 occurrences in %1 files").arg(changed));
    }

    void refusedDirectory()
    {
        withDialog([&](TfrmReplaceFiles *d) {
            fill(d, QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("*.txt"));
            d->cboDir->setEditText(m_dir->path(QStringLiteral("missing")));
            // A single Ok and no Yes: the folder is checked before the question is asked, so the
            // message about it is the only one.
            m_prompts->answer(QMessageBox::Ok);
            click(d->cmdReplace);
        });
        // The message shows the folder with a slash at its end, although none was typed.
        QCOMPARE(m_prompts->messages(), QStringList{"Directory not found: " +
                                                    m_dir->path(QStringLiteral("missing")) + "/"});
    }
};

VELLUMO_GUI_TEST_MAIN(TestReplaceInFiles)
#include "tst_replaceinfiles.moc"
