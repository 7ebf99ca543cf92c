/*
 * Drives a modeless search dialog: a click becomes a text and a SearchOptions, the text is
 * compiled, and one document or all open ones are searched through runDocumentSearch. A search
 * reports back through a callback that may run before the starting call returns or later, so
 * nothing here relies on a result straight after the call. Hit counters, the growing result list
 * and the flags that choose between going on and starting over live in the shared FindState;
 * m_searching keeps a second search from disturbing them. The clicks reset that state, the
 * searches fill it, and findEnded or countEnded reads it, shows the outcome and releases the
 * dialog for the next search.
 */
#include "finddialog.h"

#include "outputwindow.h"
#include "searchrun.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "search/core/documentsearch.h"
#include "search/core/findseed.h"
#include "search/core/searchhistory.h"
#include "search/core/searchpattern.h"
#include "search/core/textsearch.h"
#include "textcmd/core/conventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// Built on the first call and kept until the program ends, so a value such as FindContinue
// outlives one search and one showing of the dialog. Whoever starts a search has to reset the
// fields it relies on.
FindState &FindState::shared()
{
    static FindState state;
    return state;
}

namespace {

// The two types for which Whole word applies and for which a repeated Find over the entire file
// goes on from the caret. Soundex and Approximate searches start such a Find from the top again.
bool isPatternSearch(SearchType type)
{
    return type == SearchType::Literal || type == SearchType::RegularExpression;
}

// Whether a document search matched; nullopt when it was stopped.
using Matched = std::function<void(std::optional<bool> found)>;

// Appends a finished listing's lines to the result list; true when any line matched.
bool addListing(const DocumentSearch &search, const CompiledSearch &c, const QString &name,
                SearchType type)
{
    // FileHitCount is set anew for each document, while the other two counters grow over the run:
    // documents with 3, 0 and 2 matching lines leave TotalHitCount 5 and FilesWithHits 2. A
    // document without a match still gets its header and footer in the list.
    FindState &st = FindState::shared();
    if (!st.FindResultList)
        return false;
    QList<SearchResultItem> &list = *st.FindResultList;
    st.FileHitCount = search.lines();
    st.TotalHitCount += search.lines();
    if (search.lines() > 0) {
        st.FindFound = true;
        ++st.FilesWithHits;
    }
    list << resultText(findListHeader(type, name, c.shown)) << SearchResultItem();
    list << search.items();
    list << resultText(findListFooter(st.FileHitCount, name)) << SearchResultItem();
    return st.FileHitCount > 0;
}

// Appends every matching line of the text to the result list, then tells whether any
// matched; nullopt when the search was stopped (the list is left as it was). The text is the
// view's, or the held text of a document not shown yet (v null, held its document).
void listText(Workspace *ws, const std::shared_ptr<CompiledSearch> &c, std::string_view text,
              EditorView *v, Document *held, const QString &name, SearchType type,
              QObject *requester, const Matched &then)
{
    // The callback holds the search by shared pointer, because the lines are read from it only
    // after the run ended, possibly long after this function returned.
    auto search = makeDocumentSearch(c, text, DocumentSearch::Mode::List);
    search->setListing(type, name);
    runDocumentSearch(ws, v, held, search, requester, [search, c, name, type, then](bool finished) {
        if (!finished)
            then(std::nullopt);
        else
            then(addListing(*search, *c, name, type));
    });
}

// Takes a finished search's result: the match selected in the view, or the count added;
// true when it matched.
bool takeFound(const DocumentSearch &search, EditorView *v, SearchType type, bool countMode)
{
    FindState &st = FindState::shared();
    // Counting adds to FileHitCount instead of setting it, so the caller must zero it first. It
    // adds lines, not single matches: a line with three matches counts once.
    if (countMode) {
        st.FileHitCount += search.lines();
        return search.lines() > 0;
    }
    const std::optional<MatchPlace> &found = search.found();
    if (!found)
        return false;
    v->selectRange(found->startColumn, found->line, found->endColumn, found->line, false);
    v->ensureCursorVisible();
    st.FindFound = true;
    // Lets the next Find over the entire file go on from the caret instead of selecting the same
    // first match again. Changing the text, type, case or whole word clears it.
    if (isPatternSearch(type))
        st.FindContinue = true;
    return true;
}

// Selects the next match (or counts the matching lines) from the caret or the first line.
// A selecting search from the caret goes on from the match that may end there, so Find Next
// on a pattern that matches the empty string moves on. nullopt when the search was stopped.
void searchView(Workspace *ws, const std::shared_ptr<CompiledSearch> &c, EditorView *v,
                SearchType type, bool countMode, bool fromTop, QObject *requester,
                const Matched &then)
{
    // The caret is read now, before the search starts; moving it while the search runs does not
    // change where the search began.
    const int line = fromTop ? 0 : v->caretLine();
    const int column = fromTop ? 0 : v->caretColumn();
    auto search = makeDocumentSearch(
        c, v->characters(), countMode ? DocumentSearch::Mode::Count : DocumentSearch::Mode::Select,
        line, column, !countMode && !fromTop);
    // The view may be closed while the search runs. The guarded pointer is then null and the
    // search is reported as stopped, since there is nothing left to select in.
    const QPointer<EditorView> view(v);
    runDocumentSearch(ws, v, nullptr, search, requester,
                      [search, view, type, countMode, then](bool finished) {
                          if (!finished || !view)
                              then(std::nullopt);
                          else
                              then(takeFound(*search, view, type, countMode));
                      });
}

} // namespace

