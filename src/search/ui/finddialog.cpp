#include "finddialog.h"

#include "outputwindow.h"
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
#include "search/core/findseed.h"
#include "search/core/searchhistory.h"
#include "search/core/searchpattern.h"
#include "search/core/textsearch.h"
#include "textcmd/core/conventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

FindState &FindState::shared()
{
    static FindState state;
    return state;
}

namespace {

bool isPatternSearch(SearchType type)
{
    return type == SearchType::Literal || type == SearchType::RegularExpression;
}

// Appends every matching line of the text to the result list; nullopt when the search was
// stopped (the list is left as it was). The text is the view's, or the held text of a
// document not shown yet (v null).
std::optional<bool> listText(Workspace *ws, CompiledSearch &c, std::string_view text, EditorView *v,
                             const QString &name, SearchType type)
{
    DocumentSearch search(c, text, DocumentSearch::Mode::List);
    search.setListing(type, name);
    if (!runDocumentSearch(ws, v, search))
        return std::nullopt;
    FindState &st = FindState::shared();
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

// Selects the next match (or counts the matching lines) from the caret or the first line.
// A selecting search from the caret goes on from the match that may end there, so Find Next
// on a pattern that matches the empty string moves on. nullopt when the search was stopped.
std::optional<bool> searchView(Workspace *ws, CompiledSearch &c, EditorView *v, SearchType type,
                               bool countMode, bool fromTop)
{
    FindState &st = FindState::shared();
    const int line = fromTop ? 0 : v->caretLine();
    const int column = fromTop ? 0 : v->caretColumn();
    DocumentSearch search(c, v->characters(),
                          countMode ? DocumentSearch::Mode::Count : DocumentSearch::Mode::Select,
                          line, column, !countMode && !fromTop);
    if (!runDocumentSearch(ws, v, search))
        return std::nullopt;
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
    if (isPatternSearch(type))
        st.FindContinue = true;
    return true;
}

} // namespace

bool SearchDocument(EditorView *v, const QString &name, const QString &text,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws)
{
    if (!v)
        return true;
    CompiledSearch c = compileSearch(text, options);
    return SearchDocument(v, name, c, options, countMode, repeat, fromTop, ws);
}

bool SearchDocument(EditorView *v, const QString &name, CompiledSearch &c,
                    const SearchOptions &options, bool countMode, bool repeat, bool fromTop,
                    Workspace *ws)
{
    if (!v)
        return true;
    FindState &st = FindState::shared();
    if (repeat)
        st.FindFound = false;
    std::optional<bool> found;
    if (!repeat && !countMode && options.displayList && st.FindResultList)
        found = listText(ws, c, v->characters(), v, name, options.searchType);
    else
        found = searchView(ws, c, v, options.searchType, countMode, fromTop);
    if (!found)
        return false;
    if (*found)
        return true;
    if (repeat && fromTop) {
        ShowInfo(QStringLiteral("Not found"));
        return true;
    }
    if (fromTop || countMode)
        return true;
    st.FindWrapAsked = true;
    const auto answer = ShowAppMessage(
        QStringLiteral("Not found - continue search from top of file?"), {},
        {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer == QMessageBox::Yes)
        return SearchDocument(v, name, c, options, false, true, true, ws);
    return true;
}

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
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    QWidget *controls = buildControls();
    cmdFind = named(new QPushButton(QStringLiteral("&Find"), this), "cmdFind");
    cmdCount = named(new QPushButton(QStringLiteral("Cou&nt"), this), "cmdCount");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    layOutWithButtons(this, controls, {cmdFind, cmdCount, cmdClose, cmdHelp});

    connect(cmdFind, &QPushButton::clicked, this, &TfrmFind::cmdFindClick);
    connect(cmdCount, &QPushButton::clicked, this, &TfrmFind::cmdCountClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(3001); });
    connect(cboFind, &QComboBox::editTextChanged, this, [this] {
        FindState::shared().FindContinue = false;
        updateButtons();
    });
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
    placeAtTopRight(this, ws.window());
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
    FormSettings::restoreControls(this, savedControls(), s);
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
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), panel);
    cboFind = historyBox(panel, "cboFind", 240, 100);
    findLabel->setBuddy(cboFind);
    findRow->addWidget(findLabel);
    findRow->addWidget(cboFind, 1);
    grid->addLayout(findRow);

    auto *middle = new QHBoxLayout;
    const SearchTypeGroup type = makeSearchTypeGroup(panel, QStringLiteral("Regular e&xpression"));
    optLiteral = type.literal;
    optRegexp = type.regexp;
    optSoundex = type.soundex;
    optApproximate = type.approximate;
    spnMaxErrors = type.maxErrors;
    middle->addWidget(type.group);

    grpScope =
        named(new RadioGroup(QStringLiteral(" Find scope "),
                             {QStringLiteral("From cursor do&wn"), QStringLiteral("Enti&re file"),
                              QStringLiteral("All o&pen files")},
                             panel),
              "grpScope");
    grpScope->setItemIndex(0);
    middle->addWidget(grpScope);
    grid->addLayout(middle);

    chkMatchCase = named(new QCheckBox(QStringLiteral("&Match case"), panel), "chkMatchCase");
    chkWholeWord = named(new QCheckBox(QStringLiteral("&Whole word only"), panel), "chkWholeWord");
    chkDisplayList =
        named(new QCheckBox(QStringLiteral("&Display list of results"), panel), "chkDisplayList");
    for (QCheckBox *b : {chkMatchCase, chkWholeWord, chkDisplayList})
        grid->addWidget(b);

    grpOutput = named(new QGroupBox(panel), "grpOutput");
    auto *outLayout = new QHBoxLayout(grpOutput);
    optOutputWindow =
        named(new QRadioButton(QStringLiteral("In &output window"), grpOutput), "optOutputWindow");
    optEditorWindow = named(new QRadioButton(QStringLiteral("In new &editor window"), grpOutput),
                            "optEditorWindow");
    optOutputWindow->setChecked(true);
    outLayout->addWidget(optOutputWindow);
    outLayout->addWidget(optEditorWindow);
    grid->addWidget(grpOutput);
    return panel;
}

