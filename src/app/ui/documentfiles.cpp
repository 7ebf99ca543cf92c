#include "documentfiles.h"

#include "app/core/encodings.h"
#include "app/core/filetext.h"
#include "app/core/fspath.h"
#include "app/core/safesave.h"
#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "documenttabs.h"
#include "editorconfig.h"
#include "editorview.h"
#include "mainwindow.h"
#include "prompts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

DocumentFiles::DocumentFiles(TfrmMain *main, DocumentTabs *tabs)
    : QObject(main), m_main(main), m_tabs(tabs)
{
    registerCommands();
}

void DocumentFiles::registerCommands()
{
    CommandSet &c = m_main->commands();
    c.bind(Cmd::actFileSave, [this] {
        if (EditorView *v = m_tabs->CurrentView())
            SaveDocument(v, false, false);
    });
    c.bind(Cmd::actFileSaveAs, [this] {
        if (EditorView *v = m_tabs->CurrentView())
            SaveDocumentAs(v, false);
    });
    c.bind(Cmd::actFileSaveAll, [this] {
        for (DocumentTab *t : m_tabs->tabs())
            if (t->isModified() && !SaveDocument(t->view1(), false, true))
                return; // a failed save stops Save All
        if (DocumentTab *t = m_tabs->CurrentTab())
            m_tabs->updateCaptions(t); // the caption follows the document, whatever its name
    });
}

bool DocumentFiles::exists(const QString &name)
{
    return FsPath::exists(name);
}

// Opens a file for reading through its name's own bytes (a name need not be valid text).
static bool openByName(QFile &f, const QString &name)
{
    const int fd = FsPath::openForReading(name);
    return fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

static QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void DocumentFiles::showNotFound(const QString &name)
{
    ShowAppMessage(QStringLiteral("The file ") + name + QStringLiteral(" was not found."), {},
                   {QMessageBox::Warning, QMessageBox::Ok});
}

void DocumentFiles::showUnableToOpen(const QString &name, const QString &reason)
{
    ShowAppMessage(
        QStringLiteral("Unable to open file ") + name + QStringLiteral(" -\n") +
            (reason.isEmpty() ? QStringLiteral("It may be in use by another application") : reason),
        {}, {QMessageBox::Warning, QMessageBox::Ok});
}

static QString notEnoughMemory(const QString &name, qint64 size)
{
    return QStringLiteral("Not enough memory to open %1 (%2 MB)")
        .arg(name)
        .arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1);
}

static Encodings::Encoding legacyEncoding()
{
    return Encodings::legacyFrom(settings().LegacyEncoding());
}

// The legacy encoding of a file that is not UTF-8, given bytes of it from where it stops
// being UTF-8: the setting's, or with "Detect" the one the bytes look like.
static Encodings::Encoding legacyEncodingOf(std::string_view bytes)
{
    return Encodings::legacyFor(settings().LegacyEncoding(), bytes);
}

// Reads all of a device into text (the size hint reserves it); false on a read error.
static bool readAllFrom(QIODevice &device, qint64 sizeHint, QByteArray &text)
{
    text.clear();
    if (sizeHint > 0)
        text.reserve(sizeHint);
    constexpr qint64 Chunk = 1 << 20;
    QByteArray chunk(qMin(Chunk, qMax<qint64>(sizeHint, 4096)), Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(chunk.constData(), n);
    }
}

