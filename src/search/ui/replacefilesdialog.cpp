/*
 * Replaces text in files on disk from a dialog, with the work done on a worker thread.
 * ReplaceFilesRun owns the task: the worker queues a result per file under a mutex, and the user
 * interface thread collects them in batches and emits them as signals. The dialog turns some of
 * these into messages, shows them one at a time while the run goes on, and holds the totals back
 * until the last is answered. The running state, the override cursor and the progress timer go on
 * and off together in setRunning.
 */
#include "replacefilesdialog.h"
#include "app/core/settingsstore.h"
#include "app/ui/formsettings.h"

#include "findfilesdialog.h"
#include "searchdialog.h"

#include "app/core/fspath.h"
#include "app/ui/commandset.h"
#include "app/ui/workspace.h"
#include "search/core/searchhistory.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The files open in the editor, each by its device and inode: a file reached under another
// name (a link, another hard link) is the same file.
std::vector<FileKey> openFileKeys(const Workspace &ws)
{
    // Documents of kind New are passed over, and a file whose key cannot be read is left out. The
    // run gets these keys so that it can report an open file instead of changing it beneath the
    // editor.
    std::vector<FileKey> keys;
    for (const Document *t : ws.documents()) {
        if (t->kind() == Document::New)
            continue;
        if (const std::optional<FileKey> key = fileKeyOf(t->fileName()))
            keys.push_back(*key);
    }
    return keys;
}

} // namespace

// ---- ReplaceFilesRun

ReplaceFilesRun::ReplaceFilesRun(Workspace &ws, QObject *parent)
    : QObject(parent), m_task(new InFilesTask(ws, this))
{
    // Results still queued when the task ends are handed out first, so their fileReported signals
    // come before finished.
    connect(m_task, &InFilesTask::finished, this, [this] {
        takeResults();
        emit finished(m_totals);
    });
}

ReplaceFilesRun::~ReplaceFilesRun()
{
    // As a child object the task would otherwise be deleted in ~QObject, after m_mutex and
    // m_pending are already destroyed.
    delete m_task; // stops the worker before what it reports to goes
}

bool ReplaceFilesRun::running() const
{
    return m_task->running();
}

const WorkControl &ReplaceFilesRun::control() const
{
    return m_task->control();
}

// Returns false, and changes nothing, while any in-files task runs, not just this one. The request
// is captured by value, so the worker never reads the dialog's controls.
bool ReplaceFilesRun::start(const ReplaceFilesRequest &request)
{
    if (InFilesTask::anyRunning())
        return false;
    m_totals = ReplaceFilesTotals();
    m_task->start(
        QCoreApplication::translate("SearchDialogs", "Replacing"),
        [this, request](WorkControl &control) {
            // Runs on the worker thread. Results leave through deliver as they come, and the
            // totals are stored under the lock at the end.
            const ReplaceFilesTotals totals = runReplaceInFiles(
                request, control, [this](ReplaceFileResult &&r) { deliver(std::move(r)); });
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_totals = totals;
        },
        [this] { cancel(); });
    return true;
}

// Only asks the worker to stop and returns at once. The dialog stays in its running state until
// finished arrives.
void ReplaceFilesRun::cancel()
{
    if (running())
        m_task->control().stop();
}

// Called on the worker thread. One posted call serves all results that gather before it runs: if
// three files are reported meanwhile, the first posts, the other two see m_posted and only queue,
// and takeResults gets a batch of three.
void ReplaceFilesRun::deliver(ReplaceFileResult &&result)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(std::move(result));
    if (m_posted)
        return;
    m_posted = true;
    m_task->post([this] { takeResults(); });
}

void ReplaceFilesRun::takeResults()
{
    std::vector<ReplaceFileResult> batch;
    {
        // The swap and the reset of m_posted share one lock. A result queued after it therefore
        // posts a new call; with the reset done later, such a result could wait with nobody coming
        // to fetch it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_pending);
        m_posted = false;
    }
    // Emitted without the lock, because a receiver may open a message box; with the mutex held,
    // the worker would stand still in deliver until the user answered.
    for (const ReplaceFileResult &r : batch)
        emit fileReported(r);
}

// ---- The dialog

