/*
 * Drives the real editor window through its commands and then checks the bytes on disk, the open
 * tabs and the texts of the messages. A test writes its input into the workspace that init()
 * starts, calls openWindow(), and runs commands by action name or calls the tab and file objects
 * directly. Dialogs are answered by m_prompts, so an answer has to be queued before the command
 * that asks for it, in the order of the questions. Results are read back from the disk, apart from
 * what the window believes about them.
 */
#include "app/core/filetext.h"
#include "app/core/fspath.h"
#include "app/core/sessionlist.h"
#include "app/core/settingsstore.h"
#include "app/ui/documentfiles.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/filecommands.h"
#include "app/ui/mainwindow.h"
#include "app/ui/openpreview.h"
#include "rawfiles.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Files through the real window: opened and saved byte for byte, backups, the refusals of
// the save commands, reload, delete to the trash, failures that keep the document.
class TestFiles : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString path(const QString &name) { return m_dir->path(name); }
    // The result is used as the path of the written file, so a call can stand where a test needs a
    // name to open or to hand to a dialog.
    QString file(const QString &name, const QByteArray &bytes) { return m_dir->write(name, bytes); }
    static QByteArray read(const QString &name) { return VellumoTest::Workspace::read(name); }
    // Goes through the QAction, so the enabled state counts: a disabled action ignores trigger().
    // A test that finds the result of a command has thereby also shown that the command was
    // available.
    void trigger(const char *name) { m_w->action(QLatin1String(name))->trigger(); }

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row. cleanup()
    // also runs when a failed QVERIFY has returned early, so the tests need no closing code of
    // their own.
    void init() { startWorkspace(); }
    void cleanup() { stopWindow(); }

    void savedUneditedIsByteIdentical_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF") << QByteArray("a\nb\n");
        QTest::newRow("CR") << QByteArray("a\rb\r");
        // All three line ends in one file, and no break after the last line. A save that settled
        // on a single line end for the whole document would alter two of the three breaks.
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd");
        QTest::newRow("no final break") << QByteArray("a\nb");
        QTest::newRow("empty") << QByteArray();
        // The zero stands at offset 2100 and the tab must still be Regular. In
        // binaryFileOpensAsView() it stands at offset 159 and the tab must be Binary, so the
        // position of a zero matters, not just its presence.
        QTest::newRow("zero after 2000") << QByteArray(2100, 'x').append('\0').append("tail\n");
        // The lone e9 and the ff fe are not valid UTF-8, while c3 a9 is. Putting replacement
        // characters in for the bad bytes would lose them, and the compare after the save would
        // fail.
        QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9 \xff\xfe \xc3\xa9\n");
    }
    void savedUneditedIsByteIdentical()
    {
        QFETCH(QByteArray, bytes);
        openWindow();
        const QString name = file(QStringLiteral("round.txt"), bytes);
        QVERIFY(tabs().OpenDocument(name, false, false));
        QCOMPARE(tabs().CurrentTab()->kind(), DocumentTab::Regular);
        // Removes the original so that its bytes cannot satisfy the compare below. Otherwise a
        // Save that skipped an unmodified document would go unnoticed.
        QFile::remove(name);
        trigger("actFileSave");
        QCOMPARE(read(name), bytes);
    }

    void newLinesTakeTheFileLineEnd()
    {
        openWindow();
        const QString name = file(QStringLiteral("crlf.txt"), "one\r\ntwo");
        QVERIFY(tabs().OpenDocument(name, false, false));
        EditorView *v = tabs().CurrentView();
        v->caretToEnd();
        // The inserted break is a bare LF, as text inside the editor has it. Only the save turns
        // it into the CR LF of the file, and it must not add a break after the last line, since
        // there was none.
        v->insertAtCaret(QStringLiteral("\nthree"));
        trigger("actFileSave");
        QCOMPARE(read(name), QByteArray("one\r\ntwo\r\nthree"));
    }

    void binaryFileOpensAsView()
    {
        openWindow();
        QVERIFY(tabs().OpenDocument(
            file(QStringLiteral("b.bin"), QByteArray(159, 'a').append('\0')), false, false));
        DocumentTab *t = tabs().CurrentTab();
        QCOMPARE(t->kind(), DocumentTab::Binary);
        // The 159 letters and the zero are 160 bytes, which fill two rows of 80. The expected
        // count is 3, so a line follows the second full row.
        QCOMPARE(t->view1()->lineCount(), 3);
        QCOMPARE(t->view1()->line(1).size(), 80);
        QVERIFY(t->view1()->isReadOnly());
        QVERIFY(!m_w->action(QStringLiteral("actFileSave"))->isEnabled());
    }

    void binaryViewWritesNothing()
    {
        openWindow();
        // The length is passed because the constructor would otherwise stop at the zero and leave
        // just "ab", a plain text file.
        const QByteArray bytes("ab\0cd", 5);
        const QString name = file(QStringLiteral("b.bin"), bytes);
        QVERIFY(tabs().OpenDocument(name, false, false));
        // With text selected, Save Selection As cannot be disabled merely because there is nothing
        // to save. Its disabled state below then comes from the kind of the tab.
        tabs().CurrentView()->selectAll2();
        // Each way of writing the dotted picture over (or beside) the binary file is closed.
        for (const char *command :
             {"actFileSave", "actFileSaveAs", "actFileSaveCopyAs", "actFileSaveSelectionAs"})
            QVERIFY2(!m_w->action(QLatin1String(command))->isEnabled(), command);
        // Calls the method behind the command, because the disabled action no longer leads to it.
        // The method has to refuse by itself, and no file name is queued for a dialog.
        QVERIFY(!m_w->documentFiles()->SaveDocumentAs(tabs().CurrentView(), true));
        QCOMPARE(read(name), bytes);
    }

    void nameThatIsNotTextOpensAndSaves()
    {
        // The path is put together as bytes, because the byte ff has no place in a UTF-8 name and
        // a plain QString conversion could not be relied on to bring it back.
        const QByteArray folder = QFile::encodeName(m_dir->path(QString()));
        const QByteArray raw = folder + "/bad\xffname.txt";
        QVERIFY(RawFiles::write(raw, "first\n"));
        const QString name = decodePath(raw); // as the command line hands it over
        openWindow({name});
        QCOMPARE(tabs().documentCount(), 1);
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("first"));
        // The tab shows the replacement character for the bad byte. That is for display only: the
        // save below must still reach the file under its raw name.
        QCOMPARE(m_w->page1()->tabText(0), QStringLiteral("bad\uFFFDname.txt"));
        tabs().CurrentView()->caretToEnd();
        tabs().CurrentView()->insertAtCaret(QStringLiteral("second\n"));
        trigger("actFileSave");
        // A missing file is turned into a visible text, so the failure report tells it apart from
        // a file with the wrong content.
        QCOMPARE(RawFiles::read(raw).value_or("<missing>"), QByteArray("first\nsecond\n"));
        QVERIFY(m_prompts->asked().isEmpty());
    }

    void saveKeepsTheOtherNamesOfTheFile()
    {
        openWindow();
        const QString name = file(QStringLiteral("linked.txt"), "old\n");
        const QString other = path(QStringLiteral("other-name.txt"));
        // A hard link gives the same file a second name. Writing a new file and renaming it over
        // the first name would leave "old" under the other one, so the save has to write into the
        // existing file.
        QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()) ==
                0);
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->setWholeText(QStringLiteral("new\n"));
        trigger("actFileSave");
        QCOMPARE(read(other), QByteArray("new\n"));
    }

    void oneTabPerFile()
    {
        openWindow();
        const QString name = file(QStringLiteral("a.txt"), "a\n");
        const QString link = path(QStringLiteral("link-to-a.txt"));
        QVERIFY(QFile::link(name, link));
        // The relative name "./a.txt" is made absolute against the current directory, so that has
        // to be the workspace before the loop starts.
        QDir::setCurrent(m_dir->path(QString()));
        // Four spellings of one file: its plain path, two with dot segments and a symbolic link.
        // Comparing paths as text would not match the link.
        for (const QString &n :
             {name, QStringLiteral("./a.txt"), m_dir->path("sub/../a.txt"), link})
            QVERIFY(tabs().OpenDocument(QFileInfo(n).absoluteFilePath(), false, false));
        QCOMPARE(tabs().documentCount(), 1);
        // The recorded file times must agree with the tabs. A second entry under another spelling
        // could outlive the tab or miss its updates.
        QCOMPARE(m_w->documentFiles()->fileTimes().size(), 1);
        // A session list naming the file twice opens it once too.
        tabs().CloseDocument(true, false);
        const QString zero = QStringLiteral("0");
        tabs().restoreSession(formatSessionList(
            {SessionEntry{name, zero, zero, {}}, SessionEntry{link, zero, zero, {}}}));
        QCOMPARE(tabs().documentCount(), 1);
    }

    void outOfMemoryRefusesCleanly()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator reports instead of failing the allocation");
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer's allocator reports instead of failing the allocation");
#endif
#endif
        // With the kernel's usual overcommit rule an allocation beyond memory and swap fails;
        // under "always" it would succeed and then exhaust the machine.
        QFile rule(QStringLiteral("/proc/sys/vm/overcommit_memory"));
        // Besides the rule "1", a system where the rule cannot be read is skipped too, because the
        // outcome of the allocation would then be unknown.
        if (!rule.open(QIODevice::ReadOnly) || rule.readAll().trimmed() == "1")
            QSKIP("this system grants every allocation");
        // A sparse text file far larger than any machine's memory.
        const QString huge = file(QStringLiteral("huge.txt"), QByteArray(2000, 'x').append('\n'));
        // The file begins with 2001 bytes of text, so the zeros of the hole come late enough for
        // it to count as text, as in the "zero after 2000" row. Growing it by resize() needs no
        // disk space for the hole where the file system supports sparse files.
        QFile f(huge);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 1 << 40 bytes divided by 1 << 20 bytes per MB gives 1048576, the number in the message
        // expected below.
        QVERIFY(f.resize(qint64(1) << 40));
        f.close();
        const QString small = file(QStringLiteral("small.txt"), "small\n");
        // One answer is queued for two files: the refusal of the huge one is the only message
        // allowed, and the small one has to open without asking.
        m_prompts->answer(QMessageBox::Ok);
        openWindow({huge, small}, TfrmMain::Start::Nothing);
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(m_prompts->messages().first(),
                 QStringLiteral("Not enough memory to open %1 (1048576.0 MB)").arg(huge));
        QCOMPARE(tabs().documentCount(), 1); // the next file still opens
        QCOMPARE(m_w->state().CurrentFileName(), small);
        tabs().CloseDocument(true, false);
        // With the last tab closed there is no view to work on. The refused file must not have
        // left behind anything that keeps these commands enabled.
        for (const char *command : {"actCut", "actPaste", "actIndent", "actFileSave"})
            QVERIFY2(!m_w->action(QLatin1String(command))->isEnabled(), command);
    }

    // The first save moves v1 into the backup, the second replaces that by v2. The backup is thus
    // one save behind the file, not the version that was first opened.
    void backupHoldsThePreviousVersion()
    {
        openWindow();
        SettingsStore::instance().setBackupFiles(true);
        const QString name = file(QStringLiteral("bk.txt"), "v1\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        EditorView *v = tabs().CurrentView();
        v->setWholeText(QStringLiteral("v2\n"));
        trigger("actFileSave");
        v->setWholeText(QStringLiteral("v3\n"));
        trigger("actFileSave");
        QCOMPARE(read(name), QByteArray("v3\n"));
        QCOMPARE(read(name + ".bak"), QByteArray("v2\n"));
        // Autosave never replaces an existing backup.
        v->setWholeText(QStringLiteral("v4\n"));
        // The file on disk holds v3 at this point, so a backup made by this save would read v3.
        // Finding v2 afterwards shows that none was made.
        QVERIFY(m_w->documentFiles()->SaveDocument(v, true, true));
        QCOMPARE(read(name + ".bak"), QByteArray("v2\n"));
    }

    void saveKeepsPermissions()
    {
        openWindow();
        const QString name = file(QStringLiteral("run.sh"), "#!/bin/sh\n");
        QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup);
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("# "));
        trigger("actFileSave");
        // The mask keeps the read, write and execute bits of owner, user, group and others. QFile
        // reports the rights of the current user as separate User bits, so they appear beside the
        // Owner bits although the test set only the latter. Nothing may have been granted to
        // others.
        QCOMPARE(QFile::permissions(name) & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }

    // The tab of b is the current one throughout. The name a therefore stands for another open
    // document, and b for the document's own file, which has a message of its own for copies and
    // selections.
    void saveRefusals()
    {
        openWindow();
        const QString a = file(QStringLiteral("a.txt"), "a\n");
        const QString b = file(QStringLiteral("b.txt"), "b\n");
        QVERIFY(tabs().OpenDocument(a, false, false));
        QVERIFY(tabs().OpenDocument(b, false, false));
        // Save As under another open document's name, reached through a link.
        QFile::link(a, path(QStringLiteral("link.txt")));
        m_prompts->answerFiles({path(QStringLiteral("link.txt"))});
        trigger("actFileSaveAs");
        m_prompts->answerFiles({b});
        trigger("actFileSaveCopyAs");
        m_prompts->answerFiles({a});
        trigger("actFileSaveCopyAs");
        tabs().CurrentView()->selectAll();
        m_prompts->answerFiles({b});
        trigger("actFileSaveSelectionAs");
        m_prompts->answerFiles({a});
        trigger("actFileSaveSelectionAs");
        // Comparing the whole list checks the order of the refusals and also that none of the five
        // commands showed a further message.
        QCOMPARE(
            m_prompts->messages(),
            (QStringList{
                "The file cannot be saved under the name of a file that is already open",
                "Copy must be saved under a different name",
                "The copy cannot be saved under the name of a file that is already open",
                "Selection must be saved under a different name",
                "The selection cannot be saved under the name of a file that is already open"}));
        QCOMPARE(read(a), QByteArray("a\n"));
        QCOMPARE(read(b), QByteArray("b\n"));
        // A copy elsewhere leaves the document as it was; then Save writes the document.
        m_prompts->answerFiles({path(QStringLiteral("copy.txt"))});
        // The selectAll() above is still in force, since the refused commands must not touch the
        // selection. The x therefore replaces the whole text "b" and its line break.
        tabs().CurrentView()->replaceSelection(QStringLiteral("x"));
        trigger("actFileSaveCopyAs");
        QCOMPARE(read(path(QStringLiteral("copy.txt"))),
                 QByteArray("x")); // x replaced the selection
        // Saving a copy must not clear the modified state, because the document's own file still
        // holds the old text.
        QVERIFY(tabs().CurrentView()->isModified());
        trigger("actFileSave");
        QCOMPARE(read(b), QByteArray("x"));
        // Save Selection writes each selected line with the document's line end.
        tabs().CurrentView()->selectRange(0, 0, 1, 0, false);
        m_prompts->answerFiles({path(QStringLiteral("sel.txt"))});
        trigger("actFileSaveSelectionAs");
        QCOMPARE(read(path(QStringLiteral("sel.txt"))), QByteArray("x\n"));
    }

    void onlyTheEmptyFirstUntitledIsReplaced()
    {
        // Starting with a session, and none to restore, gives the window its first empty document,
        // which the next open may take over.
        openWindow({}, TfrmMain::Start::Session);
        QCOMPARE(m_w->state().CurrentFileName(), QStringLiteral("Untitled1"));
        const QString a = file(QStringLiteral("a.txt"), "a\n");
        m_prompts->answerFiles({a});
        trigger("actFileOpen");
        QCOMPARE(tabs().documentCount(), 1);
        QCOMPARE(m_w->state().CurrentFileName(), a);
        trigger("actFileClose");
        // Untitled2 is just as empty as Untitled1 was, but the user asked for it. Opening a file
        // must add a tab beside it, hence the count of 2.
        trigger("actFileNew"); // Untitled2 stays
        m_prompts->answerFiles({a});
        trigger("actFileOpen");
        QCOMPARE(tabs().documentCount(), 2);
        // Opening an open file again only activates it.
        m_w->page1()->setCurrentIndex(0);
        m_prompts->answerFiles({a});
        trigger("actFileOpen");
        QCOMPARE(tabs().documentCount(), 2);
        QCOMPARE(m_w->state().CurrentFileName(), a);
    }

    void reloadAsksAndRestoresTheFile()
    {
        openWindow();
        const QString name = file(QStringLiteral("r.txt"), "disk\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("edit "));
        // The refused reload comes first, while the edit is still there to be lost. Both the text
        // and the question are checked before the second round answers Yes.
        m_prompts->answer(QMessageBox::No);
        trigger("actFileReload");
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("edit disk"));
        QCOMPARE(
            m_prompts->messages().first(),
            QStringLiteral("Reloading ") + name +
                QStringLiteral(" will cancel changes to the file.\r\nDo you want to proceed?"));
        m_prompts->answer(QMessageBox::Yes);
        trigger("actFileReload");
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("disk"));
        QVERIFY(!tabs().CurrentView()->isModified());
        // The tab title carries " *" for a modified document. It has to follow the view's state,
        // so both are checked.
        QVERIFY(!m_w->page1()->tabText(0).endsWith(QLatin1String(" *")));
    }

    void deleteMovesToTheTrash()
    {
        openWindow();
        const QString name = file(QStringLiteral("gone.txt"), "bye\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        m_prompts->answer(QMessageBox::Yes);
        trigger("actFileDelete");
        QVERIFY(!QFile::exists(name));
        QCOMPARE(tabs().documentCount(), 0);
        // Into the test's own trash, never a permanent delete.
        const QString trash = VellumoTest::testHome() + "/.local/share/Trash/files/gone.txt";
        // Reading the bytes back from the trash tells a move from a removal, which the missing
        // file alone would not.
        QCOMPARE(read(trash), QByteArray("bye\n"));
    }

    void failedSaveKeepsTheDocumentAndStopsClose()
    {
        openWindow();
        QDir().mkpath(path(QStringLiteral("sub")));
        const QString name = file(QStringLiteral("sub/f.txt"), "old\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("new "));
        // The folder is replaced by a plain file: nothing can be written there any more.
        QVERIFY(QDir(path(QStringLiteral("sub"))).removeRecursively());
        file(QStringLiteral("sub"), "a file now");
        m_prompts->answer(QMessageBox::Ok);
        trigger("actFileSave");
        // Only the start is compared, because the reason after the dash comes from the failed
        // operation.
        QVERIFY(m_prompts->messages().last().startsWith(QStringLiteral("Unable to save file ") +
                                                        name + " -\n"));
        QVERIFY(tabs().CurrentView()->isModified());
        QVERIFY(m_w->page1()->tabText(0).endsWith(QLatin1String(" *")));
        // Two answers are used up in this order: the question whether to save, then the message
        // that saving failed. The close must then report false and keep the tab, or the edit would
        // be lost.
        m_prompts->answer(QMessageBox::Yes); // save changes? yes - and it fails
        m_prompts->answer(QMessageBox::Ok);
        QVERIFY(!tabs().CloseDocument(false, true));
        QCOMPARE(tabs().documentCount(), 1);
    }

    void badInputGivesAMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("missing") << "missing";
    }
    void badInputGivesAMessage()
    {
        QFETCH(QString, kind);
        openWindow();
        // The name holds a quote, a line break and characters that other systems forbid. It must
        // reach both the disk and the message unchanged.
        const QString name = path(QStringLiteral("odd|name?\"\n") + kind);
        if (kind == QLatin1String("folder"))
            QDir().mkpath(name);
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        // Opening a fifo for reading normally blocks until a writer appears, so in that row the
        // kind of file has to be noticed before an ordinary open, or the test would hang.
        m_prompts->answer(QMessageBox::Ok);
        QVERIFY(!tabs().OpenDocument(name, false, false));
        const QString want =
            kind == QLatin1String("missing")
                ? QStringLiteral("The file ") + name + QStringLiteral(" was not found.")
                : QStringLiteral("Unable to open file ") + name +
                      QStringLiteral(" -\nIt may be in use by another application");
        QCOMPARE(m_prompts->messages(), QStringList{want});
        QCOMPARE(tabs().documentCount(), 0);
    }

    void commandLineOpensInOrderPastAMissingFile()
    {
        const QString a = file(QStringLiteral("1.txt"), "1\n");
        const QString c = file(QStringLiteral("3.txt"), "3\n");
        // Queued before openWindow(), because the files named at the start are opened during that
        // call and the message for 2.txt comes up there.
        m_prompts->answer(QMessageBox::Ok);
        openWindow({a, path(QStringLiteral("2.txt")), c});
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("The file ") + path("2.txt") +
                                                    QStringLiteral(" was not found.")});
        QCOMPARE(tabs().documentCount(), 2);
        QCOMPARE(tabs().tabs().at(0)->fileName(), a);
        QCOMPARE(tabs().tabs().at(1)->fileName(), c);
    }

    void insertFileAtCaret()
    {
        openWindow();
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("host.txt"), "AB\n"), false, false));
        tabs().CurrentView()->setCaret(0, 1);
        m_prompts->answerFiles({file(QStringLiteral("ins.txt"), "x\r\ny")});
        trigger("actFileInsert");
        QCOMPARE(tabs().CurrentView()->bytes(), QByteArray("Ax\nyB\n"));
    }

    void previewAndFilters()
    {
        openWindow();
        OpenPreviewPanel *p = m_w->files()->preview();
        p->checkBox()->setChecked(true);
        p->showFile(file(QStringLiteral("p.txt"), "first\nsecond\npartial"));
        QCOMPARE(p->label(), QStringLiteral("Preview: p.txt"));
        // The last line has no break after it and is left out, as it may be cut off in the middle.
        QCOMPARE(p->previewText(), QStringLiteral("first\nsecond"));
        p->showFile(file(QStringLiteral("p.bin"), QByteArray("\x01\x02 binary\n")));
        QCOMPARE(p->label(), QStringLiteral("Preview"));
        QCOMPARE(p->previewText(), QString());
        // With the box unchecked, even p.txt, which was shown above, must give no text.
        p->checkBox()->setChecked(false);
        p->showFile(path(QStringLiteral("p.txt")));
        QCOMPARE(p->previewText(), QString());

        // The input alternates descriptions and patterns between bars. A pattern already named in
        // the description is not repeated: "C files (*.c)" with "*.c;*.h" becomes "C files (*.c
        // *.h)". The entry for all files is put in front.
        QCOMPARE(FileText::openDialogFilters(QStringLiteral("C files (*.c)|*.c;*.h|Text|*.txt|")),
                 (QStringList{"All Files (*)", "C files (*.c *.h)", "Text (*.txt)"}));
        // "*.*" becomes "*", since names without a dot have to match as well. last() is used
        // because the entry for all files comes first.
        QCOMPARE(FileText::openDialogFilters(QStringLiteral("Everything|*.*|")).last(),
                 QStringLiteral("Everything (*)"));
    }
};

VELLUMO_GUI_TEST_MAIN(TestFiles)
#include "tst_files.moc"
