/*
 * Shows two texts side by side, runs the comparison of them on a worker, and builds merged text
 * and a difference listing from the result. The first show event copies both texts and starts a
 * run; when it ends, the window takes over the changes and turns them into rows for the two side
 * panes. Merging, listing and refilling work from that stored result and do nothing until one run
 * has succeeded. The panes scroll together by row number, so their rows must stay aligned. Window
 * placement and line colours are read on construction and written back on destruction.
 */
#include "comparewindow.h"

#include "diffcontrol.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "compare/core/comparison.h"
#include "compare/core/listing.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

namespace {

constexpr int HelpContext = 1022;

// Colours are kept as the program keeps them elsewhere: red in the low byte, then green, blue.
int colourToSetting(const QColor &c)
{
    // Yellow (255, 255, 0) becomes 255 + 65280 = 65535. Alpha is not kept.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor colourFromSetting(const QVariant &v, const QColor &fallback)
{
    // A key that was never written gives an invalid value, and text that is no number clears ok;
    // both lead to the fallback. A stored 65535 comes back as (255, 255, 0), and bits above the
    // third byte are masked off.
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!v.isValid() || !ok)
        return fallback;
    return QColor(n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff);
}

// A name as the user sees it: bytes of the name that are not text as the replacement character.
QString shownName(QString name)
{
    // The name was passed by value, so only the copy shown changes. The window's own m_name2 must
    // keep its exact characters, because documentNamed looks the document up by them.
    for (QChar &c : name)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar::ReplacementCharacter;
    return name;
}

QLabel *captionPanel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMargin(2);
    return l;
}

QLabel *legendPanel(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = captionPanel(name, parent);
    l->setText(caption);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(90);
    // A label does not paint its Window colour unless told to, and fillPanel sets the legend
    // colour through exactly that palette role.
    l->setAutoFillBackground(true);
    return l;
}

void fillPanel(QLabel *panel, const QColor &colour, const QColor &text)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, text);
    panel->setPalette(p);
}

// The document a name stands for: the file's tab (names compared as canonical paths), or the
// untitled document of that name.
Document *documentNamed(Workspace &ws, const QString &name)
{
    // Untitled documents are matched first and by exact name, since such a name is no path that
    // could be made canonical.
    for (Document *d : ws.documents())
        if (d->kind() == Document::New && d->fileName() == name)
            return d;
    return ws.findDocument(name);
}

// The screen font of the editor, as the settings name it.
QFont screenFont(const QFont &fallback)
{
    SettingsStore &s = SettingsStore::instance();
    const QString name = s.ScreenFontName();
    // Both the name and the size must be set, otherwise the caller's font comes back unchanged.
    // buildPanes relies on this: it passes a default QFont and leaves the panes' font alone when
    // it gets an equal one back.
    if (name.isEmpty() || !s.isSet(Setting::ScreenFontSize))
        return fallback;
    // Qt would replace a size of zero or less with a default of its own, hence the minimum of 1.
    QFont f(name, qMax(1, s.ScreenFontSize()));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace

// Builds the window but compares nothing yet: the run waits for the first show event. The widgets
// must exist before ApplyColours, which touches all three panes and the legend.
TfrmCompare::TfrmCompare(Workspace &ws, const QString &file2, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_name2(file2)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare Files"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    const Document *current = ws.currentDocument();
    m_name1 = current ? current->fileName() : ws.state().CurrentFileName();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuCompare"));
    bar->setNativeMenuBar(false);
    buildMenus(bar);
    layout->setMenuBar(bar);
    layout->addWidget(buildPanes(), 1);
    buildStatusBar();
    // buildStatusBar keeps no pointer to the bar, so it is found by its type. This works as long
    // as the window has a single QStatusBar.
    layout->addWidget(findChild<QStatusBar *>());

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    // The worker only records its progress in the WorkControl; this timer polls it in the window's
    // thread, so no widget is touched from the worker.
    connect(m_progressTimer, &QTimer::timeout, this, &TfrmCompare::showProgress);
    // Remembers which side pane had the focus last. Opening a menu moves the focus to the menu, so
    // menus are left out of the reset; otherwise Merge Focused Text would find no side pane
    // whenever the Merge menu opens. Any other widget, the merged pane included, clears the
    // memory, while a change to no widget at all leaves it as it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == Diff1 || now == Diff2)
            m_focusedSide = static_cast<TDiffControl *>(now);
        else if (now && !qobject_cast<QMenuBar *>(now) && !qobject_cast<QMenu *>(now))
            m_focusedSide = nullptr;
    });

    // The default size comes before loadSettings so that a saved placement can override it. The
    // colours must likewise be loaded before ApplyColours hands them to the panes.
    resize(900, 600);
    loadSettings();
    ApplyColours();
    pnlFile1->setText(shownName(m_name1));
    pnlFile2->setText(shownName(m_name2));
    updateCommands();
}

