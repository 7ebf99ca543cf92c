/*
 * Runs at most one job at a time: optional steps in turns on the event loop, then the work on its
 * own thread, then the done callback back on the job's thread. The worker and the job share
 * m_control, which carries the stop request one way and the progress the other, where a timer
 * reads it for the status bar and panel. A run ends in workFinished, which calls done only if no
 * stop was asked for and then lets the job delete itself.
 */
#include "textjob.h"

#include "app/ui/workspace.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// The job under way, or null. It has no lock, so it may be used only on the GUI thread.
static TextJob *s_running = nullptr;

// The panel waits this long, so that quick jobs never flash it.
static constexpr int PanelDelayMs = 400;

// Returns null while another job runs, and the callbacks are then dropped uncalled. A job that is
// returned deletes itself after finished, so callers must not delete it or use it later.
TextJob *TextJob::start(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                        Step steps)
{
    if (s_running) {
        ws.showStatus(QStringLiteral("Wait until the running command ends, or press Esc."));
        return nullptr;
    }
    return new TextJob(ws, parent, what, std::move(work), std::move(done), std::move(steps));
}

TextJob *TextJob::running()
{
    return s_running;
}

TextJob::TextJob(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                 Step steps)
    : QObject(&ws), m_ws(ws), m_parent(parent), m_what(what), m_work(std::move(work)),
      m_done(std::move(done)), m_steps(std::move(steps))
{
    s_running = this;
    // A filter on the application sees key presses for all its windows, so Esc reaches the job
    // wherever the focus is.
    qApp->installEventFilter(this);
    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &TextJob::poll);
    m_poll->start();
    QTimer::singleShot(PanelDelayMs, this, &TextJob::showPanel);
    m_ws.showStatus(m_what + QStringLiteral("..."));
    // Started from the event loop, so the caller can connect to the job first.
    QTimer::singleShot(0, this, &TextJob::step);
}

TextJob::~TextJob()
{
    // The worker uses m_control, a member of this object, so it must be told to stop and waited
    // for before the members go. The wait lasts as long as the work takes to return.
    m_control.stop();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    delete m_panel;
    if (s_running == this)
        s_running = nullptr;
}

void TextJob::step()
{
    if (m_control.stopped()) {
        workFinished();
        return;
    }
    // A step that returns false wants another turn. Queuing it lets painting and key presses
    // through in between; true, or having no steps, leads on to the work.
    if (m_steps && !m_steps(m_control)) {
        QTimer::singleShot(0, this, &TextJob::step);
        return;
    }
    startWork();
}

void TextJob::startWork()
{
    if (m_control.stopped()) {
        workFinished();
        return;
    }
    m_thread = QThread::create([work = m_work, control = &m_control] { work(*control); });
    // Connected before the start, so a quick thread cannot end unnoticed. The signal comes from
    // the worker thread and is queued, which brings workFinished back to the job's own thread.
    connect(m_thread, &QThread::finished, this, &TextJob::workFinished);
    m_thread->start();
}

void TextJob::stop()
{
    if (m_finished)
        return;
    // This is only a request: s_running stays set until the step or worker returns, so no new job
    // can start before then.
    m_control.stop();
    // Steps and a worker that does not look at the stop request often still end on their
    // own; the panel goes at once.
    if (m_panel)
        m_panel->hide();
}

void TextJob::poll()
{
    // A negative value means the progress is not known, and the range 0 to 0 makes the bar show a
    // busy state. Otherwise 437 permille reads as 43%.
    const int p = m_control.permille();
    if (m_bar) {
        m_bar->setRange(0, p < 0 ? 0 : 1000);
        if (p >= 0)
            m_bar->setValue(p);
    }
    if (!m_control.stopped())
        m_ws.showStatus(p < 0 ? m_what + QStringLiteral("...")
                              : QStringLiteral("%1... %2%").arg(m_what).arg(p / 10));
}

void TextJob::showPanel()
{
    // The delay timer is not cancelled, so a job that ended or was stopped before it fired is
    // caught here.
    if (m_finished || m_control.stopped())
        return;
    auto *panel = new QDialog(m_parent);
    panel->setObjectName(QStringLiteral("frmProgress"));
    panel->setWindowTitle(m_what);
    panel->setModal(false);
    auto *layout = new QVBoxLayout(panel);
    auto *label = new QLabel(m_what + QStringLiteral("..."), panel);
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName(QStringLiteral("barProgress"));
    m_bar->setMinimumWidth(280);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), panel);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(label);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &TextJob::stop);
    // Closing the panel from its title bar counts as Cancel.
    connect(panel, &QDialog::rejected, this, &TextJob::stop);
    m_panel = panel;
    poll();
    panel->show();
}

bool TextJob::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_finished &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        stop();
        return true; // Esc ends the job, not the dialog it runs under
    }
    return QObject::eventFilter(watched, event);
}

void TextJob::workFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    m_poll->stop();
    qApp->removeEventFilter(this);
    if (m_panel)
        m_panel->hide();
    // Cleared before m_done is called, so that the callback can start another job.
    if (s_running == this)
        s_running = nullptr;
    // A stop request discards the result even if the work ran to its end.
    const bool apply = !m_control.stopped();
    m_ws.showStatus(apply ? QString() : m_what + QStringLiteral(": stopped."));
    if (apply && m_done)
        m_done();
    // What the command holds for the run (its autosave block among it) ends with the run.
    m_done = nullptr;
    m_steps = nullptr;
    emit finished(apply);
    // Deleted later, not here, because this can be running inside a call from the job's own step
    // or startWork.
    deleteLater();
}