TfrmReplaceFiles::TfrmReplaceFiles(Workspace &ws)
    : QDialog(ws.window()), m_ws(ws), m_run(new ReplaceFilesRun(ws, this))
{
    setObjectName(QStringLiteral("frmReplaceFiles"));
    setWindowTitle(QCoreApplication::translate("SearchDialogs", "Replace In Files"));
    QWidget *controls = buildControls();
    cmdReplace =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Replace"), this),
              "cmdReplace");
    cmdCancel =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Cancel"), this),
              "cmdCancel");
    cmdBrowse =
        named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Browse"), this),
              "cmdBrowse");
    cmdHelp = named(new QPushButton(QCoreApplication::translate("SearchDialogs", "&Help"), this),
                    "cmdHelp");
    layOutWithButtons(this, controls, {cmdReplace, cmdCancel, cmdBrowse, cmdHelp});

    connect(cmdReplace, &QPushButton::clicked, this, &TfrmReplaceFiles::cmdReplaceClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmReplaceFiles::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, &TfrmReplaceFiles::cmdBrowseClick);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(3005); });
    // The replacement box is not watched: an empty replacement is allowed and simply removes the
    // text found.
    for (QComboBox *box : {cboFind, cboFiles, cboDir})
        connect(box, &QComboBox::editTextChanged, this, &TfrmReplaceFiles::updateButtons);
    connect(m_run, &ReplaceFilesRun::fileReported, this, &TfrmReplaceFiles::fileReported);
    connect(m_run, &ReplaceFilesRun::finished, this, &TfrmReplaceFiles::runFinished);
    // Progress is polled ten times a second instead of being signalled for each file, so a fast
    // walk does not flood the event loop.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &TfrmReplaceFiles::showProgress);

    new PasteKeys(ws, this);
    adjustSize();
    updateButtons();
}

// The override cursor belongs to the application, not to the dialog; if the dialog goes during a
// run, nobody else would take it back.
TfrmReplaceFiles::~TfrmReplaceFiles()
{
    if (running())
        QApplication::restoreOverrideCursor();
}

QWidget *TfrmReplaceFiles::buildControls()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *boxes = new QGridLayout;
    cboFind = historyBox(panel, "cboFind", 300);
    cboReplace = historyBox(panel, "cboReplace", 300);
    cboFiles = historyBox(panel, "cboFiles", 300);
    cboDir = historyBox(panel, "cboDir", 300);
    const QList<QPair<QString, QComboBox *>> rows = {
        {QCoreApplication::translate("SearchDialogs", "Find text:"), cboFind},
        {QCoreApplication::translate("SearchDialogs", "Replace with:"), cboReplace},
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
    const ReplaceTypeGroup type = makeReplaceTypeGroup(panel);
    optLiteral = type.literal;
    optRegexp = type.regexp;
    lblNote = type.note;
    middle->addWidget(type.group, 1);
    auto *checks = new QVBoxLayout;
    chkMatchCase =
        named(new QCheckBox(QCoreApplication::translate("SearchDialogs", "&Match case"), panel),
              "chkMatchCase");
    chkWholeWord = named(
        new QCheckBox(QCoreApplication::translate("SearchDialogs", "&Whole word only"), panel),
        "chkWholeWord");
    chkSubdirs = named(
        new QCheckBox(QCoreApplication::translate("SearchDialogs", "Search subdirectories"), panel),
        "chkSubdirs");
    for (QCheckBox *b : {chkMatchCase, chkWholeWord, chkSubdirs})
        checks->addWidget(b);
    checks->addStretch();
    middle->addLayout(checks);
    column->addLayout(middle);

    lblProgress = named(new QLabel(panel), "lblProgress");
    lblProgress->setTextFormat(Qt::PlainText);
    lblProgress->hide();
    column->addWidget(lblProgress);
    return panel;
}

// One dialog per main window, found by the object name set in the constructor. It is kept after
// closing and used again.
TfrmReplaceFiles *TfrmReplaceFiles::of(Workspace &ws)
{
    if (auto *d = ws.window()->findChild<TfrmReplaceFiles *>(QStringLiteral("frmReplaceFiles"),
                                                             Qt::FindDirectChildrenOnly))
        return d;
    return new TfrmReplaceFiles(ws);
}

SearchOptions TfrmReplaceFiles::options() const
{
    SearchOptions o;
    o.searchType = optRegexp->isChecked() ? SearchType::RegularExpression : SearchType::Literal;
    o.matchCase = chkMatchCase->isChecked();
    o.wholeWord = chkWholeWord->isChecked();
    return o;
}