// Runs the other constructor first, then replaces the left name and stores the text. Setting them
// this late is enough, because FormShow reads m_text1 only when the window is first shown. An
// empty text still counts as given and is not replaced by the active document.
TfrmCompare::TfrmCompare(Workspace &ws, const QString &name1, const QByteArray &text1,
                         const QString &file2, QWidget *parent)
    : TfrmCompare(ws, file2, parent)
{
    m_name1 = name1;
    m_text1 = text1;
    pnlFile1->setText(shownName(m_name1));
}

TfrmCompare::~TfrmCompare()
{
    // The base class's destructor hides the window, which moves the focus: by then this part of
    // the object is gone, and no slot of it may run.
    disconnect(qApp, nullptr, this, nullptr);
    // The window goes while the engine runs: the engine stops at its next step, over what
    // the run holds of its own; its report is dropped with the window.
    if (m_runId)
        LongWork::of(m_ws).stop(m_runId);
    saveSettings();
}

void TfrmCompare::buildMenus(QMenuBar *bar)
{
    const auto item = [](QMenu *menu, const QString &caption, const char *name) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuIgnoreBlanks = item(options, QStringLiteral("Ignore &Blanks"), "mnuIgnoreBlanks");
    mnuIgnoreCase = item(options, QStringLiteral("Ignore &Case"), "mnuIgnoreCase");
    mnuShowDifferencesOnly =
        item(options, QStringLiteral("&Show Differences Only"), "mnuShowDifferencesOnly");
    for (QAction *a : {mnuIgnoreBlanks, mnuIgnoreCase, mnuShowDifferencesOnly})
        a->setCheckable(true);
    options->addSeparator();
    QMenu *colours = options->addMenu(QStringLiteral("C&olors"));
    colours->setObjectName(QStringLiteral("mnuColors"));
    mnuColorModified = item(colours, QStringLiteral("&Modified Lines"), "mnuColorModified");
    mnuColorAdded = item(colours, QStringLiteral("&Added Lines"), "mnuColorAdded");
    mnuColorDeleted = item(colours, QStringLiteral("&Deleted Lines"), "mnuColorDeleted");

    mnuMerge = bar->addMenu(QStringLiteral("&Merge"));
    mnuMerge->setObjectName(QStringLiteral("mnuMerge"));
    mnuMergeLeft = item(mnuMerge, QStringLiteral("From &Left"), "mnuMergeLeft");
    mnuMergeRight = item(mnuMerge, QStringLiteral("From &Right"), "mnuMergeRight");
    mnuMergeMatching = item(mnuMerge, QStringLiteral("&Matching Lines Only"), "mnuMergeMatching");
    mnuMerge->addSeparator();
    mnuMergeFocused = item(mnuMerge, QStringLiteral("Merge Focused &Text"), "mnuMergeFocused");
    mnuSaveMerged = item(mnuMerge, QStringLiteral("&Save Merged File"), "mnuSaveMerged");
    // ShowMerge enables saving once there is a merged text, while updateMergeMenu decides about
    // the focused text anew each time the Merge menu opens.
    mnuMergeFocused->setEnabled(false);
    mnuSaveMerged->setEnabled(false);

    QMenu *report = bar->addMenu(QStringLiteral("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    mnuDifferenceListing =
        item(report, QStringLiteral("&Difference Listing"), "mnuDifferenceListing");

    mnuHelp = bar->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(mnuHelp); // F1 anywhere in the window

    // The options are connected to triggered, not toggled. When a run fails, runFinished sets the
    // check marks back with setChecked, which emits toggled but not triggered; with toggled that
    // would start another run.
    connect(mnuIgnoreBlanks, &QAction::triggered, this, &TfrmCompare::BuildComparison);
    connect(mnuIgnoreCase, &QAction::triggered, this, &TfrmCompare::BuildComparison);
    connect(mnuShowDifferencesOnly, &QAction::triggered, this, &TfrmCompare::FillPanes);
    connect(mnuColorModified, &QAction::triggered, this,
            [this] { chooseColour(Colour::Modified); });
    connect(mnuColorAdded, &QAction::triggered, this, [this] { chooseColour(Colour::Added); });
    connect(mnuColorDeleted, &QAction::triggered, this, [this] { chooseColour(Colour::Deleted); });
    connect(mnuMerge, &QMenu::aboutToShow, this, &TfrmCompare::updateMergeMenu);
    connect(mnuMergeLeft, &QAction::triggered, this, [this] { ShowMerge('L'); });
    connect(mnuMergeRight, &QAction::triggered, this, [this] { ShowMerge('R'); });
    connect(mnuMergeMatching, &QAction::triggered, this, [this] { ShowMerge('M'); });
    connect(mnuMergeFocused, &QAction::triggered, this, &TfrmCompare::MergeFocusedText);
    connect(mnuSaveMerged, &QAction::triggered, this, &TfrmCompare::SaveMergedFile);
    connect(mnuDifferenceListing, &QAction::triggered, this, &TfrmCompare::DifferenceListing);
    connect(mnuHelp, &QAction::triggered, this, [this] { m_ws.showHelpContext(HelpContext); });
}

QWidget *TfrmCompare::buildPanes()
{
    m_splHorizontal = new QSplitter(Qt::Vertical, this);
    m_splHorizontal->setObjectName(QStringLiteral("splHorizontal"));
    m_splVertical = new QSplitter(Qt::Horizontal, m_splHorizontal);
    m_splVertical->setObjectName(QStringLiteral("splVertical"));
    m_splVertical->setHandleWidth(3);
    const QFont font = screenFont(QFont());
    // Takes the member pointers by reference, so the same steps fill in the caption and the pane
    // of either side.
    const auto side = [&](QLabel *&caption, TDiffControl *&pane, const char *captionName,
                          const char *paneName, const QString &accessibleName) {
        auto *box = new QWidget(m_splVertical);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        caption = captionPanel(captionName, box);
        pane = new TDiffControl(box);
        pane->setObjectName(QLatin1String(paneName));
        pane->setAccessibleName(accessibleName);
        l->addWidget(caption);
        l->addWidget(pane, 1);
    };
    side(pnlFile1, Diff1, "pnlFile1", "Diff1", QStringLiteral("First file"));
    side(pnlFile2, Diff2, "pnlFile2", "Diff2", QStringLiteral("Second file"));
    DiffMerge = new TDiffControl(m_splHorizontal);
    DiffMerge->setObjectName(QStringLiteral("DiffMerge"));
    DiffMerge->setAccessibleName(QStringLiteral("Merged file"));
    for (TDiffControl *pane : {Diff1, Diff2, DiffMerge}) {
        if (font != QFont())
            pane->setFont(font);
        // A hidden merged pane must not drive the side panes: until ShowMerge has set
        // m_mergeShown, its scrolling is ignored.
        connect(pane, &TDiffControl::scrolled, this, [this, pane] {
            if (pane != DiffMerge || m_mergeShown)
                SyncScroll(pane);
        });
        connect(pane, &TDiffControl::mousePressed, this,
                [this, pane](const QPoint &pos) { paneMouseDown(pane, pos); });
    }
    m_splHorizontal->setCollapsible(0, false);
    // Hidden until a merge command: the side panes take the full height.
    DiffMerge->hide();
    // With only the side panes visible there is nothing to drag; ShowMerge widens the handle when
    // the merged pane appears.
    m_splHorizontal->setHandleWidth(0);
    return m_splHorizontal;
}

void TfrmCompare::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stbLegend"));
    bar->setSizeGripEnabled(false);
    pnlModified = legendPanel("pnlModified", QStringLiteral("Modified"), bar);
    pnlAdded = legendPanel("pnlAdded", QStringLiteral("Added"), bar);
    pnlDeleted = legendPanel("pnlDeleted", QStringLiteral("Deleted"), bar);
    pnlStatus = captionPanel("pnlStatus", bar);
    prgCompare = new QProgressBar(bar);
    prgCompare->setObjectName(QStringLiteral("prgCompare"));
    prgCompare->setRange(0, 100);
    prgCompare->setMaximumWidth(160);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), bar);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default, so without this the Enter key could press Cancel.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmCompare::cancelComparison);
    bar->addWidget(pnlModified);
    bar->addWidget(pnlAdded);
    bar->addWidget(pnlDeleted);
    bar->addWidget(pnlStatus, 1);
    bar->addPermanentWidget(prgCompare);
    bar->addPermanentWidget(cmdCancel);
    prgCompare->hide();
    cmdCancel->hide();
}

