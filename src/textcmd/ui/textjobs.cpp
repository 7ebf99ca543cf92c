/*
 * Runs a command's work either at once or on the long-work service, depending on the input's size.
 * On the long path start() stores the job, blocks autosave if asked and watches the source view;
 * jobEnded() then decides between applied and dropped, and finish() restores the state and
 * reports. A non-zero m_id marks a job as running.
 */
#include "textjobs.h"

#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textaccess.h"

// Inclusive: an input of 1048576 runs at once, one of 1048577 goes to the service.
static qsizetype s_inlineLimit = qsizetype(1) << 20;

void TextJobs::setInlineLimit(qsizetype size)
{
    s_inlineLimit = size;
}
qsizetype TextJobs::inlineLimit()
{
    return s_inlineLimit;
}

TextJobs::TextJobs(Workspace &ws) : QObject(&ws), m_ws(ws), m_work(&LongWork::of(ws))
{
    connect(m_work, &LongWork::finished, this, &TextJobs::jobEnded);
}

TextJobs::~TextJobs()
{
    if (m_id && m_work)
        m_work->stop(m_id);
}

static const QString StillRunning = QStringLiteral(
    "Another text command is still running. Wait for it to end, or press Esc to stop it.");

// True means the job was accepted, not that its result was applied; finished() tells that. On the
// inline path finished() is emitted before this returns.
bool TextJobs::start(Job job)
{
    QObject *document = m_work->documentOf(job.source);
    if (busy() || m_work->isBusy(document)) {
        ShowInfo(StillRunning);
        return false;
    }
    if (job.size <= s_inlineLimit) {
        // Lives until the return below, so autosave is also held off during the apply and the
        // finished() signal.
        std::optional<AutosaveBlock> autosave;
        if (job.blocksAutosave)
            autosave.emplace(m_ws);
        bool tooLarge = false;
        LongWork::Job now;
        now.label = job.label;
        now.compute = [&](WorkControl &control) {
            job.work(control);
            tooLarge = control.tooLarge();
        };
        now.apply = [&](WorkControl &) { job.apply(); };
        const bool applied = m_work->runNow(now);
        if (tooLarge)
            ShowError(QStringLiteral("The result would be too large to hold in memory."));
        emit finished(applied);
        return true;
    }
    m_job = std::move(job);
    if (m_job.blocksAutosave) {
        // The old value is kept so that autosave which was already off stays off afterwards.
        m_heldAutosave = &m_ws.state();
        m_autosaveWas = m_heldAutosave->AutosaveAllowed();
        m_heldAutosave->setAutosaveAllowed(false);
    }
    m_source = m_job.source;
    m_sourceChanged = false;
    m_dropped = false;
    if (m_source)
        m_sourceWatch = connect(m_source, &EditorView::changed, this, &TextJobs::sourceChanged);
    m_outcome = std::make_shared<Outcome>();
    LongWork::Job run;
    run.label = m_job.label;
    run.document = document;
    run.requester = this;
    run.progressText = QStringLiteral("%1... %2% (Esc to stop)");
    run.waitingText = QStringLiteral("%1... 0% (Esc to stop)");
    run.stoppedText.clear(); // said once the job ended, with the reason
    // Captures copies and not this object: the worker shares ownership of the outcome, which stays
    // valid even if this object goes first.
    run.compute = [work = m_job.work, outcome = m_outcome](WorkControl &control) {
        work(control);
        outcome->stopped = control.stopped();
        outcome->tooLarge = control.tooLarge();
    };
    run.apply = [this](WorkControl &) {
        // The raw pointer only tells that the job had a source; the guarded m_source turns null
        // when that view is destroyed. Both are needed to tell a closed view from a job without
        // one.
        if (m_job.source && !m_source) {
            m_dropped = true;
            return;
        }
        m_job.apply();
    };
    m_id = m_work->start(std::move(run));
    return true;
}

void TextJobs::stop()
{
    if (m_id)
        m_work->stop(m_id);
}

void TextJobs::sourceChanged()
{
    // The result would overwrite what was typed meanwhile.
    m_sourceChanged = true;
    stop();
}

void TextJobs::jobEnded(int id, bool applied)
{
    if (id != m_id)
        return;
    m_id = 0;
    disconnect(m_sourceWatch);
    const Outcome outcome = *m_outcome;
    m_outcome.reset();
    // Tested before m_sourceChanged, because the apply's own edits can reach sourceChanged() and
    // set that flag.
    if (applied && !m_dropped) {
        finish(true, QString());
        return;
    }
    if (outcome.tooLarge) {
        // Finished first, so autosave and the job's state are back in order before the message
        // appears.
        finish(false, {});
        ShowError(QStringLiteral("The result would be too large to hold in memory."));
        return;
    }
    if (m_sourceChanged) {
        finish(false, m_job.label + QStringLiteral(" stopped: the document changed"));
        return;
    }
    // The view closed but the work itself ran on unstopped: the result is dropped and the status
    // bar is just cleared.
    if (!outcome.stopped && m_job.source && !m_source) {
        finish(false, QString());
        return;
    }
    finish(false, m_job.label + QStringLiteral(" stopped"));
}

void TextJobs::finish(bool applied, const QString &status)
{
    if (m_heldAutosave)
        m_heldAutosave->setAutosaveAllowed(m_autosaveWas);
    m_heldAutosave = nullptr;
    // Drops the job's functions and what they captured. It comes before finished(), so a slot may
    // start another job without having it wiped here.
    m_job = Job();
    m_source.clear();
    m_ws.showStatus(status);
    emit finished(applied);
}
