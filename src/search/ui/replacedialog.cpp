/*
 * Runs a modeless find and replace dialog over the open documents. Find Next searches the current
 * view, and a match it selects allows one Replace, which edits the selection and searches on.
 * Replace All and Delete Lines share one path: runOnDocuments compiles the search into a Pass,
 * processDocument computes a single edit per document, inline or on a worker, and applyEdit puts
 * it in. Work moves on through callbacks, so m_searching and m_passRunning hold back a new pass
 * until a callback clears them, and the program-wide counters carry the figures to the final
 * message.
 */
#include "replacedialog.h"

#include "searchdialog.h"
#include "searchrun.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "search/core/documentsearch.h"
#include "search/core/replaceall.h"
#include "search/core/searchhistory.h"
#include "search/core/searchpattern.h"
#include "search/core/textsearch.h"
#include "textcmd/core/conventions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

ReplaceCounters &ReplaceCounters::shared()
{
    static ReplaceCounters counters;
    return counters;
}

namespace {

// Pairs of a control's object name and the property to keep. Restoring and saving both use this
// list, so a control renamed in buildControls must be renamed here too. The find and replace texts
// are not in it; they come back through the search history.
const QList<FormSettings::Binding> &savedControls()
{
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("chkMatchCase"), QStringLiteral("checked")},
        {QStringLiteral("chkWholeWord"), QStringLiteral("checked")},
        {QStringLiteral("grpScope"), QStringLiteral("itemIndex")},
        {QStringLiteral("optLiteral"), QStringLiteral("checked")},
        {QStringLiteral("optRegexp"), QStringLiteral("checked")},
    };
    return bindings;
}

// The byte offset of a line and character column in a document's text.
size_t offsetOf(std::string_view text, int line, int column)
{
    // A column counts characters while the text is bytes, so the column cannot simply be added to
    // the line's start; byteOfColumn walks the line to convert it.
    const size_t start = lineStartOffset(text, line);
    return byteOfColumn(text, lineAt(text, start), column);
}

// Where a stream selection starts and ends in the text (the caret twice without one).
std::pair<size_t, size_t> selectionBytes(EditorView *v, std::string_view text)
{
    if (!v->hasSelection()) {
        const size_t at = offsetOf(text, v->caretLine(), v->caretColumn());
        return {at, at};
    }
    const SelectionRect r = v->selectionRect();
    return {offsetOf(text, r.firstLine, r.firstColumn), offsetOf(text, r.lastLine, r.lastColumn)};
}

} // namespace

