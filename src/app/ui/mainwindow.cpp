/*
 * Builds the main window, wires its parts together and carries it from start to shutdown. The
 * constructor creates the widgets and command objects and applies the stored settings; the first
 * show event then opens the documents. After that, signals from the document tabs and the settings
 * store drive the menus, status bar and fonts. Documents come from the command line, the last
 * session, dropped files or a handover, and pass through the shared tab host. Closing runs the
 * other way: the session list is built, the documents are closed and the settings are written
 * last.
 */
#include "mainwindow.h"

#include "aboutbox.h"
#include "accessiblepanel.h"
#include "app/core/datafile.h"
#include "app/core/fspath.h"
#include "app/core/handover.h"
#include "app/core/keymap.h"
#include "app/core/paths.h"
#include "app/core/product.h"
#include "app/core/schemecolours.h"
#include "app/core/settingsstore.h"
#include "commandpalette.h"
#include "darkcolours.h"
#include "documentfiles.h"
#include "documenthost.h"
#include "documenttabs.h"
#include "editorview.h"
#include "encodingcommands.h"
#include "favorites.h"
#include "filecommands.h"
#include "formsettings.h"
#include "helpwindow.h"
#include "longwork.h"
#include "mainworkspace.h"
#include "prompts.h"
#include "quickopen.h"
#include "recentfiles.h"
#include "ruler.h"
#include "wordcompletion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

// The list is a static inside the function, so it is constructed on first use. An installer can
// therefore be added during static initialisation of another source file without depending on the
// order in which files are initialised.
static QList<TfrmMain::SubsystemInstaller> &installers()
{
    static QList<TfrmMain::SubsystemInstaller> list;
    return list;
}

// Adding the same installer twice keeps one entry. The constructor walks the list once, so an
// installer added after a window was built has no effect on that window.
void TfrmMain::addSubsystem(SubsystemInstaller installer)
{
    if (!installers().contains(installer))
        installers() << installer;
}

// The order of the steps matters. The command set must exist before createLayout fills the menu
// bar and toolbar from it, the widgets and m_workspace must exist before FormCreate and the
// installers use them, and updateActions comes last because it reads the tabs.
TfrmMain::TfrmMain(const QStringList &arguments, Start start, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments), m_startEmpty(start == Start::Nothing)
{
    setObjectName(QStringLiteral("frmMain"));
    // The section is read before the window's own creation steps run.
    settings().readMain();
    // The dark palette before any widget is made; a light desktop's palette stays as it is.
    applyApplicationColours(DarkColoursOn());
    m_commands = new CommandSet(this);
    createLayout();
    createStatusBar();
    createTray();
    registerCommands();
    FormCreate();
    // The subsystems come in once the window is whole.
    for (SubsystemInstaller install : installers())
        install(*m_workspace);
    // Comes after registerCommands and the installers, so that whatever they bind is already in
    // place when the remaining commands are dealt with.
    m_commands->bindRemainingAsPending();
    updateActions();
}

TfrmMain::~TfrmMain() = default;

// The outer splitter stacks the editing area above the output list; the inner one puts the clip
// panel to the left of the tab widget. A widget created with a splitter as its parent joins it at
// once, so the order of creation decides the indexes used below.
void TfrmMain::createLayout()
{
    setWindowIcon(QIcon(Paths::dataFile(QStringLiteral("icons/vellumo.png"))));
    m_commands->buildMenuBar(menuBar());

    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(22, 22));
    // QMainWindow offers this action in its own context menu. Hiding it leaves actViewToolbar as
    // the switch, so its check mark can't fall out of step with the toolbar.
    m_toolBar->toggleViewAction()->setVisible(false);
    m_commands->buildToolBar(m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_splitterH = new QSplitter(Qt::Vertical, this);
    m_splitterH->setObjectName(QStringLiteral("PTSplitterH"));
    m_splitterV = new QSplitter(Qt::Horizontal, m_splitterH);
    m_splitterV->setObjectName(QStringLiteral("PTSplitterV"));

    m_clipPanel = new QFrame(m_splitterV);
    m_clipPanel->setObjectName(QStringLiteral("DCHeaderPanel1"));
    m_clipPanel->setAccessibleName(tr("Clip Lists"));
    m_clipPanel->setFrameShape(QFrame::StyledPanel);
    auto *clipLayout = new QVBoxLayout(m_clipPanel);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    auto *clipHeader = new QLabel(tr("Clip Lists"), m_clipPanel);
    clipHeader->setObjectName(QStringLiteral("DCHeaderPanel1Header"));
    clipHeader->setMargin(3);
    clipHeader->setAutoFillBackground(true);
    clipHeader->setBackgroundRole(QPalette::Mid);
    clipLayout->addWidget(clipHeader);
    clipLayout->addStretch();
    m_clipPanel->hide();

    m_page1 = new QTabWidget(m_splitterV);
    m_page1->setObjectName(QStringLiteral("Page1"));
    // Neither the tab widget nor its bar takes the keyboard focus, so clicking a tab doesn't move
    // it to the bar.
    m_page1->setFocusPolicy(Qt::NoFocus);
    m_page1->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_page1->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_page1->tabBar()->setAttribute(Qt::WA_Hover, true); // tabs hot-track
    connect(m_page1->tabBar(), &QTabBar::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                // An empty bar has no document for the menu to act on.
                if (m_page1->count() > 0)
                    m_commands->tabMenu()->popup(m_page1->tabBar()->mapToGlobal(pos));
            });
    // Index 1 is the tab widget: it takes the extra width when the window grows and can't be
    // dragged down to nothing, while the clip panel can.
    m_splitterV->setStretchFactor(1, 1);
    m_splitterV->setCollapsible(1, false);

    m_lstOutput = new QListView(m_splitterH);
    m_lstOutput->setObjectName(QStringLiteral("lstOutput"));
    m_lstOutput->setAccessibleName(tr("Output Window"));
    m_lstOutput->hide();
    // Index 0 is the inner splitter, so extra height goes to the documents and not to the output
    // list.
    m_splitterH->setStretchFactor(0, 1);
    m_splitterH->setCollapsible(0, false);

    setCentralWidget(m_splitterH);

    // Undo and Redo follow the document's history, which changes with every edit: they are
    // brought up to date when a menu opens rather than at each keystroke.
    for (Menu m : {Menu::File, Menu::Edit, Menu::Text})
        connect(m_commands->menu(m), &QMenu::aboutToShow, this, &TfrmMain::updateActions);
}

