/*
 * Wraps one run on the long-work service in an object that deletes itself when the run ends.
 * start() refuses or creates the job, the constructor hands the work over, and ended() reports the
 * result. s_running, shared by all jobs, lets one exist at a time.
 */
#include "textjob.h"

#include "app/ui/longwork.h"
#include "app/ui/workspace.h"

#include <QWidget>

static TextJob *s_running = nullptr;

TextJob *TextJob::start(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                        Step steps, EditorView *rewrites)
{
    LongWork &longWork = LongWork::of(ws);
    QObject *document = longWork.documentOf(rewrites);
    if (s_running || longWork.isBusy(document)) {
        ws.showStatus(QStringLiteral("Wait until the running command ends, or press Esc."));
        return nullptr;
    }
    return new TextJob(ws, parent, what, std::move(work), std::move(done), std::move(steps),
                       document);
}

TextJob *TextJob::running()
{
    return s_running;
}

TextJob::TextJob(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                 Step steps, QObject *document)
    : QObject(&ws), m_work(&LongWork::of(ws)), m_done(std::move(done))
{
    s_running = this;
    connect(m_work, &LongWork::finished, this, &TextJob::ended);
    LongWork::Job job;
    job.label = what;
    job.requester = parent;
    job.document = document;
    job.progressText = QStringLiteral("%1... %2%");
    job.waitingText = QStringLiteral("%1...");
    job.stoppedText = QStringLiteral("%1: stopped.");
    job.read = std::move(steps);
    job.compute = std::move(work);
    // The callback uses this object, so the destructor stops a run that has not finished.
    job.apply = [this](WorkControl &) {
        if (m_done)
            m_done();
    };
    m_id = m_work->start(std::move(job));
}

TextJob::~TextJob()
{
    if (m_work && !m_finished)
        m_work->stop(m_id);
    if (s_running == this)
        s_running = nullptr;
}

void TextJob::stop()
{
    if (!m_finished && m_work)
        m_work->stop(m_id);
}

void TextJob::ended(int id, bool applied)
{
    // The service's signal is shared, so ends of other work arrive here too and are told apart by
    // id.
    if (id != m_id || m_finished)
        return;
    m_finished = true;
    // Cleared before the signal, so a slot on finished() can already start the next job.
    if (s_running == this)
        s_running = nullptr;
    // What the command holds for the run (its autosave block among it) ends with the run.
    m_done = nullptr;
    emit finished(applied);
    // Deferred, because this runs inside a signal from the service and the receivers of finished()
    // may still be using the object.
    deleteLater();
}