// Closing deletes the dialog, and the destructor then writes the settings. The controls must exist
// before restoreControls runs, because the bindings refer to them by object name.
TfrmReplace::TfrmReplace(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(tr("Replace"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget *controls = buildControls();
    cmdFind = named(new QPushButton(tr("&Find Next"), this), "cmdFind");
    cmdReplace = named(new QPushButton(tr("&Replace"), this), "cmdReplace");
    cmdReplaceAll = named(new QPushButton(tr("Replace &All"), this), "cmdReplaceAll");
    cmdDeleteLines = named(new QPushButton(tr("&Delete Lines"), this), "cmdDeleteLines");
    cmdClose = named(new QPushButton(tr("&Close"), this), "cmdClose");
    cmdHelp = named(new QPushButton(tr("&Help"), this), "cmdHelp");
    cmdReplace->setEnabled(false);
    layOutWithButtons(this, controls,
                      {cmdFind, cmdReplace, cmdReplaceAll, cmdDeleteLines, cmdClose, cmdHelp});

    connect(cmdFind, &QPushButton::clicked, this, &TfrmReplace::cmdFindClick);
    connect(cmdReplace, &QPushButton::clicked, this, &TfrmReplace::cmdReplaceClick);
    connect(cmdReplaceAll, &QPushButton::clicked, this, &TfrmReplace::cmdReplaceAllClick);
    connect(cmdDeleteLines, &QPushButton::clicked, this, &TfrmReplace::cmdDeleteLinesClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(3003); });
    connect(cboFind, &QComboBox::editTextChanged, this, &TfrmReplace::updateButtons);
    connect(grpScope, &RadioGroup::itemIndexChanged, this, &TfrmReplace::updateButtons);

    new PasteKeys(ws, this);
    adjustSize();
    // The default place is set first, so that the restored position has the last word.
    placeAtTopRight(this, ws.window());
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
}

TfrmReplace::~TfrmReplace()
{
    // The child controls are still alive here, since QWidget deletes its children only after this
    // body has run; their states can therefore still be read.
    saveSettings();
}

QWidget *TfrmReplace::buildControls()
{
    auto *panel = new QWidget(this);
    auto *grid = new QVBoxLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto addRow = [&](const QString &label, QComboBox *box) {
        auto *row = new QHBoxLayout;
        auto *l = new QLabel(label, panel);
        l->setBuddy(box);
        l->setMinimumWidth(80);
        row->addWidget(l);
        row->addWidget(box, 1);
        grid->addLayout(row);
    };
    cboFind = historyBox(panel, "cboFind", 260, 100);
    cboReplace = historyBox(panel, "cboReplace", 260, 100);
    addRow(tr("Fi&nd what:"), cboFind);
    addRow(tr("Re&place with:"), cboReplace);

    auto *middle = new QHBoxLayout;
    const ReplaceTypeGroup type = makeReplaceTypeGroup(panel);
    optLiteral = type.literal;
    optRegexp = type.regexp;
    lblNote = type.note;
    middle->addWidget(type.group, 1);
    grpScope = named(new RadioGroup(tr(" Replace scope "),
                                    {tr("From &cursor down"), tr("&Entire file"),
                                     tr("Selected text &only"), tr("A&ll open files")},
                                    panel),
                     "grpScope");
    grpScope->setItemIndex(FromCursor);
    middle->addWidget(grpScope);
    grid->addLayout(middle);

    chkMatchCase = named(new QCheckBox(tr("&Match case"), panel), "chkMatchCase");
    chkWholeWord = named(new QCheckBox(tr("&Whole word only"), panel), "chkWholeWord");
    grid->addWidget(chkMatchCase);
    grid->addWidget(chkWholeWord);
    return panel;
}

TfrmReplace *TfrmReplace::open(Workspace &ws)
{
    // The object name set in the constructor is the key: a dialog that already exists for this
    // window is brought to the front instead of a second one being made. Showing a visible dialog
    // sends no show event, so what the user typed in it stays.
    auto *d = ws.window()->findChild<TfrmReplace *>(QStringLiteral("frmReplace"),
                                                    Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TfrmReplace(ws);
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

SearchOptions TfrmReplace::options() const
{
    SearchOptions o;
    o.searchType = optRegexp->isChecked() ? SearchType::RegularExpression : SearchType::Literal;
    o.matchCase = chkMatchCase->isChecked();
    o.wholeWord = chkWholeWord->isChecked();
    // A negative index, as a group without a choice may give, falls back to 0, which is
    // FromCursor.
    o.scope = qMax(0, grpScope->itemIndex());
    return o;
}

void TfrmReplace::showEvent(QShowEvent *e)
{
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. They must not seed the boxes again over what the user typed.
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TfrmReplace::FormShow()
{
    // Comes before the buttons are set: a change of the find text runs updateButtons, whose result
    // for Find Next would otherwise win over the one wanted here.
    seedSearchBoxes(m_ws, cboFind, cboReplace, nullptr, nullptr);
    // When shown, the scope does not disable Find Next; from the next change it does.
    m_found = false;
    cmdReplace->setEnabled(false);
    const bool text = !cboFind->currentText().isEmpty();
    for (QPushButton *b : {cmdFind, cmdReplaceAll, cmdDeleteLines})
        b->setEnabled(text);
    cboFind->setFocus();
    cboFind->lineEdit()->selectAll();
}

// Runs on each change of the find text or the scope. Find Next works in the current view only, so
// it is off for AllOpenFiles, while Replace also needs a match that has not been used up yet.
void TfrmReplace::updateButtons()
{
    const bool text = !cboFind->currentText().isEmpty();
    cmdFind->setEnabled(text && grpScope->itemIndex() != AllOpenFiles);
    cmdReplaceAll->setEnabled(text);
    cmdDeleteLines->setEnabled(text);
    cmdReplace->setEnabled(m_found && text);
}

void TfrmReplace::addToHistory(bool replacement)
{
    SearchHistory &h = SearchHistory::shared();
    // Taken as a copy before setHistoryBox refills the box, and handed back to it so that the text
    // shown stays the same.
    const QString find = cboFind->currentText();
    AddToHistory(h.findTexts, find);
    setHistoryBox(cboFind, h.findTexts, find);
    if (!replacement)
        return;
    const QString with = cboReplace->currentText();
    AddToHistory(h.replaceTexts, with);
    setHistoryBox(cboReplace, h.replaceTexts, with);
}

// Returns true when the command must not go on, and has then already told the user. Scopes other
// than SelectionOnly pass without a look at the selection.
static bool noSelectionRefused(EditorView *v, int scope)
{
    if (scope != TfrmReplace::SelectionOnly || v->hasSelection())
        return false;
    ShowError(QCoreApplication::translate("TfrmReplace", "No text is selected"));
    return true;
}

void TfrmReplace::findNext()
{
    // The search can end after the tab was closed; the QPointer is then null and the callback
    // leaves without touching the view.
    const QPointer<EditorView> v = m_ws.currentView();
    if (!v)
        return;
    // The pattern as typed: a final "$" stays the line-end anchor here, lines as they are.
    auto c = std::make_shared<CompiledSearch>(compileSearch(cboFind->currentText(), options()));
    auto search = makeDocumentSearch(c, v->characters(), DocumentSearch::Mode::Select,
                                     v->caretLine(), v->caretColumn(), true);
    // Set before the call, so that the callback's reset comes last even if the search ends before
    // runDocumentSearch returns.
    m_searching = true;
    runDocumentSearch(&m_ws, v, nullptr, search, this, [this, v, search](bool finished) {
        m_searching = false;
        // A stopped search leaves m_found and the selection as they were; only a search that ran
        // to its end decides whether Replace is allowed.
        if (!finished || !v)
            return;
        const std::optional<MatchPlace> &found = search->found();
        m_found = found.has_value();
        if (!found) {
            cmdReplace->setEnabled(false);
            ShowInfo(tr("Not found."));
            return;
        }
        // Start and end share one line number: a match is selected within a single line.
        v->selectRange(found->startColumn, found->line, found->endColumn, found->line, false);
        v->ensureCursorVisible();
        v->setFocus();
        cmdReplace->setEnabled(true);
    });
}

// A regular expression is checked before the search starts, so a bad one is reported with its
// error text. It still goes to the history, where the user can fetch and correct it. Literal text
// needs no such check.
void TfrmReplace::cmdFindClick()
{
    EditorView *v = m_ws.currentView();
    if (!v || m_searching || noSelectionRefused(v, options().scope))
        return;
    const SearchOptions o = options();
    if (o.searchType == SearchType::RegularExpression) {
        if (const std::optional<QString> error =
                ValidateRegularExpression(cboFind->currentText())) {
            ShowError(*error);
            addToHistory(false);
            return;
        }
    }
    // The text searched for goes to the history now: the search may end after the dialog.
    addToHistory(false);
    findNext();
}

// Replaces the selected match and goes straight on to the next. With a read-only view or a
// selection that is gone nothing is edited, but the search still moves on.
void TfrmReplace::cmdReplaceClick()
{
    EditorView *v = m_ws.currentView();
    if (!v || !m_found || m_searching)
        return;
    if (!v->isReadOnly() && v->hasSelection()) {
        ProgramState &st = m_ws.state();
        // Autosave is held off during the edit and then put back to its earlier value, not simply
        // switched on, since it may have been off already.
        const bool was = st.AutosaveAllowed();
        st.setAutosaveAllowed(false);
        v->replaceSelection(cboReplace->currentText());
        st.setAutosaveAllowed(was);
    }
    addToHistory(true);
    // The match is used up. findNext sets m_found again only when it selects another one, so a
    // second click cannot replace the same place twice.
    m_found = false;
    cmdReplace->setEnabled(false);
    findNext();
}

void TfrmReplace::cmdReplaceAllClick()
{
    runOnDocuments(Command::ReplaceAll);
}

void TfrmReplace::cmdDeleteLinesClick()
{
    runOnDocuments(Command::DeleteLines);
}

// Held by a shared_ptr that the callbacks and the worker's job capture, so the compiled search and
// the replacement bytes live as long as something still uses them. Documents are QPointers because
// a tab may be closed before its turn comes.
struct TfrmReplace::Pass
{
    Command command = Command::ReplaceAll;
    Scope scope = FromCursor;
    CompiledSearch c;
    QByteArray with;
    QList<QPointer<Document>> documents; // All open files: those still to process
};

// Starts a pass over the current document or over all open ones. The replacement text is encoded
// to bytes once, since the edits are computed on the bytes of the documents.
void TfrmReplace::runOnDocuments(Command command)
{
    Document *current = m_ws.currentDocument();
    EditorView *v = m_ws.currentView();
    if (!current || !v || m_searching || m_passRunning)
        return;
    const Scope scope = Scope(options().scope);
    if (noSelectionRefused(v, scope))
        return;
    addToHistory(true);
    auto pass = std::make_shared<Pass>();
    pass->command = command;
    pass->scope = scope;
    // The pattern as Replace All has it: a final "$" holds only at a line's end. One compile
    // serves every document.
    pass->c = compileSearch(cboFind->currentText(), options());
    pass->with = encodeText(cboReplace->currentText());
    // Must be set before processDocument, which can call back at once, for instance for a
    // read-only document; set afterwards, the flag would stay on and block later passes.
    m_passRunning = true;
    if (scope != AllOpenFiles) {
        // For one document the message uses DocReplaceCount, which processDocument resets to 0
        // first, so a read-only document or one without a match reports 0. A stopped pass shows no
        // message.
        processDocument(pass, current, [this, command](bool done) {
            passEnded();
            if (!done)
                return;
            ShowInfo((command == Command::ReplaceAll ? tr("Replaced %1 occurrences")
                                                     : tr("Deleted %1 lines"))
                         .arg(ReplaceCounters::shared().DocReplaceCount));
        });
        return;
    }
    ReplaceCounters &n = ReplaceCounters::shared();
    // The totals are reset here and not in processDocument, because they add up over the whole
    // chain of documents.
    n.TotalReplaceCount = 0;
    n.FilesChanged = 0;
    // The list is fixed now: a document opened while the pass runs is not processed.
    for (Document *d : m_ws.documents())
        pass->documents.append(d);
    processNext(pass);
}

void TfrmReplace::processNext(const std::shared_ptr<Pass> &pass)
{
    // Documents closed since the pass began have become null pointers and are dropped without
    // ending the pass.
    while (!pass->documents.isEmpty() && !pass->documents.first())
        pass->documents.removeFirst();
    if (pass->documents.isEmpty()) {
        passEnded();
        const ReplaceCounters &n = ReplaceCounters::shared();
        ShowInfo((pass->command == Command::ReplaceAll ? tr("Replaced %1 occurrences in %2 files")
                                                       : tr("Deleted %1 lines in %2 files"))
                     .arg(n.TotalReplaceCount)
                     .arg(n.FilesChanged));
        return;
    }
    Document *d = pass->documents.takeFirst();
    // The callback carries the loop: each call takes one document off the list, so the chain ends
    // when the list is empty. A false result ends the pass without a summary, and documents
    // already edited keep their edits.
    processDocument(pass, d, [this, pass](bool done) {
        if (done)
            processNext(pass);
        else
            passEnded();
    });
}

void TfrmReplace::passEnded()
{
    m_passRunning = false;
    // deleteLater rather than delete, because the callers go on running in this object's code
    // after the return.
    if (m_closeWhenDone)
        deleteLater();
}

void TfrmReplace::closeEvent(QCloseEvent *e)
{
    // A pass goes on over the documents once the dialog is closed: the dialog is hidden at
    // once and goes when the pass ended.
    if (m_passRunning) {
        m_closeWhenDone = true;
        hide();
        // An ignored close event keeps Qt from deleting the dialog, which WA_DeleteOnClose would
        // otherwise do while the callbacks still point to it.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// The lines of a text as the editing control counts them: one more than its line breaks (CR
// LF, CR or LF).
static int lineCountOf(std::string_view text)
{
    // An empty text has one line. In "a", CR LF, "b", CR, "c", LF the CR before the LF is passed
    // over, so three breaks are counted and the result is 4, the last line being empty. A CR at
    // the very end counts without a look past the text.
    int lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

// Works in three steps: fix the text and the range, compute one TextEdit from them, then apply it
// in job.ended. The outcome goes to then: true lets the pass continue, also when nothing was
// changed, and false ends it.
void TfrmReplace::processDocument(const std::shared_ptr<Pass> &pass, Document *document,
                                  const std::function<void(bool)> &then)
{
    ReplaceCounters &n = ReplaceCounters::shared();
    n.DocReplaceCount = 0;
    // Over all open documents each is read through its tab, which answers from the text it
    // holds while it has no view: a view is made only for a document that changes.
    const QPointer<Document> doc(document);
    const Scope scope = pass->scope;
    const bool allOpen = scope == AllOpenFiles;
    QPointer<EditorView> v = allOpen ? nullptr : m_ws.currentView();
    // A read-only document is skipped, not treated as a failure, so the rest of the open files
    // still get their turn.
    if (allOpen ? document->isReadOnly() : (!v || v->isReadOnly())) {
        then(true);
        return;
    }
    // Locks the document itself in an all-files pass, where there may be no view, and the current
    // view otherwise. It follows doc or v unchecked, so callers must know that they are alive.
    auto setReadOnly = [doc, v, allOpen](bool on) {
        if (allOpen)
            doc->setReadOnly(on);
        else
            v->setReadOnly(on);
    };

    // The work runs over a copy when it goes to a worker thread: the user may go on looking at
    // the document meanwhile, which is read-only until the result is in.
    const std::string_view live = allOpen ? document->characters() : v->characters();
    const bool background = live.size() >= LongWork::threshold();
    auto copy = std::make_shared<std::string>();
    if (background)
        copy->assign(live);
    // Only a view of the bytes, it owns nothing. That is why the job captures copy although its
    // code never names it: without that the worker would read freed memory.
    const std::string_view text = background ? std::string_view(*copy) : live;

    // Two ranges are prepared: the byte range from..to serves Replace All and the line range, both
    // ends included, serves Delete Lines. The defaults cover the whole text, as EntireFile and
    // AllOpenFiles need.
    size_t from = 0, to = text.size();
    int firstLine = 0, lastLine = (allOpen ? lineCountOf(live) : v->lineCount()) - 1;
    if (scope == FromCursor || scope == SelectionOnly) {
        const auto [selStart, selEnd] = selectionBytes(v, text);
        from = selStart;
        if (scope == SelectionOnly)
            to = selEnd;
        if (scope == FromCursor) {
            // Delete Lines takes whole lines, so the caret's own line is included even when the
            // caret stands in its middle.
            firstLine = v->caretLine();
        } else {
            const SelectionRect r = v->selectionRect();
            const TextConventions::LineRange range = TextConventions::SelectedLineRange(
                true, r.firstLine, r.lastLine, r.lastColumn, v->lineCount(),
                [&v](int i) { return int(v->line(i).size()); });
            firstLine = range.first;
            lastLine = range.last;
        }
    }

    // Written by compute, possibly on a worker, and read by ended after that; both lambdas share
    // it through the pointer.
    auto edit = std::make_shared<TextEdit>();
    const Command command = pass->command;
    // Read before the work locks the document, so that ended can put back the state it found.
    const bool readOnly = allOpen ? document->isReadOnly() : v->isReadOnly();
    LongWork::Job job;
    job.label = command == Command::ReplaceAll ? tr("Replacing") : tr("Deleting");
    job.document = document;
    job.requester = this;
    job.compute = [pass, copy, text, from, to, firstLine, lastLine, edit](WorkControl &control) {
        *edit =
            pass->command == Command::ReplaceAll
                ? replaceAllIn(pass->c, text, from, to,
                               std::string_view(pass->with.constData(), size_t(pass->with.size())),
                               &control)
                : deleteMatchingLines(pass->c, text, firstLine, lastLine, &control);
    };
    job.apply = [](WorkControl &) {}; // the edit goes in once the view is writable again
    job.ended = [this, doc, v, allOpen, background, readOnly, setReadOnly, edit, command,
                 then](bool applied) {
        // Checked first, since everything below uses the document or its view.
        if (!doc || (!allOpen && !v)) {
            then(false); // the document closed meanwhile
            return;
        }
        // The lock goes before applyEdit, which has to write into the view.
        if (background)
            setReadOnly(readOnly);
        if (!applied || edit->cancelled) {
            then(false);
            return;
        }
        // Without a match the document is neither edited nor marked as modified.
        if (edit->count > 0)
            applyEdit(doc, allOpen ? doc->view1() : v.data(), command, *edit);
        then(true);
    };
    LongWork &work = LongWork::of(m_ws);
    if (!background) {
        // Another job already holds this document, so the pass ends here instead of editing under
        // it.
        if (work.isBusy(document))
            then(false);
        else
            work.runNow(job);
        return;
    }
    if (!work.start(std::move(job))) {
        then(false);
        return;
    }
    // Locked only after a start that succeeded; the refused path above returns with the document
    // still writable.
    setReadOnly(true);
}

// Puts the whole result in as one replacement of the bytes from edit.start to edit.end. Change
// marks are held back during it, and the document is marked once at the end.
void TfrmReplace::applyEdit(Document *document, EditorView *v, Command command,
                            const TextEdit &edit)
{
    // All open files: the view made now, from the very text the edit was computed on.
    ReplaceCounters &n = ReplaceCounters::shared();
    ProgramState &st = m_ws.state();
    const bool autosave = st.AutosaveAllowed();
    st.setAutosaveAllowed(false);
    st.setSuppressChangeMark(true);
    v->setUpdatesEnabled(false);
    const int caretLine = v->caretLine();
    v->replaceBytes(edit.start, edit.end, edit.text);
    if (command == Command::DeleteLines)
        v->setCaret(qMin(caretLine, v->lineCount() - 1), 0);
    v->setUpdatesEnabled(true);
    st.setSuppressChangeMark(false);
    st.setAutosaveAllowed(autosave);
    n.DocReplaceCount = edit.count;
    // Only documents with a change get here. With 2, 0 and 5 matches in three open files, the
    // total becomes 7 and FilesChanged 2.
    n.TotalReplaceCount += edit.count;
    ++n.FilesChanged;
    m_ws.markModified(document);
}

// Writes the position and the same controls that the constructor restores.
void TfrmReplace::saveSettings()
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}

void installReplace(Workspace &ws)
{
    // The binding keeps a reference, so the workspace must outlive its command set.
    ws.commands().bind(Cmd::actReplace, [&ws] { TfrmReplace::open(ws); });
}
