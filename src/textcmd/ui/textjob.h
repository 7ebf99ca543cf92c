#pragma once

#include "app/core/workcontrol.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QProgressBar;
class QThread;
class QTimer;
class QWidget;
class Workspace;

// A text command's long work, off the UI thread. The command copies what the work needs
// first; optional steps run on the UI thread before the work (reading the view in pieces,
// the window staying responsive between them). The status bar shows the progress and, after
// a moment, a small panel with Cancel; Esc or Cancel stops the job. done() runs on the UI
// thread only when the job was not stopped, so a stopped command changes nothing.
class TextJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(WorkControl &)>;
    using Step = std::function<bool(WorkControl &)>; // true when the steps are done
    using Done = std::function<void()>;

    // Starts a job whose panel belongs to parent; null while another job runs (said in the
    // status bar), as two at once would apply over each other.
    static TextJob *start(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done,
                          Step steps = {});
    static TextJob *running();

    ~TextJob() override;

    WorkControl &control() { return m_control; }
    bool isFinished() const { return m_finished; }
    QDialog *panel() const { return m_panel; }

public slots:
    // As Cancel: the work stops at its next step and its result is dropped.
    void stop();

signals:
    // The job is over and about to go; applied: done() ran.
    void finished(bool applied);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextJob(Workspace &ws, QWidget *parent, const QString &what, Work work, Done done, Step steps);
    void step();
    void startWork();
    void poll();
    void showPanel();
    void workFinished();

    Workspace &m_ws;
    QPointer<QWidget> m_parent;
    QString m_what;
    Work m_work;
    Done m_done;
    Step m_steps;
    WorkControl m_control;
    QThread *m_thread = nullptr;
    QTimer *m_poll = nullptr;
    QPointer<QDialog> m_panel;
    QPointer<QProgressBar> m_bar;
    bool m_finished = false;
};
