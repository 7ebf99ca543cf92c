#pragma once

#include <QObject>

class DocumentTabs;
class OpenPreviewPanel;
class TfrmMain;

// The file commands around the tab set: Open with its preview, Save Copy As, Save Selection
// As, Insert File, Reload, Delete, View In Browser, Properties.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    FileCommands(TfrmMain *main, DocumentTabs *tabs);

    void fileOpen(const QString &startDir = {});
    void saveCopyAs();
    void saveSelectionAs();
    void insertFile();
    void reload();
    void deleteFile();
    void viewInBrowser();
    void properties();

    // Closes the empty, unmodified "Untitled1" when it is the only document.
    void replaceEmptyStartDocument(int tabCount);
    OpenPreviewPanel *preview() const { return m_preview; }

    // Moves a file to the desktop trash; false when it could not.
    static bool moveToTrash(const QString &fileName);

private:
    bool nameTakenByOpenDocument(const QString &name) const;
    // The save dialog for a copy: a name other than the document's own (when refuseOwn) and
    // than any open document's, or empty after a refusal (shown) or a cancel.
    QString askOtherName(const QString &caption, const QString &start, bool refuseOwn,
                         const QString &ownMessage, const QString &openMessage);

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    OpenPreviewPanel *m_preview;
    QString m_insertDir;
};
