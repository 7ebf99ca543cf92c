#pragma once

#include "app/core/recentlist.h"

#include <QObject>

class DocumentTabs;
class FileCommands;
class QAction;
class TfrmMain;

// The recent files at the end of the File menu, and the project commands.
class RecentFiles : public QObject
{
    Q_OBJECT
public:
    RecentFiles(TfrmMain *main, DocumentTabs *tabs, FileCommands *files);

    // Reads the list from its settings section (at the first show) / writes it (at shutdown).
    void load();
    void store() const;

    void AddRecentFile(const QString &name);
    void MRU1Click(const QString &name);
    const RecentList &list() const { return m_list; }

    void newProject();
    void openProject(bool forEditing);

private:
    void rebuildMenu();
    bool activateIfOpen(const QString &name);

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    FileCommands *m_files;
    RecentList m_list;
    QList<QAction *> m_items;
};