// A snapshot of the controls for the worker. The keys of the open files are not filled in here;
// cmdReplaceClick adds them just before the start.
ReplaceFilesRequest TfrmReplaceFiles::request() const
{
    ReplaceFilesRequest r;
    r.findText = cboFind->currentText();
    r.replaceText = cboReplace->currentText();
    r.options = options();
    r.scope.directory =
        SearchDirectoryOf(cboDir->currentText(), FsPath::currentPath(), QDir::homePath());
    r.scope.filesText = cboFiles->currentText();
    r.scope.subdirs = chkSubdirs->isChecked();
    r.scope.legacy = Encodings::legacyFrom(SettingsStore::instance().LegacyEncoding());
    r.scope.detectLegacy = Encodings::detectsLegacy(SettingsStore::instance().LegacyEncoding());
    return r;
}

bool TfrmReplaceFiles::running() const
{
    return m_run->running();
}

void TfrmReplaceFiles::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events sent by the window system, such as a return from the minimised state, do not
    // fill the boxes again.
    if (!e->spontaneous())
        FormShow();
}

void TfrmReplaceFiles::FormShow()
{
    seedSearchBoxes(m_ws, cboFind, cboReplace, cboFiles, cboDir);
    updateButtons();
    cboFind->setFocus();
    cboFind->lineEdit()->selectAll();
}

void TfrmReplaceFiles::updateButtons()
{
    // The replacement text is not among the conditions, since it may be empty.
    cmdReplace->setEnabled(!running() && !cboFind->currentText().isEmpty() &&
                           !cboFiles->currentText().isEmpty() && !cboDir->currentText().isEmpty());
}

void TfrmReplaceFiles::cmdBrowseClick()
{
    browseForFolder(cboDir);
    updateButtons();
}

void TfrmReplaceFiles::addToHistories()
{
    SearchHistory &h = SearchHistory::shared();
    // The pointers lead into the shared history, so AddToHistory changes the lists that the other
    // search dialogs use as well.
    const QList<QPair<QComboBox *, QStringList *>> boxes = {{cboFind, &h.findTexts},
                                                            {cboReplace, &h.replaceTexts},
                                                            {cboFiles, &h.fileMasks},
                                                            {cboDir, &h.directories}};
    for (const auto &[box, list] : boxes) {
        const QString text = box->currentText();
        AddToHistory(*list, text);
        setHistoryBox(box, *list, text);
    }
}

// Checks, asks, and only then records the texts and starts; a refused or declined command leaves
// the histories alone.
void TfrmReplaceFiles::cmdReplaceClick()
{
    if (!cmdReplace->isEnabled() || InFilesTask::anyRunning())
        return;
    ReplaceFilesRequest r = request();
    // What cannot be searched is refused before anything is asked.
    if (!FsPath::isDir(r.scope.directory)) {
        ShowError(QCoreApplication::translate("SearchDialogs", "Directory not found: %1")
                      .arg(r.scope.directory));
        return;
    }
    // This compile only tests the pattern and is thrown away; the run receives the text and
    // options.
    if (!compileSearch(r.findText, r.options).isValid()) {
        ShowError(QCoreApplication::translate("SearchDialogs", "Invalid regular expression"));
        return;
    }
    if (!AskConfirm(QStringLiteral("This command can potentially change many files.\nAre you "
                                   "sure you want to proceed?")))
        return;
    addToHistories();
    // Read after the question was answered, so that the keys match the files open at the start.
    r.openFiles = openFileKeys(m_ws);
    if (!m_run->start(r))
        return;
    // Only after a successful start: setRunning ends in updateButtons, which asks running() to
    // keep Replace off.
    setRunning(true);
}

// Calls must come in pairs, since Qt stacks override cursors and each set needs its restore.
// Cancel is not in the list because it has to stay usable to stop the run.
void TfrmReplaceFiles::setRunning(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             cboFind, cboReplace, cboFiles, cboDir, optLiteral, optRegexp, chkMatchCase,
             chkWholeWord, chkSubdirs, cmdBrowse, cmdHelp})
        w->setEnabled(!on);
    lblProgress->setVisible(on);
    lblProgress->clear();
    if (on) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_progressTimer.start();
    } else {
        m_progressTimer.stop();
        QApplication::restoreOverrideCursor();
        m_ws.showStatus(QString());
    }
    updateButtons();
}

