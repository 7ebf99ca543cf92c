#include "documenttabs.h"

#include "app/core/commandtable.h"
#include "app/core/filetext.h"
#include "app/core/paths.h"
#include "app/core/schemes.h"
#include "app/core/sessionlist.h"
#include "app/core/settingsstore.h"
#include "darkcolours.h"
#include "documentfiles.h"
#include "editorconfig.h"
#include "editorview.h"
#include "mainwindow.h"
#include "prompts.h"
#include "ruler.h"
#include "windowlist.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

using FileText::sameFileKey;

DocumentTabs::DocumentTabs(TfrmMain *main) : QObject(main), m_main(main)
{
    connect(m_main->page1(), &QTabWidget::currentChanged, this, [this](int) {
        // Opening or closing many, the document shown is chosen once, at the end.
        if (m_main->page1()->count() > 0 && m_opening == 0 && !m_closingAll)
            Page1Change();
    });
    // Views reconfigure themselves when a setting they show changes.
    connect(&settings(), &SettingsStore::changed, this, &DocumentTabs::settingChanged);
    registerCommands();
}

void DocumentTabs::settingChanged(Setting key)
{
    switch (key) {
    case Setting::ShowLineNumbers:
    case Setting::ShowBookmarkNumbers:
    case Setting::ShowSpaces:
    case Setting::ShowRightMargin:
    case Setting::RightMarginPos:
    case Setting::WordWrapBreak:
    case Setting::IndentSpaces:
    case Setting::SpacesInTab:
    case Setting::ReplaceTabs:
    case Setting::AutoIndent:
    case Setting::OverwriteBlocks:
    case Setting::HighlightURL:
    case Setting::MarkWordAtCursor:
    case Setting::MarkTrailingBlanks:
    case Setting::BackgroundColor:
    case Setting::LineHighlightType:
    case Setting::LineHighlightColor:
    case Setting::ShowFolding:
        forEachView([this](EditorView *v) { configureView(v); });
        break;
    case Setting::ShowRuler:
        for (DocumentTab *t : tabs())
            t->rulerPanel()->setVisible(settings().ShowRuler());
        break;
    case Setting::SyntaxHighlighting:
        for (DocumentTab *t : tabs())
            SelectSyntaxScheme(t);
        break;
    case Setting::FullPathOnTabs:
        for (DocumentTab *t : tabs())
            updateCaptions(t);
        break;
    case Setting::DarkColours:
        applyDarkColours();
        break;
    default:
        break;
    }
}