void TfrmCompare::showEvent(QShowEvent *e)
{
    // Show events come again when the window is hidden and shown once more. m_opened makes sure
    // that the texts are copied and the first run started only once.
    QDialog::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        FormShow();
    }
}

// Opening: the side panes only, half the width each; the two texts copied and compared.
void TfrmCompare::FormShow()
{
    // The second size is the remainder, so an odd width loses no pixel: 901 gives 450 and 451.
    const int w = m_splVertical->width();
    m_splVertical->setSizes({w / 2, w - w / 2});
    // A text given to the constructor takes precedence over the active view. If there is no view,
    // or no document has the second name, nothing is copied for that side. The texts are copied
    // here once, so later edits in the documents do not reach this window.
    auto texts = std::make_shared<DiffTexts>();
    if (m_text1)
        texts->bytes1 = *m_text1;
    else if (EditorView *v = m_ws.currentView())
        texts->bytes1 = v->bytes();
    if (Document *d = documentNamed(m_ws, m_name2))
        texts->bytes2 = d->bytes();
    m_texts = std::move(texts);
    startRun(true);
}

void TfrmCompare::BuildComparison()
{
    if (m_running) // one run at a time; the menu items are disabled meanwhile anyway
        return;
    // The lines are split until a run has succeeded; after that only the options differ and the
    // existing lines are compared again. If the first run was stopped, m_compared is still false
    // and the next run splits again.
    startRun(!m_compared);
}

