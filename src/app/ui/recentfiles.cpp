/*
 * Keeps the list of recently used files, mirrors it at the end of the File menu, and creates and
 * opens project files. DocumentTabs::fileUsed feeds AddRecentFile(), and each change to m_list is
 * followed by rebuildMenu(). load() and store() move the list from and to one settings section. An
 * existing file is first looked for with activateIfOpen(), so one that already has a tab is
 * brought forward instead of being opened again.
 */
#include "recentfiles.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "documentfiles.h"
#include "documenttabs.h"
#include "editorview.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "prompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

static QSettings &settingsFile()
{
    return SettingsStore::instance().settings();
}

RecentFiles::RecentFiles(TfrmMain *main, DocumentTabs *tabs, FileCommands *files)
    : QObject(main), m_main(main), m_tabs(tabs), m_files(files)
{
    connect(tabs, &DocumentTabs::fileUsed, this, &RecentFiles::AddRecentFile);
    CommandSet &c = main->commands();
    c.bind(Cmd::actFileNewProject, [this] { newProject(); });
    c.bind(Cmd::actFileOpenProject, [this] { openProject(false); });
    c.bind(Cmd::actFileEditProject, [this] { openProject(true); });
}

void RecentFiles::load()
{
    QSettings &s = settingsFile();
    s.beginGroup(QLatin1String(SettingsStore::MruSection));
    QStringList names;
    // A slot without a stored value reads as an empty string, so setNames() is handed Capacity
    // entries, blank ones included.
    for (int i = 0; i < RecentList::Capacity; ++i)
        names << s.value(QStringLiteral("Item_%1").arg(i)).toString();
    s.endGroup();
    m_list.setNames(names);
    rebuildMenu();
}

void RecentFiles::store() const
{
    QSettings &s = settingsFile();
    // The whole section goes first: when a list of five shrinks to three, Item_3 and Item_4 would
    // otherwise come back at the next load.
    s.remove(QLatin1String(SettingsStore::MruSection));
    s.beginGroup(QLatin1String(SettingsStore::MruSection));
    for (int i = 0; i < m_list.names().size(); ++i)
        s.setValue(QStringLiteral("Item_%1").arg(i), m_list.names()[i]);
    s.endGroup();
    s.sync();
}

void RecentFiles::AddRecentFile(const QString &name)
{
    m_list.add(name);
    rebuildMenu();
}

void RecentFiles::rebuildMenu()
{
    QMenu *menu = m_main->commands().menu(Menu::File);
    // Deleting an action also takes it out of the menu. The separator is in m_items too, so it
    // goes with the names.
    qDeleteAll(m_items);
    m_items.clear();
    if (m_list.names().isEmpty())
        return;
    m_items << menu->addSeparator();
    for (int i = 0; i < m_list.names().size(); ++i) {
        const QString name = m_list.names()[i];
        // The first entry reads "&1 " and the name, which makes the digit its shortcut key. An
        // ampersand in the name is doubled, or "R&D.txt" would lose it and gain a second shortcut.
        QAction *a = menu->addAction(QStringLiteral("&%1 ").arg(i + 1) +
                                     QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setObjectName(QStringLiteral("MRU1Item"));
        a->setStatusTip(name);
        connect(a, &QAction::triggered, this, [this, name] { MRU1Click(name); });
        m_items << a;
    }
}

bool RecentFiles::activateIfOpen(const QString &name)
{
    // The names are compared as exact strings. An untitled tab is passed over because its name
    // stands for no file.
    for (DocumentTab *t : m_tabs->tabs())
        if (t->kind() != DocumentTab::New && DocumentTabs::FileNameOfTab(t) == name) {
            m_tabs->activate(t);
            return true;
        }
    return false;
}

void RecentFiles::MRU1Click(const QString &name)
{
    if (activateIfOpen(name))
        return;
    if (QFileInfo::exists(name)) {
        m_files->replaceEmptyStartDocument(m_tabs->documentCount());
        m_tabs->OpenDocument(name, false, false);
        return;
    }
    // The file is gone, so its entry leaves the list and the menu before the user is told.
    m_list.remove(name);
    rebuildMenu();
    DocumentFiles::showNotFound(name);
}

void RecentFiles::newProject()
{
    QStringList files;
    if (m_tabs->documentCount() > 0) {
        const auto answer = ShowAppMessage(
            QStringLiteral("Add all open files to project?"), QStringLiteral("New Project"),
            {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
             QMessageBox::NoButton});
        // Cancel leaves before anything is created; No goes on with an empty file list.
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes)
            for (DocumentTab *t : m_tabs->tabsInCreationOrder())
                files << t->fileName();
    }
    // Opened after the names were gathered, so the new project does not list itself.
    if (!m_tabs->OpenDocument(m_main->state().takeUntitledName() + QStringLiteral(".pf"), true,
                              false))
        return;
    EditorView *v = m_tabs->CurrentView();
    v->insertAtCaret(newProjectText(files));
    v->caretToEnd();
    m_main->UpdateStatusBar();
}

void RecentFiles::openProject(bool forEditing)
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::OpenFiles;
    req.caption = forEditing ? QStringLiteral("Edit Project") : QStringLiteral("Open Project");
    req.directory = m_main->state().LastOpenDir();
    req.nameFilters = {QStringLiteral("Project Files (*.pf)")};
    const FileDialogResult r = prompts().fileDialog(req);
    if (r.files.isEmpty())
        return;
    // One project is handled per call; further names in the result are ignored.
    const QString project = r.files.first();
    // Editing opens the text of the project file itself. Otherwise the file is read below and the
    // files it names are opened.
    if (forEditing) {
        if (!activateIfOpen(project)) {
            m_files->replaceEmptyStartDocument(m_tabs->documentCount());
            m_tabs->OpenDocument(project, false, false);
        }
        return;
    }
    QFile f(project);
    if (!QFileInfo(project).isFile() || !f.open(QIODevice::ReadOnly)) {
        DocumentFiles::showUnableToOpen(project);
        return;
    }
    // The wait cursor, the paused repainting and beginOpening() are each undone after the loop, in
    // reverse order. A return added in between would leave the window frozen under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_main->page1()->setUpdatesEnabled(false);
    m_tabs->beginOpening();
    for (const QString &name : projectFileNames(splitLines(decodeText(f.readAll()))))
        if (!activateIfOpen(name))
            m_tabs->OpenDocument(name, false, false);
    m_tabs->endOpening();
    m_main->page1()->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}