namespace {

// Gives the name that assistive tools read for a panel. The switch has no default, so a compiler
// that checks enum switches can point out a new panel without a name; the empty string is for
// values outside the enum.
const char *statusPanelName(StatusPanel p)
{
    switch (p) {
    case StatusPanel::Hint:
        return "Hint";
    case StatusPanel::Caret:
        return "Position";
    case StatusPanel::Size:
        return "Size";
    case StatusPanel::Mode:
        return "Mode";
    case StatusPanel::Kind:
        return "File kind";
    case StatusPanel::Encoding:
        return "Encoding";
    case StatusPanel::LineEnds:
        return "Line ends";
    }
    return "";
}

} // namespace

// The loop index doubles as the StatusPanel value, so m_panels is addressed in enum order
// everywhere. The texts are filled in later by UpdateStatusBar, showHint and FormCreate.
void TfrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("Status1"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < StatusPanelCount; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("Status1Panel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::NoFrame);
        setPanelAccessibleName(m_panels[i], QLatin1String(statusPanelName(StatusPanel(i))));
        // The hint panel alone has a stretch factor, so it absorbs the width the others leave
        // over.
        bar->addWidget(m_panels[i], i == int(StatusPanel::Hint) ? 1 : 0);
    }
    // The encoding and line-end panels open their menus on a click.
    for (StatusPanel p : {StatusPanel::Encoding, StatusPanel::LineEnds}) {
        statusPanel(p)->setAlignment(Qt::AlignCenter);
        statusPanel(p)->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
        statusPanel(p)->installEventFilter(this);
    }
    bar->installEventFilter(this); // the panels are fitted again on every resize
    statusPanel(StatusPanel::Encoding)
        ->setToolTip(tr("The encoding: click to reopen or save in another"));
    statusPanel(StatusPanel::LineEnds)->setToolTip(tr("The line ends: click to convert them"));
}

// Serves the status bar's resize and the clicks on its two menu panels. The resize is passed on
// afterwards, because the bar still has to handle it; the click ends here. Clicks are ignored
// until registerCommands has created m_encodings.
bool TfrmMain::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Resize && o == statusBar())
        fitStatusPanels();
    if (e->type() == QEvent::MouseButtonRelease && m_encodings &&
        (o == statusPanel(StatusPanel::Encoding) || o == statusPanel(StatusPanel::LineEnds))) {
        // Over the panel: at the foot of the screen the menu moves up by itself.
        const QPoint at = static_cast<QWidget *>(o)->mapToGlobal(QPoint(0, 0));
        if (o == statusPanel(StatusPanel::Encoding))
            m_encodings->showEncodingMenu(at);
        else
            m_encodings->showLineEndMenu(at);
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// The panels after the hint panel are fitted to their texts.
constexpr int FirstFittedPanel = int(StatusPanel::Caret);

// Works out the least width of each panel from sample texts, so that the panels don't jump about
// as the caret moves. It must run again if the window's font or the language changes, as the
// widths are kept in m_panelWidths.
void TfrmMain::measureStatusPanels()
{
    const QFontMetrics fm(font());
    statusPanel(StatusPanel::Hint)->setMinimumWidth(120); // the hint panel gives way first
    // The usual longest text of each panel after the hint panel, in the language shown.
    const QString gap = QStringLiteral("  ");
    // One sample for each panel from Caret on, in enum order: the loop below reads samples[i -
    // FirstFittedPanel]. A panel added to the enum needs its sample here in the same place, or the
    // loop reads past the end.
    const QString samples[] = {tr(" Line %1, Col %2").arg(9999999).arg(9999) + gap,
                               tr(" Lines: %1").arg(999999999) + gap,
                               QStringLiteral("  OVR  "),
                               tr("Binary file -") + tr(" Read-only") + QLatin1Char(' '),
                               QStringLiteral("  UTF-16 LE BOM  "),
                               gap + tr("Mixed") + gap};
    for (int i = FirstFittedPanel; i < StatusPanelCount; ++i)
        m_panelWidths[i] = fm.horizontalAdvance(samples[i - FirstFittedPanel]);
    fitStatusPanels();
}

// Each panel is at least as wide as its usual longest text and never narrower than its own.
// An empty panel takes no room, and panels that do not fit beside the hint panel go from the
// right: the bar never squeezes them over one another.
void TfrmMain::fitStatusPanels()
{
    QStatusBar *bar = statusBar();
    // The status runs at every keystroke: nothing is laid out again while the panels' widths
    // and the bar's stay as they were.
    std::array<int, StatusPanelCount> fit{};
    // The hint slot holds the bar's width instead of a panel width. A resize therefore makes the
    // arrays differ even when no text has changed.
    fit[int(StatusPanel::Hint)] = bar->width();
    for (int i = FirstFittedPanel; i < StatusPanelCount; ++i) {
        const QLabel *p = m_panels[i];
        const int margin = p->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // With a usual width of 90, a text of 100 and a space of 4, the panel gets max(90, 104) =
        // 104; a text of 60 gives max(90, 64) = 90. An empty text leaves the slot at 0.
        if (!p->text().isEmpty())
            fit[i] = qMax(m_panelWidths[i], p->fontMetrics().horizontalAdvance(p->text()) + margin);
    }
    if (fit == m_statusFit)
        return;
    // What is kept are the wanted widths, not which panels were hidden for lack of room. Code that
    // changes the room in some other way has to clear m_statusFit to get a new pass.
    m_statusFit = fit;
    for (int i = FirstFittedPanel; i < StatusPanelCount; ++i) {
        if (fit[i] > 0)
            m_panels[i]->setMinimumWidth(fit[i]);
        // Every panel with a text is shown again first, so one that was hidden in a narrow bar
        // comes back when the bar widens.
        m_panels[i]->setVisible(fit[i] > 0);
    }
    // The bar's layout caches its sizes until the next pass of the event loop.
    const auto needed = [bar] {
        for (QLayout *l : bar->layout()->findChildren<QLayout *>())
            l->invalidate();
        bar->layout()->invalidate();
        return bar->minimumSizeHint().width();
    };
    // Measured anew after each panel is hidden. If 700 pixels are needed in a bar of 600 and the
    // last two panels free 60 and 50, the need falls to 640 and then 590, and the loop stops
    // there.
    for (int i = StatusPanelCount - 1; i >= FirstFittedPanel && needed() > bar->width(); --i)
        m_panels[i]->hide();
}

// The icon is created here but not shown; minimizeToTray shows it when the window goes away.
void TfrmMain::createTray()
{
    m_popTray = new QMenu(this);
    m_popTray->setObjectName(QStringLiteral("popTray"));
    QAction *restore = m_popTray->addAction(QStringLiteral("&Restore"));
    QAction *exit = m_popTray->addAction(QStringLiteral("E&xit"));
    // Restoring from the menu leaves the icon in the tray, while a click on the icon itself
    // removes it.
    connect(restore, &QAction::triggered, this, [this] { restoreFromTray(false); });
    connect(exit, &QAction::triggered, this, [this] {
        // The window comes back before close() is called, so if closing is refused the user has it
        // on screen and not hidden behind the icon.
        restoreFromTray(false);
        close();
    });
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(BaseCaption);
    m_tray->setContextMenu(m_popTray);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            restoreFromTray(true);
    });
}

