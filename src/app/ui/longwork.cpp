/*
 * Carries a job from start through readStep and launch to a pool thread, and back through
 * workerDone, which a queued call runs on the window's thread. The running jobs sit in m_jobs
 * under their numbers; the worker's function gets copies of what it needs and leaves that table
 * alone. Foreground jobs share one event filter, one busy cursor, one timer and one panel, set up
 * when the first starts and put away when the last ends. Background jobs take the same path
 * without these. Stopping only sets a request on the job's control, so a stopped job still leaves
 * through workerDone.
 */
#include "longwork.h"

#include "documenttab.h"
#include "workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSemaphore>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {
// 8 MiB, that is 8388608 bytes; one value for all workspaces.
size_t g_threshold = size_t(8) * 1024 * 1024;

// A status text of a job, which may name the job's label or say it in its own words.
QString withLabel(const QString &text, const QString &label)
{
    return text.contains(QLatin1String("%1")) ? text.arg(label) : text;
}
} // namespace

size_t LongWork::threshold()
{
    return g_threshold;
}

void LongWork::setThreshold(size_t bytes)
{
    g_threshold = bytes;
}

LongWork &LongWork::of(Workspace &ws)
{
    // The constructor makes the service a child of the workspace, so the next call finds it here
    // and Qt deletes it along with the workspace.
    auto *work = ws.findChild<LongWork *>(QString(), Qt::FindDirectChildrenOnly);
    return work ? *work : *new LongWork(ws);
}

LongWork::LongWork(Workspace &ws) : QObject(&ws), m_ws(ws)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &LongWork::showProgress);
}

LongWork::~LongWork()
{
    // All jobs are asked to stop before the one wait below, so they wind down side by side. The
    // wait is needed because the workers hold a bare pointer to this object.
    for (const std::shared_ptr<Running> &r : std::as_const(m_jobs))
        r->control->stop();
    // The workers' reports posted meanwhile go with this object, unread.
    m_pool.waitForDone();
    // The jobs are still in the table, as their reports were not handled, so the count tells
    // whether the filter and the cursor are still in place.
    if (foregroundCount() > 0) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    delete m_panel;
}

bool LongWork::isBusy(const QObject *document) const
{
    if (!document)
        return false;
    for (const std::shared_ptr<Running> &r : m_jobs)
        if (r->document == document)
            return true;
    return false;
}

QObject *LongWork::documentOf(const EditorView *view) const
{
    return view ? m_ws.documentOf(view) : nullptr;
}

WorkControl *LongWork::control(int id) const
{
    const std::shared_ptr<Running> r = m_jobs.value(id);
    return r ? r->control.get() : nullptr;
}

std::shared_ptr<WorkControl> LongWork::sharedControl(int id) const
{
    const std::shared_ptr<Running> r = m_jobs.value(id);
    return r ? r->control : nullptr;
}

void LongWork::waitFor(int id)
{
    const std::shared_ptr<Running> r = m_jobs.value(id);
    if (!r || !r->launched)
        return;
    // Taking the permit waits for compute; giving it back lets a later call for the same job pass
    // too. Waiting for workerDone instead would hang, since it needs the event loop of the thread
    // blocked here.
    r->computed->acquire();
    r->computed->release();
}

void LongWork::stop(int id)
{
    if (WorkControl *c = control(id))
        c->stop();
}

void LongWork::stopNewest()
{
    // With no foreground job m_newest is 0, a number no job gets, so the lookup is null and the
    // stop does nothing.
    const std::shared_ptr<Running> r = m_jobs.value(m_newest);
    if (r && r->job.cancel)
        r->job.cancel();
    else
        stop(m_newest);
}

QWidget *LongWork::panel() const
{
    return m_panel;
}

bool LongWork::refused(const Job &job) const
{
    return isBusy(job.document);
}

