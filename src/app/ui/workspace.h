#pragma once

#include "document.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CommandSet;
class EditorView;
class QFrame;
class QListView;
class QWidget;

// The program state every subsystem shares, behind accessors.
class ProgramState
{
public:
    // The number of the last "Untitled" document; takeUntitledName() counts on and names it.
    int UntitledCounter() const { return m_untitled; }
    void setUntitledCounter(int n) { m_untitled = n; }
    QString takeUntitledName() { return QStringLiteral("Untitled%1").arg(++m_untitled); }

    // Cleared while a command rewrites a document, so autosave never writes a half-done edit.
    bool AutosaveAllowed() const { return m_autosaveAllowed; }
    void setAutosaveAllowed(bool on) { m_autosaveAllowed = on; }

    // Set while the program itself replaces a document's text (reload), so the change does
    // not mark the document modified.
    bool SuppressChangeMark() const { return m_suppressChangeMark; }
    void setSuppressChangeMark(bool on) { m_suppressChangeMark = on; }

    // The user's private temporary folder (mode 0700).
    QString TempDir() const { return m_tempDir; }
    void setTempDir(const QString &dir) { m_tempDir = dir; }

    // Where the open dialogs start.
    QString LastOpenDir() const { return m_lastOpenDir; }
    void setLastOpenDir(const QString &dir) { m_lastOpenDir = dir; }

    bool ColumnBlockMode() const { return m_columnBlockMode; }
    void setColumnBlockMode(bool on) { m_columnBlockMode = on; }
    bool OverwriteMode() const { return m_overwriteMode; }
    void setOverwriteMode(bool on) { m_overwriteMode = on; }

    // The file name of the active document; empty when none is open.
    QString CurrentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString &name) { m_currentFileName = name; }

    // The output list's height, kept while it is hidden and between runs.
    int OutputWindowHeight() const { return m_outputWindowHeight; }
    void setOutputWindowHeight(int h) { m_outputWindowHeight = h; }

private:
    int m_untitled = 0;
    bool m_autosaveAllowed = true;
    bool m_suppressChangeMark = false;
    bool m_columnBlockMode = false;
    bool m_overwriteMode = false;
    int m_outputWindowHeight = 100;
    QString m_tempDir;
    QString m_lastOpenDir;
    QString m_currentFileName;
};

// What a subsystem sees of the main window: the documents (through their Document face) and
// their views, opening and closing, the output pane, status messages, the commands and the
// shared state. This is the only window header a subsystem includes.
class Workspace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The view of the active document that last had the focus (the second pane of a split tab
    // when the user works there); null when no document is open.
    virtual EditorView *currentView() const = 0;
    virtual Document *currentDocument() const = 0;
    // The open documents in the order they were made.
    virtual QList<Document *> documents() const = 0;
    virtual Document *documentOf(const EditorView *view) const = 0;
    // The document showing that file (compared by canonical path), or null.
    virtual Document *findDocument(const QString &fileName) const = 0;

    // Opens a file, or activates its tab when it is open already; false after a failure was
    // shown to the user.
    virtual bool openDocument(const QString &fileName, bool forceReadOnly = false) = 0;
    // A new untitled document ("Untitled" + the next counter + suffix, e.g. ".html") holding
    // text, made the active one; null when it could not be made.
    virtual EditorView *newDocument(const QString &text = {}, const QString &suffix = {}) = 0;
    virtual void activate(Document *document) = 0;
    // Closes the active document, asking to save it when modified; false when kept.
    virtual bool closeCurrentDocument() = 0;
    // Marks a document modified, with the marker on its captions: after a change made while
    // SuppressChangeMark was set.
    virtual void markModified(Document *document) = 0;

    // The list under the tabs (search results, function list).
    virtual QListView *outputList() const = 0;
    // The panel left of the tabs that shows the clip lists (View > Clip Lists shows and hides
    // it); its first child is the header label, the rest is the clip lists' to fill.
    virtual QFrame *clipPanel() const = 0;
    // A message in the status bar's first panel.
    virtual void showStatus(const QString &text) = 0;
    virtual void showHelpContext(int context) = 0;
    virtual CommandSet &commands() = 0;
    // The top-level window: the parent of dialogs.
    virtual QWidget *window() const = 0;
    virtual ProgramState &state() = 0;

    // Every view made so far (both panes of a split tab). A document's first view is made
    // when it is shown or asked for (Document::view1), configured as the settings are then.
    virtual void forEachView(const std::function<void(EditorView *)> &fn) const = 0;

signals:
    // Another view became the current one (another tab, another pane, or none).
    void activeViewChanged(EditorView *view);
    void documentOpened(Document *document);
    void documentClosed(Document *document);
    void documentModifiedChanged(Document *document);
    // The document's text is about to be written to its file: whatever keeps a copy of it
    // for a crash takes it now, before the save begins.
    void documentAboutToSave(Document *document);
    // The application became active again (the external-change check runs on it).
    void applicationActivated();
    // The window was shown the first time and opened its start-up documents.
    void windowShown();
};
