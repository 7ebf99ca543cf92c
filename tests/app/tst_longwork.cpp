/*
 * Checks how LongWork runs a job: compute on a worker, then apply on the window's thread, and a
 * finished signal that carries the job's number and whether it was applied. A Gate holds each job
 * inside compute, so a test can drop an object, press Esc or close the window while the job is
 * surely unfinished. The jobs count line breaks into a variable that starts at -1, so a value
 * still at -1 shows that apply did not run. Further tests cover busy documents, background jobs,
 * disabled commands and the room the progress panel takes.
 */
#include "app/ui/longwork.h"
#include "longworkwait.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

// Holds a job's compute step until the test lets it go, or the job is asked to stop.
class Gate
{
public:
    // Each call adds one permit and a permit lets one job through, so jobs that share a gate need
    // a call each. A permit given before the job arrives is kept for it.
    void open() { m_go.release(); }
    // Runs on the worker. Each try waits at most 5 milliseconds and then looks at the stop flag
    // again, so a stopped job leaves even if the gate is never opened.
    void wait(const WorkControl &control)
    {
        while (!control.stopped() && !m_go.tryAcquire(1, 5)) {
        }
    }

private:
    QSemaphore m_go;
};

// Each test gets a window of its own from init, and with it a LongWork without jobs, so numbers
// and panels do not carry over from one test to the next.
class TestLongWork : public VellumoTest::WindowTest
{
    Q_OBJECT

    LongWork &work() { return LongWork::of(m_w->workspace()); }

    // A job that counts the lines of text on a worker (once the gate opens) and stores the
    // count into *out on the window's thread.
    LongWork::Job countLines(QObject *document, QObject *requester, const QString &text,
                             std::shared_ptr<Gate> gate, int *out)
    {
        LongWork::Job job;
        job.label = QStringLiteral("Counting");
        job.document = document;
        job.requester = requester;
        // Both steps share the count through this pointer, which keeps it alive for as long as
        // either of them exists. The worker does not touch out, which belongs to the test and has
        // to outlive the job.
        auto count = std::make_shared<int>(0);
        job.compute = [text, gate, count](WorkControl &control) {
            gate->wait(control);
            // Looks at the stop flag for each character, so a job stopped at the gate counts
            // nothing and leaves the count at 0.
            for (qsizetype i = 0; i < text.size() && !control.stopped(); ++i)
                *count += text[i] == QLatin1Char('\n');
        };
        job.apply = [count, out](WorkControl &) { *out = *count; };
        return job;
    }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void appliesOnlyWhileDocumentAndRequesterExist_data()
    {
        QTest::addColumn<bool>("dropDocument");
        QTest::addColumn<bool>("dropRequester");
        QTest::addColumn<bool>("applied");
        QTest::newRow("both there") << false << false << true;
        QTest::newRow("document gone") << true << false << false;
        QTest::newRow("requester gone") << false << true << false;
    }
    void appliesOnlyWhileDocumentAndRequesterExist()
    {
        QFETCH(bool, dropDocument);
        QFETCH(bool, dropRequester);
        QFETCH(bool, applied);
        auto document = std::make_unique<QObject>();
        auto requester = std::make_unique<QObject>();
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        QSignalSpy finished(&work(), &LongWork::finished);
        const int id = work().start(
            countLines(document.get(), requester.get(), QStringLiteral("a\nb\n"), gate, &lines));
        QVERIFY(id != 0);
        QVERIFY(work().isBusy(document.get()));
        // The object goes while the job still waits at the gate, that is after the start was
        // accepted and before there is a result.
        if (dropDocument)
            document.reset();
        if (dropRequester)
            requester.reset();
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        // The signal comes exactly once in each row, also when nothing was applied, so a listener
        // can rely on it to clean up.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toInt(), id);
        QCOMPARE(finished.first().at(1).toBool(), applied);
        // The text "a\nb\n" has two line breaks, so an applied job stores 2.
        QCOMPARE(lines, applied ? 2 : -1);
    }

    // A job whose document or requester went stops at once: nothing could take its result.
    void aJobStopsWhenItsDocumentOrRequesterGoes_data()
    {
        QTest::addColumn<bool>("dropDocument");
        QTest::newRow("document gone") << true;
        QTest::newRow("requester gone") << false;
    }
    void aJobStopsWhenItsDocumentOrRequesterGoes()
    {
        QFETCH(bool, dropDocument);
        auto document = std::make_unique<QObject>();
        auto requester = std::make_unique<QObject>();
        auto gate = std::make_shared<Gate>(); // never opened: only a stop ends the job
        int lines = -1;
        const int id = work().start(
            countLines(document.get(), requester.get(), QStringLiteral("a\n"), gate, &lines));
        QVERIFY(!work().control(id)->stopped());
        (dropDocument ? document : requester).reset();
        // Asked right after the object is destroyed, with no event handled in between, so the stop
        // has to take effect within the destruction itself. The control is still there because the
        // job has not ended yet.
        QVERIFY(work().control(id)->stopped());
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(lines, -1);
    }

