/*
 * Answers the file commands that CommandSet sends here, working on whichever tab or view is
 * current at that moment. File names come from dialogs run through prompts(), and names for saving
 * are checked against the open tabs before anything is written. Opening goes through DocumentTabs,
 * while whole-document writes and reloads go through DocumentFiles. Inserting a file and saving a
 * selection convert the text here, through Encodings, because the file's encoding and the editor's
 * text can differ. The preview panel belongs to the main window and is only lent to the Open
 * dialog.
 */
#include "filecommands.h"

#include "app/core/encodings.h"
#include "app/core/filetext.h"
#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "documentfiles.h"
#include "documenttabs.h"
#include "editorview.h"
#include "mainwindow.h"
#include "openpreview.h"
#include "prompts.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QUrl>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

// The bound lambdas hold this object, which lives as long as the main window because that is its
// QObject parent. The panel starts without a parent and gets one at once, so it has an owner too.
FileCommands::FileCommands(TfrmMain *main, DocumentTabs *tabs)
    : QObject(main), m_main(main), m_tabs(tabs), m_preview(new OpenPreviewPanel)
{
    m_preview->setParent(main, Qt::Widget);
    // A child that was not hidden explicitly would appear with the main window when that is first
    // shown.
    m_preview->hide();
    CommandSet &c = main->commands();
    c.bind(Cmd::actFileOpen, [this] { fileOpen(); });
    c.bind(Cmd::actFileSaveCopyAs, [this] { saveCopyAs(); });
    c.bind(Cmd::actFileSaveSelectionAs, [this] { saveSelectionAs(); });
    c.bind(Cmd::actFileInsert, [this] { insertFile(); });
    c.bind(Cmd::actFileReload, [this] { reload(); });
    c.bind(Cmd::actFileDelete, [this] { deleteFile(); });
    c.bind(Cmd::actFileViewInBrowser, [this] { viewInBrowser(); });
    c.bind(Cmd::actFileProperties, [this] { properties(); });
}

bool FileCommands::nameTakenByOpenDocument(const QString &name) const
{
    // A New tab is skipped because its name is no path on disk, so it cannot clash with a file.
    for (DocumentTab *t : m_tabs->tabs())
        if (t->kind() != DocumentTab::New && FileText::sameFile(t->fileName(), name))
            return true;
    return false;
}

// tabCount is the number of tabs before the opening began, not the current one. With one start tab
// and two files chosen it stays 1 for both: the first file closes Untitled1, and for the second
// the name test fails if the first file is now current.
void FileCommands::replaceEmptyStartDocument(int tabCount)
{
    EditorView *v = m_tabs->CurrentView();
    if (tabCount == 1 && v && m_main->state().CurrentFileName() == QLatin1String("Untitled1") &&
        v->lineCount() == 1 && v->line(0).isEmpty() && !v->isModified())
        m_tabs->CloseDocument(false, false);
}

void FileCommands::fileOpen(const QString &startDir)
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::OpenFiles;
    req.caption = tr("Open");
    req.directory = startDir.isEmpty() ? m_main->state().LastOpenDir() : startDir;
    req.nameFilters = FileText::openDialogFilters(settings().FileFilters());
    req.offerReadOnly = true;
    req.extension = m_preview;
    req.currentChanged = [this](const QString &f) { m_preview->showFile(f); };
    // The panel is attached only while the dialog runs; detach() must follow on both the chosen
    // and the cancelled path, so it stands before the test for an empty answer.
    m_preview->attach();
    const FileDialogResult r = prompts().fileDialog(req);
    m_preview->detach();
    // Puts the panel back under the main window, whatever parent it had in the dialog, so that it
    // outlives the dialog and can be lent again.
    m_preview->setParent(m_main, Qt::Widget);
    m_preview->hide();
    if (r.files.isEmpty())
        return;
    // Taken before the loop, so files are compared with the documents that were open when the
    // dialog was answered, not with those the loop itself opens.
    const QList<DocumentTab *> before = m_tabs->tabs();
    const int count = int(before.size());
    // Paired with endOpening() after the loop; a way out of the loop that skipped that call would
    // leave the opening unfinished.
    m_tabs->beginOpening();
    for (const QString &file : r.files) {
        // The loop may close the start document, which leaves its pointer in the older list. The
        // contains() test compares only the pointer and must come first, before t is dereferenced.
        DocumentTab *open = nullptr;
        for (DocumentTab *t : before)
            if (m_tabs->tabs().contains(t) && t->kind() != DocumentTab::New &&
                FileText::sameFile(t->fileName(), file))
                open = t;
        // A file that is already open is only brought to the front; the dialog's read-only choice
        // is not applied to it.
        if (open) {
            m_tabs->activate(open);
            continue;
        }
        replaceEmptyStartDocument(count);
        m_tabs->OpenDocument(file, false, r.readOnly);
    }
    m_tabs->endOpening();
}

