#pragma once

#include "vcs/core/changemarks.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class Document;
class EditorView;
class QLabel;
class Workspace;

// Keeps the change margin of every shown document in a git work tree up to date: the
// document is compared with its committed text on a worker (the long-work service's
// background jobs) after it is first shown, a moment after each edit, after a save or a
// reload, when the application becomes active again (a commit or checkout made elsewhere)
// and when the settings change. Typing never waits for it: the text is copied, and a newer
// run replaces one that has not finished. The status bar shows the branch of the current
// document's repository.
class ChangeMarker : public QObject
{
    Q_OBJECT
public:
    explicit ChangeMarker(Workspace &ws);
    ~ChangeMarker() override;

    // The marker of a workspace, once installed.
    static ChangeMarker *of(Workspace &ws);

    // The last result for the document: its state, branch and marks when they were made.
    const Vcs::ChangeMarks *marksOf(const Document *document) const;
    // Compares again, reading the committed text anew.
    void refresh(Document *document);
    // No comparison is running or waiting.
    bool isIdle() const;
    // The pause after an edit before the text is compared; longer for a large text, whose
    // copy for the worker takes a moment of the window's thread.
    static constexpr int EditPauseMs = 10;
    static constexpr int LargeEditPauseMs = 300;
    static constexpr qsizetype LargeText = qsizetype(4) << 20;
    // A text above this size gets no marks: copying it after every pause would be felt.
    static constexpr qsizetype MaxText = qsizetype(64) << 20;

    void nextChange(bool forward);
    // Gives the block at the caret back the text it has in the base, as one undoable step.
    void revertChange();
    // Shows who last changed the caret's line in the status bar (work on a worker).
    void blameLine();
    // The status bar's words for a line's blame.
    static QString blameText(const Vcs::LineBlame &blame);
    // What the change margin's tooltip says at the line: the committed text of its block.
    QString tooltipAt(const Document *document, int line) const;
    void compareWithCommit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A comparison for the document was applied to its views.
    void marksApplied(Document *document);

private:
    struct Entry;

    Entry *entryFor(Document *document);
    void request(Entry *e, bool readBase);
    void start(Entry *e);
    void apply(Entry *e);
    void viewShown(EditorView *view);
    void showBranch();
    void settingChanged();

    Workspace &m_ws;
    QHash<const Document *, Entry *> m_entries;
    QPointer<QLabel> m_branchPanel;
};

// Binds Next Change, Previous Change and Compare With Last Commit, and starts the marks.
void installVersionControl(Workspace &ws);