// Creates the objects behind the commands, each after those it is given: the tabs first, then the
// file objects, then the recent files that quick open needs. DocumentTabs and DocumentFiles need
// each other, so the link back is made by setFiles once both exist.
void TfrmMain::registerCommands()
{
    CommandSet &c = *m_commands;
    c.bind(Cmd::actFileExit, [this] { close(); });
    c.bind(Cmd::actAbout, [this] { showAbout(); });
    c.bind(Cmd::actHelp, [this] { HelpWindow::instance(this)->showContents(); });
    c.bind(Cmd::actCommandPalette, [this] { showCommandPalette(); });
    c.bind(Cmd::actViewToolbar,
           [this] { m_toolBar->setVisible(action(Cmd::actViewToolbar)->isChecked()); });
    action(Cmd::actViewClipLists)->setCheckable(true);
    c.bind(Cmd::actViewClipLists,
           [this] { m_clipPanel->setVisible(action(Cmd::actViewClipLists)->isChecked()); });
    m_tabs = new DocumentTabs(this);
    // The same object under two pointers: m_host is used for opening and closing in general,
    // m_tabs where single tabs are needed. openRequests compares the two to see whether it can
    // work tab by tab.
    m_host = m_tabs;
    m_documentFiles = new DocumentFiles(this, m_tabs);
    m_tabs->setFiles(m_documentFiles);
    m_files = new FileCommands(this, m_tabs);
    m_encodings = new EncodingCommands(this, m_tabs, m_documentFiles);
    m_recent = new RecentFiles(this, m_tabs, m_files);
    m_favorites = new TfrmFavorites(this, m_tabs, m_files);
    c.bind(Cmd::actFileFavorites, [this] { m_favorites->run(); });
    m_quickOpen = new QuickOpen(this, m_tabs, m_recent);
    c.bind(Cmd::actQuickOpen, [this] { m_quickOpen->show(); });
    m_workspace = new MainWorkspace(this);
    c.bind(Cmd::actCompleteWord, [this] { WordCompletion::of(*m_workspace).complete(); });
    WordCompletion::of(*m_workspace);
    connect(&LongWork::of(*m_workspace), &LongWork::busyChanged, this, &TfrmMain::updateActions);
    // The progress panel takes its room from the panels at the right while work runs.
    connect(&LongWork::of(*m_workspace), &LongWork::panelShown, this, [this] {
        // Neither the texts nor the bar's width has changed, so fitStatusPanels would return
        // early. An emptied array makes the comparison fail and forces a new layout.
        m_statusFit = {};
        fitStatusPanels();
    });
    connect(m_tabs, &DocumentTabs::currentViewChanged, this, &TfrmMain::watchCurrentView);
    connect(m_tabs, &DocumentTabs::currentViewStateChanged, this, [this] {
        updateActions();
        UpdateStatusBar();
    });
    connect(m_tabs, &DocumentTabs::currentViewLinesChanged, this, &TfrmMain::UpdateStatusBar);
    // The window only announces that the application became active or that the autosave timer
    // fired, both set up in FormCreate; the document files do the work.
    connect(this, &TfrmMain::applicationActivated, m_documentFiles,
            &DocumentFiles::CheckExternalChanges);
    connect(this, &TfrmMain::autosaveDue, m_documentFiles, &DocumentFiles::autosave);
}