void SearchDocument(EditorView *v, const QString &name, const QString &text,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws, QObject *requester, const SearchEnded &then)
{
    // Without a view there is nothing to search, which counts as finished and not as stopped: the
    // caller then goes through its normal ending with its counters and flags untouched.
    if (!v) {
        then(true);
        return;
    }
    // Compiled once here and shared from then on, so a continuation from the top reuses the same
    // compiled search.
    auto c = std::make_shared<CompiledSearch>(compileSearch(text, options));
    SearchDocument(v, name, c, options, countMode, repeat, fromTop, ws, requester, then);
}

void SearchDocument(EditorView *v, const QString &name, const std::shared_ptr<CompiledSearch> &c,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws, QObject *requester, const SearchEnded &then)
{
    if (!v) {
        then(true);
        return;
    }
    FindState &st = FindState::shared();
    // A repeat judges only itself: a match left over from an earlier search must not count as its
    // own. A first search leaves the flag alone, because a run over several documents collects its
    // matches in it.
    if (repeat)
        st.FindFound = false;
    const QPointer<EditorView> view(v);
    // Decides what follows a search. A match, a count or a search from the top ends here; a miss
    // from the caret asks whether to go on from the top. That continuation runs with both repeat
    // and fromTop set, so it cannot ask again and reports its own miss.
    const Matched searched = [=](std::optional<bool> found) {
        if (!found) {
            then(false);
            return;
        }
        if (!*found && repeat && fromTop)
            ShowInfo(QCoreApplication::translate("SearchDialogs", "Not found"));
        if (*found || fromTop || countMode) {
            then(true);
            return;
        }
        // Tells findEnded that the user has already heard of the miss, so no second message
        // appears. The state is fetched again because the lambda captures by value, and using st
        // here would capture a copy of the whole state.
        FindState::shared().FindWrapAsked = true;
        const auto answer = ShowAppMessage(
            QCoreApplication::translate("SearchDialogs",
                                        "Not found - continue search from top of file?"),
            {}, {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        // The view is checked after the answer, since it may have been closed since the search
        // began.
        if (answer == QMessageBox::Yes && view) {
            SearchDocument(view, name, c, options, false, true, true, ws, requester, then);
            return;
        }
        then(true);
    };
    // A repeat never lists, so the continuation from the top selects a match even when the first
    // pass was a listing. The list must also exist, as it does only during a Find that asked for
    // one.
    if (!repeat && !countMode && options.displayList && st.FindResultList)
        listText(ws, c, v->characters(), v, nullptr, name, options.searchType, requester, searched);
    else
        searchView(ws, c, v, options.searchType, countMode, fromTop, requester, searched);
}

// Each entry pairs a control's object name with the property to keep. The names must match those
// given to the controls when they are built, so renaming a control means changing its entry too.
// The search text is not among them.
static const QList<FormSettings::Binding> &savedControls()
{
    static const QList<FormSettings::Binding> bindings = {
        {QStringLiteral("chkDisplayList"), QStringLiteral("checked")},
        {QStringLiteral("chkMatchCase"), QStringLiteral("checked")},
        {QStringLiteral("chkWholeWord"), QStringLiteral("checked")},
        {QStringLiteral("grpScope"), QStringLiteral("itemIndex")},
        {QStringLiteral("optApproximate"), QStringLiteral("checked")},
        {QStringLiteral("optEditorWindow"), QStringLiteral("checked")},
        {QStringLiteral("optLiteral"), QStringLiteral("checked")},
        {QStringLiteral("optOutputWindow"), QStringLiteral("checked")},
        {QStringLiteral("optRegexp"), QStringLiteral("checked")},
        {QStringLiteral("optSoundex"), QStringLiteral("checked")},
        {QStringLiteral("spnMaxErrors"), QStringLiteral("value")},
    };
    return bindings;
}

TfrmFind::TfrmFind(Workspace &ws) : QDialog(ws.window()), m_ws(ws)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Find"));
    setModal(false);
    QWidget *controls = buildControls();
    cmdFind = named(new QPushButton(tr("&Find"), this), "cmdFind");
    cmdCount = named(new QPushButton(tr("Cou&nt"), this), "cmdCount");
    cmdClose = named(new QPushButton(tr("&Close"), this), "cmdClose");
    cmdHelp = named(new QPushButton(tr("&Help"), this), "cmdHelp");
    layOutWithButtons(this, controls, {cmdFind, cmdCount, cmdClose, cmdHelp});

    connect(cmdFind, &QPushButton::clicked, this, &TfrmFind::cmdFindClick);
    connect(cmdCount, &QPushButton::clicked, this, &TfrmFind::cmdCountClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(3001); });
    connect(cboFind, &QComboBox::editTextChanged, this, [this] {
        FindState::shared().FindContinue = false;
        updateButtons();
    });
    // A change of type toggles two buttons, one off and one on. Reacting only to the one switched
    // on runs typeChanged once per change, when the new choice is already in place.
    for (QRadioButton *b : {optLiteral, optRegexp, optSoundex, optApproximate})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                typeChanged();
        });
    for (QCheckBox *b : {chkMatchCase, chkWholeWord})
        connect(b, &QCheckBox::toggled, this, [] { FindState::shared().FindContinue = false; });
    connect(chkDisplayList, &QCheckBox::toggled, grpOutput, &QWidget::setEnabled);
    connect(grpScope, &RadioGroup::itemIndexChanged, this, &TfrmFind::scopeChanged);

    new PasteKeys(ws, this);
    adjustSize();
    // The default place is set first so that the restored position has the last word.
    placeAtTopRight(this, ws.window());
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
    // Restoring a control to the value it already has emits no signal, so the dependent states are
    // set explicitly here. scopeChanged must come before the output group is enabled, because it
    // may itself check the list box that the group depends on.
    typeChanged();
    scopeChanged();
    grpOutput->setEnabled(chkDisplayList->isChecked());
    updateButtons();
}

