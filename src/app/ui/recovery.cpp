/*
 * Keeps copies of modified documents on disk while the program runs, and offers those a dead run
 * left behind. A change restarts the document's timer; when it fires, write() takes a snapshot and
 * a one-thread pool encodes and writes it into this run's locked folder. Saving, reverting or
 * closing a document removes its copy, and a normal end removes the folder. Once the window is
 * shown, offerLeftFiles() first settles saves that were cut short, then takes over the folders of
 * dead runs and lets RecoveryDialog decide their fate.
 */
#include "recovery.h"

#include "app/core/safesave.h"
#include "app/core/savejournal.h"
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unistd.h>
#include <utility>

using RecoveryFiles::Record;

RecoveryWriter::RecoveryWriter(Workspace &ws, const QString &root)
    : QObject(&ws), m_ws(ws), m_root(root)
{
    // With one thread the pool is a queue: a removal started after a write of the same copy cannot
    // overtake it.
    m_pool.setMaxThreadCount(1);
    // Process 4120 gets a folder ending in "4120-" and the start time in milliseconds. The time
    // keeps runs apart when the system hands out the same process id again.
    const QString folder =
        m_root + QLatin1Char('/') + QLatin1String(RecoveryFiles::RunPrefix) +
        QStringLiteral("%1-%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    // If the folder or its lock cannot be had, m_runFolder stays empty, and write() and the
    // destructor then do nothing with files.
    if (RecoveryFiles::makePrivateFolder(folder)) {
        auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') +
                                                QLatin1String(RecoveryFiles::LockName));
        // Zero turns off expiry by age, so a run that lasts for days keeps its lock; a lock still
        // counts as stale when its process is gone.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_runFolder = folder;
        }
    }
    // The shell's own: it keeps the tab's encoding and follows its text.
    for (Document *doc : ws.documents())
        track(DocumentTab::of(doc));
    connect(&ws, &Workspace::documentOpened, this,
            [this](Document *doc) { track(DocumentTab::of(doc)); });
    connect(&ws, &Workspace::documentClosed, this,
            [this](Document *doc) { forget(DocumentTab::of(doc)); });
    connect(&ws, &Workspace::documentModifiedChanged, this,
            [this](Document *doc) { modifiedChanged(DocumentTab::of(doc)); });
    connect(&ws, &Workspace::documentAboutToSave, this,
            [this](Document *doc) { aboutToSave(DocumentTab::of(doc)); });
}

RecoveryWriter::~RecoveryWriter()
{
    // Ending normally: whatever was modified was saved or given up by the user.
    m_pool.waitForDone();
    if (m_runFolder.isEmpty())
        return;
    for (const QString &f : RecoveryFiles::filesOf(m_runFolder))
        QFile::remove(f);
    // The lock file lies in the folder and rmdir() removes only an empty one, so the unlock has to
    // come first. m_lock is set whenever m_runFolder is.
    m_lock->unlock();
    QDir().rmdir(m_runFolder);
}

QString RecoveryWriter::pathOf(const Entry &e) const
{
    // Named by number, not by document, so two documents with the same file name cannot overwrite
    // each other's copy.
    return m_runFolder + QStringLiteral("/doc-%1").arg(e.id) +
           QLatin1String(RecoveryFiles::FileSuffix);
}

// Notes the file's time and size as they are when tracking starts or a save ends; write() puts
// them in the record for the later check whether the file has changed. Both are -1 for an untitled
// document or a missing file.
void RecoveryWriter::stampDisk(DocumentTab *doc, Entry &e)
{
    const QFileInfo fi(doc->fileName());
    const bool file = doc->kind() != DocumentTab::New && fi.exists();
    e.diskModifiedMs = file ? fi.lastModified().toMSecsSinceEpoch() : -1;
    e.diskSize = file ? fi.size() : -1;
}

void RecoveryWriter::track(DocumentTab *doc)
{
    if (m_entries.contains(doc))
        return;
    Entry &e = m_entries[doc];
    e.id = m_nextId++;
    e.timer = new QTimer(this);
    e.timer->setSingleShot(true);
    stampDisk(doc, e);
    // The lambda holds a bare pointer to the document. forget() deletes the timer, so it cannot
    // fire for a closed one.
    connect(e.timer, &QTimer::timeout, this, [this, doc] { write(doc); });
    connect(doc, &DocumentTab::changed, this, [this, doc] { changed(doc); });
    // A document that is already modified gets its countdown now instead of waiting for its next
    // edit.
    if (doc->isModified())
        changed(doc);
}

void RecoveryWriter::forget(DocumentTab *doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end())
        return;
    // Must come before the erase: the path of the copy is made from the entry's id.
    remove(*it);
    delete it->timer;
    m_entries.erase(it);
}