QString FileCommands::askOtherName(const QString &caption, const QString &start, bool refuseOwn,
                                   const QString &ownMessage, const QString &openMessage)
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::SaveFile;
    req.caption = caption;
    req.directory = start;
    const FileDialogResult r = prompts().fileDialog(req);
    if (r.files.isEmpty())
        return {};
    QString name = r.files.first();
    // The current file is itself an open document, so this test comes before the general one;
    // otherwise the user would get openMessage instead of ownMessage.
    if (refuseOwn && FileText::sameFile(name, m_main->state().CurrentFileName())) {
        ShowError(ownMessage);
        return {};
    }
    if (nameTakenByOpenDocument(name)) {
        ShowError(openMessage);
        return {};
    }
    return name;
}

void FileCommands::saveCopyAs()
{
    DocumentTab *tab = m_tabs->CurrentTab();
    if (!tab)
        return;
    // A New document has no file of its own, so the dialog starts at its name in the last used
    // folder and the own-name test is turned off. Other documents start at their own path, which
    // is then refused as an answer.
    const QString name = askOtherName(
        QStringLiteral("Save Copy As"),
        tab->kind() == DocumentTab::New
            ? m_main->state().LastOpenDir() + QLatin1Char('/') + tab->fileName()
            : m_main->state().CurrentFileName(),
        tab->kind() != DocumentTab::New,
        QStringLiteral("Copy must be saved under a different name"),
        QStringLiteral("The copy cannot be saved under the name of a file that is already open"));
    if (name.isEmpty())
        return;
    DocumentFiles::writeFile(name, tab->view1(), tab->encoding());
}

void FileCommands::saveSelectionAs()
{
    EditorView *v = m_tabs->CurrentView();
    if (!v || !v->hasSelection())
        return;
    const QString name = askOtherName(
        QStringLiteral("Save Selection to File"),
        QFileInfo(m_main->state().CurrentFileName()).absolutePath(), true,
        QStringLiteral("Selection must be saved under a different name"),
        QStringLiteral(
            "The selection cannot be saved under the name of a file that is already open"));
    if (name.isEmpty())
        return;
    // Each selected line followed by the document's line end, the last one included.
    QStringList lines = splitLines(v->selectedTextWithBreaks());
    // A selection that ends in a line break splits into an empty last piece. Dropping it keeps the
    // loop from adding an extra line end: "a", "b", "" is written as two lines, the same as "a",
    // "b".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += encodeText(l) + v->lineEnd();
    // The piece is written in the document's own encoding.
    const DocumentTab *tab = m_tabs->tabOf(v);
    const Encodings::Encoding e = tab ? tab->encoding() : Encodings::Encoding::Utf8;
    // Only a view into bytes, which must stay unchanged until the text has been encoded.
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    // The whole text is tested before the file is touched, so a character the encoding lacks stops
    // the save with a message and leaves an existing target as it was.
    if (const auto u = Encodings::findUnencodable(e, text)) {
        ShowError(Encodings::unencodableMessage(e, *u));
        return;
    }
    DocumentFiles::writeFile(name, Encodings::encode(e, text));
}