QWidget *TfrmFind::buildControls()
{
    auto *panel = new QWidget(this);
    auto *grid = new QVBoxLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *findRow = new QHBoxLayout;
    auto *findLabel = new QLabel(tr("Fi&nd what:"), panel);
    cboFind = historyBox(panel, "cboFind", 240, 100);
    findLabel->setBuddy(cboFind);
    findRow->addWidget(findLabel);
    findRow->addWidget(cboFind, 1);
    grid->addLayout(findRow);

    auto *middle = new QHBoxLayout;
    const SearchTypeGroup type = makeSearchTypeGroup(panel, tr("Regular e&xpression"));
    optLiteral = type.literal;
    optRegexp = type.regexp;
    optSoundex = type.soundex;
    optApproximate = type.approximate;
    spnMaxErrors = type.maxErrors;
    middle->addWidget(type.group);

    // The order of the captions is the numbering of SearchOptions::scope: 0, 1 and 2. The index is
    // also what is saved, so reordering them would change the meaning of stored settings as well
    // as the tests for 1 and 2 in this class.
    grpScope = named(
        new RadioGroup(tr(" Find scope "),
                       {tr("From cursor do&wn"), tr("Enti&re file"), tr("All o&pen files")}, panel),
        "grpScope");
    grpScope->setItemIndex(0);
    middle->addWidget(grpScope);
    grid->addLayout(middle);

    chkMatchCase = named(new QCheckBox(tr("&Match case"), panel), "chkMatchCase");
    chkWholeWord = named(new QCheckBox(tr("&Whole word only"), panel), "chkWholeWord");
    chkDisplayList = named(new QCheckBox(tr("&Display list of results"), panel), "chkDisplayList");
    for (QCheckBox *b : {chkMatchCase, chkWholeWord, chkDisplayList})
        grid->addWidget(b);

    // The two output buttons have a parent of their own: Qt makes radio buttons exclusive among
    // siblings, so they do not interfere with the search type, and disabling the group disables
    // both.
    grpOutput = named(new QGroupBox(panel), "grpOutput");
    auto *outLayout = new QHBoxLayout(grpOutput);
    optOutputWindow =
        named(new QRadioButton(tr("In &output window"), grpOutput), "optOutputWindow");
    optEditorWindow =
        named(new QRadioButton(tr("In new &editor window"), grpOutput), "optEditorWindow");
    optOutputWindow->setChecked(true);
    outLayout->addWidget(optOutputWindow);
    outLayout->addWidget(optEditorWindow);
    grid->addWidget(grpOutput);
    return panel;
}

