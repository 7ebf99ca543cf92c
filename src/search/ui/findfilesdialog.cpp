/*
 * Runs a text search over files on disk in the background and shows its hits in the output window
 * or a new document. The menu command opens a modal dialog, whose controls become a
 * FindFilesRequest, and the workspace's one FindFilesRun hands that to an InFilesTask on LongWork.
 * The worker piles up results behind a mutex; a 100 ms timer on the UI side moves them into the
 * lines to be shown and updates the panel. Results are shown once per run, either when the work
 * ends or at once on cancel, so a cancelled worker may still be winding down after its lines
 * appear.
 */
#include "findfilesdialog.h"

#include "outputwindow.h"
#include "searchdialog.h"

#include "app/core/fspath.h"
#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "search/core/searchhistory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- InFilesTask

namespace {

// Counts the running tasks of the whole program, not of one workspace, so a search in one window
// keeps another from starting its own.
int g_running = 0;

// The worker names its current file by path bytes; they become text here, on the UI side, when a
// tick shows them.
QString pathText(const std::string &bytes)
{
    return decodePath(QByteArray::fromStdString(bytes));
}

} // namespace

// m_control starts as a control of its own, so there is one to ask before the first start; start()
// replaces it with the job's.
InFilesTask::InFilesTask(Workspace &ws, QObject *parent)
    : QObject(parent), m_work(&LongWork::of(ws)), m_control(std::make_shared<WorkControl>())
{
    connect(m_work, &LongWork::finished, this, &InFilesTask::ended);
}

InFilesTask::~InFilesTask()
{
    // A task that never started or has already ended holds no job and was already taken off the
    // count.
    if (!m_running)
        return;
    --g_running;
    // The work reports to what owns this task: it ends before that goes.
    if (m_work) {
        m_work->stop(m_id);
        m_work->waitFor(m_id);
    }
}

bool InFilesTask::anyRunning()
{
    return g_running > 0;
}

void InFilesTask::start(const QString &label, std::function<void(WorkControl &)> work,
                        std::function<void()> cancel)
{
    LongWork::Job job;
    job.label = label;
    job.requester = this;
    job.progressText.clear(); // the run says in the status bar which file it is at
    job.stoppedText.clear();
    job.applyWhenStopped = true; // what was found up to the stop is shown
    job.compute = std::move(work);
    job.cancel = std::move(cancel);
    m_id = m_work->start(std::move(job));
    // The same control object is shared with the job, so a stop() called on it from the UI side is
    // seen by the work.
    m_control = m_work->sharedControl(m_id);
    m_running = true;
    ++g_running;
}

void InFilesTask::post(std::function<void()> fn)
{
    // Queued on this object, so fn runs later in this task's thread even when called from the
    // worker; Qt drops it if the task is destroyed first.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void InFilesTask::ended(int id)
{
    // LongWork reports the end of other jobs too, so the id picks out this one; m_running lets one
    // end count only once.
    if (id != m_id || !m_running)
        return;
    // The flag and the count are cleared before the signal, so a slot of finished() sees
    // anyRunning() without this task and may start the next search.
    m_running = false;
    --g_running;
    emit finished();
}

// ---- The progress panel

TfrmFindFilesProgress::TfrmFindFilesProgress(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindFilesProgress"));
    setWindowTitle(QCoreApplication::translate("SearchDialogs", "Find In Files"));
    // The user can go on editing while the search runs.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    lblFolder = named(new QLabel(this), "lblFolder");
    // showProgress() shortens the path to the label's width, even before the panel is first laid
    // out, so this is the least room a path gets.
    lblFolder->setMinimumWidth(360);
    // Without this QLabel guesses the format, and a folder name that looks like HTML would be
    // shown as markup.
    lblFolder->setTextFormat(Qt::PlainText);
    lblFiles = named(new QLabel(this), "lblFiles");
    lblHits = named(new QLabel(this), "lblHits");
    cmdCancel =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Cancel"), this),
              "cmdCancel");
    layout->addWidget(lblFolder);
    layout->addWidget(lblFiles);
    layout->addWidget(lblHits);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmFindFilesProgress::cancelRequested);
}