void FileCommands::insertFile()
{
    EditorView *v = m_tabs->CurrentView();
    if (!v || v->isReadOnly())
        return;
    FileDialogRequest req;
    req.mode = FileDialogRequest::Mode::OpenFiles;
    req.caption = tr("Insert File");
    // Insert File remembers its own folder, apart from the Open dialog's; until a file has been
    // chosen here it starts in the last open folder.
    req.directory = m_insertDir.isEmpty() ? m_main->state().LastOpenDir() : m_insertDir;
    req.nameFilters = FileText::openDialogFilters(settings().FileFilters());
    const FileDialogResult r = prompts().fileDialog(req);
    if (r.files.isEmpty())
        return;
    const QString name = r.files.first();
    // Remembered before the file is opened, so the next dialog starts there even when this file
    // cannot be read.
    m_insertDir = QFileInfo(name).absolutePath();
    QFile f(name);
    // The isFile() test turns away folders and other things that are not regular files, with the
    // same message as a failed open.
    if (!QFileInfo(name).isFile() || !f.open(QIODevice::ReadOnly)) {
        DocumentFiles::showUnableToOpen(name);
        return;
    }
    // The file's text, whatever its encoding, in the document's characters.
    const QByteArray bytes = f.readAll();
    const std::string_view raw(bytes.constData(), size_t(bytes.size()));
    // The encoding is detected from the bytes themselves; the LegacyEncoding setting only helps to
    // choose the legacy candidate handed to detect().
    const Encodings::Encoding e =
        Encodings::detect(raw, Encodings::legacyFor(settings().LegacyEncoding(), raw));
    v->insertAtCaret(decodeText(Encodings::decode(e, raw)));
    // Start and end are both the caret, so nothing is left selected and the next key typed does
    // not replace the inserted text.
    v->selectRange(v->caretColumn(), v->caretLine(), v->caretColumn(), v->caretLine(), false);
}

void FileCommands::reload()
{
    DocumentTab *tab = m_tabs->CurrentTab();
    if (!tab || tab->kind() != DocumentTab::Regular)
        return;
    EditorView *v = tab->view1();
    // The question is asked only when there are changes to lose; an unmodified document is
    // reloaded at once.
    if (v->isModified() &&
        !AskConfirm(tr("Reloading %1 will cancel changes to the file.").arg(tab->fileName()) +
                    QStringLiteral("\r\n") + tr("Do you want to proceed?")))
        return;
    m_main->documentFiles()->reloadFromDisk(tab); // a failure is shown, the document kept
}

bool FileCommands::moveToTrash(const QString &fileName)
{
    // Qt 6.4 writes into the current folder when the data folder is missing: make it first,
    // and never accept a trash path that is not absolute.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString where;
    if (!QFile::moveToTrash(fileName, &where))
        return false;
    // An absolute path is the only proof accepted that the file reached a trash folder. A relative
    // one means it was moved somewhere under the current folder, so it is moved back and the call
    // reports failure.
    if (where.isEmpty() || QDir::isRelativePath(where)) {
        if (!where.isEmpty() && QFileInfo::exists(where))
            QFile::rename(where, fileName); // put it back: that was no trash
        return false;
    }
    return true;
}

void FileCommands::deleteFile()
{
    DocumentTab *tab = m_tabs->CurrentTab();
    if (!tab || tab->kind() != DocumentTab::Regular)
        return;
    // Read before the tab closes, because afterwards the current file name belongs to another
    // document or to none.
    const QString name = m_main->state().CurrentFileName();
    if (!AskConfirm(QStringLiteral("Are you sure you want to delete ") + name +
                    QStringLiteral("?")))
        return;
    // The document is closed first and the file moved after, so when the move fails the message
    // appears with the tab already gone.
    m_tabs->CloseDocument(true, true);
    if (!moveToTrash(name))
        ShowError(QStringLiteral("Unable to delete file ") + name);
}