void RecoveryWriter::changed(DocumentTab *doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end() || !doc->isModified())
        return;
    it->dirty = true;
    // Starting a running timer begins its wait again, so a copy is written once the typing has
    // paused for m_delayMs, not at each key.
    it->timer->start(m_delayMs);
}

// A save can be cut short by a crash: the text being saved is on disk here before it begins.
void RecoveryWriter::aboutToSave(DocumentTab *doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end() || !it->dirty)
        return;
    // write() just queues the work; the wait after it holds the save back until the pool has
    // finished.
    write(doc);
    m_pool.waitForDone();
}

void RecoveryWriter::modifiedChanged(DocumentTab *doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end())
        return;
    if (doc->isModified())
        return changed(doc);
    // Saved or reverted: the file holds the text now.
    remove(*it);
    // The save changed the file's time and size. With the old values, the next copy would report
    // the program's own save as a change on disk.
    stampDisk(doc, *it);
}

void RecoveryWriter::remove(Entry &e)
{
    // A countdown still running would write the copy again after it was removed.
    e.timer->stop();
    e.dirty = false;
    // onDisk is set when a write is queued, so the file may not exist yet. The removal joins the
    // same queue behind that write. It captures the path and not the entry, which forget() erases
    // right afterwards.
    if (!e.onDisk)
        return;
    e.onDisk = false;
    const QString path = pathOf(e);
    m_pool.start([path] { QFile::remove(path); });
}

void RecoveryWriter::write(DocumentTab *doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end() || !it->dirty || m_runFolder.isEmpty())
        return;
    // The text is back to its saved state, so there is nothing to keep.
    if (!doc->isModified()) {
        it->dirty = false;
        return;
    }
    const EditorView *view = doc->view1();
    // A command halfway through its edit: wait for it to finish.
    if (!m_ws.state().AutosaveAllowed()) {
        // dirty stays set, so the next timeout tries again.
        it->timer->start(m_delayMs);
        return;
    }
    // The record is filled here, on the editor's own thread; the pool gets a finished copy and
    // does not touch the document.
    Record r;
    r.fileName = doc->fileName();
    r.untitled = doc->kind() == DocumentTab::New;
    r.caretLine = view->caretLine();
    r.caretColumn = view->caretColumn();
    r.time = QDateTime::currentDateTimeUtc();
    // These are the values noted at the last open or save, not those of this moment, so a change
    // made by another program since then can be noticed.
    r.diskModifiedMs = it->diskModifiedMs;
    r.diskSize = it->diskSize;
    r.bytes = view->bytes();
    r.encoding = Encodings::name(doc->encoding());
    // Cleared before the pool has written: an edit made in the meantime sets it again and leads to
    // a write of its own.
    it->dirty = false;
    it->onDisk = true;
    const QString path = pathOf(*it);
    // Encoding and writing a large document would stall the window: the thread does both.
    m_pool.start([this, path, r = std::move(r)] {
        // written() is emitted just for a copy that reached the disk, and through the event queue
        // so that it runs on the writer's own thread. Using this here is sound because the
        // destructor waits for the pool.
        if (RecoveryFiles::writeAtomically(path, RecoveryFiles::encode(r)))
            QMetaObject::invokeMethod(
                this, [this, path] { emit written(path); }, Qt::QueuedConnection);
    });
}

void RecoveryWriter::flush()
{
    // Writes what is still waiting for its timer. A timer that fires later finds dirty cleared and
    // does nothing.
    const QList<DocumentTab *> docs = m_entries.keys();
    for (DocumentTab *doc : docs)
        if (m_entries.value(doc).dirty)
            write(doc);
    m_pool.waitForDone();
}

// Puts one record back into a document: its own file when that still opens, else the spare start
// document, else a new untitled one. Taking the spare sets the caller's pointer to null, so it
// serves once and recoverAll() can see that it was used.
void RecoveryWriter::recover(const Record &r, DocumentTab *&spare)
{
    DocumentTab *doc = nullptr;
    if (!r.untitled && m_ws.openDocument(r.fileName))
        doc = DocumentTab::of(m_ws.findDocument(r.fileName));
    if (!doc) {
        // An untitled document, or a file that cannot be opened any more: an untitled
        // document holds the text, and the user saves it where it belongs.
        doc = std::exchange(spare, nullptr);
        if (!doc && !m_ws.newDocument())
            return;
        if (!doc)
            doc = DocumentTab::of(m_ws.currentDocument());
    }
    m_ws.activate(doc->document());
    // The text is kept as the editor holds it; the encoding is what the next save writes.
    if (const std::optional<Encodings::Encoding> e = Encodings::fromName(r.encoding))
        doc->setEncoding(*e);
    EditorView *view = doc->view1();
    // The range covers the whole present text, so what was opened from disk is replaced, not added
    // to.
    view->replaceBytes(0, view->characters().size(),
                       std::string_view(r.bytes.constData(), size_t(r.bytes.size())));
    // Set after the text, because line and column refer to the recovered text and may not exist in
    // the one before it.
    view->setCaret(r.caretLine, r.caretColumn);
    // The recovered text is not in the file, so the document has to count as unsaved whatever the
    // steps above left behind.
    m_ws.markModified(doc->document());
}

