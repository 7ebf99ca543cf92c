/*
 * Shows the favourite files and folders, lets the user edit both lists, and opens what was
 * selected. A call to run() fills the lists from the settings, shows the dialog, writes back the
 * lists that changed and only then opens anything. While the dialog is up the list widgets
 * themselves are the working copy, and the two changed flags tell writeBack what to store.
 * m_filesLast says which list the user pressed last; Open and Remove both go by it.
 */
#include "favorites.h"

#include "app/core/recentlist.h"
#include "app/core/settingsstore.h"
#include "documenttabs.h"
#include "filecommands.h"
#include "formsettings.h"
#include "mainwindow.h"
#include "prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

TfrmFavorites::TfrmFavorites(TfrmMain *main, DocumentTabs *tabs, FileCommands *files)
    : QDialog(main), m_main(main), m_tabs(tabs), m_fileCommands(files)
{
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(tr("Favorites"));
    setSizeGripEnabled(true);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lstFiles"));
    m_files->setAccessibleName(tr("Files"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_folders = new QListWidget(this);
    m_folders->setObjectName(QStringLiteral("lstFolders"));
    m_folders->setAccessibleName(tr("Folders"));
    auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Otherwise a button with the focus would take the Enter key; this way it stays with Open.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *open = button(tr("&Open"), "cmdOpen");
    open->setDefault(true);
    QPushButton *addFilesButton = button(tr("&Add File(s)"), "cmdAddFiles");
    m_addActive = button(tr("Add A&ctive File"), "cmdAddActive");
    m_addAllOpen = button(tr("Add All &Open Files"), "cmdAddAllOpen");
    QPushButton *addFolder = button(tr("Add &Folder"), "cmdAddFolder");
    QPushButton *remove = button(tr("&Remove"), "cmdRemove");
    QPushButton *close = button(tr("&Close"), "cmdClose");
    QPushButton *help = button(tr("&Help"), "cmdHelp");

    auto *lists = new QVBoxLayout;
    lists->addWidget(new QLabel(tr("Files"), this));
    lists->addWidget(m_files, 3);
    lists->addWidget(new QLabel(tr("Folders"), this));
    lists->addWidget(m_folders, 2);
    auto *buttons =
        buttonColumn({open, addFilesButton, m_addActive, m_addAllOpen, addFolder, remove});
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(open, &QPushButton::clicked, this, &QDialog::accept);
    // Close gives up only the opening: run() stores edited lists whichever way the dialog ends.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { m_main->showHelpContext(1010); });
    connect(m_files, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Pressing in one list clears the selection in the other, so there is never a doubt which one
    // Open and Remove mean. A double click begins with a press, so m_filesLast is right by the
    // time the dialog is accepted.
    connect(m_files, &QListWidget::itemPressed, this, [this] {
        m_filesLast = true;
        m_folders->clearSelection();
    });
    connect(m_folders, &QListWidget::itemPressed, this, [this] {
        m_filesLast = false;
        m_files->clearSelection();
    });
    connect(addFilesButton, &QPushButton::clicked, this, [this] {
        FileDialogRequest req;
        req.mode = FileDialogRequest::Mode::OpenFiles;
        req.caption = tr("Add to Favorites");
        req.directory = m_main->state().LastOpenDir();
        addFiles(prompts().fileDialog(req).files);
    });
    connect(m_addActive, &QPushButton::clicked, this,
            [this] { addFiles({m_main->state().CurrentFileName()}); });
    // New tabs are left out, as they have no file to come back to.
    connect(m_addAllOpen, &QPushButton::clicked, this, [this] {
        QStringList names;
        for (DocumentTab *t : m_tabs->tabsInCreationOrder())
            if (t->kind() != DocumentTab::New)
                names << t->fileName();
        addFiles(names);
    });
    connect(addFolder, &QPushButton::clicked, this, [this] {
        FileDialogRequest req;
        req.mode = FileDialogRequest::Mode::Folder;
        req.caption = tr("Add Folder");
        req.directory = m_main->state().LastOpenDir();
        const QStringList chosen = prompts().fileDialog(req).files;
        // An empty answer means no folder was chosen; the list and its flag stay untouched.
        if (chosen.isEmpty())
            return;
        QStringList list = entries(m_folders);
        addFavorite(list, chosen.first());
        setLists(m_folders, list);
        m_foldersChanged = true;
    });
    connect(remove, &QPushButton::clicked, this, &TfrmFavorites::removeSelected);
}

QStringList TfrmFavorites::entries(const QListWidget *list) const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clearing deletes the items, and the selection goes with them.
void TfrmFavorites::setLists(QListWidget *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
}

// Starts each run from the settings again. Stored entries pass through addFavorite one by one, as
// new ones do, so the same rules hold for both.
void TfrmFavorites::fill()
{
    QStringList files, folders;
    for (const QString &f : parseFavorites(settings().FavoriteFiles()))
        addFavorite(files, f);
    for (const QString &f : parseFavorites(settings().FavoriteFolders()))
        addFavorite(folders, f);
    setLists(m_files, files);
    setLists(m_folders, folders);
    // Filling is no change by the user, so writeBack leaves the settings alone unless something is
    // edited afterwards.
    m_filesChanged = m_foldersChanged = false;
    // Matches the focus and the first row set below: Open works on the files at once, without a
    // press in either list.
    m_filesLast = true;
    DocumentTab *current = m_tabs->CurrentTab();
    m_addActive->setEnabled(current && current->kind() != DocumentTab::New);
    m_addAllOpen->setEnabled(current != nullptr);
    m_files->setFocus();
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
}

void TfrmFavorites::addFiles(const QStringList &names)
{
    QStringList list = entries(m_files);
    for (const QString &n : names)
        addFavorite(list, n);
    setLists(m_files, list);
    // Set even if names was empty; the same entries are then simply stored again.
    m_filesChanged = true;
}

void TfrmFavorites::removeSelected()
{
    if (m_filesLast) {
        // selectedItems gives a list of its own, so items can be deleted during the loop; deleting
        // one also takes it out of the widget.
        for (QListWidgetItem *it : m_files->selectedItems())
            delete it;
        m_filesChanged = true;
        return;
    }
    // The folder list keeps the single selection a list widget starts with, so there is one item
    // at most.
    const QList<QListWidgetItem *> sel = m_folders->selectedItems();
    if (sel.isEmpty())
        return;
    delete sel.first();
    m_foldersChanged = true;
}

void TfrmFavorites::writeBack()
{
    // A list that was not edited keeps its stored text exactly, without being parsed and formatted
    // anew.
    if (m_filesChanged)
        settings().setFavoriteFiles(formatFavorites(entries(m_files)));
    if (m_foldersChanged)
        settings().setFavoriteFolders(formatFavorites(entries(m_folders)));
}

void TfrmFavorites::run()
{
    fill();
    const bool open = prompts().execDialog(this) == QDialog::Accepted;
    // Before the test for Open, so that additions and removals are kept after Close too.
    writeBack();
    if (!open)
        return;
    if (m_filesLast) {
        QStringList chosen;
        // Goes by row and not by selectedItems, whose order is not promised, so the files open in
        // the order they are listed.
        for (int i = 0; i < m_files->count(); ++i)
            if (m_files->item(i)->isSelected())
                chosen << m_files->item(i)->text();
        // Opening several files is bracketed as one batch; nothing may return between this and
        // endOpening. Files that are open already are passed over.
        m_tabs->beginOpening();
        for (const QString &name : chosen)
            if (!m_tabs->isFileOpen(name))
                m_tabs->OpenDocument(name, false, false);
        m_tabs->endOpening();
        return;
    }
    // No folder may be selected here, for instance after Remove took it away; fileOpen then gets
    // an empty string in place of a folder.
    const QList<QListWidgetItem *> sel = m_folders->selectedItems();
    m_fileCommands->fileOpen(sel.isEmpty() ? QString() : sel.first()->text());
}