void FileCommands::viewInBrowser()
{
    if (m_tabs->CurrentTab())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_main->state().CurrentFileName()));
}

static QString lineEndName(const QByteArray &bytes)
{
    const bool crlf = bytes.contains("\r\n");
    // Each CR LF pair is counted once in lf, once in cr and once in pairs, so all three are equal
    // exactly when no CR or LF stands alone. "a\r\nb\n" gives lf 2, cr 1, pairs 1 and is mixed;
    // "a\rb\n" has no pair but both characters and is mixed as well.
    const qsizetype lf = bytes.count('\n'), cr = bytes.count('\r');
    const qsizetype pairs = bytes.count("\r\n");
    if (lf == 0 && cr == 0)
        return QStringLiteral("none");
    if (pairs == lf && pairs == cr)
        return QStringLiteral("CR LF (Windows)");
    if (!crlf && cr == 0)
        return QStringLiteral("LF (Unix)");
    if (!crlf && lf == 0)
        return QStringLiteral("CR (classic Mac)");
    return QStringLiteral("mixed");
}

void FileCommands::properties()
{
    DocumentTab *tab = m_tabs->CurrentTab();
    if (!tab || tab->kind() == DocumentTab::New)
        return;
    // Size, date, permissions and owner come from the file on disk, while the line count and line
    // ends below come from the editor, so with unsaved changes the two groups can describe
    // different texts.
    const QFileInfo fi(tab->fileName());
    QDialog dlg(m_main);
    dlg.setObjectName(QStringLiteral("frmProperties"));
    dlg.setWindowTitle(QStringLiteral("Properties"));
    auto *form = new QFormLayout;
    auto add = [&](const QString &label, const QString &value, const char *name) {
        auto *l = new QLabel(value, &dlg);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, l);
    };
    QString perms;
    const QFile::Permissions p = fi.permissions();
    // The order of the flags is the order of the letters: owner, group, others, each as r, w, x. A
    // file with mode 644 reads "rw-r--r--".
    for (auto [flag, ch] : {std::pair{QFile::ReadOwner, 'r'},
                            {QFile::WriteOwner, 'w'},
                            {QFile::ExeOwner, 'x'},
                            {QFile::ReadGroup, 'r'},
                            {QFile::WriteGroup, 'w'},
                            {QFile::ExeGroup, 'x'},
                            {QFile::ReadOther, 'r'},
                            {QFile::WriteOther, 'w'},
                            {QFile::ExeOther, 'x'}})
        perms += p.testFlag(flag) ? QLatin1Char(ch) : QLatin1Char('-');
    add(QStringLiteral("Name:"), fi.fileName(), "lblName");
    add(QStringLiteral("Folder:"), fi.absolutePath(), "lblFolder");
    add(QStringLiteral("Size:"), QLocale().toString(fi.size()) + QStringLiteral(" bytes"),
        "lblSize");
    add(QStringLiteral("Modified:"), QLocale().toString(fi.lastModified(), QLocale::LongFormat),
        "lblModified");
    add(QStringLiteral("Permissions:"), perms, "lblPermissions");
    add(QStringLiteral("Owner:"), fi.owner() + QLatin1Char(':') + fi.group(), "lblOwner");
    add(QStringLiteral("Lines:"), QString::number(tab->view1()->lineCount()), "lblLines");
    add(QStringLiteral("Line ends:"), lineEndName(tab->view1()->bytes()), "lblLineEnds");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dlg);
    // The form layout was made without a parent; adding it here hands it to the dialog's layout,
    // which deletes it with the dialog.
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog is on the stack and its children die with it, so it must be finished with when
    // this call returns.
    prompts().execDialog(&dlg);
}