// What a run on the worker makes, for the window to take once it ended.
struct TfrmCompare::Run
{
    // The changes found, together with the stop state that runFinished asks for when ok is false.
    Compare::TDiff diff;
    bool ok = false;
    bool failed = false; // ran out of memory (not refused, not stopped)
};

void TfrmCompare::startRun(bool splitTexts)
{
    // Without texts there is nothing to compare: they exist from FormShow on.
    if (m_running || !m_texts)
        return;
    // The options are read here and captured by value, because the worker must not touch the menu
    // actions.
    const bool ignoreCase = mnuIgnoreCase->isChecked();
    const bool ignoreBlanks = mnuIgnoreBlanks->isChecked();
    // Shared by the compute and apply steps below, so the result lives until both are done with
    // it.
    auto run = std::make_shared<Run>();
    LongWork::Job job;
    job.label = QStringLiteral("Comparing");
    job.requester = this;
    job.stoppedText.clear(); // said in the window
    // runFinished is what takes the window out of its running state, so it has to be called for a
    // stopped run as well. Without it the progress bar and the Cancel button would stay and no new
    // run could start.
    job.applyWhenStopped = true;
    // Captures the shared pointer to the texts rather than this, so the worker keeps them alive
    // even if the window is destroyed during the run.
    job.compute = [texts = m_texts, run, splitTexts, ignoreCase, ignoreBlanks](WorkControl &c) {
        run->diff.setStopFlag(c.stopFlag());
        run->diff.setProgressHandler([&c](int percent) { c.setProgress(percent, 100); });
        try {
            if (splitTexts)
                texts->split();
            run->ok = Compare::BuildComparison(texts->lines1, texts->lines2, ignoreCase,
                                               ignoreBlanks, run->diff);
        } catch (const std::bad_alloc &) {
            run->failed = true;
        } catch (const std::exception &) {
            // Past what the numbering takes (2^31 different lines): the same as too large.
            run->ok = false;
        }
        // The handler refers to c, while run lives on into the apply step. Clearing it keeps that
        // reference from outlasting the job's control.
        run->diff.setProgressHandler({});
    };
    job.apply = [this, run](WorkControl &) { runFinished(*run); };
    // An id of 0 means that no run was started, and the window then stays in its idle state. A
    // nonzero id is what showProgress, cancelComparison and the destructor use to reach the run.
    m_runId = LongWork::of(m_ws).start(std::move(job));
    if (!m_runId)
        return;
    m_running = true;
    setCursor(Qt::BusyCursor);
    pnlStatus->setText(QStringLiteral("Comparing..."));
    prgCompare->setValue(0);
    prgCompare->show();
    cmdCancel->show();
    m_progressTimer->start();
    updateCommands();
}