void DocumentTabs::registerCommands()
{
    CommandSet &c = m_main->commands();
    c.bind(Cmd::actFileNew,
           [this] { OpenDocument(m_main->state().takeUntitledName(), true, false); });
    c.bind(Cmd::actFileClose, [this] { CloseDocument(false, true); });
    c.bind(Cmd::actFileCloseAll, [this] { CloseAllDocuments(true); });
    c.bind(Cmd::actNextWindow, [this] { nextWindow(1); });
    c.bind(Cmd::actPreviousWindow, [this] { nextWindow(-1); });
    c.bind(Cmd::actWindowList, [this] {
        if (DocumentTab *t = chooseFromWindowList(m_main, tabsInCreationOrder()))
            activate(t);
    });
    c.bind(Cmd::actSplitHorizontal, [this] { SplitView(QLatin1Char('H')); });
    c.bind(Cmd::actSplitVertical, [this] { SplitView(QLatin1Char('V')); });
    c.bind(Cmd::actUnsplit, [this] { SplitView(QLatin1Char('U')); });
    // The view flags are settings: the views follow the store's change signal.
    auto toggle = [this, &c](Cmd id, bool (SettingsStore::*get)() const,
                             void (SettingsStore::*set)(const bool &)) {
        c.bind(id, [this, id, get, set] {
            const bool on = !(settings().*get)();
            (settings().*set)(on);
            m_main->action(id)->setChecked(on);
        });
    };
    toggle(Cmd::actViewLineNumbers, &SettingsStore::ShowLineNumbers,
           &SettingsStore::setShowLineNumbers);
    toggle(Cmd::actViewBookmarkNumbers, &SettingsStore::ShowBookmarkNumbers,
           &SettingsStore::setShowBookmarkNumbers);
    toggle(Cmd::actViewSpaces, &SettingsStore::ShowSpaces, &SettingsStore::setShowSpaces);
    toggle(Cmd::actViewRightMargin, &SettingsStore::ShowRightMargin,
           &SettingsStore::setShowRightMargin);
    toggle(Cmd::actViewRuler, &SettingsStore::ShowRuler, &SettingsStore::setShowRuler);
    toggle(Cmd::actViewFolding, &SettingsStore::ShowFolding, &SettingsStore::setShowFolding);
    // Until the user chooses, the dark display follows the desktop: the first toggle stores.
    c.bind(Cmd::actViewDarkColours, [this] {
        const bool on = !DarkColoursOn();
        settings().setDarkColours(on);
        m_main->action(Cmd::actViewDarkColours)->setChecked(on);
    });
    // Folding is a view's own: the other pane of a split document keeps its folds.
    auto foldable = [this] {
        EditorView *v = CurrentView();
        return v && v->foldingShown() ? v : nullptr;
    };
    c.bind(Cmd::actFoldAll, [foldable] {
        if (EditorView *v = foldable())
            v->foldAllBlocks();
    });
    c.bind(Cmd::actUnfoldAll, [foldable] {
        if (EditorView *v = foldable())
            v->unfoldAllBlocks();
    });
    c.bind(Cmd::actToggleFold, [foldable] {
        if (EditorView *v = foldable())
            v->toggleFoldAtCaret();
    });
    c.bind(Cmd::actToggleWordWrap, [this] {
        // Word wrap works on the tab's first view, whichever pane has the focus.
        if (!m_current)
            return;
        EditorView *v = m_current->view1();
        v->setWordWrap(!v->wordWrap());
        m_main->action(Cmd::actToggleWordWrap)->setChecked(v->wordWrap());
    });
    c.bind(Cmd::actToggleInsertMode, [this] {
        ProgramState &st = m_main->state();
        st.setOverwriteMode(!st.OverwriteMode());
        forEachView([&](EditorView *v) { v->setOverwrite(st.OverwriteMode()); });
        m_main->statusPanel(StatusPanel::Mode)
            ->setText(st.OverwriteMode() ? QStringLiteral(" OVR") : QStringLiteral(" INS"));
    });
}

EditorView *DocumentTabs::CurrentView() const
{
    return m_current ? m_current->lastFocused() : nullptr;
}
EditorView *DocumentTabs::SecondView() const
{
    return m_current ? m_current->view2() : nullptr;
}
QString DocumentTabs::CurrentSuffix() const
{
    return m_current ? m_current->suffix() : QString();
}
int DocumentTabs::documentCount() const
{
    return m_main->page1()->count();
}

QList<DocumentTab *> DocumentTabs::tabsInCreationOrder() const
{
    // By the tab counter's number: past 9999 the suffix grows a digit, so text order fails.
    QList<DocumentTab *> out = tabs();
    std::stable_sort(out.begin(), out.end(), [](DocumentTab *a, DocumentTab *b) {
        return a->suffix().toInt() < b->suffix().toInt();
    });
    return out;
}

QList<DocumentTab *> DocumentTabs::tabs() const
{
    QList<DocumentTab *> out;
    QTabWidget *p = m_main->page1();
    // The cast is unchecked, so Page1 must hold nothing but DocumentTab pages.
    for (int i = 0; i < p->count(); ++i)
        out << static_cast<DocumentTab *>(p->widget(i));
    return out;
}

DocumentTab *DocumentTabs::tabOf(const EditorView *view) const
{
    for (DocumentTab *t : tabs())
        if (t->isViewOf(view))
            return t;
    return nullptr;
}

// Compares the text of the names exactly and includes new documents, which suits the Window menu;
// of two tabs with the same name the first in tab order is found. To ask whether a file is open
// use tabOfFile, which sees through different spellings of one path.
DocumentTab *DocumentTabs::tabNamed(const QString &name) const
{
    for (DocumentTab *t : tabs())
        if (FileNameOfTab(t) == name)
            return t;
    return nullptr;
}