bool LongWork::canApply(const Running &r)
{
    if (r.control->tooLarge() || (r.control->stopped() && !r.job.applyWhenStopped))
        return false;
    // The bare pointer in the job tells that a document was named, the QPointer whether it still
    // exists. Both are needed to tell a job without a document from one whose document is gone.
    if (r.job.document && !r.document)
        return false;
    if (r.job.requester && !r.requester)
        return false;
    return bool(r.job.apply);
}

bool LongWork::runNow(const Job &job)
{
    if (refused(job))
        return false;
    WorkControl control(job.limit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    job.compute(control);
    QApplication::restoreOverrideCursor();
    const bool applied = !control.tooLarge() && !control.stopped() && job.apply;
    if (applied)
        job.apply(control);
    if (job.ended)
        job.ended(applied);
    return applied;
}

int LongWork::start(Job job)
{
    if (refused(job))
        return 0;
    auto r = std::make_shared<Running>();
    r->control = std::make_shared<WorkControl>(job.limit);
    r->document = job.document;
    r->requester = job.requester;
    r->job = std::move(job);
    // Numbers begin at 1, which leaves 0 free to mean refused.
    const int id = ++m_lastId;
    if (r->job.background) {
        m_jobs.insert(id, r);
        for (QObject *o : {r->job.document, r->job.requester})
            if (o)
                r->watches.append(connect(o, &QObject::destroyed, this, [this, id] { stop(id); }));
        launch(id);
        return id;
    }
    // Counted before the insert; afterwards the count would include this job and never be 0.
    const bool first = foregroundCount() == 0;
    m_jobs.insert(id, r);
    m_newest = id;
    if (first) {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_timer->start();
    }
    makePanel();
    // A panel without a parent would open as a window of its own, so it stays hidden.
    const bool showPanel = m_panel && m_panel->parentWidget() && m_panel->isHidden();
    if (showPanel)
        m_panel->show();
    // Work whose document or requester went can never be applied: it stops at its next step.
    for (QObject *o : {r->job.document, r->job.requester})
        if (o)
            r->watches.append(connect(o, &QObject::destroyed, this, [this, id] { stop(id); }));
    if (r->document)
        emit busyChanged(r->document);
    showProgress();
    if (showPanel)
        emit panelShown(true); // with its label set, so the room it needs is known
    if (r->job.read)
        QTimer::singleShot(0, this, [this, id] { readStep(id); });
    else
        launch(id);
    return id;
}

std::future<bool> LongWork::runAside(std::function<bool()> fn)
{
    // A packaged task can't be copied, but the function given to the pool must be, so it is held
    // through a shared pointer.
    auto task = std::make_shared<std::packaged_task<bool()>>(std::move(fn));
    std::future<bool> result = task->get_future();
    m_pool.start([task] { (*task)(); });
    return result;
}

void LongWork::readStep(int id)
{
    const std::shared_ptr<Running> r = m_jobs.value(id);
    if (!r)
        return;
    // Nothing was launched yet, so no worker will report; the job is ended from here.
    if (r->control->stopped()) {
        workerDone(id);
        return;
    }
    if (!r->job.read(*r->control)) {
        QTimer::singleShot(0, this, [this, id] { readStep(id); });
        return;
    }
    launch(id);
}

void LongWork::launch(int id)
{
    const std::shared_ptr<Running> r = m_jobs.value(id);
    if (r->control->stopped()) {
        workerDone(id);
        return;
    }
    r->launched = true;
    r->computed = std::make_shared<QSemaphore>();
    m_pool.start(
        [this, id, compute = r->job.compute, control = r->control, computed = r->computed] {
            // The permit is released before the report is posted, so waitFor returns without the
            // report having been handled.
            compute(*control);
            computed->release();
            QMetaObject::invokeMethod(
                this, [this, id] { workerDone(id); }, Qt::QueuedConnection);
        });
}

void LongWork::workerDone(int id)
{
    // Taken out first, so the document is no longer busy and the apply or ended step can start
    // another job on it. The local pointer keeps the job alive through those calls.
    const std::shared_ptr<Running> r = m_jobs.take(id);
    if (!r)
        return;
    for (const QMetaObject::Connection &c : std::as_const(r->watches))
        disconnect(c);
    if (r->job.background) {
        const bool applied = canApply(*r);
        if (applied)
            r->job.apply(*r->control);
        if (r->job.ended && (!r->job.requester || r->requester))
            r->job.ended(applied);
        emit finished(id, applied);
        return;
    }
    // If jobs 3, 4 and 5 run and 5 ends, 4 becomes the one that Esc and the panel refer to.
    if (m_newest == id)
        m_newest = newestForeground();
    if (foregroundCount() == 0) {
        m_timer->stop();
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        if (m_panel && !m_panel->isHidden()) {
            m_panel->hide();
            emit panelShown(false);
        }
    }
    if (r->control->stopped() && !r->job.stoppedText.isEmpty())
        m_ws.showStatus(withLabel(r->job.stoppedText, r->job.label));
    else if (foregroundCount() == 0 && !r->job.progressText.isEmpty())
        m_ws.showStatus(QString());
    const bool applied = canApply(*r);
    if (applied) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r->job.apply(*r->control);
        QApplication::restoreOverrideCursor();
    }
    // Checked again, since the apply step may have deleted the document.
    if (r->document)
        emit busyChanged(r->document);
    if (r->job.ended && (!r->job.requester || r->requester))
        r->job.ended(applied);
    emit finished(id, applied);
    // Counted anew, as the ended step may have started the next job of a chain.
    if (foregroundCount() == 0)
        emit idle();
}

