/*
 * Runs the Text menu's line commands on the current view. The constructor binds the commands to
 * handlers, which check the view, ask the user where needed and in most cases hand a job to
 * TextJobs. A job has two halves that share one object: work computes the new text, and apply
 * writes it back to the view or into a new document. Commands that read or change text are not
 * started while a job is busy. A view can be closed while a job runs, so a rewrite keeps it in a
 * QPointer and drops its result if the view is gone.
 */
#include "textcommands.h"

#include "app/core/commandids.h"
#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "columndialogs.h"
#include "linedialogs.h"
#include "reformatdialog.h"
#include "textcmd/core/columns.h"
#include "textcmd/core/linetext.h"
#include "textcmd/core/reformat.h"
#include "textjobs.h"
#include "textrewrites.h"
#include "viewlines.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

using LineOps::ListKind;

void installTextTools(Workspace &ws)
{
    // The pointer need not be kept: the constructor makes ws the parent, which deletes the object
    // and lets of() find it.
    new TextToolCommands(ws);
}

// Gives null when installTextTools() has not run for this workspace.
TextToolCommands *TextToolCommands::of(Workspace &ws)
{
    return ws.findChild<TextToolCommands *>(QString(), Qt::FindDirectChildrenOnly);
}

TextToolCommands::TextToolCommands(Workspace &ws)
    : QObject(&ws), m_ws(ws), m_jobs(new TextJobs(ws)),
      m_fileNamesPanel(std::make_unique<TfrmInsertFilenamesDialogExt>())
{
    CommandSet &c = ws.commands();
    c.bind(Cmd::actReformatAndWordWrapSettings, [this] { showReformatSettings(); });
    // Margin and alignment are read when the command runs, so a change in the settings dialog
    // counts from the next use on.
    c.bind(Cmd::actReformatParagraph, [this] {
        reformat(rightMargin(), justificationLetter(SettingsStore::instance().Justification()),
                 QStringLiteral("Reformatting"));
    });
    c.bind(Cmd::actUnformatParagraph,
           [this] { reformat(TextReformat::UnformatWidth, u'L', QStringLiteral("Unformatting")); });
    c.bind(Cmd::actAlignLeft, [this] { alignLines(u'L'); });
    c.bind(Cmd::actAlignCenter, [this] { alignLines(u'C'); });
    c.bind(Cmd::actAlignRight, [this] { alignLines(u'R'); });
    c.bind(Cmd::actSort, [this] { sort(); });
    // The order matters here and in the commands built alike: the view is checked before the
    // question, so nobody is asked about text that cannot be changed.
    c.bind(Cmd::actRemoveLeadingSpaces, [this] {
        EditorView *v = editableView();
        if (!v || !confirmWholeFile(v, QStringLiteral("This will remove leading spaces from the "
                                                      "entire file.\nDo you want to proceed?")))
            return;
        rewriteLines(v, QStringLiteral("Removing leading spaces"),
                     [](const QStringList &l, WorkControl &j) {
                         return LineOps::removeLeadingSpaces(l, &j);
                     });
    });
    // Trailing blanks are never wanted: no question first, whole document or selection.
    c.bind(Cmd::actTrimTrailingBlanks, [this] {
        if (EditorView *v = editableView())
            rewriteLines(v, QStringLiteral("Trimming trailing blanks"),
                         [](const QStringList &l, WorkControl &j) {
                             return LineOps::trimTrailingBlanks(l, &j);
                         });
    });
    c.bind(Cmd::actConvertMultipleSpaces, [this] {
        EditorView *v = editableView();
        if (!v || !confirmWholeFile(v, QStringLiteral("This will convert multiple spaces for the "
                                                      "entire file.\nDo you want to proceed?")))
            return;
        rewriteLines(v, QStringLiteral("Converting spaces"),
                     [](const QStringList &l, WorkControl &j) {
                         return LineOps::convertMultipleSpaces(l, &j);
                     });
    });
    c.bind(Cmd::actInsertTextInEachLine, [this] { insertText(); });
    c.bind(Cmd::actDeleteTextFromEachLine, [this] { deleteText(); });
    c.bind(Cmd::actAutoNumberLines, [this] { autoNumber(); });
    c.bind(Cmd::actInvertLines, [this] {
        EditorView *v = editableView();
        if (!v || !confirmWholeFile(v, QStringLiteral("This will invert the entire file.\n"
                                                      "Do you want to proceed?")))
            return;
        rewriteLines(v, QStringLiteral("Inverting lines"),
                     [](const QStringList &l, WorkControl &) { return LineOps::invertLines(l); });
    });
    c.bind(Cmd::actDeleteBlankLines, [this] {
        EditorView *v = editableView();
        if (!v || !confirmWholeFile(v, QStringLiteral("This will remove delete blank lines from "
                                                      "the entire file.\nDo you want to "
                                                      "proceed?")))
            return;
        rewriteLines(
            v, QStringLiteral("Deleting blank lines"),
            [](const QStringList &l, WorkControl &) { return LineOps::deleteBlankLines(l); });
    });
    c.bind(Cmd::actInsertFileNames, [this] { insertFileNames(); });
    c.bind(Cmd::actListDistinctLines, [this] { listLines(ListKind::Distinct); });
    c.bind(Cmd::actListDuplicateLines, [this] { listLines(ListKind::Duplicate); });
    c.bind(Cmd::actFixedToDelimited, [this] { fixedToDelimited(); });
    c.bind(Cmd::actDelimitedToFixed, [this] { delimitedToFixed(); });
}

