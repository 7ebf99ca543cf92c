#pragma once

#include "search/core/resultlist.h"
#include "search/core/searchoptions.h"
#include "searchdialog.h"
#include "searchrun.h"

#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QStringList>

#include <memory>
#include <optional>

class EditorView;
struct CompiledSearch;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Workspace;

// The search state kept between Find calls, program-wide.
struct FindState
{
    bool FindFound = false;
    bool FindContinue = false;
    bool FindWrapAsked = false;
    std::optional<QList<SearchResultItem>> FindResultList; // exists only while one Find lists
    int FileHitCount = 0;
    int TotalHitCount = 0;
    int FilesWithHits = 0;

    static FindState &shared();
};

// The one search routine over a document's view: selects the next match, counts matching
// lines (countMode) or lists them into FindState::FindResultList. name is the document's
// file name as its tab shows it. A repeat (Find Next, continuing from the top) never lists.
// then is called once the search and what follows it (the question whether to continue from
// the top, and that search) ended: at once for a quick search; a search that takes long goes
// on in the background (runDocumentSearch) and then comes when it ended, unless requester
// went meanwhile. then(false) when the user stopped it, and nothing was changed.
void SearchDocument(EditorView *view, const QString &name, const QString &text,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws, QObject *requester, const SearchEnded &then);
// The same with the text compiled already (compileSearch with the same options), so that a
// search over several documents compiles it once.
void SearchDocument(EditorView *view, const QString &name, const std::shared_ptr<CompiledSearch> &c,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws, QObject *requester, const SearchEnded &then);

// The Find dialog (frmFind): made once, not modal, hidden when closed.
class TfrmFind : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFind(Workspace &ws);

    // The dialog of a workspace, made on first use.
    static TfrmFind *of(Workspace &ws);

    SearchOptions options() const;
    QString findText() const;

    void cmdFindClick();
    void cmdCountClick();
    // Find Next: repeats the search from the caret with the dialog's options.
    void findNext();

    QComboBox *cboFind = nullptr;
    QRadioButton *optLiteral = nullptr, *optRegexp = nullptr, *optSoundex = nullptr,
                 *optApproximate = nullptr;
    QSpinBox *spnMaxErrors = nullptr;
    QCheckBox *chkMatchCase = nullptr, *chkWholeWord = nullptr, *chkDisplayList = nullptr;
    QGroupBox *grpOutput = nullptr;
    QRadioButton *optOutputWindow = nullptr, *optEditorWindow = nullptr;
    RadioGroup *grpScope = nullptr;
    QPushButton *cmdFind = nullptr, *cmdCount = nullptr, *cmdClose = nullptr, *cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QWidget *buildControls();
    void FormShow();
    void typeChanged();
    void scopeChanged();
    void updateButtons();
    void addFindTextToHistory(const QString &text);
    struct FindRun;
    // Searches the run's documents one after the other (All open files), then ends the run.
    void searchDocuments(const std::shared_ptr<FindRun> &run);
    // What a Find does once its search ended: the list, the message, the history.
    void findEnded(const std::shared_ptr<FindRun> &run, bool finished);
    void countEnded(const QString &text, int scope, bool finished);
    void showList(const QList<SearchResultItem> &items, int outputTarget);
    void saveSettings();

    Workspace &m_ws;
    // A Find, Count or Find Next of this dialog runs: another waits until it ended, since
    // they share the search state.
    bool m_searching = false;
};

// Adds Find, Find Next, the output window and the function list to a main window.
void installOutputAndFind(Workspace &ws);