DocumentTab *DocumentTabs::tabOfFile(const QString &name) const
{
    const QString key = sameFileKey(name);
    for (DocumentTab *t : tabs())
        if (t->kind() != DocumentTab::New && t->fileKey() == key)
            return t;
    return nullptr;
}

bool DocumentTabs::isFileOpen(const QString &name) const
{
    return tabOfFile(name) != nullptr;
}

// A name's bytes that are not valid text are kept as U+DC80 + byte; shown, each is the
// replacement character.
static QString shownName(QString name)
{
    // The parameter is a copy, so the tab's own name keeps these code units and still matches the
    // file on disk.
    for (QChar &c : name)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar::ReplacementCharacter;
    return name;
}

QString DocumentTabs::tabCaption(const DocumentTab *tab) const
{
    QString name = shownName(tab->fileName());
    // With full paths off, /work/a.txt becomes "a.txt", or "a.txt *" once marked. A new document's
    // name is no path and is shown whole.
    if (!settings().FullPathOnTabs() && tab->kind() != DocumentTab::New)
        name = QFileInfo(name).fileName();
    return tab->marked() ? name + QLatin1String(" *") : name;
}

void DocumentTabs::updateCaptions(DocumentTab *tab)
{
    const int i = m_main->page1()->indexOf(tab);
    if (i >= 0) {
        m_main->page1()->setTabText(i,
                                    tabCaption(tab).replace(QLatin1Char('&'), QLatin1String("&&")));
        m_main->page1()->setTabToolTip(i, shownName(tab->fileName()));
    }
    // The editing control reads as the document it shows.
    if (tab->hasView())
        for (EditorView *v : {tab->view1(), tab->view2()})
            if (v)
                v->setAccessibleName(shownName(tab->fileName()));
    if (tab == m_current)
        m_main->setWindowTitle(m_main->BaseCaption + QLatin1String(" - ") +
                               shownName(tab->fileName()) +
                               (tab->marked() ? QLatin1String(" *") : QString()));
}

void DocumentTabs::applyFonts()
{
    forEachView([this](EditorView *v) {
        configureView(v);
        v->setProperty("schemeName", QVariant()); // the lexer takes the new font too
    });
    for (DocumentTab *t : tabs()) {
        if (!t->hasView())
            continue; // made with the fonts of the time
        if (t->kind() == DocumentTab::Regular)
            SelectSyntaxScheme(t);
        t->ruler()->setScreenFont(t->view1()->font());
    }
}

// Every open view, its lexer and its ruler change colours at once; the palette goes first,
// so what reads it (the light selection colours) sees the new one.
void DocumentTabs::applyDarkColours()
{
    const bool dark = DarkColoursOn();
    applyApplicationColours(dark);
    forEachView([this](EditorView *v) { configureView(v); });
    for (DocumentTab *t : tabs()) {
        if (!t->hasView())
            continue;
        if (t->kind() == DocumentTab::Regular)
            SelectSyntaxScheme(t);
        t->ruler()->setDarkColours(dark);
    }
}

void DocumentTabs::configureView(EditorView *view)
{
    const ProgramState &st = m_main->state();
    ConfigureView(view,
                  currentViewSetup(m_main->fonts(), st.ColumnBlockMode(), st.OverwriteMode()));
    // The file's own style comes after the general setup so that it wins, and it has to be applied
    // again on each call because ConfigureView has just run over it. A tab still being built is
    // not in Page1, so tabOf returns null and the general setup stands alone.
    if (const DocumentTab *t = tabOf(view)) {
        const QVariant style = t->property("fileStyle");
        if (style.isValid())
            ApplyFileStyle(view, style.value<FileStyle>());
    }
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // The window's shortcuts, and Ctrl, Ctrl+Shift and Ctrl+Alt with the codes 48 to 93 and F3,
    // reach the window's commands rather than the view.
    QList<QKeySequence> keys = m_main->commands().shortcuts();
    keys << QKeySequence(Qt::Key_Insert) << QKeySequence(Qt::Key_F3);
    // 46 codes with three modifier sets each add 138 sequences to the list.
    for (int code = 48; code <= 93; ++code)
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier,
              Qt::ControlModifier | Qt::AltModifier})
            keys << QKeySequence(QKeyCombination(mods, Qt::Key(code)));
    view->releaseKeys(keys);
}