void TfrmFindFilesProgress::showProgress(const QString &folder, qint64 files, qint64 hits)
{
    // A long path keeps its end, where the folder being searched is named.
    lblFolder->setText(lblFolder->fontMetrics().elidedText(
        QCoreApplication::translate("SearchDialogs", "Searching in %1").arg(folder),
        Qt::ElideMiddle, lblFolder->width()));
    lblFiles->setText(
        QCoreApplication::translate("SearchDialogs", "Files searched: %1").arg(files));
    lblHits->setText(QCoreApplication::translate("SearchDialogs", "Lines found: %1").arg(hits));
}

// Esc and the window's close button stop the search, as Cancel does.
void TfrmFindFilesProgress::reject()
{
    // QDialog::reject() is not called, so the panel stays up until showResults() hides it.
    emit cancelRequested();
}

// ---- FindFilesRun

FindFilesRun::FindFilesRun(Workspace &ws)
    : QObject(&ws), m_ws(ws), m_task(new InFilesTask(ws, this)),
      m_panel(new TfrmFindFilesProgress(ws.window()))
{
    setObjectName(QStringLiteral("FindFilesRun"));
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &FindFilesRun::showProgress);
    connect(m_task, &InFilesTask::finished, this, &FindFilesRun::taskFinished);
    connect(m_panel, &TfrmFindFilesProgress::cancelRequested, this, &FindFilesRun::cancel);
}

FindFilesRun::~FindFilesRun()
{
    // The worker hands its files to this object: it stops and ends before anything here goes.
    const bool busy = searching();
    // Left to ~QObject as a child, the task would go only after m_pending and m_mutex were
    // destroyed, while the worker could still be in deliver(). Whether a search ran is asked
    // before this, since the answer needs the task.
    delete m_task;
    if (busy)
        QApplication::restoreOverrideCursor();
    // The panel is a child of the main window, not of this object, so it has to be deleted here.
    delete m_panel;
}

FindFilesRun *FindFilesRun::of(Workspace &ws)
{
    // The run is a direct child of its workspace and is found by object name, so each workspace
    // makes one on first use and takes it along when it goes.
    if (auto *run = ws.findChild<FindFilesRun *>(QStringLiteral("FindFilesRun"),
                                                 Qt::FindDirectChildrenOnly))
        return run;
    return new FindFilesRun(ws);
}

bool FindFilesRun::start(const FindFilesRequest &request, int target)
{
    // False leaves the earlier results and counts untouched. A cancelled search still counts as
    // running until its worker has ended, even though its lines are already shown.
    if (InFilesTask::anyRunning())
        return false;
    m_lines.clear();
    appendFindFilesHeader(m_lines, request);
    m_hits = m_files = 0;
    m_target = target;
    m_shown = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // After a cancel the worker may have delivered more files that nobody took. Say 2 files
        // with 5 hits stayed behind: without this the new search would list them and count them as
        // its own.
        m_pending.clear();
        m_pendingHits = m_pendingFiles = 0;
    }
    if (OutputWindow *out = OutputWindow::of(m_ws); out && target == OutputWindowTarget)
        out->beginSearchResults();
    // Override cursors stack, so this one needs exactly one restore: in showResults(), or in the
    // destructor if the run goes while searching.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_clock.start();
    m_progressTimer.start();
    m_task->start(
        QCoreApplication::translate("SearchDialogs", "Searching"),
        [this, request](WorkControl &control) {
            // Runs on the worker: request is captured by value, so the dialog may be gone by now,
            // and deliver() is the way results leave this thread.
            runFindInFiles(request, control, [this](FileHits &&h) { deliver(std::move(h)); });
        },
        [this] { cancel(); });
    return true;
}

// The worker's files go to the UI thread in batches, taken at each tick of the progress
// timer and at the end: a call posted for each file would wake the UI thread (and cost the
// worker a system call) thousands of times a second.
void FindFilesRun::deliver(FileHits &&hits)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.appendLines(std::move(hits.lines));
    m_pendingHits += hits.hits;
    // One call stands for one file. This is the number for the closing line; the panel shows the
    // control's own done() and found() instead.
    ++m_pendingFiles;
}

void FindFilesRun::takeResults()
{
    ResultLines batch;
    qint64 hits = 0, files = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping with empty values takes the batch and resets the pending side in one go: with
        // 10 hits in 3 files waiting, the locals get 10 and 3 and the members 0. The lock is held
        // just for the swaps, so the worker does not wait while lines are appended.
        std::swap(batch, m_pending);
        std::swap(hits, m_pendingHits);
        std::swap(files, m_pendingFiles);
    }
    // Once the results are out, a late batch is dropped: the list has been handed over and its
    // closing line written.
    if (m_shown)
        return;
    m_lines.appendLines(std::move(batch));
    m_hits += hits;
    m_files += files;
}

