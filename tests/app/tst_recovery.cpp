#include "app/core/recoveryfiles.h"
#include "app/ui/helpwindow.h"
#include "app/ui/recovery.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

using RecoveryFiles::Record;

// The recovery copies through the window: written while a document is modified, gone when
// it is saved or closed, and offered at the next start after a run that died.
class TestRecovery : public VellumoTest::WindowTest
{
    Q_OBJECT

    // Like startWindow, with the answers queued before the window shows (it asks then).
    void start(const std::function<void()> &queue = {},
               TfrmMain::Start how = TfrmMain::Start::Nothing)
    {
        m_prompts = VellumoTest::installScriptedPrompts();
        if (queue)
            queue();
        m_dir = std::make_unique<VellumoTest::Workspace>();
        m_w = std::make_unique<TfrmMain>(QStringList{}, how);
        m_w->show();
    }
    RecoveryWriter *writer() { return m_w->workspace().findChild<RecoveryWriter *>(); }
    static void setText(EditorView *view, const QByteArray &bytes)
    {
        view->replaceBytes(0, view->characters().size(),
                           std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    // A folder as a run that died leaves it: no live lock, one file per record.
    static QString leftRun(const QString &name, const QList<Record> &records)
    {
        const QString folder = RecoveryFiles::rootFolder() + QLatin1Char('/') + name;
        if (!RecoveryFiles::makePrivateFolder(folder))
            return {};
        int n = 0;
        for (const Record &r : records)
            if (!RecoveryFiles::writeAtomically(folder + QStringLiteral("/doc-%1.recover").arg(++n),
                                                RecoveryFiles::encode(r)))
                return {};
        return folder;
    }
    static Record recordOf(const QString &file, const QByteArray &bytes)
    {
        Record r;
        r.fileName = file;
        r.time = QDateTime::currentDateTimeUtc();
        const QFileInfo fi(file);
        r.untitled = !fi.exists();
        if (!r.untitled) {
            r.diskModifiedMs = fi.lastModified().toMSecsSinceEpoch();
            r.diskSize = fi.size();
        }
        r.bytes = bytes;
        return r;
    }
    static QStringList column(QDialog *dlg, int c)
    {
        QStringList out;
        auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("lvRecovery"));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    // Kills a helper in the middle of rewriting `path` in place with `text`.
    static bool killMidSave(const QString &path, const QByteArray &text)
    {
        QProcess helper;
        helper.start(QCoreApplication::applicationDirPath() + QLatin1String("/savehelper"),
                     {path, QString::fromLatin1(text.toHex())});
        QByteArray out;
        while (!out.contains('\n') && helper.waitForReadyRead(20000))
            out += helper.readAllStandardOutput();
        helper.kill();
        return out == "writing\n" && helper.waitForFinished() &&
               helper.exitStatus() == QProcess::CrashExit;
    }
    static QStringList saveFolders()
    {
        return QDir(RecoveryFiles::rootFolder())
            .entryList({QStringLiteral("save-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        // This slot hides the base class's one, so that has to be called by hand.
        VellumoTest::TestCase::initTestCase();
        // Registered once, before the first window is built; each test then makes its window with
        // start.
        TfrmMain::addSubsystem(&installRecovery);
    }
    // Clears what the previous test left, since copies kept with Later would be offered again
    // here. No window is started, because most tests must first lay out a folder for it to find.
    void init() { QDir(RecoveryFiles::rootFolder()).removeRecursively(); }
    void cleanup() { stopWindow(); }

    // A copy names the document's encoding: the recovered text is saved in it again.
    void recoveredDocumentKeepsItsEncoding()
    {
        Record r = recordOf(QStringLiteral("Untitled7"), "caf\xc3\xa9\n");
        r.encoding = QStringLiteral("ISO-8859-1");
        QVERIFY(!leftRun(QStringLiteral("run-1-1"), {r}).isEmpty());
        start([&] {
            m_prompts->answerDialog([](QDialog *) { return int(RecoveryDialog::Recover); });
        });
        DocumentTab *doc = DocumentTab::of(m_w->workspace().currentDocument());
        QVERIFY(doc);
        QCOMPARE(doc->view1()->bytes(), QByteArray("caf\xc3\xa9\n"));
        QCOMPARE(Encodings::name(doc->encoding()), QStringLiteral("ISO-8859-1"));
        const QString name = m_dir->path(QStringLiteral("saved.txt"));
        m_prompts->answerFiles({name});
        m_w->action(QStringLiteral("actFileSave"))->trigger();
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("caf\xe9\n"));
    }

    void killedRunIsOfferedAndRecovered()
    {
        VellumoTest::Workspace files;
        const QByteArray original("first line\r\nsecond\r\n");
        const QString file = files.write(QStringLiteral("notes.txt"), original);
        // CRLF, a lone CR, a NUL and a byte that is not UTF-8: all must come back as they were.
        const QByteArray edited("first line\r\nchanged\rx\0y\xff\r\n", 25);
        const QByteArray untitled("never saved\nat all");

        QProcess helper;
        helper.start(
            QCoreApplication::applicationDirPath() + QLatin1String("/recoveryhelper"),
            {file, QString::fromLatin1(edited.toHex()), QString::fromLatin1(untitled.toHex())});
        QVERIFY(helper.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += helper.readAllStandardOutput()).contains('\n'), 20000);
        QVERIFY2(out.startsWith("ready "), out.constData());
        const QString helperRun = QString::fromLocal8Bit(out.mid(6).trimmed());
        helper.kill(); // SIGKILL: nothing of the helper's own clean-up runs
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QCOMPARE(RecoveryFiles::filesOf(helperRun).size(), 2);

        QStringList names, changed;
        start([&] {
            m_prompts->answerDialog([&](QDialog *dlg) {
                names = column(dlg, 0);
                changed = column(dlg, 3);
                return int(RecoveryDialog::Recover);
            });
        });
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains(file));
        QCOMPARE(changed, QStringList({QString(), QString()}));

        ::Workspace &ws = m_w->workspace();
        DocumentTab *doc = DocumentTab::of(ws.findDocument(file));
        QVERIFY(doc);
        QCOMPARE(doc->view1()->bytes(), edited);
        QCOMPARE(doc->view1()->caretLine(), 1);
        QCOMPARE(doc->view1()->caretColumn(), 3);
        QVERIFY(doc->view1()->isModified());
        QVERIFY(doc->marked());
        QCOMPARE(VellumoTest::Workspace::read(file), original); // untouched until saved
        DocumentTab *other = nullptr;
        for (Document *d : ws.documents())
            if (DocumentTab::of(d) != doc)
                other = DocumentTab::of(d);
        QVERIFY(other);
        QCOMPARE(other->kind(), DocumentTab::New);
        QCOMPARE(other->view1()->bytes(), untitled);
        QVERIFY(other->view1()->isModified());
        // The dead run's files are taken: the recovered documents have copies of this run.
        QVERIFY(!QFileInfo::exists(helperRun));
    }

    // The next start offers the old text of a file whose save in place was cut short: Yes
    // writes it back under every name of the file, No keeps the file as the crash left it.
    void unfinishedSaveInPlaceIsOffered_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore the old text") << true;
        QTest::newRow("keep the file as it is") << false;
    }
    void unfinishedSaveInPlaceIsOffered()
    {
        QFETCH(bool, restore);
        VellumoTest::Workspace files;
        QByteArray old, edited;
        for (int i = 0; i < 2000; ++i) {
            old += "old line\n";
            edited += "the edited line\n";
        }
        const QString file = files.write(QStringLiteral("big.txt"), old);
        const QString other = files.path(QStringLiteral("other.txt"));
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                 0);
        QVERIFY(killMidSave(file, edited));
        const QByteArray cut = edited.left(edited.size() / 2);
        QCOMPARE(VellumoTest::Workspace::read(other), cut);

        start([&] { m_prompts->answer(restore ? QMessageBox::Yes : QMessageBox::No); });
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        const QStringList asked = m_prompts->messages();
        QCOMPARE(asked.size(), 1);
        const QLocale locale;
        QVERIFY2(asked[0].contains(QFileInfo(file).canonicalFilePath()), qPrintable(asked[0]));
        QVERIFY2(asked[0].contains(QStringLiteral("Old text: ") +
                                   locale.formattedDataSize(old.size()) + QStringLiteral(" (") +
                                   locale.toString(old.size()) + QStringLiteral(" bytes)")),
                 qPrintable(asked[0]));
        QVERIFY2(
            asked[0].contains(QStringLiteral("File now: ") + locale.formattedDataSize(cut.size())),
            qPrintable(asked[0]));
        const QByteArray expected = restore ? old : cut;
        QCOMPARE(VellumoTest::Workspace::read(file), expected);
        QCOMPARE(VellumoTest::Workspace::read(other), expected);
        // Settled either way: the next start asks nothing.
        QCOMPARE(saveFolders(), QStringList());
    }

