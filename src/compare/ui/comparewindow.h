#pragma once

#include "compare/core/diff.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class TDiffControl;
class Workspace;
struct DiffTexts;

// The Compare Files window (frmCompare): the active document beside another open document,
// line by line, with the merged text below once a merge command ran. The engine runs on a
// worker thread over copies of both texts; the documents are never changed.
class TfrmCompare : public QDialog
{
    Q_OBJECT
public:
    // file2: the name of the document to compare the active one with.
    TfrmCompare(Workspace &ws, const QString &file2, QWidget *parent = nullptr);
    // A text that is no open document (the committed text of a file), named name1, on the
    // left beside the open document file2.
    TfrmCompare(Workspace &ws, const QString &name1, const QByteArray &text1, const QString &file2,
                QWidget *parent = nullptr);
    ~TfrmCompare() override;

    bool isComparing() const { return m_running; }
    const std::vector<Compare::DiffChange> &changes() const { return m_changes; }
    QString fileName1() const { return m_name1; }
    QString fileName2() const { return m_name2; }
    bool mergedPaneShown() const { return m_mergeShown; }

    void BuildComparison();
    void FillPanes();
    void ApplyColours();
    // mode 'L' (from the left), 'R' (from the right) or 'M' (matching lines only).
    void ShowMerge(char mode);
    void MergeFocusedText();
    void SaveMergedFile();
    void DifferenceListing();
    void SyncScroll(TDiffControl *source);
    // Stops a comparison in progress; the panes keep what they showed.
    void cancelComparison();

    TDiffControl *Diff1 = nullptr, *Diff2 = nullptr, *DiffMerge = nullptr;
    QLabel *pnlFile1 = nullptr, *pnlFile2 = nullptr;
    QLabel *pnlModified = nullptr, *pnlAdded = nullptr, *pnlDeleted = nullptr, *pnlStatus = nullptr;
    QProgressBar *prgCompare = nullptr;
    QPushButton *cmdCancel = nullptr;
    QMenu *mnuMerge = nullptr;
    QAction *mnuIgnoreBlanks = nullptr, *mnuIgnoreCase = nullptr, *mnuShowDifferencesOnly = nullptr;
    QAction *mnuColorModified = nullptr, *mnuColorAdded = nullptr, *mnuColorDeleted = nullptr;
    QAction *mnuMergeLeft = nullptr, *mnuMergeRight = nullptr, *mnuMergeMatching = nullptr,
            *mnuMergeFocused = nullptr, *mnuSaveMerged = nullptr;
    QAction *mnuDifferenceListing = nullptr, *mnuHelp = nullptr;

signals:
    // A comparison run ended; ok: its result is in the panes.
    void comparisonFinished(bool ok);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    enum class Colour
    {
        Modified,
        Added,
        Deleted
    };

    void buildMenus(QMenuBar *bar);
    QWidget *buildPanes();
    void buildStatusBar();
    void FormShow();
    struct Run;
    void startRun(bool splitTexts);
    void runFinished(Run &run);
    void showProgress();
    void updateCommands();
    void updateMergeMenu();
    void paneMouseDown(TDiffControl *pane, const QPoint &pos);
    void chooseColour(Colour which);
    // A new untitled document holding text(its line end), and message + its name shown.
    void insertAsNewDocument(const std::function<QByteArray(const QByteArray &eol)> &text,
                             const QString &message);
    void loadSettings();
    void saveSettings();
    TDiffControl *focusedSidePane() const;

    Workspace &m_ws;
    QString m_name1, m_name2;
    QSplitter *m_splHorizontal = nullptr; // the side panes above, the merged pane below
    QSplitter *m_splVertical = nullptr;   // the left pane beside the right one
    QColor m_modified, m_added, m_deleted;

    std::shared_ptr<DiffTexts> m_texts;
    std::vector<Compare::DiffChange> m_changes;
    bool m_opened = false;
    std::optional<QByteArray> m_text1; // the left text, when it is no open document
    bool m_compared = false;           // the panes show a comparison
    bool m_comparedCase = false;       // the options it was made with
    bool m_comparedBlanks = false;
    bool m_mergeShown = false;
    unsigned m_sideRows = 0;              // counts the fills that changed the side panes' rows
    unsigned m_mergedFrom = 0;            // the fill the merged pane was made from
    QPointer<TDiffControl> m_focusedSide; // the side pane that has the input focus

    // The run on the long-work service: its engine belongs to the run, not the window.
    int m_runId = 0;
    bool m_running = false;
    class QTimer *m_progressTimer = nullptr;
};