    void aStopLeavesTheDataAsItWas()
    {
        QObject document;
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        QSignalSpy finished(&work(), &LongWork::finished);
        const int id =
            work().start(countLines(&document, nullptr, QStringLiteral("a\n"), gate, &lines));
        // The gate stays shut, so this stop is what ends the job.
        work().stop(id);
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(lines, -1);
        // Without a stop text of its own, the job's message is built from its label.
        QVERIFY(m_w->statusPanel(StatusPanel::Hint)
                    ->text()
                    .contains(QLatin1String("Counting stopped")));
        QVERIFY(!work().isBusy(&document));
    }

    // A stop text in words of its own ("Search stopped") is shown as it is.
    void aStopTextMayLeaveOutTheLabel()
    {
        // QString::arg warns when the text has no place left for its argument, so a stop text
        // without a marker must not be filled in that way; the warning would fail the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg")));
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        LongWork::Job job = countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &lines);
        job.stoppedText = QStringLiteral(" Count stopped");
        work().stop(work().start(std::move(job)));
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QStringLiteral(" Count stopped"));
    }

    void aStoppedJobMayKeepWhatItFound()
    {
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        LongWork::Job job = countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &lines);
        // With this set apply runs after a stop too. The stop comes before any counting, so the
        // value stored is 0, where a job that was not applied would leave -1.
        job.applyWhenStopped = true;
        work().stop(work().start(std::move(job)));
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QCOMPARE(lines, 0);
    }

    void escapeAndCancelStopTheNewestJob_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("Esc") << false;
        QTest::newRow("Cancel") << true;
    }
    void escapeAndCancelStopTheNewestJob()
    {
        QFETCH(bool, byCancel);
        auto gate = std::make_shared<Gate>();
        int first = -1;
        int second = -1;
        // Both jobs wait at the same gate, and b, started later, is the one that Esc or Cancel has
        // to pick.
        const int a =
            work().start(countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &first));
        const int b =
            work().start(countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &second));
        QVERIFY(work().panel() && work().panel()->isVisible());
        if (byCancel)
            work().panel()->findChild<QToolButton *>(QStringLiteral("cmdLongWorkCancel"))->click();
        else
            QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(work().control(b)->stopped());
        QVERIFY(!work().control(a)->stopped());
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        // The older job runs to its end and stores its one line break, and only the stopped one
        // leaves its variable alone.
        QCOMPARE(first, 1);
        QCOMPARE(second, -1);
        QVERIFY(!work().panel()->isVisible());
    }

    // Work the program keeps up by itself shows nothing and leaves Esc and the panel to the
    // user's own job; it is applied when it ends, and its requester going stops it.
    void backgroundJobsStayOutOfTheWay()
    {
        auto gate = std::make_shared<Gate>();
        int quiet = -1;
        int own = -1;
        auto requester = std::make_unique<QObject>();
        LongWork::Job job =
            countLines(nullptr, requester.get(), QStringLiteral("a\nb\n"), gate, &quiet);
        job.background = true;
        QSignalSpy ended(&work(), &LongWork::finished);
        const int b = work().start(std::move(job));
        QVERIFY(b != 0);
        // A background job does not count as work here, so isIdle cannot tell when it has ended.
        QVERIFY(work().isIdle());
        QVERIFY(!work().panel() || !work().panel()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        const int a = work().start(countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &own));
        QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(work().control(a)->stopped());
        QVERIFY(!work().control(b)->stopped());
        // Two permits, because the stopped job may still be inside its last short try and take
        // one; the background job then finds the other.
        gate->open();
        gate->open();
        // Counts the signals, as those come for background jobs as well.
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(quiet, 2);
        QCOMPARE(own, -1);

        quiet = -1;
        job = countLines(nullptr, requester.get(), QStringLiteral("a\n"), gate, &quiet);
        job.background = true;
        // The gate may still hold a permit, so the worker can be done very soon. The result is
        // dropped even so, because apply needs this thread, and the requester is gone before this
        // thread turns to its events again.
        const int c = work().start(std::move(job));
        requester.reset();
        QTRY_COMPARE(ended.count(), 3);
        QCOMPARE(ended.last().at(0).toInt(), c);
        QCOMPARE(ended.last().at(1).toBool(), false);
        QCOMPARE(quiet, -1);
    }

    void aBusyDocumentTakesNoSecondJob()
    {
        QObject document;
        QObject other;
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        QVERIFY(work().start(countLines(&document, nullptr, QStringLiteral("a\n"), gate, &lines)));
        // A refused start returns 0 instead of a job number, and runNow returns false. The refusal
        // is per document, so the job for the other one is accepted while the first still runs.
        QCOMPARE(work().start(countLines(&document, nullptr, QStringLiteral("a\n"), gate, &lines)),
                 0);
        QVERIFY(
            !work().runNow(countLines(&document, nullptr, QStringLiteral("a\n"), gate, &lines)));
        QVERIFY(work().start(countLines(&other, nullptr, QStringLiteral("a\n"), gate, &lines)));
        // One permit for each of the two jobs that were accepted.
        gate->open();
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        // The document is free again once its job has ended, so the same request now succeeds.
        QVERIFY(work().start(countLines(&document, nullptr, QStringLiteral("a\n"), gate, &lines)));
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
    }

    void commandsThatRewriteABusyDocumentAreDisabled()
    {
        m_w->workspace().newDocument(QStringLiteral("b\na\n"));
        Document *tab = m_w->workspace().currentDocument();
        // Brings the actions up to date with the new document. They have to be enabled first, or
        // the check during the job would pass without the job having any part in it.
        m_w->updateActions();
        const char *const rewriting[] = {"actFileSave", "actFileInsert"};
        for (const char *name : rewriting)
            QVERIFY2(m_w->action(QLatin1String(name))->isEnabled(), name);
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        // This job only reads its text, yet the commands are disabled: what counts is that the
        // document is named in a running job, not what the job does.
        QVERIFY(work().start(countLines(tab, nullptr, QStringLiteral("b\na\n"), gate, &lines)));
        for (const char *name : rewriting)
            QVERIFY2(!m_w->action(QLatin1String(name))->isEnabled(), name);
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        for (const char *name : rewriting)
            QVERIFY2(m_w->action(QLatin1String(name))->isEnabled(), name);
        QCOMPARE(lines, 2);
    }

    // At the default window size the panel takes its room from the status panels at the
    // right, which come back once the work ended.
    void theProgressPanelIsNotSqueezed()
    {
        // A widget counts as whole when it is visible and at least as wide as its smallest useful
        // size; one squeezed by the layout would still report itself visible.
        const auto whole = [](const QWidget *w) {
            return w->isVisible() && w->width() >= w->minimumSizeHint().width();
        };
        const auto shownPanels = [this] {
            QList<int> shown;
            for (int i = 0; i < StatusPanelCount; ++i)
                if (m_w->statusPanel(StatusPanel(i))->isVisible())
                    shown << i;
            return shown;
        };
        m_w->workspace().newDocument(QStringLiteral("text\n"));
        m_w->resize(696, m_w->height()); // the window's size at a first start
        // Waits until the layout has settled after the resize, so that the list taken next is the
        // true state before the job.
        QTRY_VERIFY(m_w->statusPanel(StatusPanel::LineEnds)->isVisible());
        const QList<int> before = shownPanels();
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        QVERIFY(work().start(countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &lines)));
        QWidget *panel = m_w->findChild<QWidget *>(QStringLiteral("LongWorkPanel"));
        QVERIFY(panel);
        auto *cancel = panel->findChild<QToolButton *>(QStringLiteral("cmdLongWorkCancel"));
        auto *label = panel->findChild<QLabel *>();
        // The layout follows in later events, so this is tried repeatedly. The right edge is
        // checked too, since a panel of full width could still run out of the status bar.
        QTRY_VERIFY(whole(cancel) && whole(label) &&
                    panel->geometry().right() < m_w->statusBar()->width());
        gate->open();
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        // Compares which panels are shown and not just how many, so each one that gave way has to
        // come back.
        QTRY_COMPARE(shownPanels(), before);
    }

    void closingTheWindowWhileAJobRunsAppliesNothing()
    {
        auto gate = std::make_shared<Gate>();
        int lines = -1;
        work().start(countLines(nullptr, nullptr, QStringLiteral("a\n"), gate, &lines));
        // The gate is never opened, so this returns only because the job is stopped. Waiting for
        // the worker matters as well: the window must not go while a job of its own still runs.
        m_w.reset(); // stops the job and waits for its worker
        QCOMPARE(lines, -1);
    }
};

VELLUMO_GUI_TEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