int LongWork::foregroundCount() const
{
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(),
                             [](const std::shared_ptr<Running> &r) { return !r->job.background; }));
}

int LongWork::newestForeground() const
{
    int newest = 0;
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        if (!it.value()->job.background)
            newest = std::max(newest, it.key());
    return newest;
}

void LongWork::showProgress()
{
    const std::shared_ptr<Running> r = m_jobs.value(m_newest);
    if (!r)
        return;
    // With a total of 8000 and 2000 done this gives 250, shown as 25%. A negative value from the
    // control means the progress is unknown.
    const int permille =
        r->job.total > 0
            ? int(qBound(qint64(0), r->control->done() * 1000 / r->job.total, qint64(1000)))
            : r->control->permille();
    if (!r->job.progressText.isEmpty())
        m_ws.showStatus(permille < 0 ? r->job.waitingText.arg(r->job.label)
                                     : r->job.progressText.arg(r->job.label).arg(permille / 10));
    if (m_panel) {
        m_panelLabel->setText(r->job.label);
        // A range of 0 to 0 makes the bar show a moving busy sign instead of a share.
        m_bar->setRange(0, permille < 0 ? 0 : 1000);
        if (permille >= 0)
            m_bar->setValue(permille);
    }
}

void LongWork::makePanel()
{
    if (m_panel)
        return;
    auto *main = qobject_cast<QMainWindow *>(m_ws.window());
    m_panel = new QWidget(main ? static_cast<QWidget *>(main->statusBar()) : nullptr);
    m_panel->setObjectName(QStringLiteral("LongWorkPanel"));
    auto *layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panelLabel = new QLabel(m_panel);
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("LongWorkProgress"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(160);
    m_bar->setMinimumWidth(80); // the status bar gives way to it, not the other way round
    auto *cancel = new QToolButton(m_panel);
    cancel->setObjectName(QStringLiteral("cmdLongWorkCancel"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Stops the work (Esc)"));
    connect(cancel, &QToolButton::clicked, this, &LongWork::stopNewest);
    layout->addWidget(m_panelLabel);
    layout->addWidget(m_bar);
    layout->addWidget(cancel);
    if (main)
        main->statusBar()->addPermanentWidget(m_panel);
    // Hidden explicitly, so that start finds it hidden, shows it and announces it with panelShown.
    m_panel->hide();
}

// Sees the events of the whole program while a foreground job runs. Returning true keeps Esc from
// also reaching the focused widget, where it could close a dialog.
bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    // An open popup (a menu, a picker) takes Esc first and closes: a picker's own walk stops
    // with it.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        !QApplication::activePopupWidget()) {
        stopNewest();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
