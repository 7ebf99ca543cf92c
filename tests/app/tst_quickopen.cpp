/*
 * Drives the file picker end to end: it fills a folder with listed and ignored files, opens one as
 * a document, triggers the quick-open action, then types into the popup and presses Return or Esc.
 * The project folder is a member and so outlives a single test; init() writes the same files into
 * it again before each one. Listing and opening may finish after the call that starts them, so
 * such results are polled with the QTRY_ macros rather than compared at once.
 */
#include "app/ui/application.h"
#include "app/ui/longwork.h"
#include "app/ui/pickerbox.h"
#include "app/ui/quickopen.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

// Quick Open over the real main window and a project folder on disk.
class TestQuickOpen : public VellumoTest::WindowTest
{
    Q_OBJECT

    QTemporaryDir m_project;

    void write(const QString &name, const QByteArray &bytes = "x\n")
    {
        const QString full = m_project.filePath(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init()
    {
        startWindow();
        QVERIFY(m_project.isValid());
        write(".git/HEAD", "ref: refs/heads/main\n");
        write(".gitignore", "build/\n*.o\n");
        write("README");
        write("src/main.c");
        write("src/util.c");
        write("src/util.o");
        write("build/out.c");
    }
    void cleanup() { stopWindow(); }

    void listsTheProjectAndOpensTheChosenFile()
    {
        tabs().OpenDocument(m_project.filePath("src/main.c"), false, false);
        QCoreApplication::processEvents(); // the new tab's posted events, before the popup
        m_w->action(Cmd::actQuickOpen)->trigger();
        PickerBox *box = m_w->quickOpen()->box();
        QVERIFY(box && box->isVisible());
        // The current document is not offered; ignored files and .git never are.
        QTRY_COMPARE(box->listed().size(), 3);
        QCOMPARE(box->listed(), (QStringList{QStringLiteral(".gitignore"), QStringLiteral("README"),
                                             QStringLiteral("util.c")}));
        QTreeWidgetItem *util = box->list()->topLevelItem(2);
        QCOMPARE(util->text(1), QStringLiteral("src"));

        // No name holds these letters in a row: s comes from the folder src and ut from util.c, so
        // matching covers the path and may skip characters.
        QTest::keyClicks(box->field(), QStringLiteral("sut"));
        QTRY_COMPARE(box->listed(), QStringList{QStringLiteral("util.c")});
        QTest::keyClick(box->field(), Qt::Key_Return);
        QTRY_COMPARE(tabs().CurrentTab()->fileName(), m_project.filePath("src/util.c"));
        QCOMPARE(tabs().documentCount(), 2);

        // Now main.c is an open document: taken, it is activated, not opened again.
        QCoreApplication::processEvents();
        m_w->action(Cmd::actQuickOpen)->trigger();
        box = m_w->quickOpen()->box();
        QVERIFY(box);
        QTest::keyClicks(box->field(), QStringLiteral("main"));
        // value(0) gives an empty string while the list is empty, so the poll goes on instead of
        // indexing past the end.
        QTRY_COMPARE(box->listed().value(0), QStringLiteral("main.c"));
        QCOMPARE(box->list()->topLevelItem(0)->text(2), QStringLiteral("open"));
        QTest::keyClick(box->field(), Qt::Key_Return);
        QTRY_COMPARE(tabs().CurrentTab()->fileName(), m_project.filePath("src/main.c"));
        QCOMPARE(tabs().documentCount(), 2);
    }

    // Esc closes the box; the walk it started stops and nothing is applied.
    void escapeClosesAndStops()
    {
        tabs().OpenDocument(m_project.filePath("README"), false, false);
        QCoreApplication::processEvents();
        m_w->action(Cmd::actQuickOpen)->trigger();
        // QPointer turns null when the box is destroyed, so the check below waits for deletion,
        // not just hiding.
        QPointer<PickerBox> box = m_w->quickOpen()->box();
        QVERIFY(box);
        QTest::keyClick(box->field(), Qt::Key_Escape);
        QTRY_VERIFY(!box);
        QTRY_VERIFY(LongWork::of(m_w->workspace()).isIdle());
        QCOMPARE(tabs().documentCount(), 1);
    }
};

VELLUMO_GUI_TEST_MAIN_IMPL(TestQuickOpen, VellumoApplication)
#include "tst_quickopen.moc"