void FindFilesRun::showProgress()
{
    // Taken before the early returns below, so batches move on even while there is no file name or
    // panel to show.
    takeResults();
    WorkControl &c = m_task->control();
    const QString file = pathText(c.label());
    // No file has been named yet, so there is nothing to tell.
    if (file.isEmpty())
        return;
    m_ws.showStatus(QCoreApplication::translate("SearchDialogs", "Searching in %1").arg(file));
    // Quick searches end before the panel would show.
    if (!m_panel || (m_panel->isHidden() && m_clock.elapsed() < 400))
        return;
    // The panel names the folder, the status bar the whole file path.
    m_panel->showProgress(QFileInfo(file).path(), c.done(), c.found());
    if (m_panel->isHidden())
        m_panel->show();
}

void FindFilesRun::cancel()
{
    if (!searching())
        return;
    // The order matters: stop() asks the worker to end, takeResults() fetches what it has found so
    // far, and only then may showResults() set m_shown, after which batches are dropped. The
    // worker is not waited for, so the window answers at once.
    m_task->control().stop();
    takeResults();
    showResults(true);
}

void FindFilesRun::showResults(bool cancelled)
{
    // Marks the run as shown, so that taskFinished() does not show it a second time after a
    // cancel.
    m_shown = true;
    // A further tick would write the status text again and bring the panel back.
    m_progressTimer.stop();
    if (m_panel)
        m_panel->hide();
    QApplication::restoreOverrideCursor();
    m_ws.showStatus(QString());
    appendFindFilesEnd(m_lines, m_hits, m_files, cancelled);
    OutputWindow *out = OutputWindow::of(m_ws);
    // Without an output window the lines go to a new document, whatever target was chosen.
    if (m_target == OutputWindowTarget && out) {
        out->showSearchResults(std::move(m_lines));
    } else if (EditorView *v = m_ws.newDocument(decodeText(m_lines.joined("\r\n")))) {
        v->setCaret(0, 0);
    }
    // The list may have been moved from, or still hold every line after a new document was made;
    // either way it is left empty.
    m_lines.clear();
}

void FindFilesRun::taskFinished()
{
    // After a cancel the lines are already out and only the signal remains. Otherwise the last
    // batch, delivered since the latest tick, is fetched first or its hits would be missing.
    if (!m_shown) {
        takeResults();
        showResults(m_task->control().stopped());
    }
    emit finished();
}

// ---- The dialog

static const QList<FormSettings::Binding> &savedControls()
{
    // Each pair is a widget's object name and the property to keep, so renaming a widget means
    // changing it here too. The three text boxes are not listed: FormShow() fills them.
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("chkMatchCase"), QStringLiteral("checked")},
        {QStringLiteral("chkSubdirs"), QStringLiteral("checked")},
        {QStringLiteral("chkWholeWord"), QStringLiteral("checked")},
        {QStringLiteral("grpOutput"), QStringLiteral("itemIndex")},
        {QStringLiteral("spnMaxErrors"), QStringLiteral("value")},
        {QStringLiteral("optApproximate"), QStringLiteral("checked")},
        {QStringLiteral("optLiteral"), QStringLiteral("checked")},
        {QStringLiteral("optRegexp"), QStringLiteral("checked")},
        {QStringLiteral("optSoundex"), QStringLiteral("checked")},
    };
    return bindings;
}

TfrmFindFiles::TfrmFindFiles(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmFindFiles"));
    setWindowTitle(QCoreApplication::translate("SearchDialogs", "Find In Files"));
    QWidget *controls = buildControls();
    cmdFind = named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Find"), this),
                    "cmdFind");
    cmdCancel =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Cancel"), this),
              "cmdCancel");
    cmdBrowse =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Browse"), this),
              "cmdBrowse");
    cmdHelp = named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Help"), this),
                    "cmdHelp");
    layOutWithButtons(this, controls, {cmdFind, cmdCancel, cmdBrowse, cmdHelp});

    connect(cmdFind, &QPushButton::clicked, this, &TfrmFindFiles::cmdFindClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, &TfrmFindFiles::cmdBrowseClick);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(3004); });
    for (QComboBox *box : {cboFind, cboFiles, cboDir})
        connect(box, &QComboBox::editTextChanged, this, &TfrmFindFiles::updateButtons);
    for (QRadioButton *b : {optLiteral, optRegexp, optSoundex, optApproximate})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // One change of type toggles two buttons, the old one off and the new one on; reacting
            // to the latter calls typeChanged() once.
            if (on)
                typeChanged();
        });

    new PasteKeys(ws, this);
    adjustSize();
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
    // Restoring a value a control already has emits no signal, so the enabled states are set once
    // by hand.
    typeChanged();
    updateButtons();
}

