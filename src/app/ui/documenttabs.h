#pragma once

#include "documenthost.h"
#include "documenttab.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class DocumentFiles;
class EditorView;
class TfrmMain;
class QAction;
enum class Setting;

// The tab set: the tabs of Page1, which one is current, their captions, and the commands on
// them (new, close, split, next and previous window, the Window menu's list). Reading and
// writing files is the document file service's job.
class DocumentTabs : public QObject, public DocumentHost
{
    Q_OBJECT
public:
    explicit DocumentTabs(TfrmMain *main);

    void setFiles(DocumentFiles *files) { m_files = files; }
    DocumentFiles *files() const { return m_files; }

    // DocumentHost. Opening a file that a tab shows already (the same file by canonical path,
    // whatever name reached it) activates that tab.
    bool OpenDocument(const QString &name, bool isNew, bool forceReadOnly) override;
    bool isFileOpen(const QString &name) const override;
    int documentCount() const override;
    bool CloseAllDocuments(bool minimizeWhenLast) override;
    QString BuildSessionList() override;
    void restoreSession(const QString &fileList) override;
    void OpenDocuments(const QStringList &names) override;
    // OpenDocument of a file read in the encoding given (else the one its bytes show).
    bool OpenDocument(const QString &name, bool forceReadOnly,
                      std::optional<Encodings::Encoding> as);
    // The tab OpenDocument made or activated last.
    DocumentTab *lastOpened() const { return m_lastOpened; }

    // The current document and its view that last had the focus.
    DocumentTab *CurrentTab() const { return m_current; }
    EditorView *CurrentView() const;
    EditorView *SecondView() const;
    QString CurrentSuffix() const;

    QList<DocumentTab *> tabs() const; // in tab order
    QList<DocumentTab *> tabsInCreationOrder() const;
    DocumentTab *tabOf(const EditorView *view) const;
    // The tab showing that file (the same file on disk), or null.
    DocumentTab *tabOfFile(const QString &name) const;
    static QString FileNameOfTab(const DocumentTab *tab) { return tab->fileName(); }
    QString tabCaption(const DocumentTab *tab) const;

    void Page1Change();
    // Makes the tab the current one; while documents are being opened together, at the end.
    void activate(DocumentTab *tab);
    // Between these, opened or activated documents are not made current one by one (which
    // would make each one's view): the end activates `current`, else the last one opened or
    // activated. They nest.
    void beginOpening();
    void endOpening(DocumentTab *current = nullptr);
    // Chooses the syntax scheme of a regular document for its views: when it opens, when it
    // is saved under another name, and when its file is reloaded.
    void SelectSyntaxScheme(DocumentTab *tab);
    void forEachView(const std::function<void(EditorView *)> &fn) const;
    // The window's fonts changed: every view, its syntax styles and its tab's ruler follow.
    void applyFonts();
    bool CloseDocument(bool force, bool minimizeWhenLast);
    void SplitView(QChar how); // 'H', 'V' or 'U'
    void nextWindow(int step);
    void MemoChange();
    // The modified marker goes on the document's captions (once).
    void markChanged(DocumentTab *tab);
    void updateCaptions(DocumentTab *tab);
    // Re-attaches the modified marker after save or reload.
    void markSaved(DocumentTab *tab);
    // A file's tab took a new name (Save As); refresh: the window follows at once.
    void renamed(DocumentTab *tab, const QString &oldName, bool refresh);

    // Actions of the Window menu's list of open documents.
    QStringList windowList() const { return m_windowList; }

signals:
    // A file from disk was opened or saved (for the recent-file list).
    void fileUsed(const QString &name);
    // The current view changed: another tab, another pane, or none.
    void currentViewChanged(EditorView *view);
    // Something the enabling and the status bar depend on changed in the current view.
    void currentViewStateChanged();
    // The current document got or lost lines, wherever the caret is (output added at its end).
    void currentViewLinesChanged();
    void documentOpened(DocumentTab *tab);
    void documentClosed(DocumentTab *tab);
    void modifiedChanged(DocumentTab *tab);
    // The document's text is about to be written to its file.
    void aboutToSave(DocumentTab *tab);

private:
    void registerCommands();
    // Views reconfigure themselves when a setting they show changes.
    void settingChanged(Setting key);
    DocumentTab *createTab(const QString &name, DocumentTab::Kind kind);
    bool openTab(const QString &name, bool isNew, bool forceReadOnly,
                 std::optional<Encodings::Encoding> as);
    void wireView(DocumentTab *tab, EditorView *view);
    void configureView(EditorView *view);
    void applyDarkColours();
    void rebuildWindowMenu();
    void noDocumentLeft();
    void setCurrentView(EditorView *view);
    DocumentTab *tabNamed(const QString &name) const;

    TfrmMain *m_main;
    DocumentFiles *m_files = nullptr;
    int m_tabCounter = 0;
    int m_opening = 0;
    bool m_pageHidden = false;
    bool m_closingAll = false;
    QPointer<DocumentTab> m_lastOpened;
    QPointer<DocumentTab> m_current;
    QPointer<EditorView> m_currentView;
    QStringList m_windowList;
    QList<QAction *> m_windowActions;
};