static QString describe(const QLocale &locale, qint64 size, const QDateTime &modified)
{
    // The exact count as well: a save that changed a few bytes rounds to the same size.
    return locale.formattedDataSize(size) + QStringLiteral(" (") + locale.toString(size) +
           QStringLiteral(" bytes), last changed ") +
           locale.toString(modified.toLocalTime(), QLocale::ShortFormat);
}

// Goes through the saves that a dead run began in place and did not finish. Restoring the old text
// and keeping the file as it is both settle an entry; a failed restore, or an answer that is
// neither Yes nor No, skips settle().
void RecoveryWriter::offerUnfinishedSaves()
{
    const QLocale locale;
    for (const std::unique_ptr<SaveJournal::DeadRun> &run : SaveJournal::takeDeadRuns(m_root)) {
        const QList<SaveJournal::InPlaceSave> saves = run->inPlaceSaves();
        for (const SaveJournal::InPlaceSave &save : saves) {
            // The decoded name is for the messages; restoreInPlace() gets the path as the journal
            // holds it.
            const QString name = decodePath(save.file);
            const QFileInfo now(name);
            const QString old =
                describe(locale, save.oldSize, QDateTime::fromMSecsSinceEpoch(save.oldModifiedMs));
            const QString current = now.exists() ? describe(locale, now.size(), now.lastModified())
                                                 : QStringLiteral("missing");
            const auto answer = ShowAppMessage(
                QStringLiteral("Saving ") + name +
                    QStringLiteral(" did not finish: the program stopped while it was writing "
                                   "the file, on ") +
                    locale.toString(save.started.toLocalTime(), QLocale::ShortFormat) +
                    QStringLiteral(".\n\nOld text: ") + old + QStringLiteral("\nFile now: ") +
                    current +
                    QStringLiteral("\n\nDo you want to restore the old text? No keeps the file "
                                   "as it is now."),
                {}, {QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
            if (answer == QMessageBox::Yes) {
                const SafeSave::SaveResult r = SafeSave::restoreInPlace(save.file, save.copy);
                if (!r.ok) {
                    // The copy stays for the next start.
                    ShowError(QStringLiteral("Unable to restore file ") + name +
                              QStringLiteral(" -\n") + r.reason);
                    continue;
                }
            } else if (answer != QMessageBox::No) {
                continue;
            }
            run->settle(save);
        }
        run->removeIfEmpty();
    }
}

// The untitled document a start opens when it has nothing else to show, still empty.
static DocumentTab *emptyStartDocument(const Workspace &ws)
{
    const QList<Document *> docs = ws.documents();
    // With two or more documents open, the start had something to show, and none of them gives
    // way.
    if (docs.size() != 1)
        return nullptr;
    DocumentTab *doc = DocumentTab::of(docs.first());
    const EditorView *v = doc->view1();
    // All three must hold: a file that is empty on disk, or an untitled text the user has typed in
    // and cleared while it still counts as modified, is left alone.
    const bool empty =
        doc->kind() == DocumentTab::New && !v->isModified() && v->characters().empty();
    return empty ? doc : nullptr;
}

void RecoveryWriter::recoverAll(const QList<Record> &records)
{
    // The empty start document gives way to what comes back, as it does to files named at
    // start: the first untitled text takes its place and name, else it closes.
    DocumentTab *start = emptyStartDocument(m_ws);
    for (const Record &r : records)
        recover(r, start);
    // A null start was filled by a record. With fewer than two documents nothing else came back,
    // and closing the start document would leave none.
    if (!start || m_ws.documents().size() < 2)
        return;
    // Closing works on the active document, so the start document is activated for it and the
    // recovered one afterwards.
    Document *current = m_ws.currentDocument();
    m_ws.activate(start->document());
    m_ws.closeCurrentDocument();
    m_ws.activate(current);
}

// Collects the records of all dead runs into one list, asks once, and then treats their folders
// alike. The locks taken during the scan are held until the answer has been carried out.
void RecoveryWriter::offerLeftFiles()
{
    // Comes first because it can rewrite files: the comparison with the disk and the opening below
    // should see them as the user chose to have them.
    offerUnfinishedSaves();
    struct Left
    {
        QString folder;
        std::unique_ptr<QLockFile> lock;
    };
    std::vector<Left> runs;
    QList<Record> records;
    QList<RecoveryDialog::Item> items;
    const QDir root(m_root);
    const QStringList names = root.entryList({QLatin1String(RecoveryFiles::RunPrefix) + '*'},
                                             QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = root.filePath(name);
        // This run's own folder matches the same prefix.
        if (folder == m_runFolder)
            continue;
        // A live run holds its lock; the lock of one that died is stale and ours to take,
        // and once taken no other start can take the same files.
        auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') +
                                                QLatin1String(RecoveryFiles::LockName));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        // A write that was cut short leaves a partial file, which holds no usable record.
        for (const QString &f : RecoveryFiles::unfinishedFilesOf(folder))
            QFile::remove(f);
        bool any = false;
        for (const QString &f : RecoveryFiles::filesOf(folder)) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const std::optional<Record> r = RecoveryFiles::decode(file.readAll());
            // A copy that cannot be read or decoded is passed over, and the others in the folder
            // are still offered.
            if (!r)
                continue;
            any = true;
            records << *r;
            items << RecoveryDialog::Item{r->fileName, r->time, r->bytes.size(),
                                          RecoveryFiles::diskChangedSince(*r)};
        }
        // Nothing here can be offered, so the folder is cleared now instead of being scanned at
        // each start.
        if (!any) {
            for (const QString &f : RecoveryFiles::filesOf(folder))
                QFile::remove(f);
            lock->unlock();
            QDir().rmdir(folder);
            continue;
        }
        runs.push_back({folder, std::move(lock)});
    }
    // A run is kept only with at least one record, so no records also means no folder still
    // locked.
    if (records.isEmpty())
        return;
    RecoveryDialog dlg(items, m_ws.window());
    connect(&dlg, &RecoveryDialog::helpRequested, &m_ws, &Workspace::showHelpContext);
    const int result = prompts().execDialog(&dlg);
    // The old copies are deleted after the texts are back in documents: a crash during recovery
    // leaves them for another start.
    if (result == RecoveryDialog::Recover)
        recoverAll(records);
    for (Left &run : runs) {
        // Any other result, such as Later, gives up the lock and leaves the copies.
        if (result == RecoveryDialog::Recover || result == RecoveryDialog::Discard) {
            for (const QString &f : RecoveryFiles::filesOf(run.folder))
                QFile::remove(f);
            // As in the destructor, the lock file must be gone before the folder can be removed.
            run.lock->unlock();
            QDir().rmdir(run.folder);
        } else {
            run.lock->unlock(); // offered again at the next start
        }
    }
}