void DocumentTabs::forEachView(const std::function<void(EditorView *)> &fn) const
{
    for (DocumentTab *t : tabs()) {
        if (!t->hasView())
            continue; // a view yet to be made is configured when it is made
        fn(t->view1());
        if (t->view2())
            fn(t->view2());
    }
}

void DocumentTabs::SelectSyntaxScheme(DocumentTab *tab)
{
    if (!tab->hasView())
        return; // the view gets its scheme when it is made
    QString name;
    const Scheme *scheme = nullptr;
    if (settings().SyntaxHighlighting() && tab->kind() == DocumentTab::Regular &&
        !tab->property("noStyling").toBool()) {
        name = m_main->syntaxTable().schemeFor(tab->fileName());
        scheme = m_main->schemeFor(tab->fileName());
    }
    if (!scheme)
        name.clear();
    // Setting a lexer restyles the whole document at once, which takes seconds for a large
    // one: a view keeps the lexer it has while its scheme stays the same.
    const bool dark = DarkColoursOn();
    auto apply = [&](EditorView *v) {
        if (v->property("schemeName").toString() == name &&
            (v->syntaxLexer() != nullptr) == !!scheme && v->property("schemeDark").toBool() == dark)
            return;
        v->setProperty("schemeName", name);
        v->setProperty("schemeDark", dark);
        if (!scheme) {
            v->setSyntaxLexer(nullptr, {});
            return;
        }
        const AppFonts &f = m_main->fonts();
        QsciLexer *paper = dark ? makeLexer(*scheme, f.screen, f.screenColor) : nullptr;
        v->setSyntaxLexer(makeLexer(*scheme, f.screen, f.screenColor, dark), scheme->keywords,
                          paper);
    };
    apply(tab->view1());
    if (tab->view2())
        apply(tab->view2());
}

void DocumentTabs::wireView(DocumentTab *tab, EditorView *view)
{
    // Any change marks its own document, the current one or not (Replace All in every open
    // document, a command's report written into a new one).
    connect(view, &EditorView::changed, this, [this, tab] {
        if (!m_main->state().SuppressChangeMark())
            markChanged(tab);
    });
    connect(view, &EditorView::modificationChanged, this, [this, tab] {
        emit modifiedChanged(tab);
        if (tab == m_current)
            emit currentViewStateChanged();
    });
    connect(view, &EditorView::selectionChanged2, this, [this, view] {
        if (view == m_currentView)
            emit currentViewStateChanged();
    });
    connect(view, &EditorView::stateChanged, this, [this, view] {
        if (view == m_currentView)
            emit currentViewStateChanged();
    });
    connect(view, &EditorView::linesChanged, this, [this, view] {
        if (view == m_currentView)
            emit currentViewLinesChanged();
    });
    connect(view, &EditorView::mouseReleased, this,
            [this, view](const QPoint &pos, Qt::MouseButton b) {
                if (b == Qt::RightButton)
                    m_main->commands().textMenu()->popup(view->mapToGlobal(pos));
            });
}

DocumentTab *DocumentTabs::createTab(const QString &name, DocumentTab::Kind kind)
{
    ++m_tabCounter;
    auto *tab = new DocumentTab(m_tabCounter, name, kind);
    tab->setWordWrap(settings().WordWrapOn());
    tab->rulerPanel()->setVisible(settings().ShowRuler());
    // The view is made when the tab is first shown or asked for, with the settings of then;
    // the lexer goes on while its document is still empty (set on a full one, it would style
    // all of it at once; the control styles what it shows).
    connect(tab, &DocumentTab::viewMade, this, [this, tab](EditorView *v) {
        configureView(v);
        tab->ruler()->setScreenFont(v->font());
        tab->ruler()->setDarkColours(v->darkColours());
        SelectSyntaxScheme(tab);
        wireView(tab, v);
    });
    connect(tab, &DocumentTab::secondViewCreated, this, [this, tab](EditorView *v) {
        configureView(v);
        v->setWordWrap(tab->view1()->wordWrap());
        if (tab->kind() == DocumentTab::Regular)
            SelectSyntaxScheme(tab);
        v->setScrollRangeColumns(tab->view1()->scrollRangeColumns());
        wireView(tab, v);
    });
    connect(tab, &DocumentTab::viewFocused, this, [this, tab](EditorView *v) {
        if (tab == m_current)
            setCurrentView(v);
    });
    return tab;
}

