#include "mainwindow.h"

#include "aboutbox.h"
#include "app/core/handover.h"
#include "app/core/keymap.h"
#include "app/core/paths.h"
#include "app/core/product.h"
#include "app/core/settingsstore.h"
#include "documenthost.h"
#include "documenttabs.h"
#include "filecommands.h"
#include "favorites.h"
#include "recentfiles.h"
#include "formsettings.h"
#include "helpwindow.h"
#include "prompts.h"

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
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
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

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

static QList<TfrmMain::SubsystemInstaller> &installers()
{
    static QList<TfrmMain::SubsystemInstaller> list;
    return list;
}

void TfrmMain::addSubsystem(SubsystemInstaller installer)
{
    if (!installers().contains(installer))
        installers() << installer;
}

TfrmMain::TfrmMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("frmMain"));
    // The section is read before the window's own creation steps run.
    settings().readMain();
    m_commands = new CommandSet(this);
    createLayout();
    createStatusBar();
    createTray();
    registerCommands();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createLayout()
{
    setWindowIcon(QIcon(Paths::dataFile(QStringLiteral("icons/vellumo.png"))));
    m_commands->buildMenuBar(menuBar());

    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->toggleViewAction()->setVisible(false);
    m_commands->buildToolBar(m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_splitterH = new QSplitter(Qt::Vertical, this);
    m_splitterH->setObjectName(QStringLiteral("PTSplitterH"));
    m_splitterV = new QSplitter(Qt::Horizontal, m_splitterH);
    m_splitterV->setObjectName(QStringLiteral("PTSplitterV"));

    m_clipPanel = new QFrame(m_splitterV);
    m_clipPanel->setObjectName(QStringLiteral("DCHeaderPanel1"));
    m_clipPanel->setFrameShape(QFrame::StyledPanel);
    auto *clipLayout = new QVBoxLayout(m_clipPanel);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    auto *clipHeader = new QLabel(QStringLiteral("Clip Lists"), m_clipPanel);
    clipHeader->setObjectName(QStringLiteral("DCHeaderPanel1Header"));
    clipHeader->setMargin(3);
    clipHeader->setAutoFillBackground(true);
    clipHeader->setBackgroundRole(QPalette::Mid);
    clipLayout->addWidget(clipHeader);
    clipLayout->addStretch();
    m_clipPanel->hide();

    m_page1 = new QTabWidget(m_splitterV);
    m_page1->setObjectName(QStringLiteral("Page1"));
    m_page1->setFocusPolicy(Qt::NoFocus);
    m_page1->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_page1->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_page1->tabBar()->setAttribute(Qt::WA_Hover, true); // tabs hot-track
    connect(m_page1->tabBar(), &QTabBar::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                if (m_page1->count() > 0)
                    m_commands->tabMenu()->popup(m_page1->tabBar()->mapToGlobal(pos));
            });
    m_splitterV->setStretchFactor(1, 1);
    m_splitterV->setCollapsible(1, false);

    m_lstOutput = new QListWidget(m_splitterH);
    m_lstOutput->setObjectName(QStringLiteral("lstOutput"));
    m_lstOutput->hide();
    m_splitterH->setStretchFactor(0, 1);
    m_splitterH->setCollapsible(0, false);

    setCentralWidget(m_splitterH);

    connect(m_commands->menu(Menu::File), &QMenu::aboutToShow, this, &TfrmMain::fileMenuOpening);
    connect(m_commands->menu(Menu::Edit), &QMenu::aboutToShow, this, &TfrmMain::editMenuOpening);
    connect(m_commands->menu(Menu::Text), &QMenu::aboutToShow, this, &TfrmMain::textMenuOpening);
}

void TfrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("Status1"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("Status1Panel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::NoFrame);
        bar->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
}

void TfrmMain::measureStatusPanels()
{
    const QFontMetrics fm(font());
    m_panels[0]->setMinimumWidth(300);
    const char *const samples[] = {" Line 9999999, Col 9999  ", " Lines: 999999999  ", "  OVR  ",
                                   "AAAAAAAAAAAA"};
    for (int i = 1; i < 5; ++i)
        m_panels[i]->setFixedWidth(fm.horizontalAdvance(QLatin1String(samples[i - 1])));
}

void TfrmMain::createTray()
{
    m_popTray = new QMenu(this);
    m_popTray->setObjectName(QStringLiteral("popTray"));
    QAction *restore = m_popTray->addAction(QStringLiteral("&Restore"));
    QAction *exit = m_popTray->addAction(QStringLiteral("E&xit"));
    connect(restore, &QAction::triggered, this, [this] { restoreFromTray(false); });
    connect(exit, &QAction::triggered, this, [this] {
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

void TfrmMain::registerCommands()
{
    CommandSet &c = *m_commands;
    c.bind(QStringLiteral("actFileExit"), [this] { close(); });
    c.bind(QStringLiteral("actAbout"), [this] { showAbout(); });
    c.bind(QStringLiteral("actHelp"), [this] { HelpWindow::instance(this)->showContents(); });
    c.bind(QStringLiteral("actViewToolbar"), [this] {
        m_toolBar->setVisible(action(QStringLiteral("actViewToolbar"))->isChecked());
    });
    m_tabs = new DocumentTabs(this);
    m_host = m_tabs;
    m_files = new FileCommands(this, m_tabs);
    m_recent = new RecentFiles(this, m_tabs, m_files);
    m_favorites = new TfrmFavorites(this, m_tabs, m_files);
    m_commands->bind(QStringLiteral("actFileFavorites"), [this] { m_favorites->run(); });
    for (SubsystemInstaller install : installers())
        install(this);
}

void TfrmMain::applyTabStyle(bool stacked, int style)
{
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

void TfrmMain::FormCreate()
{
    SettingsStore &s = settings();

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive)
            emit applicationActivated();
    });

    setWindowFlag(Qt::WindowStaysOnTopHint, s.boolValue(QStringLiteral("StayOnTop")));

    const QString lastDir = s.stringValue(QStringLiteral("LastOpenDir"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    LastOpenDir = QFileInfo(lastDir).isDir()     ? lastDir
                  : QFileInfo(documents).isDir() ? documents
                                                 : QDir::homePath();

    SessionListBuilt = false;
    AutosaveAllowed = true;
    const int outputHeight = s.intValue(QStringLiteral("OutputWindowHeight"));
    OutputWindowHeight = outputHeight == 0 ? 100 : outputHeight;
    ClipListWidth = 150;
    m_clipPanel->setVisible(s.boolValue(QStringLiteral("ShowClipLists")));
    m_splitterV->setSizes({ClipListWidth, 10000});

    applyTabStyle(s.boolValue(QStringLiteral("StackedTabs")),
                  s.intValue(QStringLiteral("TabStyle")));

    ColumnBlockMode = false;
    OverwriteMode = false;
    m_panels[3]->setText(QStringLiteral(" INS"));

    m_lstOutput->hide(); // the output pane starts collapsed

    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setObjectName(QStringLiteral("AutosaveTimer"));
    connect(m_autosaveTimer, &QTimer::timeout, this, &TfrmMain::autosaveDue);
    const int autosave = s.intValue(QStringLiteral("Autosave"));
    if (autosave > 0) {
        m_autosaveTimer->setInterval(autosave * 60000);
        m_autosaveTimer->start();
    }

    UntitledCounter = 0;
    measureStatusPanels();
    syntaxTable = SyntaxTable::load(Paths::dataFile(QStringLiteral("syntax.dat")));
    setAcceptDrops(true);
    ApplyKeyboardMap();
    fonts = LoadFonts();
    m_lstOutput->setFont(fonts.screen);
    QPalette listPalette = m_lstOutput->palette();
    listPalette.setColor(QPalette::Text, fonts.screenColor);
    m_lstOutput->setPalette(listPalette);

    const bool toolbar = s.boolValue(QStringLiteral("ShowToolbar"));
    m_toolBar->setVisible(toolbar);
    action(QStringLiteral("actViewToolbar"))->setChecked(toolbar);

    // Placement: stored size and position, else 696 x 481 where the system puts it.
    const int w = s.intValue(QStringLiteral("Width")), h = s.intValue(QStringLiteral("Height"));
    if (w > 0 && h > 0) {
        const QRect r = FormSettings::ontoAScreen(
            QRect(s.intValue(QStringLiteral("Left")), s.intValue(QStringLiteral("Top")), w, h));
        resize(r.size());
        move(r.topLeft());
        if (s.intValue(QStringLiteral("State")) == 2)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(696, 481);
    }

    EnableDocumentActions(false);
    m_commands->bindRemainingAsPending();
}

void TfrmMain::ApplyKeyboardMap()
{
    QFile f(Paths::dataFile(QStringLiteral("keyboard.dat")));
    if (f.open(QIODevice::ReadOnly))
        m_commands->applyKeyboardMap(parseKeyMap(QString::fromUtf8(f.readAll())));
    PasteShortcut = action(QStringLiteral("actPaste"))->shortcut();
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMain::FormShow()
{
    SettingsStore &s = settings();
    setWindowTitle(BaseCaption);
    TempDir = Paths::privateTempDir();
    m_recent->load();

    viewFlags.ruler = s.boolValue(QStringLiteral("ShowRuler"));
    viewFlags.lineNumbers = s.boolValue(QStringLiteral("ShowLineNumbers"));
    viewFlags.bookmarkNumbers = s.boolValue(QStringLiteral("ShowBookmarkNumbers"));
    viewFlags.spaces = s.boolValue(QStringLiteral("ShowSpaces"));
    viewFlags.rightMargin = s.boolValue(QStringLiteral("ShowRightMargin"));
    action(QStringLiteral("actViewRuler"))->setChecked(viewFlags.ruler);
    action(QStringLiteral("actViewLineNumbers"))->setChecked(viewFlags.lineNumbers);
    action(QStringLiteral("actViewBookmarkNumbers"))->setChecked(viewFlags.bookmarkNumbers);
    action(QStringLiteral("actViewSpaces"))->setChecked(viewFlags.spaces);
    action(QStringLiteral("actViewRightMargin"))->setChecked(viewFlags.rightMargin);

    if (!m_host)
        return;
    if (m_arguments.isEmpty()) {
        const QString list = s.stringValue(QStringLiteral("FileList"));
        if (s.boolValue(QStringLiteral("ReloadOpenFiles")) && list.size() > 1)
            m_host->restoreSession(list);
        if (m_host->documentCount() == 0) {
            ++UntitledCounter;
            m_host->OpenDocument(QStringLiteral("Untitled%1").arg(UntitledCounter), true, false);
        }
        return;
    }
    // Named files open in order; one that fails does not stop the rest, and no untitled
    // document is added even when none opens.
    for (const QString &arg : m_arguments)
        m_host->OpenDocument(QDir::cleanPath(QDir::current().absoluteFilePath(arg)), false, false);
}

bool TfrmMain::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::showHint(const QString &hint)
{
    if (!hint.isEmpty() && !hint.contains(QLatin1Char('\\')) &&
        !hint.startsWith(QLatin1String("Untitled")))
        m_panels[0]->setText(QLatin1Char(' ') + hint);
    else
        m_panels[0]->clear();
}

void TfrmMain::EnableDocumentActions(bool on)
{
    m_commands->setEnabled(documentCommands(), on);
    for (Menu m : {Menu::Edit, Menu::Text, Menu::Window})
        m_commands->menu(m)->menuAction()->setVisible(on);
}

void TfrmMain::EnableEditingActions(bool editable, bool binary)
{
    m_commands->setEnabled(editingCommands(), editable);
    m_commands->setEnabled(textOnlyCommands(), !binary);
}

void TfrmMain::openFilesIfNotOpen(const QStringList &names)
{
    if (!m_host)
        return;
    for (const QString &name : names)
        if (!m_host->isFileOpen(name))
            m_host->OpenDocument(name, false, false);
}

void TfrmMain::acceptHandover(const Handover &h)
{
    openFilesIfNotOpen(handedOverFiles(h));
    bringToFront();
}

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
    return !names.isEmpty();
}

void TfrmMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() &&
        settings().boolValue(QStringLiteral("MinimizeToTray")))
        QTimer::singleShot(0, this, &TfrmMain::minimizeToTray);
}

void TfrmMain::minimizeToTray()
{
    // Without a tray the window stays a plain minimized window, so it can't be lost.
    if (!isMinimized() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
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

void TfrmMain::closeEvent(QCloseEvent *e)
{
    if (m_host) {
        if (!SessionListBuilt) {
            settings().setString(QStringLiteral("FileList"), m_host->BuildSessionList());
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
    m_tray->hide();
    HelpWindow::instance(this)->close();
    e->accept();
}

void TfrmMain::saveSettings()
{
    SettingsStore &s = settings();
    s.setBool(QStringLiteral("ShowToolbar"), !m_toolBar->isHidden());
    s.setBool(QStringLiteral("ShowClipLists"), !m_clipPanel->isHidden());
    s.setBool(QStringLiteral("ShowRuler"), viewFlags.ruler);
    s.setBool(QStringLiteral("ShowLineNumbers"), viewFlags.lineNumbers);
    s.setBool(QStringLiteral("ShowBookmarkNumbers"), viewFlags.bookmarkNumbers);
    s.setBool(QStringLiteral("ShowSpaces"), viewFlags.spaces);
    s.setBool(QStringLiteral("ShowRightMargin"), viewFlags.rightMargin);
    if (!m_lstOutput->isHidden())
        OutputWindowHeight = m_lstOutput->height();
    s.setInt(QStringLiteral("OutputWindowHeight"), OutputWindowHeight);
    s.setString(QStringLiteral("LastOpenDir"), LastOpenDir);
    const QRect g = normalGeometry();
    s.setInt(QStringLiteral("Left"), g.x());
    s.setInt(QStringLiteral("Top"), g.y());
    s.setInt(QStringLiteral("Width"), g.width());
    s.setInt(QStringLiteral("Height"), g.height());
    s.setInt(QStringLiteral("State"), isMaximized() ? 2 : 0);
    s.writeMain();
}
