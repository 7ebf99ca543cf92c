#pragma once

#include "app/core/workcontrol.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class EditorView;
class LongWork;
class QWidget;
class Workspace;

// A text command's long work, off the UI thread, on the long-work service. The command
// copies what the work needs first; optional steps run on the UI thread before the work
// (reading the view in pieces, the window staying responsive between them). The status bar
// shows the progress in its panel with Cancel; Esc or Cancel stops the job. done() runs on
// the UI thread only when the job was not stopped, so a stopped command changes nothing.
class TextJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(WorkControl &)>;
    using Step = std::function<bool(WorkControl &)>; // true when the steps are done
    using Done = std::function<void()>;

    // Starts a job for the window parent (done() is skipped once it is gone); null while
    // another job runs (said in the status bar), as two at once would apply over each other.
    // A job that rewrites the document of the view rewrites keeps it busy until it ended,
    // and is refused while that document is busy with other work.
    static TextJob *start(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                          Step steps = {}, EditorView *rewrites = nullptr);
    static TextJob *running();

    ~TextJob() override;

    bool isFinished() const { return m_finished; }

public slots:
    // As Cancel: the work stops at its next step and its result is dropped.
    void stop();

signals:
    // The job is over and about to go; applied: done() ran.
    void finished(bool applied);

private:
    TextJob(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done, Step steps,
            QObject *document);
    void ended(int id, bool applied);

    QPointer<LongWork> m_work;
    int m_id = 0;
    Done m_done;
    bool m_finished = false;
};
