#pragma once

#include "app/core/handover.h"
#include "app/core/schemes.h"
#include "commandset.h"
#include "editorconfig.h"
#include "workspace.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class DocumentFiles;
class DocumentHost;
class DocumentTabs;
class EditorView;
class EncodingCommands;
class FileCommands;
class RecentFiles;
class TfrmFavorites;
class QLabel;
class QListView;
class QMimeData;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
enum class Setting;
class QToolBar;
class QFrame;
class DocumentTab;

// The status bar's panels, left to right.
enum class StatusPanel
{
    Hint,     // command hints and short messages; gives way first
    Caret,    // the caret's line and column (a binary view: its position)
    Size,     // the document's line count (a binary view: its bytes)
    Mode,     // insert or overwrite
    Kind,     // binary file, read-only
    Encoding, // the document's encoding: a click reopens or saves in another
    LineEnds  // the document's line ends: a click converts them
};
constexpr int StatusPanelCount = int(StatusPanel::LineEnds) + 1;

// The main window: the application. It owns the tab set, the output window, the clip-list
// panel, the toolbar, the status bar and every command.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // What the first show opens besides the named files: the previous session (or one
    // untitled document), or nothing at all.
    enum class Start
    {
        Session,
        Nothing
    };
    // arguments: the files named on the command line, opened at the first show.
    explicit TfrmMain(const QStringList &arguments = {}, Start start = Start::Session,
                      QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Subsystems outside the shell add their commands through an installer, run once the
    // window is made (before commands without a handler are marked as not available yet).
    // A subsystem sees the window only through the workspace.
    using SubsystemInstaller = void (*)(Workspace &workspace);
    static void addSubsystem(SubsystemInstaller installer);

    Workspace &workspace() { return *m_workspace; }
    ProgramState &state() { return m_state; }
    const ProgramState &state() const { return m_state; }
    CommandSet &commands() { return *m_commands; }
    QAction *action(Cmd id) const { return m_commands->action(id); }
    QAction *action(const QString &name) const { return m_commands->action(name); }

    // The documents; the window opens and closes files through it.
    void setDocumentHost(DocumentHost *host) { m_host = host; }
    // The tab set (the program's document host) and the file service.
    DocumentTabs *tabs() const { return m_tabs; }
    DocumentFiles *documentFiles() const { return m_documentFiles; }
    FileCommands *files() const { return m_files; }
    RecentFiles *recentFiles() const { return m_recent; }
    class QuickOpen *quickOpen() const { return m_quickOpen; }
    TfrmFavorites *favorites() const { return m_favorites; }
    DocumentHost *documentHost() const { return m_host; }

    static inline const QString BaseCaption = QStringLiteral("Vellumo");
    bool SessionListBuilt = false;
    const AppFonts &fonts() const { return m_fonts; }
    const SyntaxTable &syntaxTable() const { return m_syntaxTable; }
    // The parsed scheme of a file's syntax, read once per scheme file; null for none.
    const Scheme *schemeFor(const QString &fileName);
    QKeySequence pasteShortcut() const { return m_pasteShortcut; }
    // Reads keyboard.dat beside the program, when there is one.
    void ApplyKeyboardMap();

    // Enables and checks every command from the state of the current view: one place,
    // run whenever that state changes.
    void updateActions();
    void UpdateStatusBar();

    QLabel *statusPanel(StatusPanel p) const { return m_panels[size_t(p)]; }
    EncodingCommands *encodingCommands() const { return m_encodings; }
    // The hint panel shows a command hint by the hint rule.
    void showHint(const QString &hint);

    // Opens each file unless a tab already shows it (dropped files, handed-over names).
    void openFilesIfNotOpen(const QStringList &names);
    // Files dropped from the desktop, in the order given; true when any was a file.
    bool openDroppedFiles(const QMimeData *data);
    // A later start handed over its directory and files; whenClosed, when given, runs once
    // every document it asked for was closed.
    void acceptHandover(const Handover &h, const std::function<void()> &whenClosed = {});
    // The documents a start asks for, opened at the first show instead of the arguments.
    void setStartRequests(const Handover &h) { m_startRequests = h; }
    // Opens what the requests ask for (a file already open is not opened again, and is made
    // current only when a caret place is asked for), puts the carets where they ask, and
    // runs whenClosed once each document asked for was closed (at once when none opened).
    void openRequests(const Handover &h, const std::function<void()> &whenClosed = {});
    // Brings the window to the front, restoring it when minimized or in the tray.
    void bringToFront();

    void showHelpContext(int context);

    QTabWidget *page1() const { return m_page1; }
    QListView *outputList() const { return m_lstOutput; }
    QFrame *clipPanel() const { return m_clipPanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    QTimer *autosaveTimer() const { return m_autosaveTimer; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    int tabStyle() const { return m_tabStyle; }

signals:
    // The application became active (the external-change check runs on it).
    void applicationActivated();
    void autosaveDue();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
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
    // Listeners of the settings store: what depends on a setting follows its change.
    void settingChanged(Setting key);
    void applyAutosaveInterval();
    void applyOutputListFont();
    void reloadFonts();
    void measureStatusPanels();
    void fitStatusPanels();
    void minimizeToTray();
    void restoreFromTray(bool removeIcon);
    void showAbout();
    void showCommandPalette();
    void saveSettings();
    void watchCurrentView(EditorView *view);
    DocumentTab *openStandardInput(const FileRequest &r);

    ProgramState m_state;
    AppFonts m_fonts;
    SyntaxTable m_syntaxTable;
    QHash<QString, std::optional<Scheme>> m_schemes;
    QKeySequence m_pasteShortcut;
    int m_clipListWidth = 150;
    CommandSet *m_commands;
    Workspace *m_workspace = nullptr;
    DocumentHost *m_host = nullptr;
    DocumentTabs *m_tabs = nullptr;
    DocumentFiles *m_documentFiles = nullptr;
    FileCommands *m_files = nullptr;
    EncodingCommands *m_encodings = nullptr;
    RecentFiles *m_recent = nullptr;
    class QuickOpen *m_quickOpen = nullptr;
    TfrmFavorites *m_favorites = nullptr;
    QStringList m_arguments;
    Handover m_startRequests;
    bool m_startEmpty = false;
    bool m_shown = false;
    bool m_fontReloadPending = false;
    int m_tabStyle = 0;

    QToolBar *m_toolBar = nullptr;
    QSplitter *m_splitterH = nullptr;
    QSplitter *m_splitterV = nullptr;
    QFrame *m_clipPanel = nullptr;
    QTabWidget *m_page1 = nullptr;
    QListView *m_lstOutput = nullptr;
    std::array<QLabel *, StatusPanelCount> m_panels{};
    std::array<int, StatusPanelCount> m_panelWidths{}; // measured at start from sample texts
    // The panels' widths as last fitted; the hint panel, which is not fitted, has the bar's.
    std::array<int, StatusPanelCount> m_statusFit{};
    QTimer *m_autosaveTimer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_popTray = nullptr;
};