// Defined here, where the panel's type is complete, as unique_ptr needs it to delete the panel.
TextToolCommands::~TextToolCommands() = default;

// Gives the current view if a command may change it, else null, upon which callers just return.
// idle() comes last because it shows a message: with no view or a read-only one, nothing is said
// about a running job.
EditorView *TextToolCommands::editableView() const
{
    EditorView *v = m_ws.currentView();
    if (!v || v->isReadOnly() || !idle())
        return nullptr;
    return v;
}

// More than a query: while a job is running it shows the user a message before giving false, so
// one call per command is enough.
bool TextToolCommands::idle() const
{
    if (!m_jobs->busy())
        return true;
    ShowInfo(QStringLiteral("Another text command is still running. Wait for it to end, or "
                            "press Esc to stop it."));
    return false;
}

// With a selection the answer is yes without asking, since the question speaks of the entire file.
bool TextToolCommands::confirmWholeFile(const EditorView *v, const QString &question) const
{
    return v->hasSelection() || AskConfirm(question);
}

// Reads the lines as they are at the moment of the call, so a later edit is seen by the next call
// only.
QStringList TextToolCommands::rangeLines(const EditorView *v) const
{
    const TextConventions::LineRange r = ViewLines::lineRange(v);
    return LineText::splitLines(decodeText(ViewLines::lineBytes(v, r.first, r.last)));
}

void TextToolCommands::rewriteLines(EditorView *v, const QString &label, LineFn fn)
{
    // Both lambdas hold the shared_ptr, so the rewrite and its result stay alive for apply even
    // after this function has returned.
    auto rewrite = std::make_shared<LineRewrite>(v, std::move(fn));
    TextJobs::Job job;
    job.label = label;
    job.size = rewrite->size();
    job.source = v;
    job.work = [rewrite](WorkControl &control) { rewrite->run(control); };
    job.apply = [view = QPointer<EditorView>(v), rewrite] {
        if (view)
            rewrite->apply(view);
    };
    m_jobs->start(std::move(job));
}

// Works like rewriteLines(), but the source view is only read. The result goes to a new document,
// which is made in apply, once the text is ready.
void TextToolCommands::report(EditorView *v, const QString &label, ReportFn fn)
{
    auto report = std::make_shared<LinesReport>(v, std::move(fn));
    TextJobs::Job job;
    job.label = label;
    job.size = report->size();
    job.blocksAutosave = false;
    job.work = [report](WorkControl &control) { report->run(control); };
    job.apply = [this, report] {
        if (EditorView *out = m_ws.newDocument())
            report->insertInto(out);
    };
    m_jobs->start(std::move(job));
}

// ---- Reformat, Unformat, Align ----