TfrmFind *TfrmFind::of(Workspace &ws)
{
    // The object name set in the constructor is the key by which the one dialog of a window is
    // found again. The window is its parent and owns it, so callers must not delete it.
    if (auto *d = ws.window()->findChild<TfrmFind *>(QStringLiteral("frmFind"),
                                                     Qt::FindDirectChildrenOnly))
        return d;
    return new TfrmFind(ws);
}

QString TfrmFind::findText() const
{
    return cboFind->currentText();
}

SearchOptions TfrmFind::options() const
{
    SearchOptions o;
    o.searchType = optRegexp->isChecked()        ? SearchType::RegularExpression
                   : optSoundex->isChecked()     ? SearchType::Soundex
                   : optApproximate->isChecked() ? SearchType::Approximate
                                                 : SearchType::Literal;
    // The box can stay checked while it is disabled for Soundex. That does no harm, as
    // compileSearch hands no case option to a Soundex search.
    o.matchCase = chkMatchCase->isChecked();
    // Whole word applies to literal and regular-expression searches only.
    o.wholeWord = chkWholeWord->isChecked() && isPatternSearch(o.searchType);
    o.maxErrors = spnMaxErrors->value();
    // A group with no choice gives a negative index, which is taken as 0, from the cursor down.
    o.scope = qMax(0, grpScope->itemIndex());
    o.displayList = chkDisplayList->isChecked();
    o.outputTarget = optEditorWindow->isChecked() ? 1 : 0;
    return o;
}

void TfrmFind::typeChanged()
{
    FindState::shared().FindContinue = false;
    chkMatchCase->setEnabled(!optSoundex->isChecked());
    chkWholeWord->setEnabled(optLiteral->isChecked() || optRegexp->isChecked());
    spnMaxErrors->setEnabled(optApproximate->isChecked());
}

// Results from several documents can only be shown as a list, so scope 2 checks the list box and
// locks it. Leaving that scope unlocks the box but leaves it checked.
void TfrmFind::scopeChanged()
{
    if (grpScope->itemIndex() == 2) {
        chkDisplayList->setChecked(true);
        chkDisplayList->setEnabled(false);
    } else {
        chkDisplayList->setEnabled(true);
    }
}

void TfrmFind::updateButtons()
{
    cmdFind->setEnabled(!cboFind->currentText().isEmpty());
}

// Each showing starts afresh: the first Find over the entire file begins at the top even if the
// last showing ended on a match. The seed is worked out from the box's present text before the box
// is refilled, and all of it is selected so that typing replaces it.
void TfrmFind::FormShow()
{
    FindState::shared().FindContinue = false;
    const QStringList &history = SearchHistory::shared().findTexts;
    const QString text = seededFindText(m_ws, cboFind->currentText());
    setHistoryBox(cboFind, history, text);
    FindState::shared().FindContinue = false;
    updateButtons();
    cboFind->setFocus();
    cboFind->lineEdit()->selectAll();
}

void TfrmFind::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Seeding then would overwrite a text the user is still working on.
    if (!e->spontaneous())
        FormShow();
}

void TfrmFind::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    saveSettings();
}

void TfrmFind::saveSettings()
{
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
}

// The shared list changes first and the box is then refilled from it. With a, b, c in the list,
// searching for c gives c, a, b.
void TfrmFind::addFindTextToHistory(const QString &text)
{
    QStringList &history = SearchHistory::shared().findTexts;
    AddToHistory(history, text);
    setHistoryBox(cboFind, history, text);
}

// Only regular expressions can be refused here. The error is shown on the spot, so a caller just
// returns on false, and does so before it has touched any shared state.
static bool validates(const QString &text, const SearchOptions &o)
{
    if (o.searchType != SearchType::RegularExpression)
        return true;
    if (const std::optional<QString> error = ValidateRegularExpression(text)) {
        ShowError(*error);
        return false;
    }
    return true;
}