// Runs when another view becomes current, with null when none is left. In that case
// UpdateStatusBar would return without touching the panels, so the old document's texts are
// cleared here.
void TfrmMain::watchCurrentView(EditorView *view)
{
    updateActions();
    if (!view) {
        // The Mode panel is left out and keeps its text, since overwrite mode is held for the
        // window and not for a document.
        for (StatusPanel p : {StatusPanel::Hint, StatusPanel::Caret, StatusPanel::Size,
                              StatusPanel::Kind, StatusPanel::Encoding, StatusPanel::LineEnds})
            statusPanel(p)->clear();
        fitStatusPanels();
        return;
    }
    UpdateStatusBar();
}

// Returns null for a document that is to be shown plain. A failed load is stored too, as an empty
// value, so the file isn't tried again for the next document of that kind.
const Scheme *TfrmMain::schemeFor(const QString &fileName)
{
    const QString name = m_syntaxTable.schemeFor(fileName);
    auto it = m_schemes.find(name);
    if (it == m_schemes.end()) {
        // Read once a run. An invalid scheme leaves its documents plain, without a message.
        it = m_schemes.insert(name, loadScheme(Paths::dataFile(QStringLiteral("SYNTAX/") + name +
                                                               QStringLiteral(".SYN"))));
    }
    // The inner star gives the stored optional and the outer one the scheme in it. The pointer
    // leads into m_schemes, so the window owns the scheme and callers must not delete it.
    return it->has_value() ? &**it : nullptr;
}

// Runs on changes of the view, its state or its line count, and so must stay cheap;
// fitStatusPanels returns early when no width has changed. Without a current tab and view the
// panels are left alone.
void TfrmMain::UpdateStatusBar()
{
    DocumentTab *tab = m_tabs->CurrentTab();
    EditorView *v = m_tabs->CurrentView();
    if (!tab || !v)
        return;
    if (tab->kind() == DocumentTab::Binary) {
        statusPanel(StatusPanel::Caret)
            ->setText(tr(" Position %1").arg(v->caretLine() * 80 + v->caretColumn()));
        statusPanel(StatusPanel::Size)->setText(tr(" Chars: %1").arg(tab->tag()));
    } else {
        statusPanel(StatusPanel::Caret)
            ->setText(tr(" Line %1, Col %2").arg(v->caretLine() + 1).arg(v->caretColumn() + 1));
        statusPanel(StatusPanel::Size)->setText(tr(" Lines: %1").arg(v->documentLineCount()));
    }
    // Both parts can apply together. For a writable text document the result is empty, and the
    // panel then takes no room.
    statusPanel(StatusPanel::Kind)
        ->setText((tab->kind() == DocumentTab::Binary ? tr("Binary file -") : QString()) +
                  (tab->view1()->isReadOnly() ? tr(" Read-only") : QString()));
    // A binary view has neither: it shows bytes.
    if (tab->kind() == DocumentTab::Binary) {
        statusPanel(StatusPanel::Encoding)->clear();
        statusPanel(StatusPanel::LineEnds)->clear();
    } else {
        statusPanel(StatusPanel::Encoding)->setText(Encodings::name(tab->encoding()));
        statusPanel(StatusPanel::LineEnds)
            ->setText(tab->lineEnds().mixed
                          ? tr("Mixed")
                          : Encodings::lineEndName(detectLineEnd(tab->view1()->lineEnd())));
    }
    fitStatusPanels();
}

// The palette lists the menus as they stand now; the commands it ran last come first.
void TfrmMain::showCommandPalette()
{
    // Undo and Redo are otherwise refreshed when a menu opens, and the palette shows the commands
    // without opening one.
    updateActions();
    constexpr int RecentKept = 10;
    const QStringList recent =
        settings().RecentCommands().split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto *palette = new CommandPalette(this, menuBar(), *m_commands, recent);
    connect(palette, &CommandPalette::ran, this, [](const QString &id) {
        // The stored list is separated by commas, so an id that contains one would come back as
        // two.
        if (id.contains(QLatin1Char(',')))
            return; // a menu item of the moment (a recent file), not a command
        // Read again when a command has run, because the setting may have changed since the
        // palette opened. Running c with "a,b,c" stored gives "c,a,b"; with ten already there, a
        // new id pushes out the oldest.
        QStringList r = settings().RecentCommands().split(QLatin1Char(','), Qt::SkipEmptyParts);
        r.removeAll(id);
        r.prepend(id);
        settings().setRecentCommands(r.mid(0, RecentKept).join(QLatin1Char(',')));
    });
    palette->popUp();
}