// The columns the horizontal scroll bar covers, judged by the first lines as a view would:
// only the length of a line counts, up to the widest range there is, so a line of many
// megabytes is not decoded whole for it.
static int scrollRangeOf(std::string_view text)
{
    QStringList first;
    const size_t most = 4 * size_t(FileText::MaxScrollRange); // bytes of that many characters
    size_t at = 0;
    while (first.size() < 1000) {
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view line = text.substr(at, std::min(end - at, most));
        first << decodeText(QByteArray(line.data(), qsizetype(line.size())))
                     .left(FileText::MaxScrollRange);
        if (end == text.size())
            break;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return FileText::scrollRangeFor(first);
}

QString DocumentFiles::readText(DocumentTab *tab, QIODevice &f,
                                std::optional<Encodings::Encoding> as)
{
    using Encodings::Encoding;
    // A tab whose view is not made yet keeps the text for it.
    EditorView *v = tab->hasView() ? tab->view1() : nullptr;
    QByteArray held;
    // A document that gets no lexer keeps no styles either.
    const bool unstyled = tab->property("noStyling").toBool();
    auto loadFrom = [&](QIODevice &device, qint64 hint) {
        return v ? v->loadFrom(device, hint, unstyled) : readAllFrom(device, hint, held);
    };
    const qint64 size = f.size();
    const QByteArray head = f.peek(64LL * 1024);
    const std::string_view h(head.constData(), size_t(head.size()));
    const bool detecting = Encodings::detectsLegacy(settings().LegacyEncoding());
    const std::optional<Encoding> marked = Encodings::markedEncoding(h, size);
    Encoding likely = Encodings::likelyEncoding(h, size, legacyEncoding());
    if (detecting && !as && !marked && likely != Encoding::Utf8)
        likely = legacyEncodingOf(h);
    // A BOM decides; any other file is UTF-8 until its bytes show otherwise.
    Encoding e = as.value_or(marked.value_or(Encoding::Utf8));
    if (Encodings::isUtf16(e) && size % 2 != 0)
        return QStringLiteral("Its length is odd: it is not UTF-16");
    if (Encodings::isUtf32(e) && size % 4 != 0)
        return QStringLiteral("Its length is not a multiple of four: it is not UTF-32");
    // The buffer is made as large as the decoded text will be, judged by the file's start.
    const qint64 hint = Encodings::decodedSizeEstimate(as.value_or(likely), h, size);
    bool loaded = false;
    {
        // Unmarked text is read as UTF-8 until a byte shows it is not; the rest then is in
        // the legacy encoding, or all of it when UTF-8 other than ASCII came before.
        std::optional<Encoding> fallback;
        if (!as && e == Encoding::Utf8)
            fallback = detecting && likely != Encoding::Utf8 ? likely : legacyEncoding();
        Encodings::DecodingReader reader(&f, e, fallback);
        if (detecting && fallback && likely == Encoding::Utf8)
            reader.setFallbackChooser(&Encodings::detectLegacy);
        loaded = loadFrom(reader, hint);
        if (loaded && reader.usedFallback())
            e = reader.encoding();
        if (!loaded && reader.invalidUtf8()) {
            if (!f.seek(0))
                return f.errorString();
            e = reader.fallback().value_or(legacyEncoding());
            Encodings::DecodingReader legacy(&f, e);
            loaded = loadFrom(legacy, Encodings::decodedSizeEstimate(e, h, size));
        }
    }
    if (!loaded)
        return f.errorString();
    tab->setEncoding(e);
    const std::string_view text =
        v ? v->characters() : std::string_view(held.constData(), size_t(held.size()));
    const Encodings::LineEnds ends = Encodings::scanLineEnds(text);
    tab->setLineEnds(ends);
    const QByteArray eol = lineEndBytes(ends.first.value_or(LineEnd::LF));
    if (v)
        v->setLineEnd(eol);
    else
        tab->holdText(held, eol, scrollRangeOf(text));
    return {};
}

QString DocumentFiles::loadBytes(DocumentTab *tab, const QByteArray &bytes,
                                 std::optional<Encodings::Encoding> as)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readText(tab, buffer, as);
}

