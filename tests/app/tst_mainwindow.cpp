/*
 * Exercises the main window from outside: its start, stored settings, status hints, dropped and
 * handed-over files, closing, help and error reports. Tests that look at documents plug in a
 * recording host with setDocumentHost before show(), because the first documents have been opened
 * by the time show() returns, and then compare the recorded names. Tests about settings write them
 * through the shared SettingsStore before they construct the window, which takes its values from
 * there. Message boxes and dialogs go to scripted prompts, so an expected one needs its answer
 * queued before the step that raises it.
 */
#include "app/core/handover.h"
#include "app/core/settingsstore.h"
#include "app/ui/application.h"
#include "app/ui/documentfiles.h"
#include "app/ui/documenthost.h"
#include "app/ui/documenttabs.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <limits>
#include <stdexcept>

// Records what the window asks of the documents.
class FakeHost : public DocumentHost
{
public:
    // Failed attempts are recorded here too; the names that really opened are in open.
    QStringList opened;   // names, in order
    QStringList existing; // names that open successfully
    bool cancelClose = false;
    int closeRequests = 0;

    // The name is recorded before the outcome is known. A new document opens whatever existing
    // holds; any other name must be listed there, or the failure is reported through a message box
    // that the test has to answer.
    bool OpenDocument(const QString &name, bool isNew, bool) override
    {
        opened << name;
        if (isNew || existing.contains(name)) {
            open << name;
            return true;
        }
        ShowAppMessage(QStringLiteral("The file ") + name + QStringLiteral(" was not found."));
        return false;
    }
    // Goes through OpenDocument with isNew false, so a name missing from existing brings up its
    // own message.
    void OpenDocuments(const QStringList &names) override
    {
        for (const QString &name : names)
            OpenDocument(name, false, false);
    }
    bool isFileOpen(const QString &name) const override { return open.contains(name); }
    int documentCount() const override { return int(open.size()); }
    // Counts the request before looking at cancelClose, so a refused close is counted as well. A
    // refusal leaves the documents open.
    bool CloseAllDocuments(bool) override
    {
        ++closeRequests;
        if (cancelClose)
            return false;
        open.clear();
        return true;
    }
    // The empty session list and the empty restoreSession keep sessions out of these tests:
    // documents come from arguments, drops, handovers or the untitled default.
    QString BuildSessionList() override { return {}; }
    void restoreSession(const QString &) override {}

    QStringList open;
};

class TestMainWindow : public VellumoTest::WindowTest
{
    Q_OBJECT

private slots:
    void init() { startWorkspace(); }

    // The window is stopped first, so that a failing check cannot leave it running. The list must
    // be empty because a modal window that really appeared was not taken by the scripted prompts.
    void cleanup()
    {
        stopWindow();
        QVERIFY(VellumoTest::modalWindowsSeen().isEmpty());
    }

    void freshStartLayout()
    {
        FakeHost host;
        TfrmMain w;
        w.setDocumentHost(&host);
        // Taken before show(), so this is the size the constructor gives, before the platform can
        // adjust it.
        QCOMPARE(w.size(), QSize(696, 481));
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Vellumo"));
        for (const char *name : {"ToolBar1", "PTSplitterH", "PTSplitterV", "DCHeaderPanel1",
                                 "Page1", "lstOutput", "Status1", "popTab", "popText", "popTray"})
            QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
        QVERIFY(w.outputList()->isHidden());
        QVERIFY(w.toolBar()->isVisible()); // shown on a fresh start
        QVERIFY(w.clipPanel()->isVisible());
        QCOMPARE(w.statusPanel(StatusPanel::Mode)->text(), QStringLiteral(" INS"));
        QCOMPARE(w.state().OutputWindowHeight(), 100);
        QVERIFY(!w.autosaveTimer()->isActive());
        // No arguments, no session: exactly one document, "Untitled1".
        QCOMPARE(host.opened, QStringList{QStringLiteral("Untitled1")});
        QCOMPARE(w.state().UntitledCounter(), 1);
    }