// Sets which commands are enabled from the state of the current document. It derives everything
// anew on each call, so it can be called at any time and as often as needed. The groups are set
// first and the single commands after them, where finer conditions apply.
void TfrmMain::updateActions()
{
    CommandSet &c = *m_commands;
    DocumentTab *tab = m_tabs ? m_tabs->CurrentTab() : nullptr;
    EditorView *v = m_tabs ? m_tabs->CurrentView() : nullptr;
    const bool open = tab && v;
    c.setEnabled(documentCommands(), open, tr("No document is open"));
    for (Menu m : {Menu::Edit, Menu::Text, Menu::Window})
        c.menu(m)->menuAction()->setVisible(open);
    // Everything below reads the tab and the view, so it must not run without them.
    if (!open)
        return;

    const bool binary = tab->kind() == DocumentTab::Binary;
    const bool isNew = tab->kind() == DocumentTab::New;
    const bool readOnly = tab->view1()->isReadOnly();
    const bool sel = v->hasSelection();
    // Nothing rewrites a document while a long job works over a copy of it.
    const bool busy = m_workspace && LongWork::of(*m_workspace).isBusy(tab->document());
    const bool writable = !readOnly && !busy;
    const QString whyNot =
        readOnly ? tr("The document is read-only") : tr("Work on the document is running");
    const QString noSelection = tr("Nothing is selected");
    const QString notBinary = tr("Not for a binary file");
    c.setEnabled(editingCommands(), writable, whyNot);
    c.setEnabled(textOnlyCommands(), !binary, notBinary);
    // The reason is left empty when the document is writable and there is simply nothing to undo
    // or redo.
    c.setEnabled(Cmd::actUndo, writable && v->canUndoEdit(), writable ? QString() : whyNot);
    c.setEnabled(Cmd::actRedo, writable && v->canRedoEdit(), writable ? QString() : whyNot);
    // The reason names the first obstacle: a read-only or busy document comes before the missing
    // selection.
    c.setEnabled(Cmd::actCut, writable && sel, writable ? noSelection : whyNot);
    c.setEnabled(Cmd::actCutAppend, writable && sel, writable ? noSelection : whyNot);
    for (Cmd id : {Cmd::actCopy, Cmd::actCopyAppend, Cmd::actIndent, Cmd::actUnindent})
        c.setEnabled(id, sel, noSelection);
    // A binary view is a read-only picture of its file: nothing of it may be written.
    c.setEnabled(Cmd::actFileSaveAs, !binary, notBinary);
    c.setEnabled(Cmd::actFileSaveSelectionAs, !binary && sel, binary ? notBinary : noSelection);
    c.setEnabled(Cmd::actFileSaveCopyAs, !isNew && !binary);
    c.setEnabled(Cmd::actFileProperties, !isNew);
    // Reloading shares the condition for deleting: the document must come from a file and be
    // writable. A new or binary document has neither command.
    const bool deletable = tab->kind() == DocumentTab::Regular && !readOnly;
    c.setEnabled(Cmd::actFileDelete, deletable);
    c.setEnabled(Cmd::actFileReload, deletable);
    c.setEnabled(Cmd::actFileReopenWithEncoding, tab->kind() == DocumentTab::Regular);
    c.setEnabled(Cmd::actFileSaveWithEncoding, !binary && !readOnly);
    for (Cmd id : {Cmd::actConvertToHTML, Cmd::actFileExportToPDF, Cmd::actFileExportToRTF})
        c.setEnabled(id, !binary);
    // Upper case makes the test ignore case: "page.Html" gives HTML and is accepted, "page.xhtml"
    // gives XHTML and is not.
    const QString ext = QFileInfo(tab->fileName()).suffix().toUpper();
    c.setEnabled(Cmd::actFileViewInBrowser,
                 ext == QLatin1String("HTM") || ext == QLatin1String("HTML"));
    const auto split = tab->split();
    // The command for the arrangement already in use is disabled, so an unsplit document offers
    // both splits but no unsplit.
    c.setEnabled(Cmd::actSplitHorizontal, split != DocumentTab::Split::Horizontal);
    c.setEnabled(Cmd::actSplitVertical, split != DocumentTab::Split::Vertical);
    c.setEnabled(Cmd::actUnsplit, split != DocumentTab::Split::None);
    c.setEnabled(Cmd::actFileCompare, m_tabs->documentCount() > 1, tr("Only one document is open"));
    action(Cmd::actToggleWordWrap)->setChecked(tab->view1()->wordWrap());
}

void TfrmMain::applyTabStyle(bool stacked, int style)
{
    // Out-of-range values are brought to the nearest style: -3 becomes 0, 7 becomes 2. The switch
    // below relies on this and treats its default case as style 2.
    m_tabStyle = style <= 0 ? 0 : (style == 1 ? 1 : 2);
    QTabBar *bar = m_page1->tabBar();
    // Qt's tab bar has one row; with stacked tabs every tab stays visible by eliding
    // captions instead of scrolling them out of sight.
    bar->setUsesScrollButtons(!stacked);
    bar->setElideMode(stacked ? Qt::ElideMiddle : Qt::ElideNone);
    bar->setExpanding(false);
    m_page1->setDocumentMode(m_tabStyle != 0);
    switch (m_tabStyle) {
    case 0:
        // An empty sheet takes away the one set by an earlier style and brings back the native
        // look.
        bar->setStyleSheet({});
        break;
    case 1:
        bar->setStyleSheet(QStringLiteral(
            "QTabBar::tab { border: 1px solid palette(mid); border-radius: 3px; padding: 3px 8px;"
            " margin: 2px; background: palette(button); }"
            "QTabBar::tab:selected { background: palette(midlight); border-style: inset; }"));
        break;
    default:
        bar->setStyleSheet(QStringLiteral(
            "QTabBar::tab { border: none; padding: 3px 8px; margin: 2px; background: transparent; }"
            "QTabBar::tab:hover { background: palette(midlight); }"
            "QTabBar::tab:selected { background: palette(mid); }"));
        break;
    }
}

// Applies a changed setting to the open window. It is connected late in FormCreate, which applies
// the starting values itself; a setting handled there needs a case here too if it is to take
// effect without a restart.
void TfrmMain::settingChanged(Setting key)
{
    switch (key) {
    case Setting::ScreenFontName:
    case Setting::ScreenFontSize:
    case Setting::ScreenFontColor:
    case Setting::PrintFontName:
    case Setting::PrintFontSize:
    case Setting::PrintFontColor:
    case Setting::PrintFontBold:
    case Setting::PrintFontItalic:
        // A font is several settings written one after the other: reload once after the last.
        if (!m_fontReloadPending) {
            // When name, size and colour are written in one go, the first queues the reload and
            // the other two find the flag set. The queued call runs from the event loop, after all
            // three are stored.
            m_fontReloadPending = true;
            QMetaObject::invokeMethod(this, &TfrmMain::reloadFonts, Qt::QueuedConnection);
        }
        break;
    case Setting::Autosave:
        applyAutosaveInterval();
        break;
    case Setting::DarkColours:
        applyOutputListFont();
        break;
    case Setting::StackedTabs:
    case Setting::TabStyle: {
        const SettingsStore &s = settings();
        applyTabStyle(s.StackedTabs(), s.TabStyle());
        break;
    }
    default:
        break;
    }
}