bool DocumentFiles::load(DocumentTab *tab, const QString &name, bool forceReadOnly,
                         std::optional<Encodings::Encoding> as)
{
    // Only regular files: a FIFO or device would block or never end, a folder is no text.
    if (!FsPath::isRegularFile(name)) {
        showUnableToOpen(name);
        return false;
    }
    const std::optional<bool> text = FileText::IsTextFile(name);
    QFile f;
    if (!text || !openByName(f, name)) {
        showUnableToOpen(name, systemReason());
        return false;
    }
    // The identity of what is read, taken before reading: a change made meanwhile shows.
    const std::optional<FileIdentity> identity = FsPath::identityOf(int(f.handle()));
    const qint64 size = f.size();
    if (size > FileText::NoStylingAbove)
        tab->setProperty("noStyling", true);
    try {
        if (*text) {
            // The tab holds a small file's text until its view is made. A view costs about a
            // megabyte: the text of a larger file goes into one at once, since holding it
            // would only copy it again when the tab is shown.
            if (size > HoldTextUpTo)
                tab->view1();
            const QString failure = readText(tab, f, as);
            if (!failure.isEmpty()) {
                showUnableToOpen(name, failure);
                return false;
            }
            if (tab->hasView())
                tab->view1()->setScrollRangeColumns(scrollRangeOf(tab->characters()));
            tab->setReadOnly(forceReadOnly || !FsPath::isWritable(name));
            applyEditorConfig(tab, name);
        } else {
            const QByteArray bytes = f.readAll();
            if (f.error() != QFileDevice::NoError) {
                showUnableToOpen(name, f.errorString());
                return false;
            }
            tab->holdText(FileText::binaryViewText(bytes), "\n", 1000);
            tab->setTag(bytes.size());
            tab->setKind(DocumentTab::Binary);
            tab->setReadOnly(true);
        }
    } catch (const std::bad_alloc &) {
        // The tab and what it holds are freed by the caller; the other files still open.
        ShowError(notEnoughMemory(name, size));
        return false;
    }
    if (settings().DefaultFileOpenDir() == 0)
        m_main->state().setLastOpenDir(QFileInfo(name).absolutePath());
    if (identity)
        m_fileTimes.RecordFileIdentity(name, *identity);
    return true;
}

static void showSaveError(const QString &name, const QString &reason)
{
    ShowError(QStringLiteral("Unable to save file ") + name + QStringLiteral(" -\n") + reason);
}

bool DocumentFiles::writeFile(const QString &name, const QByteArray &bytes)
{
    const SafeSave::SaveResult r = SafeSave::saveBytes(name, bytes);
    if (!r.ok)
        showSaveError(name, r.reason);
    return r.ok;
}

// The view's text straight to the descriptor the save routine gives, never copied whole: its
// bytes as they are for UTF-8, converted piece by piece for any other encoding.
static SafeSave::SaveResult saveView(const QString &name, const EditorView *view,
                                     Encodings::Encoding e, bool backup)
{
    if (e != Encodings::Encoding::Utf8)
        return SafeSave::saveFile(
            name,
            [view, e](int fd) {
                return Encodings::encode(e, view->characters(),
                                         [fd](const char *data, size_t size) {
                                             return SafeSave::writeAll(fd, data, qsizetype(size));
                                         });
            },
            SafeSave::SaveOptions{backup});
    return SafeSave::saveFile(
        name,
        [view](int fd) {
            QFile out;
            if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                return false;
            return view->writeTo(out) && out.flush();
        },
        SafeSave::SaveOptions{backup});
}

bool DocumentFiles::refuseUnencodable(const EditorView *view, Encodings::Encoding e, bool quiet)
{
    const std::optional<Encodings::Unencodable> u =
        Encodings::findUnencodable(e, view->characters());
    if (!u)
        return false;
    if (!quiet)
        ShowError(Encodings::unencodableMessage(e, *u));
    return true;
}

bool DocumentFiles::writeFile(const QString &name, const EditorView *view, Encodings::Encoding e)
{
    if (refuseUnencodable(view, e, false))
        return false;
    const SafeSave::SaveResult r = saveView(name, view, e, false);
    if (!r.ok)
        showSaveError(name, r.reason);
    return r.ok;
}

QString DocumentFiles::writeBackup(const QString &name)
{
    const SafeSave::SaveResult r = SafeSave::writeBackup(name);
    return r.ok ? QString() : r.reason;
}

