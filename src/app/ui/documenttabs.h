#pragma once

#include "app/core/filetimes.h"
#include "documenthost.h"
#include "documenttab.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class EditorView;
class TfrmMain;
class QMenu;
class QAction;

// The open documents: the tabs of Page1, which one is current, and the commands on them
// (close, split, next and previous window, the window list, insert mode, save).
class DocumentTabs : public QObject, public DocumentHost
{
    Q_OBJECT
public:
    explicit DocumentTabs(TfrmMain *main);

    // DocumentHost
    bool OpenDocument(const QString &name, bool isNew, bool forceReadOnly) override;
    bool isFileOpen(const QString &name) const override;
    int documentCount() const override;
    bool CloseAllDocuments(bool minimizeWhenLast) override;
    QString BuildSessionList() override;
    void restoreSession(const QString &fileList) override;

    // The current document.
    DocumentTab *CurrentTab() const { return m_current; }
    EditorView *CurrentView() const;
    EditorView *SecondView() const;
    QString CurrentSuffix() const;
    bool SuppressChangeMark = false;

    QList<DocumentTab *> tabs() const; // in tab order
    QList<DocumentTab *> tabsInCreationOrder() const;
    DocumentTab *tabOf(const EditorView *view) const;
    static QString FileNameOfTab(const DocumentTab *tab) { return tab->fileName(); }
    QString tabCaption(const DocumentTab *tab) const;

    void Page1Change();
    // Chooses and loads the syntax scheme of a regular document for its views.
    void SelectSyntaxScheme(DocumentTab *tab);
    void forEachView(const std::function<void(EditorView *)> &fn) const;
    bool CloseDocument(bool force, bool minimizeWhenLast);
    void SplitView(QChar how); // 'H', 'V' or 'U'
    void nextWindow(int step);
    void showWindowList();
    void UpdateStatusBar();
    void UpdateSelectionActions();
    void MemoChange();
    void updateCaptions(DocumentTab *tab);
    // Saves a document to its file or under a new name; false when not saved.
    bool SaveDocument(EditorView *view, bool autosave, bool quiet);
    bool SaveDocumentAs(EditorView *view, bool quiet);
    // The messages for a file that is missing / cannot be read.
    static void showNotFound(const QString &name);
    static void showUnableToOpen(const QString &name);
    // Writes bytes to name atomically (the old file stays whole on failure, its permissions
    // are kept); a failure is shown and returned.
    static bool writeFile(const QString &name, const QByteArray &bytes);
    static bool writeFile(const QString &name, const EditorView *view);
    // Copies name to its backup name through a temporary file; false when that failed.
    static bool writeBackup(const QString &name);
    // Loads the document's file again (the caret stays on its line) and marks it saved;
    // false when the file could not be read, with the document as it was.
    bool reloadFromDisk(DocumentTab *tab);
    // Offers to load each open file that another program changed since it was opened or saved.
    void CheckExternalChanges();
    // Saves every modified regular document (the autosave timer's tick).
    void autosave();
    FileTimeList &fileTimes() { return m_fileTimes; }
    // Re-attaches the modified marker after save or reload.
    void markSaved(DocumentTab *tab);

    // Actions of the Window menu's list of open documents.
    QStringList windowList() const { return m_windowList; }

signals:
    // A file from disk was opened or saved (for the recent-file list).
    void fileUsed(const QString &name);

private:
    void registerCommands();
    DocumentTab *createTab(const QString &name, DocumentTab::Kind kind);
    void wireView(DocumentTab *tab, EditorView *view);
    void configureView(EditorView *view);
    bool loadInto(DocumentTab *tab, const QString &name, bool forceReadOnly);
    void activate(DocumentTab *tab);
    void rebuildWindowMenu();
    void noDocumentLeft();
    DocumentTab *tabNamed(const QString &name) const;

    TfrmMain *m_main;
    int m_tabCounter = 0;
    QPointer<DocumentTab> m_current;
    QStringList m_windowList;
    QList<QAction *> m_windowActions;
    FileTimeList m_fileTimes;
    bool m_checking = false;
};