// Needs m_autosaveTimer, so FormCreate makes the timer first. Zero or a negative number of minutes
// turns autosave off; any other value starts the count afresh.
void TfrmMain::applyAutosaveInterval()
{
    const int minutes = settings().Autosave();
    if (minutes <= 0) {
        m_autosaveTimer->stop();
        return;
    }
    // A timer counts milliseconds in an int: a longer interval waits as long as one can.
    const qint64 ms = qint64(minutes) * 60000;
    // The product is formed in 64 bits before it is limited. 5 minutes give 300000 ms; 35791
    // minutes give 2147460000 and still fit, while 35792 give 2147520000 and are cut to the int
    // limit of 2147483647.
    m_autosaveTimer->setInterval(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    m_autosaveTimer->start();
}

// Reads m_fonts, which must be loaded beforehand. Only the text colour is replaced in the list's
// palette; the other colours stay as they are.
void TfrmMain::applyOutputListFont()
{
    m_lstOutput->setFont(m_fonts.screen);
    QPalette listPalette = m_lstOutput->palette();
    // The screen font's colour is for the light display, like the editor's.
    listPalette.setColor(QPalette::Text, DarkColoursOn()
                                             ? QColor::fromRgb(QRgb(viewColours(true).text))
                                             : m_fonts.screenColor);
    m_lstOutput->setPalette(listPalette);
}

void TfrmMain::reloadFonts()
{
    // Cleared before the work starts, so a font setting changed during the reload queues another
    // one and isn't lost.
    m_fontReloadPending = false;
    m_fonts = LoadFonts();
    applyOutputListFont();
    if (m_tabs)
        m_tabs->applyFonts();
}

// Applies the stored settings to widgets that already exist and sets the starting state. It runs
// before the window is shown; opening documents waits for FormShow.
void TfrmMain::FormCreate()
{
    SettingsStore &s = settings();

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive)
            emit applicationActivated();
    });

    // Qt hides a visible window when its flags change. Here nothing is on screen yet, so this goes
    // unnoticed.
    setWindowFlag(Qt::WindowStaysOnTopHint, s.StayOnTop());

    const QString lastDir = s.LastOpenDir();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Takes the first folder that exists: the last one used, the user's documents, then the home
    // folder. A last folder that has since been deleted or was on a removed drive is passed over
    // this way.
    m_state.setLastOpenDir(QFileInfo(lastDir).isDir()     ? lastDir
                           : QFileInfo(documents).isDir() ? documents
                                                          : QDir::homePath());

    SessionListBuilt = false;
    m_state.setAutosaveAllowed(true);
    const int outputHeight = s.OutputWindowHeight();
    // A stored height of 0 counts as not set and becomes 100.
    m_state.setOutputWindowHeight(outputHeight == 0 ? 100 : outputHeight);
    m_clipListWidth = 150;
    m_clipPanel->setVisible(s.ShowClipLists());
    action(Cmd::actViewClipLists)->setChecked(s.ShowClipLists());
    // The large second figure leaves the tab widget by far the greater share of the width.
    m_splitterV->setSizes({m_clipListWidth, 10000});

    applyTabStyle(s.StackedTabs(), s.TabStyle());

    m_state.setColumnBlockMode(false);
    m_state.setOverwriteMode(false);
    statusPanel(StatusPanel::Mode)->setText(QStringLiteral(" INS"));

    m_lstOutput->hide(); // the output pane starts collapsed

    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setObjectName(QStringLiteral("AutosaveTimer"));
    connect(m_autosaveTimer, &QTimer::timeout, this, &TfrmMain::autosaveDue);
    applyAutosaveInterval();

    m_state.setUntitledCounter(0);
    // Comes after the Mode text is set, because this also fits the panels and an empty one would
    // be hidden.
    measureStatusPanels();
    QString syntaxError;
    m_syntaxTable = SyntaxTable::load(Paths::dataFile(QStringLiteral("syntax.dat")), &syntaxError);
    // The message doesn't stop the start; the window goes on with whatever table the load
    // returned.
    if (!syntaxError.isEmpty())
        ShowError(syntaxError);
    setAcceptDrops(true);
    ApplyKeyboardMap();
    m_fonts = LoadFonts();
    applyOutputListFont();
    // Connected after the first font load, so the steps above don't trigger a reload of what they
    // are just applying.
    connect(&s, &SettingsStore::changed, this, &TfrmMain::settingChanged);

    const bool toolbar = s.ShowToolbar();
    m_toolBar->setVisible(toolbar);
    action(Cmd::actViewToolbar)->setChecked(toolbar);

    // Placement: the stored normal geometry, else 696 x 481 where the system puts it. What is
    // stored and what is restored are the same rectangle (the area inside the frame), so the
    // window stays where it was from one run to the next.
    const int w = s.Width(), h = s.Height();
    if (w > 0 && h > 0) {
        setGeometry(FormSettings::ontoAScreen(QRect(s.Left(), s.Top(), w, h)));
        // 2 is the value saveSettings writes for a maximised window. The normal geometry is set
        // before the state, so the window has a size to return to when it is restored.
        if (s.State() == 2)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(696, 481);
    }
}