void TfrmCompare::runFinished(Run &run)
{
    // The running state is cleared before anything else, so that FillPanes, updateCommands and
    // whoever receives comparisonFinished find the window idle.
    m_runId = 0;
    m_running = false;
    m_progressTimer->stop();
    prgCompare->hide();
    cmdCancel->hide();
    unsetCursor();
    const bool ok = run.ok;
    if (ok) {
        m_changes = run.diff.changes();
        m_compared = true;
        // The check marks still tell what this run used, because updateCommands keeps both options
        // disabled while a run is on. They are recorded as the state to return to if a later run
        // fails.
        m_comparedCase = mnuIgnoreCase->isChecked();
        m_comparedBlanks = mnuIgnoreBlanks->isChecked();
        for (TDiffControl *pane : {Diff1, Diff2})
            pane->setTextColumns(m_texts->widestColumns);
        // All three panes get the same text width, so that a horizontal offset copied by
        // SyncScroll fits each of them.
        DiffMerge->setTextColumns(m_texts->widestColumns);
        Diff1->Lines().setTexts(m_texts);
        Diff2->Lines().setTexts(m_texts);
        pnlStatus->clear();
        // Must follow the assignments above: FillPanes returns at once unless m_compared is set,
        // and it uses m_changes and the line counts of m_texts.
        FillPanes();
    } else {
        // The options go back to what the panes show.
        mnuIgnoreCase->setChecked(m_comparedCase);
        mnuIgnoreBlanks->setChecked(m_comparedBlanks);
        // A stop is reported ahead of a lack of memory; a run that failed with neither was refused
        // for its size.
        pnlStatus->setText(run.diff.stopped() ? QStringLiteral("Comparison stopped")
                           : run.failed       ? QStringLiteral("Not enough memory to compare")
                                        : QStringLiteral("The files are too large to compare"));
    }
    updateCommands();
    emit comparisonFinished(ok);
}

void TfrmCompare::showProgress()
{
    // The engine's estimate runs past 100 when the search takes longer than it guessed.
    const WorkControl *c = LongWork::of(m_ws).control(m_runId);
    // The control counts in thousandths: 437 shows as 43, and 1040 would give 104 and is held at
    // 99. If there is no control for the run, the bar shows 0.
    prgCompare->setValue(c ? qBound(0, c->permille() / 10, 99) : 0);
}

void TfrmCompare::cancelComparison()
{
    // Only asks the run to stop. The window stays in its running state until runFinished is
    // called.
    if (m_running)
        LongWork::of(m_ws).stop(m_runId);
}