// Lists the unsaved documents with a note on those whose file has changed since. The buttons end
// the dialog with done(), and offerLeftFiles() acts on that code; nothing is recovered or deleted
// here. There is one answer for the whole list, not one per row.
RecoveryDialog::RecoveryDialog(const QList<Item> &items, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecovery"));
    setWindowTitle(QStringLiteral("Recover Unsaved Work"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(
        QStringLiteral("These documents were not saved when the program last ended:"), this);
    layout->addWidget(label);
    auto *list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("lvRecovery"));
    list->setAccessibleName(QStringLiteral("Unsaved documents"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Time"), QStringLiteral("Size"),
                           QStringLiteral("File on disk")});
    const QLocale locale;
    for (const Item &item : items) {
        auto *row = new QTreeWidgetItem(list);
        row->setText(0, item.name);
        row->setText(1, locale.toString(item.time.toLocalTime(), QLocale::ShortFormat));
        row->setText(2, locale.formattedDataSize(item.size));
        // A warning that recovering this text and saving it would replace a newer file.
        row->setText(3, item.changedOnDisk ? QStringLiteral("Changed since") : QString());
    }
    // The name is what the user looks for; the other columns are short.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(this);
    auto *recover = buttons->addButton(QStringLiteral("Recover"), QDialogButtonBox::AcceptRole);
    recover->setObjectName(QStringLiteral("btnRecover"));
    auto *discard =
        buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("btnDiscard"));
    auto *later = buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("btnLater"));
    auto *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    recover->setDefault(true);
    connect(recover, &QPushButton::clicked, this, [this] { done(Recover); });
    connect(discard, &QPushButton::clicked, this, [this] { done(Discard); });
    connect(later, &QPushButton::clicked, this, [this] { done(Later); });
    // Help does not call done(), so the question stays open while the user reads.
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
    layout->addWidget(buttons);
    resize(720, 280);
}

// The workspace is the writer's parent and deletes it, so no pointer is kept here. Leftover work
// waits for windowShown because offering it opens message boxes and a dialog over the window.
void installRecovery(Workspace &ws)
{
    auto *writer = new RecoveryWriter(ws);
    writer->setObjectName(QStringLiteral("recoveryWriter"));
    QObject::connect(&ws, &Workspace::windowShown, writer, &RecoveryWriter::offerLeftFiles);
}