void TextToolCommands::reformat(qint64 width, QChar alignment, const QString &label)
{
    EditorView *v = editableView();
    if (!v)
        return;
    // Made before the job so that hasText() can be asked first; with no text, no job is started.
    auto rewrite = std::make_shared<ReformatRewrite>(v, width, alignment);
    if (!rewrite->hasText()) {
        v->setModified(true); // as after a reformat, though the caret is on a blank line
        return;
    }
    TextJobs::Job job;
    job.label = label;
    job.size = rewrite->size();
    job.source = v;
    job.work = [rewrite](WorkControl &control) { rewrite->run(control); };
    job.apply = [view = QPointer<EditorView>(v), rewrite] {
        if (view)
            rewrite->apply(view);
    };
    m_jobs->start(std::move(job));
}

void TextToolCommands::alignLines(QChar alignment)
{
    EditorView *v = editableView();
    if (!v)
        return;
    // Fetched here and captured by value, so a settings change during the job cannot mix two
    // widths in one result.
    const qint64 width = rightMargin();
    rewriteLines(v, QStringLiteral("Aligning lines"),
                 [alignment, width](const QStringList &l, WorkControl &j) {
                     return TextReformat::AlignLines(l, alignment, width, &j);
                 });
}

void TextToolCommands::showReformatSettings()
{
    if (!m_reformat)
        m_reformat = new TfrmReformat(m_ws);
    // Has to come before the dialog runs, since the kept dialog would otherwise show what was left
    // from last time. The result is ignored because the dialog writes the settings itself.
    m_reformat->FormShow();
    prompts().execDialog(m_reformat);
}

// ---- Line commands with dialogs ----

// A line command of one dialog: once the dialog is accepted over a view that is still open,
// the lines are rewritten by fn(lines, the dialog's options, control).
template <typename Dialog, typename OptionsFn>
void TextToolCommands::rewriteWithDialog(const QString &label, const OptionsFn &fn)
{
    // Running the dialog lets other events in, which may close the view; the QPointer then turns
    // null and the second test stops the command.
    QPointer<EditorView> v = editableView();
    if (!v)
        return;
    Dialog dlg(m_ws);
    if (prompts().execDialog(&dlg) != QDialog::Accepted || !v)
        return;
    // The options and fn are copied into the job, as dlg is gone once this function returns.
    rewriteLines(v, label, [o = dlg.options(), fn](const QStringList &l, WorkControl &j) {
        return fn(l, o, j);
    });
}

void TextToolCommands::sort()
{
    // The locale is taken when the command starts, so the whole sort uses one and the same.
    rewriteWithDialog<TfrmSort>(
        QStringLiteral("Sorting lines"),
        [locale = QLocale()](const QStringList &l, const auto &o, WorkControl &j) {
            return LineOps::sortLines(l, o, locale, &j);
        });
}

void TextToolCommands::insertText()
{
    rewriteWithDialog<TfrmInsertText>(QStringLiteral("Inserting text"),
                                      [](const QStringList &l, const auto &o, WorkControl &j) {
                                          return LineOps::insertText(l, o, &j);
                                      });
}

void TextToolCommands::deleteText()
{
    QPointer<EditorView> v = editableView();
    if (!v)
        return;
    TfrmDeleteText dlg(m_ws);
    const int result = prompts().execDialog(&dlg);
    if (!v)
        return;
    // rewriteWithDialog() does not fit here, as it waits for Accepted. The second Delete button
    // ends the dialog with 3, DeleteByString, so the occurrence options are read; Close gives 0,
    // matches neither and leaves the text alone.
    if (result == TfrmDeleteText::DeleteByPosition)
        rewriteLines(v, QStringLiteral("Deleting text"),
                     [o = dlg.positionOptions()](const QStringList &l, WorkControl &j) {
                         return LineOps::deleteByPosition(l, o, &j);
                     });
    else if (result == TfrmDeleteText::DeleteByString)
        rewriteLines(v, QStringLiteral("Deleting text"),
                     [o = dlg.occurrenceOptions()](const QStringList &l, WorkControl &j) {
                         return LineOps::deleteByOccurrence(l, o, &j);
                     });
}

void TextToolCommands::autoNumber()
{
    rewriteWithDialog<TfrmAutonum>(QStringLiteral("Numbering lines"),
                                   [](const QStringList &l, const auto &o, WorkControl &j) {
                                       return LineOps::autoNumber(l, o, &j);
                                   });
}