    // A save begins only once the text it writes has a recovery copy, however recent the
    // last edit: a crash during the save then still has the new text to offer.
    void textBeingSavedHasARecoveryCopy()
    {
        start();
        RecoveryWriter *w = writer();
        QVERIFY(w);
        w->setDelay(60 * 60 * 1000);
        ::Workspace &ws = m_w->workspace();
        const QString file = m_dir->write(QStringLiteral("s.txt"), "before\n");
        QVERIFY(ws.openDocument(file));
        setText(ws.currentView(), "typed just now\n");
        // A save that fails, so that what it left can be looked at: a folder took the name.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        m_prompts->answer(QMessageBox::Yes); // overwrite what another program put there
        m_prompts->answer(QMessageBox::Ok);  // the save failed
        m_w->action(QStringLiteral("actFileSave"))->trigger();
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QVERIFY(m_prompts->messages().last().startsWith(QStringLiteral("Unable to save file ")));
        const QStringList copies = RecoveryFiles::filesOf(w->runFolder());
        QCOMPARE(copies.size(), 1);
        QFile f(copies[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const std::optional<Record> r = RecoveryFiles::decode(f.readAll());
        QVERIFY(r);
        QCOMPARE(r->bytes, QByteArray("typed just now\n"));
    }

    void fileChangedOnDiskIsFlagged()
    {
        VellumoTest::Workspace files;
        const QString kept = files.write(QStringLiteral("kept.txt"), "same\n");
        const QString moved = files.write(QStringLiteral("moved.txt"), "old\n");
        const QString gone = files.write(QStringLiteral("gone.txt"), "soon gone\n");
        // The records are made before the files are altered below, so they hold the old time and
        // size.
        const QString run = leftRun(QStringLiteral("run-1-1"),
                                    {recordOf(kept, "kept edit"), recordOf(moved, "moved edit"),
                                     recordOf(gone, "gone edit")});
        QVERIFY(!run.isEmpty());
        // The size goes from 4 to 29 bytes, so the change can be seen even if both writes get the
        // same modification time.
        files.write(QStringLiteral("moved.txt"), "rewritten by another program\n");
        QVERIFY(QFile::remove(gone));

        QStringList names, changed;
        start([&] {
            m_prompts->answerDialog([&](QDialog *dlg) {
                names = column(dlg, 0);
                changed = column(dlg, 3);
                return int(RecoveryDialog::Later);
            });
        });
        // The rows follow the numbering of the copies, doc-1 to doc-3. A file that has been
        // deleted is flagged like one that was rewritten.
        QCOMPARE(names, QStringList({kept, moved, gone}));
        QCOMPARE(changed, QStringList({QString(), QStringLiteral("Changed since"),
                                       QStringLiteral("Changed since")}));
        // Later opens nothing and keeps the files for the next start.
        QVERIFY(m_w->workspace().documents().isEmpty());
        QCOMPARE(RecoveryFiles::filesOf(run).size(), 3);
        // Getting the lock without waiting shows that the window let go of the folder after Later;
        // a lock still held would hide these copies from the next start.
        QLockFile lock(run + QLatin1String("/run.lock"));
        QVERIFY(lock.tryLock(0));
    }

    // A start with nothing to reopen shows an empty untitled document; what is recovered takes
    // its place, and an untitled text its name.
    void emptyStartDocumentGivesWay_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("withUntitled");
        QTest::newRow("an untitled text") << false << true;
        QTest::newRow("a file") << true << false;
        QTest::newRow("a file and an untitled text") << true << true;
    }
    void emptyStartDocumentGivesWay()
    {
        QFETCH(bool, withFile);
        QFETCH(bool, withUntitled);
        VellumoTest::Workspace files;
        const QString file = files.write(QStringLiteral("kept.txt"), "on disk\n");
        QList<Record> records;
        QStringList expected;
        if (withFile) {
            records << recordOf(file, "file edit");
            expected << file;
        }
        if (withUntitled) {
            records << recordOf(QStringLiteral("Untitled3"), "draft");
            expected.prepend(QStringLiteral("Untitled1"));
        }
        QVERIFY(!leftRun(QStringLiteral("run-4-4"), records).isEmpty());
        start(
            [&] {
                m_prompts->answerDialog([](QDialog *) { return int(RecoveryDialog::Recover); });
            },
            TfrmMain::Start::Session);
        QStringList names;
        for (Document *face : m_w->workspace().documents()) {
            DocumentTab *d = DocumentTab::of(face);
            names << d->fileName();
            QCOMPARE(d->view1()->bytes(),
                     QByteArray(d->kind() == DocumentTab::New ? "draft" : "file edit"));
            QVERIFY(d->view1()->isModified());
        }
        QCOMPARE(names, expected);
        // The last one recovered is the current one.
        QCOMPARE(m_w->workspace().currentDocument()->fileName(),
                 withUntitled ? QStringLiteral("Untitled1") : file);
    }

    void discardRemovesTheLeftFiles()
    {
        const QString run =
            leftRun(QStringLiteral("run-2-2"), {recordOf(QStringLiteral("Untitled4"), "text")});
        QVERIFY(!run.isEmpty());
        start([&] {
            m_prompts->answerDialog([](QDialog *) { return int(RecoveryDialog::Discard); });
        });
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QVERIFY(m_w->workspace().documents().isEmpty());
        // The run's folder goes too, not just the copy in it.
        QVERIFY(!QFileInfo::exists(run));
    }

    // Help opens the dialog's own section and leaves the dialog up.
    void helpShowsTheRecoverySection()
    {
        const QString run =
            leftRun(QStringLiteral("run-5-5"), {recordOf(QStringLiteral("Untitled2"), "text")});
        QVERIFY(!run.isEmpty());
        QUrl shown;
        bool stillOpen = false;
        start([&] {
            m_prompts->answerDialog([&](QDialog *dlg) {
                // Shown explicitly, so that being visible after the click means that Help did not
                // close it.
                dlg->show();
                auto *help = dlg->findChild<QPushButton *>(QStringLiteral("btnHelp"));
                // Without the button the answer is still given, and the checks after start fail
                // because shown stays empty.
                if (!help)
                    return int(RecoveryDialog::Discard);
                help->click();
                // Read while the dialog is still up, as it is the parent used to reach the help
                // window.
                shown = HelpWindow::instance(dlg->parentWidget())->currentSource();
                stillOpen = dlg->isVisible() && dlg->result() == 0;
                return int(RecoveryDialog::Later);
            });
        });
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(shown.fileName(), QStringLiteral("safety.html"));
        QCOMPARE(shown.fragment(), QStringLiteral("recovery"));
        QVERIFY(stillOpen);
        QCOMPARE(RecoveryFiles::filesOf(run).size(), 1); // Later keeps the copy
    }

    // A copy the run was still writing when it died is no copy: it goes, with the folder.
    void unfinishedCopyOfADeadRunIsRemoved()
    {
        const QString run = leftRun(QStringLiteral("run-4-4"), {});
        QVERIFY(!run.isEmpty());
        QFile part(run + QLatin1String("/doc-1.recover.new"));
        QVERIFY(part.open(QIODevice::WriteOnly) && part.write("VELLUMO-RECOVERY 1\n{") > 0);
        part.close();
        start(); // nothing whole to offer: no dialog
        QVERIFY(!QFileInfo::exists(run));
    }

    void filesOfALiveRunAreLeftAlone()
    {
        const QString run =
            leftRun(QStringLiteral("run-3-3"), {recordOf(QStringLiteral("Untitled1"), "mine")});
        QVERIFY(!run.isEmpty());
        // The lock must be taken before start, because the window looks for left runs then. It
        // stays held until the test returns.
        QLockFile live(run + QLatin1String("/run.lock")); // held by a running process
        QVERIFY(live.tryLock(0));
        start(); // no answer queued: a dialog would fail the test
        QCOMPARE(RecoveryFiles::filesOf(run).size(), 1);
    }

    void savedOrClosedDocumentLeavesNoRecoveryFile()
    {
        start();
        RecoveryWriter *w = writer();
        QVERIFY(w);
        const QString run = w->runFolder();
        QVERIFY(QFileInfo(run).isDir());
        // Neither the group nor others may read the folder, as the copies hold the text of
        // documents.
        QCOMPARE(QFileInfo(run).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());
        ::Workspace &ws = m_w->workspace();
        const QString file = m_dir->write(QStringLiteral("saved.txt"), "before\n");
        QVERIFY(ws.openDocument(file));
        setText(ws.currentView(), "after\n");
        // Writes the pending copy at once, so the test does not depend on the delay.
        w->flush();
        QStringList copies = RecoveryFiles::filesOf(run);
        QCOMPARE(copies.size(), 1);
        // Qt reports the owner's and the current user's rights as separate flags, so both pairs
        // are masked out. Anything left would be a right for the group or others, or one to
        // execute.
        QCOMPARE(QFileInfo(copies[0]).permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
        QFile f(copies[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Decoding gives an empty optional for data it cannot read, so it is checked before the
        // fields are used.
        const std::optional<Record> r = RecoveryFiles::decode(f.readAll());
        QVERIFY(r);
        QCOMPARE(r->bytes, QByteArray("after\n"));
        QCOMPARE(r->fileName, file);
        QCOMPARE(r->encoding, QStringLiteral("UTF-8"));

        m_w->action(QStringLiteral("actFileSave"))->trigger();
        QCOMPARE(VellumoTest::Workspace::read(file), QByteArray("after\n"));
        // The document is no longer modified, so this flush must leave no copy of it.
        w->flush();
        QVERIFY(RecoveryFiles::filesOf(run).isEmpty());

        // Closed without saving: the copy goes with the document.
        EditorView *v = ws.newDocument();
        setText(v, "scratch");
        w->flush();
        QCOMPARE(RecoveryFiles::filesOf(run).size(), 1);
        // Answers the question about saving the modified document; without it the close would find
        // no reply queued.
        m_prompts->answer(QMessageBox::No);
        QVERIFY(ws.closeCurrentDocument());
        w->flush();
        QVERIFY(RecoveryFiles::filesOf(run).isEmpty());

        // An edit waits for the delay, then is written without being asked.
        setText(ws.currentView(), "typed later\n");
        // No flush follows: with the short delay the copy appears by itself, and the retrying
        // check keeps events running until the count is 1.
        w->setDelay(10);
        setText(ws.currentView(), "typed later again\n");
        QTRY_COMPARE(RecoveryFiles::filesOf(run).size(), 1);

        // A normal end leaves nothing behind.
        stopWindow();
        // The last edit was not saved, and still the folder is gone after an orderly stop. The
        // cleanup slot calls stopWindow again, so it has to bear a second call.
        QVERIFY(!QFileInfo::exists(run));
    }
};

// A full QApplication is needed because the tests create widgets.
VELLUMO_TEST_MAIN_IMPL(TestRecovery, QApplication)
#include "tst_recovery.moc"