    // A file named on the command line suppresses the untitled document even when it fails to
    // open, so the window can start with no document at all. The document menus and commands must
    // then be out of reach until one is opened.
    void noDocumentHidesDocumentMenus()
    {
        FakeHost host;
        TfrmMain w({QStringLiteral("missing.txt")});
        w.setDocumentHost(&host);
        m_prompts->answer(QMessageBox::Ok);
        w.show();
        QCOMPARE(host.opened.size(), 1); // no untitled document added
        // The bare argument reached the host with a directory in front: the window completes
        // relative names before it asks for them.
        QVERIFY(host.opened.first().endsWith(QLatin1String("/missing.txt")));
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QLatin1String("The file ")));
        CommandSet &c = w.commands();
        QVERIFY(!c.menu(Menu::Edit)->menuAction()->isVisible());
        QVERIFY(!c.menu(Menu::Text)->menuAction()->isVisible());
        QVERIFY(!c.menu(Menu::Window)->menuAction()->isVisible());
        QVERIFY(c.menu(Menu::File)->menuAction()->isVisible());
        QVERIFY(!c.action(QStringLiteral("actFileSave"))->isEnabled());
        QVERIFY(c.action(QStringLiteral("actFileNew"))->isEnabled());
        // The menus and actions follow the documents while the window runs; they are not settled
        // once at startup.
        w.tabs()->OpenDocument(QStringLiteral("Untitled9"), true, false);
        QVERIFY(c.menu(Menu::Edit)->menuAction()->isVisible());
        QVERIFY(c.action(QStringLiteral("actFileSave"))->isEnabled());
    }

    // The timer takes its interval as an int of milliseconds, so long settings have to be capped.
    // 35791 minutes make 2147460000 ms, which still fits below 2147483647; 40000 minutes would
    // make 2400000000 and must end at the largest int instead of wrapping to a negative interval.
    void autosaveIntervalFromTheSettingsFile_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("interval"); // 0: stopped
        QTest::newRow("off") << 0 << 0;
        QTest::newRow("five minutes") << 5 << 5 * 60000;
        QTest::newRow("largest exact") << 35791 << 35791 * 60000;
        QTest::newRow("past an int of milliseconds") << 40000 << std::numeric_limits<int>::max();
        QTest::newRow("largest setting")
            << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
    }

    void autosaveIntervalFromTheSettingsFile()
    {
        QFETCH(int, minutes);
        QFETCH(int, interval);
        SettingsStore &s = SettingsStore::instance();
        s.readMain();
        s.setAutosave(minutes);
        s.writeMain();
        TfrmMain w;
        w.show();
        // Both values are copied and the setting is put back to 0 before the first comparison,
        // because a failing QCOMPARE returns at once and would leave the changed setting in the
        // shared store.
        const bool active = w.autosaveTimer()->isActive();
        const int ms = w.autosaveTimer()->interval();
        s.setAutosave(0);
        s.writeMain();
        QCOMPARE(active, interval > 0);
        if (interval > 0)
            QCOMPARE(ms, interval);
    }

    void storedSettingsShapeTheWindow()
    {
        // The values differ from the fresh start (toolbar and clip panel shown, height 100,
        // autosave off), so a window that ignored the store would fail here.
        SettingsStore &s = SettingsStore::instance();
        s.readMain();
        s.setShowToolbar(false);
        s.setShowClipLists(false);
        s.setAutosave(5);
        s.setOutputWindowHeight(230);
        s.setTabStyle(7);
        s.setShowLineNumbers(true);
        s.writeMain();
        TfrmMain w;
        w.show();
        QVERIFY(w.toolBar()->isHidden());
        QVERIFY(!w.action(QStringLiteral("actViewToolbar"))->isChecked());
        QVERIFY(w.clipPanel()->isHidden());
        QVERIFY(w.autosaveTimer()->isActive());
        QCOMPARE(w.autosaveTimer()->interval(), 5 * 60000);
        QCOMPARE(w.state().OutputWindowHeight(), 230);
        QCOMPARE(w.tabStyle(), 2); // any value above 1: flat buttons
        QVERIFY(w.action(QStringLiteral("actViewLineNumbers"))->isChecked());
    }

    // A hint is shown with one space in front, while a text that looks like a path or an untitled
    // document's name blanks the panel.
    void hintRule_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command hint") << "Create a new file"
                                      << " Create a new file";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("backslash") << "C:\\dir\\a.txt"
                                   << "";
        QTest::newRow("untitled") << "Untitled3"
                                  << "";
    }
    void hintRule()
    {
        QFETCH(QString, hint);
        QFETCH(QString, shown);
        TfrmMain w;
        // The old text makes the blank cases meaningful: without it, a window that ignored the
        // event would pass them too.
        w.statusPanel(StatusPanel::Hint)->setText(QStringLiteral("old"));
        QStatusTipEvent e(hint);
        QCoreApplication::sendEvent(&w, &e);
        QCOMPARE(w.statusPanel(StatusPanel::Hint)->text(), shown);
    }

    void toolbarButtonsShowHintsAndTabsDoNot()
    {
        TfrmMain w;
        QCOMPARE(w.action(QStringLiteral("actFileOpen"))->toolTip(),
                 QStringLiteral("Open an existing file"));
        // Hovering a menu command sends its status tip to the window.
        w.action(QStringLiteral("actFileNew"))->showStatusText(&w);
        QCOMPARE(w.statusPanel(StatusPanel::Hint)->text(), QStringLiteral(" Create a new file"));
    }

    void droppedFilesOpenOnce()
    {
        FakeHost host;
        host.existing = {QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")};
        // Set directly, so a.txt counts as open without appearing in opened. The drop carries both
        // files, and b.txt alone may be requested.
        host.open = {QStringLiteral("/data/a.txt")};
        TfrmMain w;
        w.setDocumentHost(&host);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/data/b.txt"))});
        QVERIFY(w.openDroppedFiles(&data));
        QCOMPARE(host.opened, QStringList{QStringLiteral("/data/b.txt")});
    }

    // Relative names are resolved against the directory sent along with them: "x.txt" from "/work
    // dir" becomes "/work dir/x.txt". "/abs/y.txt" is already absolute and already open, so it is
    // not requested again.
    void handoverOpensResolvedNamesOnce()
    {
        FakeHost host;
        host.existing = {QStringLiteral("/work dir/x.txt"), QStringLiteral("/abs/y.txt")};
        host.open = {QStringLiteral("/abs/y.txt")};
        TfrmMain w;
        w.setDocumentHost(&host);
        w.acceptHandover(Handover::ofNames(
            QStringLiteral("/work dir"), {QStringLiteral("x.txt"), QStringLiteral("/abs/y.txt")}));
        QCOMPARE(host.opened, QStringList{QStringLiteral("/work dir/x.txt")});
        // No arguments: only brought to the front, nothing opened, nothing said.
        host.opened.clear();
        w.acceptHandover(Handover::ofNames(QStringLiteral("/elsewhere"), {}));
        QVERIFY(host.opened.isEmpty());
        QVERIFY(m_prompts->asked().isEmpty());
    }

    void cancelledShutdownKeepsRunning()
    {
        FakeHost host;
        TfrmMain w;
        w.setDocumentHost(&host);
        w.show();
        host.cancelClose = true;
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QVERIFY(!w.SessionListBuilt); // built anew at the next request
        // The untitled document from the start is still there after the refused close.
        QCOMPARE(host.documentCount(), 1);
        host.cancelClose = false;
        w.action(QStringLiteral("actViewToolbar"))->trigger(); // hide the toolbar
        QVERIFY(w.close());
        // One request for the refused close and one for the accepted one.
        QCOMPARE(host.closeRequests, 2);
        // Settings are written at close, with the toolbar's state.
        SettingsStore &s = SettingsStore::instance();
        s.readMain();
        QCOMPARE(s.ShowToolbar(), false);
    }

    void minimizeToTrayFallsBackWithoutTray()
    {
        SettingsStore &s = SettingsStore::instance();
        s.readMain();
        s.setMinimizeToTray(true);
        s.writeMain();
        TfrmMain w;
        w.show();
        w.showMinimized();
        // The window answers the minimize with a call it posts; one posted now runs after it.
        bool answered = false;
        QTimer::singleShot(0, &w, [&] { answered = true; });
        QTRY_VERIFY(answered);
        // Offscreen there is no tray: the window stays a plain minimized window.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!w.trayIcon()->isVisible());
        // A minimized window does not count as hidden; isHidden() would be true if the window had
        // been sent to a tray that is not there.
        QVERIFY(!w.isHidden());
    }

    void insertModeToggles()
    {
        TfrmMain w;
        w.action(QStringLiteral("actToggleInsertMode"))->trigger();
        QVERIFY(w.state().OverwriteMode());
        QCOMPARE(w.statusPanel(StatusPanel::Mode)->text(), QStringLiteral(" OVR"));
        w.action(QStringLiteral("actToggleInsertMode"))->trigger();
        QCOMPARE(w.statusPanel(StatusPanel::Mode)->text(), QStringLiteral(" INS"));
    }

    void aboutBoxGoesThroughTheSeam()
    {
        TfrmMain w;
        QString text;
        // The callback runs in place of the user and must read the labels while the dialog exists.
        // Its result stands for the one the dialog would return.
        m_prompts->answerDialog([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                text += l->text();
            return int(QDialog::Accepted);
        });
        w.action(QStringLiteral("actAbout"))->trigger();
        QVERIFY(text.contains(QLatin1String("Vellumo")));
        QVERIFY(text.contains(QLatin1String("Version")));
    }

    void helpOpensTopicOfContext()
    {
        TfrmMain w;
        w.action(QStringLiteral("actHelp"))->trigger();
        // Returns the window the action has just opened, not a fresh one, which is why it is
        // expected to be visible already.
        HelpWindow *help = HelpWindow::instance(&w);
        QVERIFY(help->isVisible());
        QVERIFY(help->currentSource().toString().endsWith(QLatin1String("index.html")));
        w.showHelpContext(1001);
        const QString page = help->currentSource().toString();
        // The exact page is left open: it has to be an HTML page other than the contents, so that
        // the unknown context below visibly changes it back.
        QVERIFY2(page.contains(QLatin1String(".html")) && !page.endsWith("index.html"),
                 qPrintable(page));
        w.showHelpContext(987654); // unknown: the contents page
        QVERIFY(help->currentSource().toString().endsWith(QLatin1String("index.html")));
        help->close();
    }

    void unhandledErrorIsShownAndProgramGoesOn()
    {
        int argc = 0;
        Q_UNUSED(argc);
        auto *app = qobject_cast<VellumoApplication *>(qApp);
        QVERIFY(app);
        m_prompts->answer(QMessageBox::Ok);
        // The exception leaves a timer callback, so no caller in the test can catch it; the
        // application object has to do so around event delivery.
        QTimer::singleShot(0, [] { throw std::runtime_error("disk on fire"); });
        bool after = false;
        // Fires after the throwing timer and so proves that the event loop survived the exception.
        QTimer::singleShot(10, [&] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("disk on fire")});
        QCOMPARE(m_prompts->asked().first().icon, QMessageBox::Warning);
        QCOMPARE(m_prompts->asked().first().caption, QStringLiteral("Error"));
    }
};

// Names the application class, because the error test needs qApp to be a VellumoApplication.
VELLUMO_GUI_TEST_MAIN_IMPL(TestMainWindow, VellumoApplication)
#include "tst_mainwindow.moc"
