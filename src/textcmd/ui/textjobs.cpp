#include "textjobs.h"

#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textaccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

static qsizetype s_inlineLimit = qsizetype(1) << 20;

void TextJobs::setInlineLimit(qsizetype size)
{
    s_inlineLimit = size;
}
qsizetype TextJobs::inlineLimit()
{
    return s_inlineLimit;
}

TextJobs::TextJobs(Workspace &ws) : QObject(&ws), m_ws(ws)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TextJobs::showProgress);
}

TextJobs::~TextJobs()
{
    if (!m_thread)
        return;
    m_control->stop();
    m_thread->wait();
    delete m_thread;
    qApp->removeEventFilter(this);
}

bool TextJobs::start(Job job)
{
    if (busy()) {
        ShowInfo(QStringLiteral("Another text command is still running. Wait for it to end, "
                                "or press Esc to stop it."));
        return false;
    }
    if (job.size <= s_inlineLimit) {
        std::optional<AutosaveBlock> autosave;
        if (job.blocksAutosave)
            autosave.emplace(m_ws);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        WorkControl control;
        job.work(control);
        QApplication::restoreOverrideCursor();
        const bool applied = !control.tooLarge();
        if (applied)
            job.apply();
        else
            ShowError(QStringLiteral("The result would be too large to hold in memory."));
        emit finished(applied);
        return true;
    }
    m_job = std::move(job);
    m_control = std::make_shared<WorkControl>();
    if (m_job.blocksAutosave) {
        m_heldAutosave = &m_ws.state();
        m_autosaveWas = m_heldAutosave->AutosaveAllowed();
        m_heldAutosave->setAutosaveAllowed(false);
    }
    m_source = m_job.source;
    m_sourceChanged = false;
    if (m_source)
        m_sourceWatch = connect(m_source, &EditorView::changed, this, &TextJobs::sourceChanged);
    m_thread = QThread::create([work = m_job.work, control = m_control] { work(*control); });
    connect(m_thread, &QThread::finished, this, &TextJobs::workerDone);
    qApp->installEventFilter(this);
    m_panel = new QProgressDialog(m_job.label, QStringLiteral("&Cancel"), 0, 1000, m_ws.window());
    m_panel->setObjectName(QStringLiteral("frmTextJobProgress"));
    m_panel->setWindowTitle(m_job.label);
    m_panel->setWindowModality(Qt::NonModal);
    m_panel->setAutoClose(false);
    m_panel->setAutoReset(false);
    m_panel->setMinimumDuration(400);
    m_panel->setMinimumWidth(m_panel->fontMetrics().horizontalAdvance(m_job.label) + 240);
    connect(m_panel, &QProgressDialog::canceled, this, &TextJobs::stop);
    m_thread->start();
    m_timer->start();
    showProgress();
    return true;
}

void TextJobs::stop()
{
    if (m_control)
        m_control->stop();
}

void TextJobs::sourceChanged()
{
    // The result would overwrite what was typed meanwhile.
    m_sourceChanged = true;
    stop();
}

bool TextJobs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TextJobs::showProgress()
{
    if (!m_control)
        return;
    const int permille = qMax(0, m_control->permille());
    m_ws.showStatus(QStringLiteral("%1... %2% (Esc to stop)").arg(m_job.label).arg(permille / 10));
    if (m_panel)
        m_panel->setValue(permille);
}

void TextJobs::workerDone()
{
    m_timer->stop();
    qApp->removeEventFilter(this);
    disconnect(m_sourceWatch);
    m_thread->deleteLater();
    m_thread = nullptr;
    if (m_panel) {
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    const bool stopped = m_control->stopped();
    const bool tooLarge = m_control->tooLarge();
    m_control.reset();
    if (tooLarge) {
        finish(false, {});
        ShowError(QStringLiteral("The result would be too large to hold in memory."));
        return;
    }
    if (m_sourceChanged) {
        finish(false, m_job.label + QStringLiteral(" stopped: the document changed"));
        return;
    }
    if (stopped) {
        finish(false, m_job.label + QStringLiteral(" stopped"));
        return;
    }
    if (m_job.source && !m_source) {
        finish(false, QString());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_job.apply();
    QApplication::restoreOverrideCursor();
    finish(true, QString());
}

void TextJobs::finish(bool applied, const QString &status)
{
    if (m_heldAutosave)
        m_heldAutosave->setAutosaveAllowed(m_autosaveWas);
    m_heldAutosave = nullptr;
    m_job = Job();
    m_source.clear();
    m_ws.showStatus(status);
    emit finished(applied);
}
