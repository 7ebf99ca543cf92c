#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class EditorView;
class WorkControl;
class ProgramState;
class LongWork;
class Workspace;

// Runs the work of a text command over its own copy of the input. A small input is done at
// once under the hourglass; a large one goes to the long-work service, on a worker thread
// while the window stays responsive, with its progress in the status bar's panel, stopped by
// Esc or Cancel. The result is applied on the window's thread, in one step, only when the
// work ran to its end and the document it came from is unchanged.
class TextJobs : public QObject
{
    Q_OBJECT
public:
    struct Job
    {
        QString label;      // what runs, for the status bar ("Sorting lines")
        qsizetype size = 0; // the input's size in characters or bytes
        // A change to this view's document stops the job, and closing it drops the result.
        EditorView *source = nullptr;
        bool blocksAutosave = true;              // the job will rewrite its source
        std::function<void(WorkControl &)> work; // on the worker: no widgets, no views
        std::function<void()> apply;             // on the window's thread
    };

    explicit TextJobs(Workspace &ws);
    ~TextJobs() override; // stops a running job; nothing of it is applied

    // false, with a message, while another job runs or the source's document is busy.
    bool start(Job job);
    bool busy() const { return m_id != 0; }
    // Asks the running job to stop; its result is dropped.
    void stop();

    // Inputs up to this size run at once (the default is a moment's work).
    static void setInlineLimit(qsizetype size);
    static qsizetype inlineLimit();

signals:
    // A job ended: applied, or dropped (stopped, refused, or its document changed or closed).
    void finished(bool applied);

private:
    struct Outcome
    {
        bool stopped = false;
        bool tooLarge = false;
    };
    void jobEnded(int id, bool applied);
    void sourceChanged();
    void finish(bool applied, const QString &status);

    Workspace &m_ws;
    QPointer<LongWork> m_work;
    int m_id = 0;
    std::shared_ptr<Outcome> m_outcome;
    // While a job runs on its worker autosave is held off; the value it had comes back when
    // the job ends (not when the window goes away with the job: the state goes with it).
    ProgramState *m_heldAutosave = nullptr;
    bool m_autosaveWas = true;
    Job m_job;
    QPointer<EditorView> m_source;
    QMetaObject::Connection m_sourceWatch;
    bool m_sourceChanged = false;
    bool m_dropped = false;
};