// Without a readable keyboard.dat the shortcuts stay as they are, and no message appears. One
// fault object passes through both parsing and applying, so problems found in either step end in a
// single message, after the map has been applied.
void TfrmMain::ApplyKeyboardMap()
{
    QFile f(Paths::dataFile(QStringLiteral("keyboard.dat")));
    if (f.open(QIODevice::ReadOnly)) {
        DataFileFault fault;
        m_commands->applyKeyboardMap(parseKeyMap(QString::fromUtf8(f.readAll()), &fault), &fault);
        if (!fault.isEmpty())
            ShowError(fault.message(QStringLiteral("keyboard.dat")));
    }
    // Read after the map, which may have changed the shortcut of Paste.
    m_pasteShortcut = action(Cmd::actPaste)->shortcut();
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // A window is also shown each time it returns from the tray. Without this check the session
    // would be opened again.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    emit workspace().windowShown();
}

// Fills the window at its first show. The first source that applies decides what is opened:
// requests handed over at the start, then named files, then the last session, then an untitled
// document.
void TfrmMain::FormShow()
{
    SettingsStore &s = settings();
    setWindowTitle(BaseCaption);
    m_state.setTempDir(Paths::privateTempDir());
    m_recent->load();

    action(Cmd::actViewRuler)->setChecked(s.ShowRuler());
    action(Cmd::actViewLineNumbers)->setChecked(s.ShowLineNumbers());
    action(Cmd::actViewFolding)->setChecked(s.ShowFolding());
    action(Cmd::actViewDarkColours)->setChecked(DarkColoursOn());
    action(Cmd::actViewBookmarkNumbers)->setChecked(s.ShowBookmarkNumbers());
    action(Cmd::actViewSpaces)->setChecked(s.ShowSpaces());
    action(Cmd::actViewRightMargin)->setChecked(s.ShowRightMargin());

    if (!m_host)
        return;
    if (!m_startRequests.files.isEmpty()) {
        openRequests(m_startRequests);
        return;
    }
    if (m_arguments.isEmpty()) {
        // Started with Start::Nothing, the window stays without a document, and the last session
        // isn't restored either.
        if (m_startEmpty)
            return;
        const QString list = s.FileList();
        if (s.ReloadOpenFiles() && list.size() > 1)
            m_host->restoreSession(list);
        // Also reached when a session was restored but none of its files could be opened, so an
        // ordinary start ends with a document to type in.
        if (m_host->documentCount() == 0)
            m_host->OpenDocument(m_state.takeUntitledName(), true, false);
        return;
    }
    // Named files open in order; one that fails does not stop the rest, and no untitled
    // document is added even when none opens.
    QStringList names;
    // Relative names are resolved against the current folder: with /home/docs current, "../a.txt"
    // becomes /home/a.txt. The same file then has the same name however it was typed.
    for (const QString &arg : m_arguments)
        names << QDir::cleanPath(QDir(FsPath::currentPath()).absoluteFilePath(arg));
    m_host->OpenDocuments(names);
}