void TextToolCommands::insertFileNames()
{
    QPointer<EditorView> v = editableView();
    if (!v)
        return;
    const Document *doc = m_ws.documentOf(v);
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::OpenFiles;
    r.caption = QStringLiteral("Insert File Names");
    // Starts in the folder of the document's file, /a/b for /a/b/c.txt, or in the last opened
    // folder when the document is not a regular one.
    r.directory = doc && doc->kind() == Document::Regular
                      ? QFileInfo(doc->fileName()).absolutePath()
                      : m_ws.state().LastOpenDir();
    // Lent as a plain pointer: the panel stays owned by this object, so its tick carries over to
    // the next run.
    r.extension = m_fileNamesPanel.get();
    const FileDialogResult chosen = prompts().fileDialog(r);
    if (chosen.files.isEmpty() || !v)
        return;
    const bool nameOnly = m_fileNamesPanel->chkNoPath->isChecked();
    const QString eol = QString::fromLatin1(v->lineEnd());
    QString text;
    // Each name ends with the view's own line break, the last one too: /t/a.txt and /t/b.txt with
    // the box ticked become a.txt, break, b.txt, break.
    for (const QString &f : chosen.files)
        text += (nameOnly ? QFileInfo(f).fileName() : f) + eol;
    v->insertAtCaret(text);
}

// ---- Reports in new documents ----

void TextToolCommands::listLines(ListKind kind)
{
    // editableView() is not used, because a report changes nothing in the view and so works for a
    // read-only one as well. A busy job still holds it back.
    EditorView *v = m_ws.currentView();
    if (!v || !idle())
        return;
    const QString caption = kind == ListKind::Distinct ? QStringLiteral("List Distinct Lines")
                                                       : QStringLiteral("List Duplicate Lines");
    const bool numbers = ShowAppMessage(QStringLiteral("Include line numbers in output?"), caption,
                                        {QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
    const Document *doc = m_ws.documentOf(v);
    const QString name = doc ? doc->fileName() : QString();
    // Line indexes count from 0 and the report's numbers from 1: a range starting at index 4
    // begins with 5, so the numbers are those of the document and not of the selection.
    const int firstNumber = ViewLines::lineRange(v).first + 1;
    report(v, caption,
           [kind, numbers, name, firstNumber, locale = QLocale()](const QStringList &lines,
                                                                  WorkControl &j) {
               const QStringList entries =
                   LineOps::listLines(lines, firstNumber, kind, numbers, locale, &j);
               return LineOps::listReport(kind, name, entries, u"\n");
           });
}

void TextToolCommands::fixedToDelimited()
{
    QPointer<EditorView> v = m_ws.currentView();
    if (!v || !idle())
        return;
    TfrmToDelimited dlg(m_ws);
    if (prompts().execDialog(&dlg) != QDialog::Accepted || !v)
        return;
    report(v, QStringLiteral("Converting to delimited"),
           [o = dlg.options()](const QStringList &lines, WorkControl &j) {
               QStringList out = Columns::fixedToDelimited(lines, o, &j);
               // The empty last line makes the joined text end with a line break: x and y become
               // x, break, y, break.
               out.append(QString());
               return LineText::joinLines(out, u"\n");
           });
}

void TextToolCommands::delimitedToFixed()
{
    QPointer<EditorView> v = m_ws.currentView();
    if (!v || !idle())
        return;
    // Lets the dialog ask for column widths while it is open. The lines are read afresh at the
    // call and scanned with the delimiter and quote setting passed in; if the view has been
    // closed, the answer is an empty string.
    TfrmToFixed dlg(m_ws, [this, v](const QString &delimiter, bool removeQuotes) {
        return v ? Columns::scanWidths(rangeLines(v), delimiter, removeQuotes) : QString();
    });
    if (prompts().execDialog(&dlg) != QDialog::Accepted || !v)
        return;
    report(v, QStringLiteral("Converting to fixed width"),
           [o = dlg.options()](const QStringList &lines, WorkControl &j) {
               QStringList out = Columns::delimitedToFixed(lines, o, &j);
               // As in fixedToDelimited(), this gives the text its final line break.
               out.append(QString());
               return LineText::joinLines(out, u"\n");
           });
}