bool DocumentTabs::OpenDocument(const QString &name, bool isNew, bool forceReadOnly)
{
    if (isNew)
        return openTab(name, true, forceReadOnly, std::nullopt);
    return OpenDocument(name, forceReadOnly, std::nullopt);
}

bool DocumentTabs::OpenDocument(const QString &name, bool forceReadOnly,
                                std::optional<Encodings::Encoding> as)
{
    return openTab(name, false, forceReadOnly, as);
}

bool DocumentTabs::openTab(const QString &name, bool isNew, bool forceReadOnly,
                           std::optional<Encodings::Encoding> as)
{
    if (!isNew) {
        if (DocumentTab *open = tabOfFile(name)) {
            activate(open);
            return true;
        }
        if (!m_files->exists(name)) {
            DocumentFiles::showNotFound(name);
            return false;
        }
    }
    DocumentTab *tab = createTab(name, isNew ? DocumentTab::New : DocumentTab::Regular);
    if (!isNew && !m_files->load(tab, name, forceReadOnly, as)) {
        delete tab;
        return false;
    }
    QTabWidget *p = m_main->page1();
    const int index = p->addTab(tab, QString());
    updateCaptions(tab);
    m_windowList << name;
    if (m_opening == 0)
        rebuildWindowMenu();
    emit documentOpened(tab);
    if (m_opening > 0) {
        m_lastOpened = tab;
    } else if (p->currentIndex() == index)
        Page1Change();
    else
        p->setCurrentIndex(index); // runs Page1Change
    if (!isNew)
        emit fileUsed(name);
    return true;
}

// Tells the listeners only about a real change. Page1Change sets the field itself, because it has
// to announce the view even when it is the same.
void DocumentTabs::setCurrentView(EditorView *view)
{
    if (view == m_currentView)
        return;
    m_currentView = view;
    emit currentViewChanged(view);
}

void DocumentTabs::Page1Change()
{
    auto *tab = static_cast<DocumentTab *>(m_main->page1()->currentWidget());
    if (!tab)
        return;
    // Must come before setFocus, which can raise viewFocused: the handler for that signal drops
    // tabs that are not the current one.
    m_current = tab;
    if (m_main->isVisible())
        tab->lastFocused()->setFocus();
    m_main->state().setCurrentFileName(tab->fileName());
    updateCaptions(tab);
    if (tab->kind() == DocumentTab::Regular && settings().DefaultFileOpenDir() == 1) {
        const QString dir = QFileInfo(tab->fileName()).absolutePath();
        // The folder may have gone since the file was opened; the last good one is then kept.
        if (QFileInfo(dir).isDir())
            m_main->state().setLastOpenDir(dir);
    }
    // The view may be the same as before while the tab's state changed (a reload, Save As).
    m_currentView = tab->lastFocused();
    emit currentViewChanged(m_currentView);
}

void DocumentTabs::MemoChange()
{
    if (!m_main->state().SuppressChangeMark() && m_current)
        markChanged(m_current);
}

void DocumentTabs::markChanged(DocumentTab *tab)
{
    // The second and later edits stop here, so typing does not rebuild the captions at every key.
    if (tab->marked())
        return;
    tab->setMarked(true);
    updateCaptions(tab);
}

void DocumentTabs::markSaved(DocumentTab *tab)
{
    if (tab->hasView())
        tab->view1()->setModified(false);
    tab->setMarked(false);
    updateCaptions(tab);
    if (tab == m_current)
        emit currentViewStateChanged();
}

