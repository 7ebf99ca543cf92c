#pragma once

#include "search/core/resultlist.h"
#include "search/core/searchoptions.h"
#include "searchdialog.h"

#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QStringList>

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
// With a workspace a search that takes long goes on in the background (runDocumentSearch);
// false when the user stopped it, and nothing was changed.
bool SearchDocument(EditorView *view, const QString &name, const QString &text,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws = nullptr);
// The same with the text compiled already (compileSearch with the same options), so that a
// search over several documents compiles it once.
bool SearchDocument(EditorView *view, const QString &name, CompiledSearch &search,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws = nullptr);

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
    void addFindTextToHistory();
    void showList(const QList<SearchResultItem> &items);
    void saveSettings();

    Workspace &m_ws;
};

// Adds Find, Find Next, the output window and the function list to a main window.
void installOutputAndFind(Workspace &ws);