void TfrmCompare::keyPressEvent(QKeyEvent *e)
{
    // QDialog closes on Escape. During a run the key cancels the comparison instead, and only a
    // further press closes the window.
    if (m_running && e->key() == Qt::Key_Escape) {
        cancelComparison();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmCompare::updateCommands()
{
    // Only the two options that go into a run are locked. Show Differences Only stays available,
    // since it just lays out the last result again. Once a comparison has succeeded, m_compared
    // stays set, so merging and listing remain possible during a later run.
    mnuIgnoreBlanks->setEnabled(!m_running);
    mnuIgnoreCase->setEnabled(!m_running);
    // Nothing to merge or list before a comparison was made.
    for (QAction *a : {mnuMergeLeft, mnuMergeRight, mnuMergeMatching, mnuDifferenceListing})
        a->setEnabled(m_compared);
}

void TfrmCompare::FillPanes()
{
    if (!m_compared)
        return;
    const int n1 = int(m_texts->lines1.size()), n2 = int(m_texts->lines2.size());
    Compare::PaneRows rows =
        Compare::FillPanes(m_changes, n1, n2, mnuShowDifferencesOnly->isChecked());
    // Has to come before the rows are moved into the panes below. The counter grows only when the
    // rows really differ, so a refill after a colour change does not invalidate the merged pane.
    // Example: the first fill makes it 1 and a merge notes 1; showing differences only makes it 2,
    // and going back makes it 3, so the block merge stays off until a new merge command.
    if (rows.left != Diff1->Lines().rows() || rows.right != Diff2->Lines().rows())
        ++m_sideRows;
    Diff1->Lines().beginUpdate();
    Diff2->Lines().beginUpdate();
    Diff1->Lines().assignRows(std::move(rows.left));
    Diff2->Lines().assignRows(std::move(rows.right));
    Diff1->setMaxLineNum(n1);
    Diff2->setMaxLineNum(n2);
    Diff1->Lines().endUpdate();
    Diff2->Lines().endUpdate();
    // The old top row may mean another line now, or lie past the end, so both panes start again at
    // the first row.
    Diff1->setTopRow(0);
    Diff2->setTopRow(0);
}

// Colour 3 marks modified rows on both sides, 2 deleted rows on the left and 1 added rows on the
// right. The opposite side of an added or deleted row stays white. The merged pane takes over the
// left pane's three colours.
void TfrmCompare::ApplyColours()
{
    Diff1->setColor(1, Qt::white);
    Diff1->setColor(3, m_modified);
    Diff1->setColor(2, m_deleted);
    Diff2->setColor(1, m_added);
    Diff2->setColor(3, m_modified);
    Diff2->setColor(2, Qt::white);
    for (int i : {1, 2, 3})
        DiffMerge->setColor(i, Diff1->color(i));
    // The legend shows the colours as the panes draw them, with the panes' text colour.
    const QPalette &pal = Diff1->palette();
    // On a dark background the palette's own text colour is used, otherwise black.
    const QColor text =
        pal.color(QPalette::Base).lightness() < 128 ? pal.color(QPalette::Text) : Qt::black;
    fillPanel(pnlModified, Diff1->shownColor(3), text);
    fillPanel(pnlAdded, Diff2->shownColor(1), text);
    fillPanel(pnlDeleted, Diff1->shownColor(2), text);
}

void TfrmCompare::changeEvent(QEvent *e)
{
    // A palette change can arrive while the constructor is still building the window. pnlDeleted
    // is the last widget created of those ApplyColours needs, so testing it covers the others too.
    QDialog::changeEvent(e);
    // The dark display switched while the window is open. The panes take the new palette
    // after their window does: the legend follows once they have it.
    if (e->type() == QEvent::PaletteChange && pnlDeleted)
        QMetaObject::invokeMethod(this, &TfrmCompare::ApplyColours, Qt::QueuedConnection);
}

void TfrmCompare::chooseColour(Colour which)
{
    // A reference to the member itself, so assigning the chosen colour below changes the window's
    // setting, which the destructor then saves.
    QColor &colour = which == Colour::Modified ? m_modified
                     : which == Colour::Added  ? m_added
                                               : m_deleted;
    const QString caption = which == Colour::Modified ? QStringLiteral("Modified Lines")
                            : which == Colour::Added  ? QStringLiteral("Added Lines")
                                                      : QStringLiteral("Deleted Lines");
    const std::optional<QColor> chosen = prompts().color(colour, caption);
    if (!chosen || !chosen->isValid())
        return;
    colour = *chosen;
    ApplyColours();
    // The rows come out the same, so the merged pane stays valid for Merge Focused Text, but the
    // panes return to the top. Before the first comparison this call does nothing.
    FillPanes();
}

// Each call rebuilds the merged pane from a side pane, so blocks merged in earlier are replaced.
// Any mode but 'R' starts from the left; 'M' then keeps just the unchanged texts.
void TfrmCompare::ShowMerge(char mode)
{
    if (!m_compared)
        return;
    Diff1->setUseFocusRect(true);
    Diff2->setUseFocusRect(true);
    DiffMerge->setUseFocusRect(false);
    TDiffLines &merged = DiffMerge->Lines();
    merged.beginUpdate();
    if (mode == 'R') {
        merged.copyFrom(Diff2->Lines());
        DiffMerge->setMaxLineNum(int(m_texts->lines2.size()));
    } else {
        merged.copyFrom(Diff1->Lines());
        DiffMerge->setMaxLineNum(int(m_texts->lines1.size()));
        if (mode == 'M')
            merged.keepUnchangedTextsOnly();
    }
    merged.endUpdate();
    // Notes which fill of the side panes the merged rows belong to; updateMergeMenu and
    // MergeFocusedText compare it with the current one.
    m_mergedFrom = m_sideRows;
    // Only the first merge divides the height in two; later ones leave the division as the user
    // has set it.
    if (!m_mergeShown) {
        m_mergeShown = true;
        DiffMerge->show();
        m_splHorizontal->setHandleWidth(3);
        const int h = m_splHorizontal->height();
        m_splHorizontal->setSizes({h / 2, h - h / 2});
    }
    // Comes after m_mergeShown is set, because SyncScroll leaves the merged pane out until then.
    SyncScroll(Diff1);
    mnuSaveMerged->setEnabled(true);
}

TDiffControl *TfrmCompare::focusedSidePane() const
{
    return m_focusedSide.data();
}

// Merge Focused Text needs the merged pane, a side pane with the focus and a block in it; and
// the side panes must still show the rows the merged pane was made from, or rows of other
// lines would be merged.
void TfrmCompare::updateMergeMenu()
{
    mnuMergeFocused->setEnabled(false);
    TDiffControl *side = focusedSidePane();
    if (m_mergeShown && side && side->focusBlockLength() > 0 && m_mergedFrom == m_sideRows)
        mnuMergeFocused->setEnabled(true);
}

void TfrmCompare::MergeFocusedText()
{
    // The conditions of updateMergeMenu are tested again, since this method is public and can be
    // called without the menu having been opened.
    TDiffControl *side = focusedSidePane() == Diff1 ? Diff1 : Diff2;
    if (!m_mergeShown || side->focusBlockLength() <= 0 || m_mergedFrom != m_sideRows)
        return;
    // The block's row numbers are applied to the merged pane unchanged, which is right only while
    // both panes come from the same fill.
    DiffMerge->Lines().mergeBlock(
        side->Lines(), Compare::RowRun{side->focusBlockStart(), side->focusBlockLength()});
}

void TfrmCompare::paneMouseDown(TDiffControl *pane, const QPoint &pos)
{
    // A click below the last row or otherwise off the rows leaves the present block alone.
    const int row = pane->rowAt(pos);
    if (row < 0)
        return;
    // Colour 0 marks a row without a difference; clicking one removes the block, while a coloured
    // row makes the block around it the focused one.
    if (pane->Lines().colour(row) != 0)
        pane->makeFocusBlock(row);
    else
        pane->clearFocusBlock();
}

void TfrmCompare::SyncScroll(TDiffControl *source)
{
    QList<TDiffControl *> panes{Diff1, Diff2};
    if (m_mergeShown)
        panes << DiffMerge;
    // Events are switched off in all panes before any of them moves. Otherwise each setTopRow
    // could report a scroll and call this method again with another source.
    for (TDiffControl *p : panes)
        p->setScrollEventsEnabled(false);
    for (TDiffControl *p : panes) {
        if (p == source)
            continue;
        p->setTopRow(source->topRow());
        p->setHorizontalOffset(source->horizontalOffset());
    }
    // A separate loop, so that no pane reports again before the last one has been moved.
    for (TDiffControl *p : panes)
        p->setScrollEventsEnabled(true);
}

// The text comes as a function because its line end is known only after the new document exists.
void TfrmCompare::insertAsNewDocument(const std::function<QByteArray(const QByteArray &)> &text,
                                      const QString &message)
{
    EditorView *v = m_ws.newDocument();
    if (!v)
        return;
    // The lines are joined with the new document's own line end.
    const QByteArray bytes = text(v->lineEnd());
    // The view points into bytes, so bytes has to stay alive until the call returns.
    v->replaceBytes(0, 0, std::string_view(bytes.constData(), size_t(bytes.size())));
    // The caret after the text, as typing it would leave it; the insertion selects nothing.
    const int last = v->lineCount() - 1;
    v->setCaret(last, int(v->line(last).size()));
    const Document *d = m_ws.documentOf(v);
    ShowInfo(message + (d ? d->fileName() : QString()));
}

void TfrmCompare::SaveMergedFile()
{
    if (!m_mergeShown)
        return;
    insertAsNewDocument([this](const QByteArray &eol) { return DiffMerge->Lines().joined(eol); },
                        QStringLiteral("Merged file saved as "));
}

void TfrmCompare::DifferenceListing()
{
    if (!m_compared)
        return;
    const auto listing = [this](const QByteArray &eol) {
        // Named variables, because the string views passed below point into them while the lines
        // are produced. The real names go into the listing, not the forms made by shownName.
        const QByteArray name1 = encodeText(m_name1), name2 = encodeText(m_name2);
        QByteArray text;
        // Works from the full lines and m_changes, so hiding the equal rows in the panes does not
        // alter the listing. Every line, the last included, gets a line end.
        Compare::ForEachListingLine(std::string_view(name1.constData(), size_t(name1.size())),
                                    std::string_view(name2.constData(), size_t(name2.size())),
                                    m_texts->lines1, m_texts->lines2, m_changes,
                                    [&text, &eol](std::string_view line) {
                                        text.append(line.data(), qsizetype(line.size()));
                                        text.append(eol);
                                    });
        return text;
    };
    insertAsNewDocument(listing, QStringLiteral("Difference listing created as "));
}

void TfrmCompare::loadSettings()
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::All, s);
    // The group is the window's object name, giving keys such as frmCompare/dlgColorAdded/Color;
    // the constructor must therefore set the name first. The settings object is shared, so the
    // group has to be closed again or it would prefix the keys of others.
    s.beginGroup(objectName());
    m_added =
        colourFromSetting(s.value(QStringLiteral("dlgColorAdded/Color")), QColor(0, 255, 255));
    m_deleted =
        colourFromSetting(s.value(QStringLiteral("dlgColorDeleted/Color")), QColor(255, 255, 0));
    m_modified =
        colourFromSetting(s.value(QStringLiteral("dlgColorModified/Color")), QColor(0, 255, 0));
    s.endGroup();
}

void TfrmCompare::saveSettings()
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::All, s);
    // Must use the same group and key names as loadSettings, or the colours fall back to the
    // defaults next time.
    s.beginGroup(objectName());
    s.setValue(QStringLiteral("dlgColorAdded/Color"), colourToSetting(m_added));
    s.setValue(QStringLiteral("dlgColorDeleted/Color"), colourToSetting(m_deleted));
    s.setValue(QStringLiteral("dlgColorModified/Color"), colourToSetting(m_modified));
    s.endGroup();
}
