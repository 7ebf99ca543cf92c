#pragma once

#include "app/ui/prompts.h"
#include "search/core/infiles.h"
#include "search/core/searchoptions.h"

#include <QDialog>
#include <QObject>
#include <QTimer>

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class InFilesTask;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class Workspace;

// A Replace In Files run on a worker thread: what became of each file comes to the UI thread
// in the walk's order, then the totals.
class ReplaceFilesRun : public QObject
{
    Q_OBJECT
public:
    ReplaceFilesRun(Workspace &ws, QObject *parent);
    ~ReplaceFilesRun() override;

    bool running() const;
    // Starts the run; false (and nothing done) while any in-files job runs.
    bool start(const ReplaceFilesRequest &request);
    // Stops at the next file; the files written so far are reported all the same.
    void cancel();
    const WorkControl &control() const;

signals:
    void fileReported(const ReplaceFileResult &result);
    void finished(const ReplaceFilesTotals &totals);

private:
    void deliver(ReplaceFileResult &&result); // on the worker thread
    void takeResults();

    InFilesTask *m_task = nullptr;
    std::mutex m_mutex;
    std::vector<ReplaceFileResult> m_pending;
    bool m_posted = false;
    ReplaceFilesTotals m_totals;
};

// The Replace In Files dialog (frmReplaceFiles): modal, made on first use and kept until the
// program ends, so its options keep their state; it saves none of them. It stays open after
// a run, which it shows in its own progress line.
class TfrmReplaceFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReplaceFiles(Workspace &ws);
    ~TfrmReplaceFiles() override;

    // The workspace's dialog, made on first use.
    static TfrmReplaceFiles *of(Workspace &ws);

    SearchOptions options() const;
    ReplaceFilesRequest request() const;
    bool running() const;
    ReplaceFilesRun *run() const { return m_run; }

    void cmdReplaceClick();
    void cmdBrowseClick();

    QComboBox *cboFind = nullptr, *cboReplace = nullptr, *cboFiles = nullptr, *cboDir = nullptr;
    QRadioButton *optLiteral = nullptr, *optRegexp = nullptr;
    QLabel *lblNote = nullptr, *lblProgress = nullptr;
    QCheckBox *chkMatchCase = nullptr, *chkWholeWord = nullptr, *chkSubdirs = nullptr;
    QPushButton *cmdReplace = nullptr, *cmdCancel = nullptr, *cmdBrowse = nullptr,
                *cmdHelp = nullptr;

signals:
    // A run ended and its summary was shown.
    void replaceFinished();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    struct Message
    {
        QString text;
        MessageFlags flags;
    };

    QWidget *buildControls();
    void FormShow();
    void updateButtons();
    void addToHistories();
    void setRunning(bool on);
    void showProgress();
    void fileReported(const ReplaceFileResult &result);
    void runFinished(const ReplaceFilesTotals &totals);
    void showMessages();

    Workspace &m_ws;
    ReplaceFilesRun *m_run = nullptr;
    QTimer m_progressTimer;
    std::deque<Message> m_messages;
    bool m_showingMessages = false;
    std::optional<ReplaceFilesTotals> m_finished; // waits for the messages before it
};

// Adds Replace In Files to a main window.
void installReplaceInFiles(Workspace &ws);
