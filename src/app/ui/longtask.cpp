#include "longtask.h"

#include "workspace.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace {

bool g_busy = false;

// While the work runs, Esc anywhere in the program stops it; other keys and clicks go on as
// usual. A window closed or let go meanwhile is not destroyed before the work returns: the
// code that waits for the work may be that window's own, and goes on using it after the wait.
// A window closed is hidden at once, and destroyed once the work is over.
class RunFilter : public QObject
{
public:
    explicit RunFilter(WorkControl &control) : m_control(control) {}
    ~RunFilter() override
    {
        // One shown again meanwhile (a dialog opened anew finds its hidden self) stays.
        for (const QPointer<QWidget> &w : std::as_const(m_held))
            if (w && !w->isVisible())
                QCoreApplication::postEvent(w, new QDeferredDeleteEvent());
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            m_control.stop();
            return true;
        }
        if (e->type() == QEvent::DeferredDelete && o->isWidgetType() &&
            static_cast<QWidget *>(o)->isWindow()) {
            QWidget *w = static_cast<QWidget *>(o);
            if (!m_held.contains(w))
                m_held.append(w);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    WorkControl &m_control;
    QList<QPointer<QWidget>> m_held;
};

} // namespace

bool LongTask::busy()
{
    return g_busy;
}

namespace {

// Runs work on a worker thread while the window goes on, showing progress and taking Esc.
bool runOnWorker(Workspace &ws, const QString &what, size_t total,
                 const std::function<void(WorkControl &)> &work, const QString &stopped)
{
    WorkControl control;
    RunFilter filter(control);
    qApp->installEventFilter(&filter);
    QEventLoop loop;
    QTimer progress;
    auto show = [&] {
        const int percent =
            total > 0 ? int(qMin<size_t>(100, size_t(control.done()) * 100 / total)) : 0;
        ws.showStatus(QStringLiteral(" %1... %2% (Esc stops)").arg(what).arg(percent));
    };
    QObject::connect(&progress, &QTimer::timeout, &loop, show);
    progress.start(100);
    show();
    std::thread worker([&] {
        work(control);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    qApp->removeEventFilter(&filter);
    if (!control.stopped())
        ws.showStatus(QString());
    else
        ws.showStatus(stopped.isEmpty() ? QStringLiteral(" %1 stopped").arg(what) : stopped);
    return !control.stopped();
}

} // namespace

bool LongTask::runInBackground(Workspace &ws, const QString &what, size_t total,
                               const std::function<void(WorkControl &)> &work,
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
