#pragma once

#include "search/core/infiles.h"
#include "search/core/searchoptions.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

class LongWork;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class RadioGroup;
class Workspace;

// Runs one in-files job on the long-work service, so the window stays usable: the job hands
// its results to the UI thread through post(), and destroying the task stops the job at its
// next file and waits for it. One job at a time in the whole program.
class InFilesTask : public QObject
{
    Q_OBJECT
public:
    InFilesTask(Workspace &ws, QObject *parent);
    ~InFilesTask() override;

    // A job of any task is running: a second one is refused.
    static bool anyRunning();
    bool running() const { return m_running; }
    // The job's control, kept after its end.
    WorkControl &control() { return *m_control; }

    // work runs on a worker; finished() comes on the UI thread once it returned. label names
    // it; cancel is what Cancel and Esc do.
    void start(const QString &label, std::function<void(WorkControl &)> work,
               std::function<void()> cancel);
    // Runs fn on the UI thread soon, unless the task is gone by then. Any thread.
    void post(std::function<void()> fn);

signals:
    void finished();

private:
    void ended(int id);

    QPointer<LongWork> m_work;
    int m_id = 0;
    std::shared_ptr<WorkControl> m_control;
    bool m_running = false;
};

// The small panel that shows how far Find In Files got, with the Cancel that stops it.
class TfrmFindFilesProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindFilesProgress(QWidget *parent);
    void showProgress(const QString &folder, qint64 files, qint64 hits);

    QLabel *lblFolder = nullptr, *lblFiles = nullptr, *lblHits = nullptr;
    QPushButton *cmdCancel = nullptr;

signals:
    void cancelRequested();

protected:
    void reject() override;
};

// A Find In Files run: the search on a worker thread over the files on disk, its results
// gathered on the UI thread in the walk's order and shown at the end, in the output window or
// a new document. The editor stays usable meanwhile.
class FindFilesRun : public QObject
{
    Q_OBJECT
public:
    enum Target
    {
        OutputWindowTarget = 0,
        NewDocumentTarget = 1
    };

    explicit FindFilesRun(Workspace &ws);
    ~FindFilesRun() override;

    // The workspace's run, made on first use.
    static FindFilesRun *of(Workspace &ws);

    bool running() const { return m_task->running(); }
    // Running with its results still to come (after a stop it may run on to its next file).
    bool searching() const { return running() && !m_shown; }
    // Starts a search; false (and nothing done) while any in-files job runs.
    bool start(const FindFilesRequest &request, int target);
    // Stops the search at its next file and shows the lines found so far.
    void cancel();
    TfrmFindFilesProgress *progressPanel() const { return m_panel; }

signals:
    // The results are shown and the search has ended.
    void finished();

private:
    void deliver(FileHits &&hits); // on the worker thread
    void takeResults();
    void showProgress();
    void showResults(bool cancelled);
    void taskFinished();

    Workspace &m_ws;
    InFilesTask *m_task = nullptr;
    QPointer<TfrmFindFilesProgress> m_panel; // the window's: it may go first
    QTimer m_progressTimer;
    QElapsedTimer m_clock;

    // Handed over from the worker thread.
    std::mutex m_mutex;
    ResultLines m_pending;
    qint64 m_pendingHits = 0;
    qint64 m_pendingFiles = 0;

    ResultLines m_lines;
    qint64 m_hits = 0;
    qint64 m_files = 0;
    int m_target = OutputWindowTarget;
    bool m_shown = false; // the results are out; later ones are dropped
};

// The Find In Files dialog (frmFindFiles): modal, made for each use and destroyed when closed.
class TfrmFindFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindFiles(Workspace &ws);
    ~TfrmFindFiles() override;

    SearchOptions options() const;
    // The search Find asks for.
    FindFilesRequest request() const;
    int outputTarget() const;

    void cmdFindClick();
    void cmdBrowseClick();

    QComboBox *cboFind = nullptr, *cboFiles = nullptr, *cboDir = nullptr;
    QRadioButton *optLiteral = nullptr, *optRegexp = nullptr, *optSoundex = nullptr,
                 *optApproximate = nullptr;
    QSpinBox *spnMaxErrors = nullptr;
    QCheckBox *chkMatchCase = nullptr, *chkWholeWord = nullptr, *chkSubdirs = nullptr;
    RadioGroup *grpOutput = nullptr;
    QPushButton *cmdFind = nullptr, *cmdCancel = nullptr, *cmdBrowse = nullptr, *cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *buildControls();
    void FormShow();
    void typeChanged();
    void updateButtons();
    void saveSettings();

    Workspace &m_ws;
};

// Adds Find In Files to a main window.
void installFindInFiles(Workspace &ws);
