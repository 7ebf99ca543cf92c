/*
 * Opens documents in a real main window, alters their files behind its back and checks what the
 * window asks, shows and writes. Most tests follow one path: write a file in the workspace, open
 * it in a tab, change it on disk with a chosen modification time, then emit applicationActivated
 * or autosaveDue. Answers have to be queued in m_prompts before the signal or save that raises the
 * question. The last test works on a FileTimeList alone.
 */
#include "app/core/filetimes.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

// Files changed by other programs, offered for reload when the program is activated, and
// the autosave timer's tick.
class TestFileChanges : public VellumoTest::WindowTest
{
    Q_OBJECT

    // Another program writes the file, some milliseconds after the time it had.
    static void changeOnDisk(const QString &name, const QByteArray &bytes, int msLater = 5000)
    {
        QFile f(name);
        // Read before the write, which sets a time of its own. The new time counts from this one,
        // so the difference is exact whatever the clock says.
        const QDateTime before = QFileInfo(name).lastModified();
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Opened a second time because the time has to be set after the written bytes are flushed.
        // ReadWrite keeps the content, where WriteOnly would empty the file again.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(before.addMSecs(msLater), QFileDevice::FileModificationTime));
    }
    // The tests look at the prompts right after this call, so they rely on the signal being
    // handled before emit returns.
    void activate() { emit m_w->applicationActivated(); }
    // A running total for the test, counted by caption. The overwrite question raised by a save
    // has another caption and is left out.
    int questions() const
    {
        int n = 0;
        for (const auto &q : m_prompts->asked())
            n += q.caption == QLatin1String("File Changed");
        return n;
    }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    // Ways another program replaces a file without a later modification time.
    void replacedWithTheSameTimeIsSeen_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("rewritten, time put back (tar, rsync -t)") << false;
        QTest::newRow("another file moved over it (cp -p, mv)") << true;
    }
    void replacedWithTheSameTimeIsSeen()
    {
        QFETCH(bool, rename);
        const QString name = m_dir->write(QStringLiteral("same.txt"), "mine\n");
        const QDateTime time = QFileInfo(name).lastModified();
        QVERIFY(tabs().OpenDocument(name, false, false));
        const QString source = rename ? m_dir->write(QStringLiteral("other.txt"), "their\n") : name;
        // An offset of 0 puts the old time back after the rewrite. What still differs is the size:
        // "mine" and its line feed take 5 bytes, "theirs" 7.
        if (!rename)
            changeOnDisk(name, "theirs\n", 0);
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // In the rename case this gives other.txt the time of the file it is about to replace;
        // moving a file keeps its modification time.
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        f.close();
        // QFile::rename refuses an existing target, while the C function replaces it. The leading
        // colons are needed because the local bool hides the function's name.
        if (rename)
            QVERIFY(::rename(QFile::encodeName(source).constData(),
                             QFile::encodeName(name).constData()) == 0);
        m_prompts->answer(QMessageBox::No);
        activate();
        QCOMPARE(questions(), 1);
    }

    void fileReplacedByAFolderIsAskedOnce()
    {
        const QString name = m_dir->write(QStringLiteral("gone.txt"), "mine\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("edit "));
        QVERIFY(QFile::remove(name));
        QVERIFY(QDir().mkdir(name));
        m_prompts->answer(QMessageBox::Yes); // load the changed version
        m_prompts->answer(QMessageBox::Ok);  // it cannot be read
        // The file is read only after the Yes, so the load can still fail at that point, and the
        // edits must not be dropped before it has succeeded.
        activate();
        QCOMPARE(questions(), 1);
        QVERIFY(
            m_prompts->messages().last().startsWith(QStringLiteral("Unable to open file ") + name));
        // The document is as it was, still modified, and the question is not asked again.
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("edit mine"));
        QVERIFY(tabs().CurrentView()->isModified());
        activate();
        QCOMPARE(questions(), 1);
    }

    void autosaveNeverOverwritesAnotherProgramsChange()
    {
        const QString name = m_dir->write(QStringLiteral("auto.txt"), "one\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("mine "));
        changeOnDisk(name, "theirs\n");
        emit m_w->autosaveDue(); // while the editor is in the background
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("theirs\n"));
        QVERIFY(m_prompts->asked().isEmpty()); // autosave decides nothing for the user
        QVERIFY(tabs().CurrentView()->isModified());
        // Back in the editor the change is offered as usual.
        m_prompts->answer(QMessageBox::No);
        // The tick must not have marked the change as known, or this activation would stay silent.
        activate();
        QCOMPARE(questions(), 1);
        // Save asks before it overwrites; No keeps the other program's text.
        m_prompts->answer(QMessageBox::No);
        // Declining the overwrite makes the save return false. The No given on activation was an
        // answer about loading and does not settle this question.
        QVERIFY(!m_w->documentFiles()->SaveDocument(tabs().CurrentView(), false, false));
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("theirs\n"));
        QCOMPARE(m_prompts->asked().last().text,
                 QStringLiteral("The file ") + name +
                     QStringLiteral(" has been changed by another program since it was opened. "
                                    "Do you want to overwrite it?"));
        // With No as the default button, a hasty Enter keeps the other program's text.
        QCOMPARE(m_prompts->asked().last().defaultButton, QMessageBox::No);
    }

    void changedFileIsOfferedUntilDeclinedOrReloaded()
    {
        const QString name = m_dir->write(QStringLiteral("c.txt"), "old\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        activate();
        QCOMPARE(questions(), 0); // unchanged: nothing asked
        tabs().CurrentView()->insertAtCaret(QStringLiteral("edit "));
        changeOnDisk(name, "new\n");
        // The window manager activates the application while the question is open and again
        // when it closes: neither asks again.
        m_prompts->answerMessage([this] {
            // Runs inside the outer activate(), while its question is still unanswered.
            activate();
            return QMessageBox::No;
        });
        activate();
        activate();
        // Three activations by now, the outer, the nested and the one after, for a single
        // question.
        QCOMPARE(questions(), 1);
        QCOMPARE(m_prompts->asked().last().text,
                 name + QStringLiteral(" has been changed by another application.\nDo you want to "
                                       "load the changed version?\n\nIf you answer No and then "
                                       "save the file,\nchanges made by the other application "
                                       "will be lost."));
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("edit old"));
        QVERIFY(tabs().CurrentView()->isModified());
        // Another change is asked about; Yes: the edits go, the new text comes.
        changeOnDisk(name, "newer\n", 10000);
        // Times build on each other: the first change was set 5 seconds after the original time
        // and this one 10 seconds after that, so it is 15 seconds on.
        m_prompts->answer(QMessageBox::Yes);
        activate();
        QCOMPARE(questions(), 2);
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("newer"));
        QVERIFY(!tabs().CurrentView()->isModified());
        QVERIFY(!m_w->page1()->tabText(0).endsWith(QLatin1String(" *")));
        activate();
        QCOMPARE(questions(), 2); // the new time is stored
        // The first edit after a reload must bring the mark back, so the tab has to go on
        // following the document's modified state.
        tabs().CurrentView()->insertAtCaret(QStringLiteral("x"));
        QVERIFY(m_w->page1()->tabText(0).endsWith(QLatin1String(" *")));
    }

    void savingAfterNoStoresTheNewTime()
    {
        const QString name = m_dir->write(QStringLiteral("s.txt"), "one\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        changeOnDisk(name, "theirs\n");
        m_prompts->answer(QMessageBox::No);
        activate();
        // The other program's text is not overwritten without asking.
        m_prompts->answer(QMessageBox::Yes);
        m_w->action(QStringLiteral("actFileSave"))->trigger();
        QVERIFY(m_prompts->messages().last().contains(
            QLatin1String("has been changed by another program since it was opened")));
        // The save itself changed the file. Had it not stored the new time, its own write would be
        // taken for another program's and the count would reach 2.
        activate();
        QCOMPARE(questions(), 1);
        // The document was never edited, yet the save wrote it: "theirs" on disk became "one"
        // again.
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("one\n"));
    }

    void touchedOnlyStillAsksAndDeletedFileDoesNot()
    {
        const QString name = m_dir->write(QStringLiteral("t.txt"), "same\n");
        const QString gone = m_dir->write(QStringLiteral("g.txt"), "bye\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        QVERIFY(tabs().OpenDocument(gone, false, false));
        // The bytes are the same as before; the later time alone is enough for a question.
        changeOnDisk(name, "same\n");
        QFile::remove(gone);
        // One answer for two files, as the deleted one must raise no question.
        m_prompts->answer(QMessageBox::No);
        activate();
        QCOMPARE(questions(), 1);
        QVERIFY(m_prompts->asked().last().text.startsWith(name));
    }

    void closingForgetsTheFile()
    {
        const QString name = m_dir->write(QStringLiteral("f.txt"), "x\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        // Checked first so that the last check cannot pass merely because opening recorded
        // nothing.
        QVERIFY(m_w->documentFiles()->fileTimes().contains(name));
        QVERIFY(tabs().CloseDocument(false, false));
        QVERIFY(!m_w->documentFiles()->fileTimes().contains(name));
    }

    void autosaveSavesTheModifiedFilesOnly()
    {
        SettingsStore::instance().setBackupFiles(true);
        const QString a = m_dir->write(QStringLiteral("a.txt"), "a\n");
        const QString b = m_dir->write(QStringLiteral("b.txt"), "b\n");
        const QString c = m_dir->write(QStringLiteral("c.txt"), "c\n");
        m_dir->write(QStringLiteral("a.txt.bak"), "older backup\n");
        for (const QString &n : {a, b, c})
            QVERIFY(tabs().OpenDocument(n, false, false));
        m_w->action(QStringLiteral("actFileNew"))->trigger(); // untitled: never autosaved
        tabs().CurrentView()->insertAtCaret(QStringLiteral("draft"));
        // Tabs stand in the order of opening: 0 is a, 1 is b, 2 is c and 3 the untitled document.
        // b is left unedited on purpose.
        tabs().tabs()[0]->view1()->insertAtCaret(QStringLiteral("A"));
        tabs().tabs()[2]->view1()->insertAtCaret(QStringLiteral("C"));
        const QDateTime bTime = QFileInfo(b).lastModified();
        m_w->state().setAutosaveAllowed(false);
        emit m_w->autosaveDue();
        QCOMPARE(VellumoTest::Workspace::read(a), QByteArray("a\n")); // not while a command runs
        m_w->state().setAutosaveAllowed(true);
        // The tick that was held back loses nothing: the documents are still modified, so the next
        // one saves them.
        emit m_w->autosaveDue();
        QCOMPARE(VellumoTest::Workspace::read(a), QByteArray("Aa\n"));
        QCOMPARE(VellumoTest::Workspace::read(c), QByteArray("Cc\n"));
        // Equal bytes would not show whether b was written again; an unchanged time does.
        QCOMPARE(QFileInfo(b).lastModified(), bTime);
        // An existing backup is kept, so a still has its older one. c had none and gets one with
        // its content from before the save.
        QCOMPARE(VellumoTest::Workspace::read(a + ".bak"), QByteArray("older backup\n"));
        QCOMPARE(VellumoTest::Workspace::read(c + ".bak"), QByteArray("c\n"));
        QVERIFY(tabs().tabs()[3]->view1()->isModified()); // the untitled one
        QVERIFY(m_prompts->asked().isEmpty());            // no save dialog
    }

    void stampsSeeEveryChange()
    {
        const QString name = m_dir->write(QStringLiteral("st.txt"), "1");
        FileTimeList list;
        list.RecordFileTime(name);
        QVERIFY(!list.isChanged(name));
        // Both contents are one byte long, so the size gives no hint here.
        changeOnDisk(name, "2", 300); // within the same second as the last write: still seen
        QVERIFY(list.isChanged(name));
        // Takes the state now on disk as the known one, after which the same change no longer
        // counts.
        list.UpdateFileTime(name);
        QVERIFY(!list.isChanged(name));
        list.ForgetFileTime(name);
        QVERIFY(!list.contains(name));
        list.RecordFileTime(m_dir->path(QStringLiteral("missing")));
        // A missing file gets no entry. Zero also confirms that forgetting removed the one entry
        // there was.
        QCOMPARE(list.size(), 0);
    }
};

VELLUMO_GUI_TEST_MAIN(TestFileChanges)
#include "tst_filechanges.moc"
