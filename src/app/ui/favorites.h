#pragma once

#include <QDialog>
#include <QStringList>

class DocumentTabs;
class FileCommands;
class QListWidget;
class QPushButton;
class TfrmMain;

// The Favorites dialog (frmFavorites): favorite files and folders kept in the settings
// FavoriteFiles and FavoriteFolders; Open opens the chosen files, or the Open dialog in the
// chosen folder.
class TfrmFavorites : public QDialog
{
    Q_OBJECT
public:
    TfrmFavorites(TfrmMain *main, DocumentTabs *tabs, FileCommands *files);

    // Runs the dialog and acts on its answer (the command actFileFavorites).
    void run();

    QListWidget *fileList() const { return m_files; }
    QListWidget *folderList() const { return m_folders; }
    bool filesClickedLast() const { return m_filesLast; }

private:
    void fill();
    void writeBack();
    void addFiles(const QStringList &names);
    void removeSelected();
    void setLists(QListWidget *list, const QStringList &entries);
    QStringList entries(const QListWidget *list) const;

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    FileCommands *m_fileCommands;
    QListWidget *m_files;
    QListWidget *m_folders;
    QPushButton *m_addActive;
    QPushButton *m_addAllOpen;
    bool m_filesLast = true;
    bool m_filesChanged = false;
    bool m_foldersChanged = false;
};