TfrmFindFiles::~TfrmFindFiles()
{
    // The dialog is made anew for each use, so its choices are kept here, after Cancel as well as
    // Find. The child controls still exist at this point.
    saveSettings();
}

QWidget *TfrmFindFiles::buildControls()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *boxes = new QGridLayout;
    cboFind = historyBox(panel, "cboFind", 300);
    cboFiles = historyBox(panel, "cboFiles", 300);
    cboDir = historyBox(panel, "cboDir", 300);
    const QList<QPair<QString, QComboBox *>> rows = {
        {QCoreApplication::translate("SearchDialogs", "Find text:"), cboFind},
        {QCoreApplication::translate("SearchDialogs", "In files:"), cboFiles},
        {QCoreApplication::translate("SearchDialogs", "Directory:"), cboDir}};
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, panel);
        label->setBuddy(rows[i].second);
        boxes->addWidget(label, i, 0);
        boxes->addWidget(rows[i].second, i, 1);
    }
    column->addLayout(boxes);

    auto *middle = new QHBoxLayout;
    const SearchTypeGroup type = makeSearchTypeGroup(
        panel, QCoreApplication::translate("SearchDialogs", "&Regular e&xpression"));
    optLiteral = type.literal;
    optRegexp = type.regexp;
    optSoundex = type.soundex;
    optApproximate = type.approximate;
    spnMaxErrors = type.maxErrors;
    middle->addWidget(type.group);

    auto *right = new QVBoxLayout;
    chkMatchCase =
        named(new QCheckBox(QCoreApplication::translate("SearchDialogs", "&Match case"), panel),
              "chkMatchCase");
    chkWholeWord = named(
        new QCheckBox(QCoreApplication::translate("SearchDialogs", "&Whole word only"), panel),
        "chkWholeWord");
    chkSubdirs =
        named(new QCheckBox(QCoreApplication::translate("SearchDialogs", "Search s&ubdirectories"),
                            panel),
              "chkSubdirs");
    for (QCheckBox *b : {chkMatchCase, chkWholeWord, chkSubdirs})
        right->addWidget(b);
    grpOutput =
        named(new RadioGroup(QCoreApplication::translate("SearchDialogs", " Display results in "),
                             {QCoreApplication::translate("SearchDialogs", "&Output window"),
                              QCoreApplication::translate("SearchDialogs", "New &editor window")},
                             panel),
              "grpOutput");
    // This is the choice when no setting was saved. The target constants serve as item indexes, so
    // they must match the order of the two entries above.
    grpOutput->setItemIndex(FindFilesRun::OutputWindowTarget);
    right->addWidget(grpOutput);
    right->addStretch();
    middle->addLayout(right);
    column->addLayout(middle);
    return panel;
}

SearchOptions TfrmFindFiles::options() const
{
    SearchOptions o;
    o.searchType = optRegexp->isChecked()        ? SearchType::RegularExpression
                   : optSoundex->isChecked()     ? SearchType::Soundex
                   : optApproximate->isChecked() ? SearchType::Approximate
                                                 : SearchType::Literal;
    // A disabled box keeps its tick, so the type is checked here as well: with Match case ticked
    // and Soundex chosen, matchCase is false, and the tick counts again once another type is
    // picked. Whole word likewise counts just for literal text and regular expressions.
    o.matchCase = chkMatchCase->isChecked() && o.searchType != SearchType::Soundex;
    o.wholeWord = chkWholeWord->isChecked() && (o.searchType == SearchType::Literal ||
                                                o.searchType == SearchType::RegularExpression);
    o.maxErrors = spnMaxErrors->value();
    o.outputTarget = outputTarget();
    return o;
}

int TfrmFindFiles::outputTarget() const
{
    // Any other index, also that of no choice, means the output window.
    return grpOutput->itemIndex() == FindFilesRun::NewDocumentTarget
               ? FindFilesRun::NewDocumentTarget
               : FindFilesRun::OutputWindowTarget;
}