// One Find: its text and options as they were at the click (the dialog may change while it
// runs) and, over all open documents, the compiled pattern and the documents still to search.
struct TfrmFind::FindRun
{
    QString text;
    SearchOptions options;
    // Set only for a run over all open documents; a search of one document compiles inside
    // SearchDocument.
    std::shared_ptr<CompiledSearch> c;
    // Guarded pointers, since a document may be closed before its turn comes; its entry then turns
    // null.
    QList<QPointer<Document>> documents;
};

void TfrmFind::cmdFindClick()
{
    if (m_searching)
        return;
    auto run = std::make_shared<FindRun>();
    run->text = findText();
    run->options = options();
    const SearchOptions &o = run->options;
    if (!validates(run->text, o))
        return;
    FindState &st = FindState::shared();
    st.FindFound = false;
    st.FindWrapAsked = false;
    if (o.displayList) {
        // That the list exists is what makes SearchDocument collect lines instead of selecting a
        // match. findEnded removes it again, so a later search cannot add to it.
        st.FindResultList = QList<SearchResultItem>();
        st.TotalHitCount = 0;
        st.FilesWithHits = 0;
    }
    // Set before any search starts, because the ending callback may run inside the call and clears
    // the flag. Setting it afterwards would leave the dialog refusing every further search.
    m_searching = true;
    if (o.scope == 2) {
        // One compile serves every document.
        run->c = std::make_shared<CompiledSearch>(compileSearch(run->text, o));
        for (Document *t : m_ws.documents())
            run->documents.append(t);
        searchDocuments(run);
        return;
    }
    Document *t = m_ws.currentDocument();
    if (!t) {
        findEnded(run, true);
        return;
    }
    bool fromTop = false;
    // Over the entire file, the first Find starts at the top and selects a match; the next one
    // finds FindContinue set and goes on from the caret. With scope 0 the search starts at the
    // caret each time.
    if (o.scope == 1)
        fromTop = !(isPatternSearch(o.searchType) && st.FindContinue);
    SearchDocument(m_ws.currentView(), t->fileName(), run->text, o, false, false, fromTop, &m_ws,
                   this, [this, run](bool finished) { findEnded(run, finished); });
}

void TfrmFind::searchDocuments(const std::shared_ptr<FindRun> &run)
{
    // A search that ended at once hands back to this loop rather than calling it again, so
    // that many small documents build no deep stack; one that went to the background calls it
    // again when its job ended. Documents closed meanwhile are passed over.
    enum class Step
    {
        Inline,
        Next,
        Later
    };
    const FindState &st = FindState::shared();
    const SearchOptions &o = run->options;
    for (;;) {
        while (!run->documents.isEmpty() && !run->documents.first())
            run->documents.removeFirst();
        if (run->documents.isEmpty()) {
            findEnded(run, true);
            return;
        }
        // Taken off the queue before it is searched, so that a later call of this function starts
        // with the next document.
        Document *t = run->documents.takeFirst();
        // Shared with the callback, which may run after this turn of the loop is gone, and made
        // anew for each document.
        auto step = std::make_shared<Step>(Step::Inline);
        const SearchEnded ended = [this, run, step](bool finished) {
            if (!finished) {
                findEnded(run, false);
                return;
            }
            if (*step == Step::Inline) {
                *step = Step::Next;
                return;
            }
            searchDocuments(run);
        };
        // A list is made from a document's text: one never shown keeps no view for it.
        if (!t->hasView() && o.displayList && st.FindResultList)
            listText(&m_ws, run->c, t->characters(), nullptr, t, t->fileName(), o.searchType, this,
                     [ended](std::optional<bool> found) { ended(found.has_value()); });
        else
            SearchDocument(t->view1(), t->fileName(), run->c, o, false, false, true, &m_ws, this,
                           ended);
        // Next means the callback already ran, and the loop takes the next document. Otherwise the
        // search is still running, and Later makes its callback call this function again; after a
        // stop that ended at once, findEnded has run and the loop just leaves. If two documents
        // end at once and the third goes to the background, the loop turns three times and
        // returns.
        if (*step != Step::Next) {
            *step = Step::Later;
            return;
        }
    }
}

