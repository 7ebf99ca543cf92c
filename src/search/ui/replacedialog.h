#pragma once

#include "search/core/searchoptions.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class EditorView;
class Document;
struct CompiledSearch;
struct TextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class RadioGroup;
class Workspace;

// The counters of one Replace All or Delete Lines, program-wide.
struct ReplaceCounters
{
    int DocReplaceCount = 0;   // in the document being processed
    int TotalReplaceCount = 0; // over all documents of one command
    int FilesChanged = 0;      // documents with at least one change

    static ReplaceCounters &shared();
};

// The Replace dialog (frmReplace): not modal, on top of the main window, destroyed when closed.
class TfrmReplace : public QDialog
{
    Q_OBJECT
public:
    enum Scope
    {
        FromCursor = 0,
        EntireFile = 1,
        SelectionOnly = 2,
        AllOpenFiles = 3
    };

    explicit TfrmReplace(Workspace &ws);
    ~TfrmReplace() override;

    // The workspace's dialog, made and shown when there is none.
    static TfrmReplace *open(Workspace &ws);

    SearchOptions options() const;

    void cmdFindClick();
    void cmdReplaceClick();
    void cmdReplaceAllClick();
    void cmdDeleteLinesClick();

    QComboBox *cboFind = nullptr, *cboReplace = nullptr;
    QRadioButton *optLiteral = nullptr, *optRegexp = nullptr;
    QLabel *lblNote = nullptr;
    QCheckBox *chkMatchCase = nullptr, *chkWholeWord = nullptr;
    RadioGroup *grpScope = nullptr;
    QPushButton *cmdFind = nullptr, *cmdReplace = nullptr, *cmdReplaceAll = nullptr,
                *cmdDeleteLines = nullptr, *cmdClose = nullptr, *cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Command
    {
        ReplaceAll,
        DeleteLines
    };

    QWidget *buildControls();
    void FormShow();
    void updateButtons();
    void addToHistory(bool replacement);
    // Find Next's search from the caret: selects the match and enables Replace once it ended.
    void findNext();
    // One Replace All or Delete Lines over the documents of its scope, one after the other.
    struct Pass;
    void runOnDocuments(Command command);
    // Processes the pass's next document, then the rest; the last one reports the totals.
    void processNext(const std::shared_ptr<Pass> &pass);
    // Processes one document with the pass's search and replacement bytes, on a worker when it
    // is large; then(false) when the user stopped it (the document as it was) or it closed.
    void processDocument(const std::shared_ptr<Pass> &pass, Document *document,
                         const std::function<void(bool)> &then);
    void applyEdit(Document *document, EditorView *v, Command command, const TextEdit &edit);
    void passEnded();
    void saveSettings();

    Workspace &m_ws;
    bool m_found = false; // Replace is allowed: Find Next selected a match since the last Replace
    bool m_searching = false; // Find Next's search runs: no other command starts meanwhile
    bool m_passRunning = false;
    bool m_closeWhenDone = false; // closed during a pass: goes once the pass ended
};

// Adds Replace to a main window.
void installReplace(Workspace &ws);