// Reads the controls afresh at each call, so the dialog must still exist: it is called once to
// check the input and again after the dialog closed.
FindFilesRequest TfrmFindFiles::request() const
{
    FindFilesRequest r;
    r.findText = cboFind->currentText();
    r.options = options();
    r.scope.directory =
        SearchDirectoryOf(cboDir->currentText(), FsPath::currentPath(), QDir::homePath());
    r.scope.filesText = cboFiles->currentText();
    r.scope.subdirs = chkSubdirs->isChecked();
    r.scope.legacy = Encodings::legacyFrom(SettingsStore::instance().LegacyEncoding());
    r.scope.detectLegacy = Encodings::detectsLegacy(SettingsStore::instance().LegacyEncoding());
    return r;
}

void TfrmFindFiles::typeChanged()
{
    // The same rules as in options(), shown as enabled states; a change to one needs the other.
    chkMatchCase->setEnabled(!optSoundex->isChecked());
    chkWholeWord->setEnabled(optLiteral->isChecked() || optRegexp->isChecked());
    spnMaxErrors->setEnabled(optApproximate->isChecked());
}

void TfrmFindFiles::updateButtons()
{
    // Only empty text counts as missing; a single space is enough to enable Find.
    cmdFind->setEnabled(!cboFind->currentText().isEmpty() && !cboFiles->currentText().isEmpty() &&
                        !cboDir->currentText().isEmpty());
}

void TfrmFindFiles::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, such as a restore after minimizing;
    // filling the boxes again then would overwrite what the user typed.
    if (!e->spontaneous())
        FormShow();
}

void TfrmFindFiles::FormShow()
{
    seedSearchBoxes(m_ws, cboFind, nullptr, cboFiles, cboDir);
    updateButtons();
    cboFind->setFocus();
    // With the whole text selected, typing replaces it.
    cboFind->lineEdit()->selectAll();
}

void TfrmFindFiles::cmdBrowseClick()
{
    browseForFolder(cboDir);
    updateButtons();
}

// Refuses what cannot be searched, with its message: a folder that is not there, a pattern the
// engine does not take.
static bool searchable(const FindFilesRequest &r)
{
    // The folder is checked first, so one click gives at most one message.
    if (!FsPath::isDir(r.scope.directory)) {
        ShowError(QCoreApplication::translate("SearchDialogs", "Directory not found: %1")
                      .arg(r.scope.directory));
        return false;
    }
    const QString error = findFilesPatternError(r.findText, r.options);
    if (!error.isEmpty()) {
        // The regular expression message is fixed; the other one carries the error text, since
        // arg() belongs to the second branch alone.
        ShowError(r.options.searchType == SearchType::RegularExpression
                      ? QCoreApplication::translate("SearchDialogs", "Invalid regular expression")
                      : QCoreApplication::translate("SearchDialogs", "Invalid search text: %1")
                            .arg(error));
        return false;
    }
    return true;
}

void TfrmFindFiles::cmdFindClick()
{
    // After a refusal the dialog stays open for correction and nothing enters the history.
    if (!cmdFind->isEnabled() || !searchable(request()))
        return;
    SearchHistory &h = SearchHistory::shared();
    AddToHistory(h.findTexts, cboFind->currentText());
    AddToHistory(h.fileMasks, cboFiles->currentText());
    AddToHistory(h.directories, cboDir->currentText());
    accept();
}

void TfrmFindFiles::saveSettings()
{
    // The counterpart of the restore calls in the constructor: both sides need the same placement
    // kind and the same list of controls.
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}

void installFindInFiles(Workspace &ws)
{
    ws.commands().bind(Cmd::actFindInFiles, [&ws] {
        FindFilesRun *run = FindFilesRun::of(ws);
        if (InFilesTask::anyRunning()) {
            // One search at a time: the running one shows where it is.
            if (run->searching() && run->progressPanel()) {
                run->progressPanel()->show();
                run->progressPanel()->raise();
            }
            ws.showStatus(
                QCoreApplication::translate("SearchDialogs", "A search in files is running"));
            return;
        }
        // Lives on the stack past the end of execDialog(), so request() and outputTarget() can
        // still read its controls; its destructor then saves the settings.
        TfrmFindFiles dlg(ws);
        if (prompts().execDialog(&dlg) != QDialog::Accepted)
            return;
        // start() checks again for a running search, since one may have begun while the dialog was
        // open.
        run->start(dlg.request(), dlg.outputTarget());
    });
}