void TfrmFind::findEnded(const std::shared_ptr<FindRun> &run, bool finished)
{
    // Cleared first, so that the dialog accepts a new search however this run ended.
    m_searching = false;
    FindState &st = FindState::shared();
    const SearchOptions &o = run->options;
    if (!finished) {
        // Stopped: no list, no message, the dialog stays for another try.
        st.FindResultList.reset();
        addFindTextToHistory(run->text);
        return;
    }
    // A listing that found nothing but whose continuation from the top selected a match has
    // nothing to show.
    if (o.displayList && st.FindFound && st.TotalHitCount > 0 && st.FindResultList) {
        *st.FindResultList << SearchResultItem()
                           << resultText(findListSummary(st.TotalHitCount, st.FilesWithHits));
        // Must come before the list is reset below, as it reads the list in place.
        showList(*st.FindResultList, o.outputTarget);
    }
    // After the question about the top no message is due: either the user declined, or the
    // continuation has reported its own result.
    if (!st.FindFound && !st.FindWrapAsked)
        ShowInfo(QCoreApplication::translate("SearchDialogs", "Not found"));
    st.FindResultList.reset();
    addFindTextToHistory(run->text);
    // After a listing the dialog has done its work, and closing it also saves its settings through
    // hideEvent. After a selecting Find it stays open for the next click.
    if (o.scope == 2 || o.displayList)
        close();
}

// Target 0 is the output window; any other value puts the text of the items, one per line, into a
// new document with the caret at its start.
void TfrmFind::showList(const QList<SearchResultItem> &items, int outputTarget)
{
    if (outputTarget == 0) {
        if (OutputWindow *out = OutputWindow::of(m_ws))
            out->showSearchResults(items);
        return;
    }
    QStringList lines;
    lines.reserve(items.size());
    for (const SearchResultItem &item : items)
        lines << item.text;
    if (EditorView *v = m_ws.newDocument(lines.join(QStringLiteral("\r\n"))))
        v->setCaret(0, 0);
}

void TfrmFind::cmdCountClick()
{
    if (m_searching)
        return;
    const QString text = findText();
    SearchOptions o = options();
    if (!validates(text, o))
        return;
    o.displayList = false;
    // takeFound adds to this counter, so it starts from zero for each count. With no document open
    // it stays zero, and that is the number shown.
    FindState::shared().FileHitCount = 0;
    Document *t = m_ws.currentDocument();
    if (!t) {
        countEnded(text, o.scope, true);
        return;
    }
    m_searching = true;
    // Text and scope are captured by value: the dialog may be changed while the count runs, and
    // the message must describe the count that was made. Any scope but 0 counts from the first
    // line of the current document.
    SearchDocument(
        m_ws.currentView(), t->fileName(), text, o, true, false, o.scope != 0, &m_ws, this,
        [this, text, scope = o.scope](bool finished) { countEnded(text, scope, finished); });
}

void TfrmFind::countEnded(const QString &text, int scope, bool finished)
{
    m_searching = false;
    // A stopped count has no valid number to show, so the dialog stays open without a message.
    if (!finished) {
        addFindTextToHistory(text);
        return;
    }
    const QString count = QString::number(FindState::shared().FileHitCount);
    ShowInfo(scope == 0 ? tr("%1 occurrences found from cursor down").arg(count)
                        : tr("%1 occurrences found").arg(count));
    addFindTextToHistory(text);
    close();
}

// Searches the current document from the caret with the dialog's text and options, whether or not
// the dialog is visible. The chosen scope plays no part, and a miss leads to the question about
// going on from the top.
void TfrmFind::findNext()
{
    if (m_searching)
        return;
    const QString text = findText();
    if (text.isEmpty()) {
        ShowError(tr("No search text has been entered"));
        return;
    }
    SearchOptions o = options();
    o.displayList = false;
    Document *t = m_ws.currentDocument();
    if (!t)
        return;
    m_searching = true;
    // The flag is cleared whether the search finished or was stopped; messages about a miss have
    // already been shown by SearchDocument.
    SearchDocument(m_ws.currentView(), t->fileName(), text, o, false, true, false, &m_ws, this,
                   [this](bool) { m_searching = false; });
}

// The workspace is captured by reference, so it must outlive the commands bound here. If the
// dialog is already visible, show() does nothing and the typed text stays; raising and activating
// it brings it to the front.
void installOutputAndFind(Workspace &ws)
{
    installOutputWindow(ws);
    CommandSet &c = ws.commands();
    c.bind(Cmd::actFind, [&ws] {
        TfrmFind *d = TfrmFind::of(ws);
        d->show();
        d->raise();
        d->activateWindow();
    });
    c.bind(Cmd::actFindNext, [&ws] { TfrmFind::of(ws)->findNext(); });
}