bool DocumentFiles::mayOverwrite(const QString &name, bool autosave)
{
    if (m_fileTimes.diskState(name) != FileTimeList::DiskState::Changed)
        return true;
    // Autosave never decides for the user: the question comes when the window is active.
    if (autosave)
        return false;
    const auto answer = ShowAppMessage(
        QStringLiteral("The file ") + name +
            QStringLiteral(" has been changed by another program since it was "
                           "opened. Do you want to overwrite it?"),
        {}, {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    return answer == QMessageBox::Yes;
}

void DocumentFiles::applyEditorConfig(DocumentTab *tab, const QString &name)
{
    tab->setProperty("fileStyle", QVariant());
    if (!settings().UseEditorConfig())
        return;
    const FileStyle style = readFileStyle(name);
    // A broken .editorconfig never stops the file from opening: it only goes unused.
    if (!style.error.isEmpty()) {
        m_main->statusPanel(StatusPanel::Hint)
            ->setText(QStringLiteral("EditorConfig ignored: ") + style.error);
        return;
    }
    if (style.isEmpty())
        return;
    tab->setProperty("fileStyle", QVariant::fromValue(style));
    if (!tab->hasView())
        return; // the view takes the style when it is made
    for (EditorView *v : {tab->view1(), tab->view2()})
        if (v)
            ApplyFileStyle(v, style);
}

// The style's save rules change the text before it is written, as one step the user can
// undo; the bytes written are what the view then holds.
static void applySaveRules(DocumentTab *tab)
{
    const QVariant style = tab->property("fileStyle");
    if (style.isValid() && !tab->view1()->isReadOnly())
        ApplySaveRules(tab->view1(), style.value<FileStyle>());
}

bool DocumentFiles::SaveDocumentAs(EditorView *view, bool quiet)
{
    DocumentTab *tab = m_tabs->tabOf(view);
    if (!tab || tab->kind() == DocumentTab::Binary)
        return false; // a binary view is a read-only picture of its file
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::SaveFile;
    req.caption = tr("Save As");
    req.directory = tab->kind() == DocumentTab::New
                        ? m_main->state().LastOpenDir() + QLatin1Char('/') + tab->fileName()
                        : tab->fileName();
    const FileDialogResult r = prompts().fileDialog(req);
    if (r.files.isEmpty())
        return false;
    const QString name = r.files.first();
    for (DocumentTab *t : m_tabs->tabs())
        if (t != tab && FileText::sameFile(DocumentTabs::FileNameOfTab(t), name)) {
            ShowError(QStringLiteral(
                "The file cannot be saved under the name of a file that is already open"));
            return false;
        }
    // The new name may fall under other .editorconfig sections; their charset is the
    // encoding of a document that has no file yet.
    applyEditorConfig(tab, name);
    const QVariant style = tab->property("fileStyle");
    if (tab->kind() == DocumentTab::New && style.isValid())
        if (const auto e = Encodings::fromName(style.value<FileStyle>().charset))
            tab->setEncoding(*e);
    applySaveRules(tab);
    if (refuseUnencodable(tab->view1(), tab->encoding(), false))
        return false;
    emit m_tabs->aboutToSave(tab);
    const SafeSave::SaveResult saved = saveView(name, tab->view1(), tab->encoding(), false);
    if (!saved.ok) {
        showSaveError(name, saved.reason);
        return false;
    }
    const QString oldName = tab->fileName();
    if (tab->kind() != DocumentTab::New)
        m_fileTimes.ForgetFileTime(oldName);
    if (saved.identity)
        m_fileTimes.RecordFileIdentity(name, *saved.identity);
    tab->setFileName(name);
    tab->setKind(DocumentTab::Regular);
    tab->view1()->setReadOnly(false);
    m_tabs->markSaved(tab);
    emit m_tabs->fileUsed(name);
    m_tabs->renamed(tab, oldName, !quiet);
    return true;
}

bool DocumentFiles::SaveDocument(EditorView *view, bool autosave, bool quiet)
{
    DocumentTab *tab = m_tabs->tabOf(view);
    if (!tab || tab->kind() == DocumentTab::Binary)
        return false;
    if (tab->kind() != DocumentTab::Regular)
        return SaveDocumentAs(view, quiet);
    const QString name = tab->fileName();
    if (!mayOverwrite(name, autosave))
        return false;
    // Autosave keeps the first backup: the state before the first autosave.
    const bool backup = settings().BackupFiles() && FsPath::exists(name) &&
                        !(autosave && FsPath::exists(FileText::backupName(name)));
    // Autosave writes the text as it stands: cutting blanks would cut them while typing.
    if (!autosave)
        applySaveRules(tab);
    // Autosave leaves text the encoding cannot hold to the user's own save, which says why.
    if (refuseUnencodable(tab->view1(), tab->encoding(), autosave))
        return false;
    emit m_tabs->aboutToSave(tab);
    const SafeSave::SaveResult r = saveView(name, tab->view1(), tab->encoding(), backup);
    if (!r.ok) {
        // Without its backup the save does not go on: the user asked for one.
        if (r.backupFailed)
            ShowError(QStringLiteral("Unable to write the backup file ") +
                      FileText::backupName(name) + QStringLiteral(" -\n") + r.reason);
        else
            showSaveError(name, r.reason);
        return false;
    }
    if (r.identity)
        m_fileTimes.RecordFileIdentity(name, *r.identity);
    m_tabs->markSaved(tab);
    emit m_tabs->fileUsed(name);
    return true;
}

void DocumentFiles::forget(DocumentTab *tab)
{
    if (tab->kind() != DocumentTab::New)
        m_fileTimes.ForgetFileTime(tab->fileName());
}

bool DocumentFiles::reloadFromDisk(DocumentTab *tab, std::optional<Encodings::Encoding> as)
{
    const QString name = tab->fileName();
    QFile f;
    if (!FsPath::isRegularFile(name) || !openByName(f, name)) {
        showUnableToOpen(name,
                         FsPath::isDir(name) ? QStringLiteral("It is a folder") : systemReason());
        return false;
    }
    const std::optional<FileIdentity> identity = FsPath::identityOf(int(f.handle()));
    const int line = tab->caretLine();
    const bool readOnly = tab->isReadOnly();
    ProgramState &st = m_main->state();
    st.setSuppressChangeMark(true);
    bool ok = false;
    QString reason;
    if (tab->kind() == DocumentTab::Binary) {
        const QByteArray bytes = f.readAll();
        ok = f.error() == QFileDevice::NoError;
        if (ok) {
            if (tab->hasView())
                tab->view1()->loadBytes(FileText::binaryViewText(bytes));
            else
                tab->holdText(FileText::binaryViewText(bytes), "\n", 1000);
            tab->setTag(bytes.size());
        }
    } else {
        reason = readText(tab, f, as);
        ok = reason.isEmpty();
    }
    st.setSuppressChangeMark(false);
    if (!ok) {
        showUnableToOpen(name, reason.isEmpty() ? f.errorString() : reason);
        return false;
    }
    tab->setReadOnly(readOnly);
    if (tab->hasView())
        tab->view1()->setCaret(qMin(line, tab->view1()->lineCount() - 1), 0);
    else
        tab->setCaret(line, 0);
    if (identity)
        m_fileTimes.RecordFileIdentity(name, *identity);
    m_tabs->markSaved(tab);
    return true;
}

void DocumentFiles::CheckExternalChanges()
{
    // The question itself makes the application inactive and active again: never ask while
    // it is open.
    if (m_checking)
        return;
    m_checking = true;
    const QList<DocumentTab *> byCreation = m_tabs->tabsInCreationOrder();
    for (const QPointer<DocumentTab> tab : byCreation) {
        if (!tab || tab->kind() == DocumentTab::New)
            continue;
        const QString name = tab->fileName();
        const std::optional<FileIdentity> onDisk = m_fileTimes.undecidedChange(name);
        if (!onDisk)
            continue;
        const auto answer = ShowAppMessage(
            name + QStringLiteral(" has been changed by another application.\nDo you want to load "
                                  "the changed version?\n\nIf you answer No and then save the "
                                  "file,\nchanges made by the other application will be lost."),
            QStringLiteral("File Changed"),
            {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
        if (!tab)
            continue;
        // No keeps the user's text against the version asked about; closing the question
        // activates the application again, and only a later change asks once more. A reload
        // that failed (the reason was shown) is not offered again either. Saving still asks
        // before it overwrites the other program's file.
        if (answer != QMessageBox::Yes || !reloadFromDisk(tab))
            m_fileTimes.declineChange(name, *onDisk);
    }
    m_checking = false;
}

void DocumentFiles::autosave()
{
    if (!m_main->state().AutosaveAllowed())
        return;
    const QList<DocumentTab *> byCreation = m_tabs->tabsInCreationOrder();
    for (DocumentTab *t : byCreation)
        if (t->kind() == DocumentTab::Regular && t->isModified())
            SaveDocument(t->view1(), true, true); // a failed save stays modified for the next tick
    if (DocumentTab *t = m_tabs->CurrentTab())
        m_tabs->updateCaptions(t); // the caption follows the document, whatever its name
}