// Expects the tab to have its new name already; oldName serves to find the entry in the window
// list, which is replaced where it stands so the menu keeps its order. The new name may call for
// another syntax scheme.
void DocumentTabs::renamed(DocumentTab *tab, const QString &oldName, bool refresh)
{
    const qsizetype i = m_windowList.indexOf(oldName);
    if (i >= 0)
        m_windowList.replace(i, tab->fileName());
    rebuildWindowMenu();
    SelectSyntaxScheme(tab);
    if (refresh && tab == m_current)
        Page1Change();
}

void DocumentTabs::SplitView(QChar how)
{
    DocumentTab *tab = m_current;
    if (!tab)
        return;
    if (how == QLatin1Char('U'))
        tab->unsplit();
    else
        tab->splitView(how == QLatin1Char('H') ? DocumentTab::Split::Horizontal
                                               : DocumentTab::Split::Vertical);
    // If the second view has the focus, viewFocused has already made it current. In the other
    // cases, such as after an unsplit, the tab's last focused view is taken.
    if (!tab->view2() || !tab->view2()->hasFocus())
        setCurrentView(tab->lastFocused());
    emit currentViewStateChanged();
}

void DocumentTabs::nextWindow(int step)
{
    QTabWidget *p = m_main->page1();
    const int n = p->count();
    if (n == 0)
        return;
    // Wraps at both ends. % keeps the sign in C++, so n is added before the second %: with three
    // tabs, stepping back from 0 gives (-1 + 3) % 3 = 2, and stepping on from 2 gives 0.
    p->setCurrentIndex(((p->currentIndex() + step) % n + n) % n);
    Page1Change();
}

void DocumentTabs::activate(DocumentTab *tab)
{
    if (m_opening > 0) {
        m_lastOpened = tab;
        return;
    }
    m_main->page1()->setCurrentWidget(tab);
    Page1Change();
}

void DocumentTabs::rebuildWindowMenu()
{
    QMenu *menu = m_main->commands().menu(Menu::Window);
    // Deleting an action also takes it out of the menu. Only the entries made here are in the
    // list, so the menu's fixed commands stay.
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    if (m_windowList.isEmpty())
        return;
    m_windowActions << menu->addSeparator();
    // The menu shows at most the first 100 documents. The & is doubled for display only; the
    // handler below keeps the plain name, which tabNamed needs for its comparison.
    for (const QString &name : m_windowList.mid(0, 100)) {
        QAction *a = menu->addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setObjectName(QStringLiteral("MRU2Item"));
        // The action holds the name and not the tab, so if no tab has that name any more, choosing
        // it does nothing.
        connect(a, &QAction::triggered, this, [this, name] {
            if (DocumentTab *t = tabNamed(name))
                activate(t);
        });
        m_windowActions << a;
    }
}

bool DocumentTabs::CloseDocument(bool force, bool minimizeWhenLast)
{
    DocumentTab *tab = m_current;
    if (!tab)
        return true;
    if (!force && tab->kind() != DocumentTab::Binary && tab->isModified()) {
        const auto answer = ShowAppMessage(
            tr("Save changes to %1?").arg(FileNameOfTab(tab)), {},
            {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
             QMessageBox::NoButton});
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes && !m_files->SaveDocument(tab->view1(), false, true))
            return false; // a save that fails keeps the document
    }
    QTabWidget *p = m_main->page1();
    m_windowList.removeOne(tab->fileName());
    m_files->forget(tab);
    m_current = nullptr;
    m_currentView = nullptr;
    if (m_closingAll) {
        // Close All shows the next document and the window menu once, at its end.
        p->removeTab(p->indexOf(tab));
        emit documentClosed(tab);
        delete tab;
        return true;
    }
    p->setUpdatesEnabled(false);
    rebuildWindowMenu();
    p->removeTab(p->indexOf(tab));
    emit documentClosed(tab);
    delete tab;
    if (p->count() > 0) {
        p->setCurrentIndex(p->count() - 1);
        Page1Change();
    } else {
        noDocumentLeft();
        if (minimizeWhenLast && settings().MinimizeWhenLastFileClosed())
            m_main->showMinimized();
    }
    p->setUpdatesEnabled(true);
    return true;
}

void DocumentTabs::noDocumentLeft()
{
    m_main->setWindowTitle(m_main->BaseCaption);
    m_main->state().setCurrentFileName({});
    m_current = nullptr;
    m_currentView = nullptr;
    emit currentViewChanged(nullptr);
}

