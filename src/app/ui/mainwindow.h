#pragma once

#include "app/core/schemes.h"
#include "commandset.h"
#include "editorconfig.h"

#include <QMainWindow>
#include <QStringList>

class DocumentHost;
class DocumentTabs;
class FileCommands;
class RecentFiles;
class TfrmFavorites;
class QLabel;
class QListWidget;
class QMimeData;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolBar;
class QFrame;
struct Handover;

// The view flags shared by every editor view.
struct ViewFlags
{
    bool ruler = false;
    bool lineNumbers = false;
    bool bookmarkNumbers = false;
    bool spaces = false;
    bool rightMargin = false;
};

// The main window: the application. It owns the tab set, the output window, the clip-list
// panel, the toolbar, the status bar and every command.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the files named on the command line, opened at the first show.
    explicit TfrmMain(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Subsystems outside the shell add their commands through an installer, run while the
    // window is made (before commands without a handler are marked as waiting).
    using SubsystemInstaller = void (*)(TfrmMain *window);
    static void addSubsystem(SubsystemInstaller installer);

    CommandSet &commands() { return *m_commands; }
    QAction *action(const QString &name) const { return m_commands->action(name); }

    // The documents; the window opens and closes files through it.
    void setDocumentHost(DocumentHost *host) { m_host = host; }
    // The tab set (the program's document host).
    DocumentTabs *tabs() const { return m_tabs; }
    FileCommands *files() const { return m_files; }
    RecentFiles *recentFiles() const { return m_recent; }
    TfrmFavorites *favorites() const { return m_favorites; }
    DocumentHost *documentHost() const { return m_host; }

    // Application state.
    QString BaseCaption = QStringLiteral("Vellumo");
    QString CurrentFileName;
    QString LastOpenDir;
    QString TempDir;
    int UntitledCounter = 0;
    int OutputWindowHeight = 100;
    int ClipListWidth = 150;
    bool OverwriteMode = false;
    bool ColumnBlockMode = false;
    bool SessionListBuilt = false;
    bool AutosaveAllowed = true;
    ViewFlags viewFlags;
    AppFonts fonts;
    SyntaxTable syntaxTable;
    QKeySequence PasteShortcut;
    // Reads keyboard.dat beside the program, when there is one.
    void ApplyKeyboardMap();

    // Status bar panels 0 to 4.
    QLabel *statusPanel(int i) const { return m_panels[i]; }
    // Panel 0 shows a command hint by the hint rule.
    void showHint(const QString &hint);

    // Opens each file unless a tab already shows it (dropped files, handed-over names).
    void openFilesIfNotOpen(const QStringList &names);
    // Files dropped from the desktop, in the order given; true when any was a file.
    bool openDroppedFiles(const QMimeData *data);
    // A later start handed over its directory and arguments.
    void acceptHandover(const Handover &h);
    // Brings the window to the front, restoring it when minimized or in the tray.
    void bringToFront();

    // Enables the actions that need a document, and shows or hides the Edit, Text and
    // Window menus.
    void EnableDocumentActions(bool on);
    void EnableEditingActions(bool editable, bool binary);

    void showHelpContext(int context);

    QTabWidget *page1() const { return m_page1; }
    QListWidget *outputList() const { return m_lstOutput; }
    QFrame *clipPanel() const { return m_clipPanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    QTimer *autosaveTimer() const { return m_autosaveTimer; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    int tabStyle() const { return m_tabStyle; }

signals:
    // The application became active (the external-change check runs on it).
    void applicationActivated();
    void autosaveDue();
    // The active document changed (another tab, or none left).
    void currentDocumentChanged();
    // Menus are about to open: the subsystems refresh their actions.
    void fileMenuOpening();
    void editMenuOpening();
    void textMenuOpening();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void createLayout();
    void createStatusBar();
    void createTray();
    void FormCreate();
    void FormShow();
    void registerCommands();
    void applyTabStyle(bool stacked, int style);
    void measureStatusPanels();
    void minimizeToTray();
    void restoreFromTray(bool removeIcon);
    void showAbout();
    void saveSettings();

    CommandSet *m_commands;
    DocumentHost *m_host = nullptr;
    DocumentTabs *m_tabs = nullptr;
    FileCommands *m_files = nullptr;
    RecentFiles *m_recent = nullptr;
    TfrmFavorites *m_favorites = nullptr;
    QStringList m_arguments;
    bool m_shown = false;
    int m_tabStyle = 0;

    QToolBar *m_toolBar = nullptr;
    QSplitter *m_splitterH = nullptr;
    QSplitter *m_splitterV = nullptr;
    QFrame *m_clipPanel = nullptr;
    QTabWidget *m_page1 = nullptr;
    QListWidget *m_lstOutput = nullptr;
    QLabel *m_panels[5] = {};
    QTimer *m_autosaveTimer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_popTray = nullptr;
};
