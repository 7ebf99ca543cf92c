#pragma once

#include "app/core/workcontrol.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>

class EditorView;
class QLabel;
class QProgressBar;
class QSemaphore;
class QTimer;
class QToolButton;
class QWidget;
class Workspace;

// The one way to run work that may take longer than a moment. A job reads a copy of what it
// needs (the text, the list of files), computes off the window's thread over that copy, and
// applies its result on the window's thread. Meanwhile the window stays responsive: the
// status bar shows how far the newest job got in a panel with Cancel, and Esc stops it.
//
// The apply step runs only when the job was not stopped (unless it keeps what it found so
// far) and its document and requester, where it named them, still exist: a dialog closed or
// a document closed while its work ran is never touched by it, and the work stops then. A
// document is busy while a job that names it runs; a second job on a busy document is
// refused, and the window disables the commands that would rewrite it.
class LongWork : public QObject
{
    Q_OBJECT
public:
    struct Job
    {
        // What runs, for the status bar and the panel ("Sorting lines").
        QString label;
        // The document the job reads and rewrites: busy while the job runs, and the apply
        // step is skipped once it is gone. Null for work on no document (files on disk).
        QObject *document = nullptr;
        // Who asked (a dialog, a command set): the apply step is skipped once it is gone.
        QObject *requester = nullptr;
        // The status bar's text while it runs: %1 the label, %2 the percentage done; empty
        // leaves the status bar to the job's requester.
        QString progressText = QStringLiteral(" %1... %2% (Esc stops)");
        // The same while the job cannot tell how far it got.
        QString waitingText = QStringLiteral(" %1... (Esc stops)");
        // The status bar's text after a stop (%1, if it has one, the label); empty leaves the
        // status alone.
        QString stoppedText = QStringLiteral(" %1 stopped");
        // Apply also after a stop, to keep what was found up to then.
        bool applyWhenStopped = false;
        // Work the program starts by itself while the user goes on (marks kept up to date
        // after each edit): no progress panel, no busy cursor, and Esc and Cancel stay with
        // the user's own work. Its requester stops it, a newer run taking its place.
        bool background = false;
        // The longest result (in characters) the job may build.
        qsizetype limit = WorkControl::DefaultLimit;
        // Optional: takes the copy on the window's thread in pieces, called from the event
        // loop (the window answering between the pieces) until it returns true.
        std::function<bool(WorkControl &)> read;
        // On a worker: no widgets, no views; only the copy it was given.
        std::function<void(WorkControl &)> compute;
        // On the window's thread, after compute.
        std::function<void(WorkControl &)> apply;
        // On the window's thread once the job ended, applied or not (applied: apply ran),
        // while the requester exists: where a chain of jobs goes on.
        std::function<void(bool applied)> ended;
        // What Cancel and Esc do; a stop request to the job's control unless set.
        std::function<void()> cancel;
        // The units of work the job counts done against (its input's bytes, say), for a job
        // that counts what it did rather than placing its progress; 0: the control's own.
        qint64 total = 0;
    };

    // Work over an input of at least this many bytes goes to a worker; a smaller input is
    // worked at once (runNow).
    static size_t threshold();
    static void setThreshold(size_t bytes);

    // The service of a workspace, made on first use; it goes with the workspace.
    static LongWork &of(Workspace &ws);

    explicit LongWork(Workspace &ws);
    ~LongWork() override; // stops every job and waits for its worker; nothing is applied

    // Starts the job on a worker and returns its number; 0, with nothing started, while its
    // document is busy with another job.
    int start(Job job);
    // Runs the job at once on this thread under the hourglass, for an input small enough to
    // take a moment. False when its document is busy or nothing was applied.
    bool runNow(const Job &job);
    // Runs fn on one of the service's workers, for a caller that overlaps it with work of
    // its own on this thread and then takes its result.
    std::future<bool> runAside(std::function<bool()> fn);

    bool isBusy(const QObject *document) const;
    // The document a view shows, as a job names it.
    QObject *documentOf(const EditorView *view) const;
    bool isIdle() const { return foregroundCount() == 0; }
    // No job at all runs, background ones included.
    bool isQuiet() const { return m_jobs.isEmpty(); }
    bool isRunning(int id) const { return m_jobs.contains(id); }
    // The running job's control (to stop it, or to read its progress); null once it ended.
    WorkControl *control(int id) const;
    // The same, for a requester that reads how its job ended after the end.
    std::shared_ptr<WorkControl> sharedControl(int id) const;
    // Blocks until the job's compute step returned, for a requester whose work reports to
    // it and that goes before the work ends; it stops the job first. No event is handled.
    void waitFor(int id);
    // Asks the job to stop at its next step.
    void stop(int id);
    // Stops the newest running job, as Cancel and Esc do.
    void stopNewest();

    // The progress panel in the status bar (hidden while nothing runs).
    QWidget *panel() const;

signals:
    // A document became busy, or free again.
    void busyChanged(QObject *document);
    // A job ended; applied: its apply step ran.
    void finished(int id, bool applied);
    // The last running job ended.
    void idle();
    // The progress panel was shown (a job began) or hidden (the last one ended).
    void panelShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Running
    {
        Job job;
        std::shared_ptr<WorkControl> control;
        QPointer<QObject> document;
        QPointer<QObject> requester;
        std::shared_ptr<QSemaphore> computed;   // released once compute returned
        QList<QMetaObject::Connection> watches; // the document's and requester's going
        bool launched = false;
    };

    bool refused(const Job &job) const;
    int foregroundCount() const;
    int newestForeground() const;
    static bool canApply(const Running &r);
    void readStep(int id);
    void launch(int id);
    void workerDone(int id);
    void showProgress();
    void makePanel();

    Workspace &m_ws;
    QThreadPool m_pool;
    QHash<int, std::shared_ptr<Running>> m_jobs;
    int m_lastId = 0;
    int m_newest = 0;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_panel;
    QLabel *m_panelLabel = nullptr;
    QProgressBar *m_bar = nullptr;
};
