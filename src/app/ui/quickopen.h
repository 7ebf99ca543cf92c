#pragma once

#include <QObject>
#include <QPointer>

class DocumentTab;
class DocumentTabs;
class PickerBox;
class RecentFiles;
class TfrmMain;

// Quick Open: a picker of the open documents, the recent files and the files of the current
// document's project (the nearest folder above it holding .git, else its own folder), matched
// by name and path. The project's files are listed on a worker while the box is up, skipping
// what its ignore files exclude, and join the list when the walk ends.
class QuickOpen : public QObject
{
    Q_OBJECT
public:
    QuickOpen(TfrmMain *main, DocumentTabs *tabs, RecentFiles *recent);

    void show();
    // The box while it is up (for tests).
    PickerBox *box() const { return m_box; }

private:
    struct Target
    {
        QPointer<DocumentTab> tab; // an open document, or
        QString path;              // a file to open
    };
    void take(int index);

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
    RecentFiles *m_recent;
    QPointer<PickerBox> m_box;
    QList<Target> m_targets; // beside the box's items
};