bool TfrmMain::event(QEvent *e)
{
    // QMainWindow would show the tip as a temporary message of the status bar, which covers the
    // panels. Taking the event here puts it into the hint panel and leaves the others readable.
    if (e->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// A tip with a backslash, as in a Windows path, or one that starts with "Untitled" clears the
// panel. So does the empty tip that Qt sends when the pointer leaves a menu item.
void TfrmMain::showHint(const QString &hint)
{
    if (!hint.isEmpty() && !hint.contains(QLatin1Char('\\')) &&
        !hint.startsWith(QLatin1String("Untitled")))
        statusPanel(StatusPanel::Hint)->setText(QLatin1Char(' ') + hint);
    else
        statusPanel(StatusPanel::Hint)->clear();
}

// Files that are already open are left out and not brought forward. Names are compared as given,
// so callers should pass full paths.
void TfrmMain::openFilesIfNotOpen(const QStringList &names)
{
    if (!m_host)
        return;
    QStringList closed;
    for (const QString &name : names)
        if (!m_host->isFileOpen(name))
            closed << name;
    m_host->OpenDocuments(closed);
}

void TfrmMain::acceptHandover(const Handover &h, const std::function<void()> &whenClosed)
{
    openRequests(h, whenClosed);
    bringToFront();
}

// Runs whenClosed once every one of the tabs is gone: closed by the user, by Close All, or
// with the window at shutdown.
static void whenAllGone(const QList<DocumentTab *> &tabs, const std::function<void()> &whenClosed)
{
    // With nothing to wait for, the callback runs at once, so whoever waits for the files isn't
    // left waiting.
    if (tabs.isEmpty()) {
        whenClosed();
        return;
    }
    // The counter is shared by the connections and freed with the last of them. With three tabs it
    // goes 3, 2, 1, 0, and the callback runs at 0 whatever the order of closing.
    auto left = std::make_shared<qsizetype>(tabs.size());
    // The connection is tied to the tab and not to the window. It can fire while the window is
    // being destroyed, so whenClosed must not use the window.
    for (DocumentTab *tab : tabs)
        QObject::connect(tab, &QObject::destroyed, [left, whenClosed] {
            if (--*left == 0)
                whenClosed();
        });
}

// Opens each request in turn and collects the tabs that whenClosed has to wait for. beginOpening
// and endOpening enclose the whole loop, so nothing in it may return early between them.
void TfrmMain::openRequests(const Handover &h, const std::function<void()> &whenClosed)
{
    QList<DocumentTab *> asked;
    if (m_tabs && m_host == m_tabs) {
        m_tabs->beginOpening();
        for (const FileRequest &r : h.files) {
            DocumentTab *tab = nullptr;
            if (r.standardInput) {
                tab = openStandardInput(r);
            } else if (DocumentTab *open = m_tabs->tabOfFile(resolvedName(h, r))) {
                // A file that is already open is used as it stands, and a requested encoding is
                // not applied to it. It comes to the front only when a line was asked for.
                tab = open;
                if (r.line > 0)
                    m_tabs->activate(open);
            } else {
                std::optional<Encodings::Encoding> as;
                if (!r.encoding.isEmpty())
                    as = Encodings::fromName(r.encoding);
                if (m_tabs->OpenDocument(resolvedName(h, r), false, as))
                    tab = m_tabs->lastOpened();
            }
            // A request that failed is passed over: it neither stops the others nor counts for
            // whenClosed.
            if (!tab)
                continue;
            if (r.line > 0)
                tab->setCaret(r.line - 1, qMax(0, r.column - 1));
            // Two requests for the same file lead to the same tab, which is listed once.
            if (!asked.contains(tab))
                asked << tab;
        }
        m_tabs->endOpening();
    } else if (m_host) {
        // No tabs are collected on this path, so whenClosed runs straight away below.
        openFilesIfNotOpen(handedOverFiles(h));
    }
    if (whenClosed)
        whenAllGone(asked, whenClosed);
}

// Puts the handed-over text into a new untitled document. Uses m_tabs without a test, so it may be
// called only where the tabs are known to exist, as in openRequests. It returns null when no tab
// could be opened.
DocumentTab *TfrmMain::openStandardInput(const FileRequest &r)
{
    if (!m_tabs->OpenDocument(m_state.takeUntitledName(), true, false))
        return nullptr;
    DocumentTab *tab = m_tabs->lastOpened();
    std::optional<Encodings::Encoding> as;
    if (!r.encoding.isEmpty())
        as = Encodings::fromName(r.encoding);
    tab->view1(); // the text goes straight into the view
    const QString failure = m_documentFiles->loadBytes(tab, r.text, as);
    // After a failed load the message is shown and the tab is still returned, so it remains open
    // and whenClosed waits for it too.
    if (!failure.isEmpty())
        DocumentFiles::showUnableToOpen(tab->fileName(), failure);
    else if (!r.text.isEmpty()) {
        // The text is nowhere else: closing the document asks to save it.
        tab->view1()->setModified(true);
        m_tabs->markChanged(tab);
    }
    return tab;
}

// Handles the three ways a window can be out of sight: hidden in the tray, minimised, or behind
// other windows.
void TfrmMain::bringToFront()
{
    if (m_tray->isVisible() || isHidden())
        restoreFromTray(true);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *e)
{
    // Links of all kinds are let in here; openDroppedFiles sorts out those that aren't local files
    // when they are dropped.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *e)
{
    if (openDroppedFiles(e->mimeData()))
        e->acceptProposedAction();
}

bool TfrmMain::openDroppedFiles(const QMimeData *data)
{
    QStringList names;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    openFilesIfNotOpen(names);
    // True as soon as one local file was among the links, even if it was already open and nothing
    // new was opened.
    return !names.isEmpty();
}

void TfrmMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // The hiding waits for the next pass of the event loop, so that the change of state is
    // finished before the window disappears.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && settings().MinimizeToTray())
        QTimer::singleShot(0, this, &TfrmMain::minimizeToTray);
}

// The state is tested again because the window may have been restored between the change event and
// this delayed call.
void TfrmMain::minimizeToTray()
{
    // Without a tray the window stays a plain minimized window, so it can't be lost.
    if (!isMinimized() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon is shown before the window is hidden, so there is a way back at every moment.
    m_tray->show();
    hide();
}

void TfrmMain::restoreFromTray(bool removeIcon)
{
    if (removeIcon)
        m_tray->hide();
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::showAbout()
{
    AboutBox box(this);
    prompts().execDialog(&box);
}

void TfrmMain::showHelpContext(int context)
{
    HelpWindow::instance(this)->showContext(context);
}

// The event is either ignored, with the window and its remaining documents left open, or accepted
// after everything is stored. Nothing is saved here until all documents have agreed to close.
void TfrmMain::closeEvent(QCloseEvent *e)
{
    if (m_host) {
        // The list must be built while the documents are still open, or it would come out empty.
        // The flag keeps a second close request from replacing it with a shorter list while
        // documents are being closed.
        if (!SessionListBuilt) {
            settings().setFileList(m_host->BuildSessionList());
            SessionListBuilt = true;
        }
        if (!m_host->CloseAllDocuments(false)) {
            SessionListBuilt = false; // a later request builds the list anew
            e->ignore();
            return;
        }
    }
    m_recent->store();
    saveSettings();
    // A failed write is reported but doesn't keep the window open.
    if (!settings().lastError().isEmpty())
        ShowError(settings().lastError());
    m_tray->hide();
    HelpWindow::instance(this)->close();
    e->accept();
}

void TfrmMain::saveSettings()
{
    SettingsStore &s = settings();
    // isHidden tells whether the widget itself was switched off. isVisible would also be false
    // while the whole window is hidden in the tray, and the toolbar would be gone at the next
    // start.
    s.setShowToolbar(!m_toolBar->isHidden());
    s.setShowClipLists(!m_clipPanel->isHidden());
    // A hidden list has no useful height, so the last known one is kept.
    if (!m_lstOutput->isHidden())
        m_state.setOutputWindowHeight(m_lstOutput->height());
    s.setOutputWindowHeight(m_state.OutputWindowHeight());
    s.setLastOpenDir(m_state.LastOpenDir());
    // For a maximised window this is the rectangle it returns to, not the full screen. FormCreate
    // sets it before it maximises the window again.
    const QRect g = normalGeometry();
    s.setLeft(g.x());
    s.setTop(g.y());
    s.setWidth(g.width());
    s.setHeight(g.height());
    // A minimised window is stored as 0, so the next start doesn't open it out of sight.
    s.setState(isMaximized() ? 2 : 0);
    if (const QScreen *screen = this->screen())
        s.setScreenRes(QStringLiteral("%1x%2")
                           .arg(screen->geometry().width())
                           .arg(screen->geometry().height()));
    // The setters above only fill the store, so this comes last; a value set after it would miss
    // the write.
    s.writeMain();
}