void TfrmReplaceFiles::showProgress()
{
    const WorkControl &c = m_run->control();
    // The label is the current file as raw path bytes, so it is decoded before it is shown. While
    // it is empty there is no file to name and the display stays as it is.
    const std::string file = c.label();
    if (file.empty())
        return;
    const QString path = decodePath(QByteArray::fromStdString(file));
    m_ws.showStatus(QCoreApplication::translate("SearchDialogs", "Searching in %1").arg(path));
    lblProgress->setText(
        QCoreApplication::translate("SearchDialogs",
                                    "Files searched: %1   Replacements: %2 (Cancel stops)")
            .arg(c.done())
            .arg(c.found()));
}

// Three outcomes give a message: the file is open in the editor, could not be written, or changed
// while it was read. Other outcomes add nothing to the queue, and those files show only in the
// totals.
void TfrmReplaceFiles::fileReported(const ReplaceFileResult &r)
{
    using Outcome = ReplaceFileResult::Outcome;
    if (r.outcome == Outcome::Open)
        m_messages.push_back(
            {QCoreApplication::translate("SearchDialogs",
                                         "File %1 is open - \nno replacement will be done")
                 .arg(r.path),
             {QMessageBox::Information, QMessageBox::Ok}});
    else if (r.outcome == Outcome::WriteFailed)
        m_messages.push_back(
            {QCoreApplication::translate("SearchDialogs", "Unable to open file for writing: %1")
                 .arg(r.path),
             {QMessageBox::Warning, QMessageBox::Ok}});
    else if (r.outcome == Outcome::Changed)
        m_messages.push_back(
            {QCoreApplication::translate(
                 "SearchDialogs",
                 "File %1 changed while it was being read - \nno replacement was done")
                 .arg(r.path),
             {QMessageBox::Warning, QMessageBox::Ok}});
    showMessages();
}

void TfrmReplaceFiles::runFinished(const ReplaceFilesTotals &totals)
{
    // Kept until the queue is empty. If a message box is open now, showMessages returns at once
    // and the outer call shows the summary later.
    m_finished = totals;
    showMessages();
}

// One message at a time, in the walk's order, then the summary: a message box waits for its
// answer while the run goes on, and what arrives meanwhile queues behind it.
void TfrmReplaceFiles::showMessages()
{
    // The message box runs its own event loop, in which fileReported and runFinished can call this
    // again. If file B fails and the run ends while the box for file A is open, both calls return
    // here; after A is answered the loop finds B, and then the summary.
    if (m_showingMessages)
        return;
    m_showingMessages = true;
    while (!m_messages.empty()) {
        // Copied and removed before it is shown, because the queue can grow while the box is open.
        const Message m = m_messages.front();
        m_messages.pop_front();
        ShowAppMessage(m.text, {}, m.flags);
    }
    m_showingMessages = false;
    if (!m_finished)
        return;
    const ReplaceFilesTotals t = *m_finished;
    // Cleared before the summary box opens, so that a call from within its event loop does not
    // show the summary a second time.
    m_finished.reset();
    setRunning(false);
    ShowInfo(replaceFilesSummary(t));
    emit replaceFinished();
}

// Cancel, Esc and the close button stop a run; otherwise they close the dialog.
void TfrmReplaceFiles::reject()
{
    // The run may be over while messages or the summary still wait. cancel then does nothing, but
    // the dialog stays open so that they can still be shown.
    if (running() || m_finished || !m_messages.empty()) {
        m_run->cancel();
        return;
    }
    QDialog::reject();
}

void TfrmReplaceFiles::closeEvent(QCloseEvent *e)
{
    // During a run closing only asks for a stop, and the ignored event keeps the dialog on screen.
    // Otherwise QDialog's handler calls reject, whose test for waiting messages applies here too.
    if (running()) {
        m_run->cancel();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void installReplaceInFiles(Workspace &ws)
{
    ws.commands().bind(Cmd::actReplaceInFiles, [&ws] {
        TfrmReplaceFiles *d = TfrmReplaceFiles::of(ws);
        // Another in-files task blocks the command with a status line only; a run of this dialog's
        // own does not, and the dialog is shown again.
        if (InFilesTask::anyRunning() && !d->running()) {
            ws.showStatus(
                QCoreApplication::translate("SearchDialogs", "A search in files is running"));
            return;
        }
        prompts().execDialog(d);
    });
}
