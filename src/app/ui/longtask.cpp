/*
 * Runs a piece of work directly when its input is below the threshold, else on a thread of its own
 * while a nested event loop keeps the window alive. Both public entry points share one busy flag,
 * because that loop also lets through the menu commands and keys that could start a second run.
 * The result is true only when the work ran and was not cancelled.
 */
#include "longtask.h"

#include "workspace.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <thread>

namespace {

size_t g_threshold = 8 * 1024 * 1024;
bool g_busy = false;

// Esc anywhere in the program stops the work; other keys and clicks go on as usual.
class EscapeFilter : public QObject
{
public:
    explicit EscapeFilter(TaskControl &control) : m_control(control) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            m_control.cancel();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TaskControl &m_control;
};

} // namespace

size_t LongTask::threshold()
{
    return g_threshold;
}

void LongTask::setThreshold(size_t bytes)
{
    g_threshold = bytes;
}

bool LongTask::busy()
{
    return g_busy;
}

namespace {

// Runs work on a worker thread while the window goes on, showing progress and taking Esc.
bool runOnWorker(Workspace &ws, const QString &what, size_t total,
                 const std::function<void(TaskControl &)> &work, const QString &stopped)
{
    TaskControl control;
    EscapeFilter escape(control);
    qApp->installEventFilter(&escape);
    QEventLoop loop;
    QTimer progress;
    auto show = [&] {
        // With 300 of 800 units done this gives 37; a total of 0 stays at 0, and work that counts
        // past its total stops at 100.
        const int percent = total > 0 ? int(qMin<size_t>(100, control.done() * 100 / total)) : 0;
        ws.showStatus(QStringLiteral(" %1... %2% (Esc stops)").arg(what).arg(percent));
    };
    QObject::connect(&progress, &QTimer::timeout, &loop, show);
    progress.start(100);
    show();
    std::thread worker([&] {
        work(control);
        // Queued rather than called directly: work that finishes before exec() starts leaves the
        // event waiting for the loop, while a direct quit() at that point would be lost and exec()
        // would not return.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker uses control and loop by reference, so it must have ended before they go out of
    // scope.
    worker.join();
    qApp->removeEventFilter(&escape);
    if (!control.cancelled())
        ws.showStatus(QString());
    else
        ws.showStatus(stopped.isEmpty() ? QStringLiteral(" %1 stopped").arg(what) : stopped);
    return !control.cancelled();
}

} // namespace

bool LongTask::run(Workspace &ws, const QString &what, size_t inputSize, size_t total,
                   const std::function<void(TaskControl &)> &work)
{
    if (inputSize >= g_threshold)
        return runInBackground(ws, what, total, work);
    if (g_busy)
        return false;
    g_busy = true;
    TaskControl control;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    work(control);
    QApplication::restoreOverrideCursor();
    g_busy = false;
    return true;
}

bool LongTask::runInBackground(Workspace &ws, const QString &what, size_t total,
                               const std::function<void(TaskControl &)> &work,
                               const QString &stopped)
{
    if (g_busy)
        return false;
    g_busy = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const bool done = runOnWorker(ws, what, total, work, stopped);
    QApplication::restoreOverrideCursor();
    g_busy = false;
    return done;
}
