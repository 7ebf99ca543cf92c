#pragma once

#include "search/core/searchoptions.h"

#include <QDialog>
#include <QPointer>

class EditorView;
class Document;
struct CompiledSearch;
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
    // Find Next's search from the caret; true when a match was selected.
    bool findNext();
    void runOnDocuments(Command command);
    // Processes one document with the search compiled for the command and the replacement's
    // bytes; false when the user stopped it (the document as it was).
    bool processDocument(Document *document, Command command, Scope scope, CompiledSearch &c,
                         const QByteArray &with);
    void saveSettings();

    Workspace &m_ws;
    bool m_found = false; // Replace is allowed: Find Next selected a match since the last Replace
};

// Adds Replace to a main window.
void installReplace(Workspace &ws);