bool DocumentTabs::CloseAllDocuments(bool minimizeWhenLast)
{
    // No other document is shown between closes (which would make its view), and the tab
    // set is hidden, with updates off, so it neither lays out the remaining tabs nor turns
    // every page's updates off and on again after each one; it shows a document the user is
    // asked about.
    m_closingAll = true;
    if (!CloseDocument(false, false)) {
        m_closingAll = false;
        return false;
    }
    QTabWidget *p = m_main->page1();
    const bool shown = p->isVisible();
    p->setUpdatesEnabled(false);
    bool closed = true;
    while (closed && p->count() > 0) {
        auto *tab = static_cast<DocumentTab *>(p->widget(0));
        const bool asks = tab->kind() != DocumentTab::Binary && tab->isModified();
        {
            QSignalBlocker block(p);
            p->setVisible(shown && asks);
            p->setCurrentIndex(0);
        }
        if (asks)
            p->setUpdatesEnabled(true);
        m_current = tab;
        closed = CloseDocument(false, false);
        p->setUpdatesEnabled(false);
    }
    m_closingAll = false;
    p->setVisible(shown);
    p->setUpdatesEnabled(true);
    rebuildWindowMenu();
    if (!closed) {
        Page1Change();
        return false;
    }
    noDocumentLeft();
    // Close All from the menu minimizes like Close; at shutdown nothing is minimized.
    if (minimizeWhenLast && settings().MinimizeWhenLastFileClosed())
        m_main->showMinimized();
    return true;
}

QString DocumentTabs::BuildSessionList()
{
    QList<SessionEntry> entries;
    const QList<DocumentTab *> byCreation = tabsInCreationOrder();
    for (DocumentTab *t : byCreation) {
        if (t->kind() == DocumentTab::New)
            continue;
        QString flags;
        if (t == m_current)
            flags += QLatin1Char('A');
        if (t->isReadOnly())
            flags += QLatin1Char('R');
        if (t->wordWrap())
            flags += QLatin1Char('W');
        entries << SessionEntry{t->fileName(), QString::number(t->caretLine()),
                                QString::number(t->caretColumn()), flags};
    }
    m_main->SessionListBuilt = true;
    return formatSessionList(entries);
}

void DocumentTabs::beginOpening()
{
    if (m_opening++ > 0)
        return;
    m_lastOpened = nullptr;
    // A shown tab widget lays out all its tabs again for each tab added or named: hidden, it
    // does that once when shown again. Nothing paints in between.
    m_pageHidden = m_main->page1()->isVisible();
    if (m_pageHidden)
        m_main->page1()->hide();
}

void DocumentTabs::endOpening(DocumentTab *current)
{
    if (--m_opening > 0)
        return;
    if (m_pageHidden)
        m_main->page1()->show();
    m_pageHidden = false;
    rebuildWindowMenu();
    if (!current)
        current = m_lastOpened;
    m_lastOpened = nullptr;
    if (current)
        activate(current);
    else if (m_main->page1()->currentWidget())
        Page1Change(); // the tab shown, with the focus the hidden tab set gave away
}

void DocumentTabs::OpenDocuments(const QStringList &names)
{
    if (names.isEmpty())
        return;
    beginOpening();
    for (const QString &name : names)
        OpenDocument(name, false, false);
    endOpening();
}

void DocumentTabs::restoreSession(const QString &fileList)
{
    beginOpening();
    DocumentTab *active = nullptr;
    for (const SessionEntry &e : parseSessionList(fileList)) {
        // A name listed twice (or two names of one file) opens one tab.
        if (isFileOpen(e.fileName) || !OpenDocument(e.fileName, false, false))
            continue;
        DocumentTab *tab = m_lastOpened;
        bool ok = false;
        const int line = e.line.toInt(&ok);
        if (ok) {
            const int col = e.column.toInt(&ok);
            tab->setCaret(line, ok ? col : tab->caretColumn());
        }
        if (!ok)
            continue;
        tab->setReadOnly(e.readOnly());
        tab->setWordWrap(e.wrap());
        if (e.active())
            active = tab;
    }
    endOpening(active);
}