TfrmFind *TfrmFind::of(Workspace &ws)
{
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
    o.matchCase = chkMatchCase->isChecked();
    // Whole word applies to literal and regular-expression searches only.
    o.wholeWord = chkWholeWord->isChecked() && isPatternSearch(o.searchType);
    o.maxErrors = spnMaxErrors->value();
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

void TfrmFind::addFindTextToHistory()
{
    QStringList &history = SearchHistory::shared().findTexts;
    const QString text = cboFind->currentText();
    AddToHistory(history, text);
    setHistoryBox(cboFind, history, text);
}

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

void TfrmFind::cmdFindClick()
{
    if (LongWork::of(m_ws).isWaiting())
        return;
    const QString text = findText();
    const SearchOptions o = options();
    if (!validates(text, o))
        return;
    FindState &st = FindState::shared();
    st.FindFound = false;
    st.FindWrapAsked = false;
    if (o.displayList) {
        st.FindResultList = QList<SearchResultItem>();
        st.TotalHitCount = 0;
        st.FilesWithHits = 0;
    }
    bool finished = true;
    if (o.scope == 2) {
        // One compile serves every document.
        CompiledSearch c = compileSearch(text, o);
        // A search that goes to the background lets the user close documents meanwhile.
        for (const QPointer<Document> t : m_ws.documents()) {
            if (!t)
                continue;
            // A list is made from a document's text: one never shown keeps no view for it.
            if (!t->hasView() && o.displayList && st.FindResultList) {
                // Read-only while a long search goes on in the background, as a view is.
                const bool readOnly = t->isReadOnly();
                t->setReadOnly(true);
                finished = listText(&m_ws, c, t->characters(), nullptr, t->fileName(), o.searchType)
                               .has_value();
                if (t)
                    t->setReadOnly(readOnly);
                if (!finished)
                    break;
                continue;
            }
            if (!SearchDocument(t->view1(), t->fileName(), c, o, false, false, true, &m_ws)) {
                finished = false;
                break;
            }
        }
    } else if (Document *t = m_ws.currentDocument()) {
        bool fromTop = false;
        if (o.scope == 1)
            fromTop = !(isPatternSearch(o.searchType) && st.FindContinue);
        finished = SearchDocument(m_ws.currentView(), t->fileName(), text, o, false, false, fromTop,
                                  &m_ws);
    }
    if (!finished) {
        // Stopped: no list, no message, the dialog stays for another try.
        st.FindResultList.reset();
        addFindTextToHistory();
        return;
    }
    // A listing that found nothing but whose continuation from the top selected a match has
    // nothing to show.
    if (o.displayList && st.FindFound && st.TotalHitCount > 0) {
        *st.FindResultList << SearchResultItem()
                           << resultText(findListSummary(st.TotalHitCount, st.FilesWithHits));
        showList(*st.FindResultList);
    }
    if (!st.FindFound && !st.FindWrapAsked)
        ShowInfo(QStringLiteral("Not found"));
    st.FindResultList.reset();
    addFindTextToHistory();
    if (o.scope == 2 || o.displayList)
        close();
}

void TfrmFind::showList(const QList<SearchResultItem> &items)
{
    if (options().outputTarget == 0) {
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
    if (LongWork::of(m_ws).isWaiting())
        return;
    const QString text = findText();
    SearchOptions o = options();
    if (!validates(text, o))
        return;
    o.displayList = false;
    FindState &st = FindState::shared();
    st.FileHitCount = 0;
    if (Document *t = m_ws.currentDocument()) {
        if (!SearchDocument(m_ws.currentView(), t->fileName(), text, o, true, false, o.scope != 0,
                            &m_ws)) {
            addFindTextToHistory();
            return;
        }
    }
    QString message = QString::number(st.FileHitCount) + QStringLiteral(" occurrences found");
    if (o.scope == 0)
        message += QStringLiteral(" from cursor down");
    ShowInfo(message);
    addFindTextToHistory();
    close();
}

void TfrmFind::findNext()
{
    if (LongWork::of(m_ws).isWaiting())
        return;
    const QString text = findText();
    if (text.isEmpty()) {
        ShowError(QStringLiteral("No search text has been entered"));
        return;
    }
    SearchOptions o = options();
    o.displayList = false;
    if (Document *t = m_ws.currentDocument())
        SearchDocument(m_ws.currentView(), t->fileName(), text, o, false, true, false, &m_ws);
}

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
