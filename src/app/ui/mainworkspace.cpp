/*
 * Puts the workspace interface over the main window by forwarding each call to the window or its
 * tab set, and holds no document state of its own. The tab set works in tabs and this interface in
 * documents, so results are turned into documents on the way out, and documents back into tabs
 * through DocumentTab::of on the way in. The constructor also passes the tab set's signals on as
 * workspace signals, so the tab set must exist before the workspace is made.
 */
#include "mainworkspace.h"

#include "documenttabs.h"
#include "editorview.h"
#include "mainwindow.h"

#include <QLabel>

// The face of a tab, or null.
static Document *faceOf(DocumentTab *tab)
{
    // A lookup that finds no tab gives null, and that null goes on to the caller as "no document".
    return tab ? tab->document() : nullptr;
}

MainWorkspace::MainWorkspace(TfrmMain *main) : Workspace(main), m_main(main)
{
    setObjectName(QStringLiteral("Workspace"));
    DocumentTabs *tabs = main->tabs();
    connect(tabs, &DocumentTabs::currentViewChanged, this, &Workspace::activeViewChanged);
    // The tab set's signals carry a tab; each lambda sends the tab's document in its place, so
    // listeners need not know about tabs.
    connect(tabs, &DocumentTabs::documentOpened, this,
            [this](DocumentTab *t) { emit documentOpened(t->document()); });
    connect(tabs, &DocumentTabs::documentClosed, this,
            [this](DocumentTab *t) { emit documentClosed(t->document()); });
    connect(tabs, &DocumentTabs::modifiedChanged, this,
            [this](DocumentTab *t) { emit documentModifiedChanged(t->document()); });
    connect(tabs, &DocumentTabs::aboutToSave, this,
            [this](DocumentTab *t) { emit documentAboutToSave(t->document()); });
    connect(main, &TfrmMain::applicationActivated, this, &Workspace::applicationActivated);
}

EditorView *MainWorkspace::currentView() const
{
    return m_main->tabs()->CurrentView();
}

Document *MainWorkspace::currentDocument() const
{
    return faceOf(m_main->tabs()->CurrentTab());
}

QList<Document *> MainWorkspace::documents() const
{
    QList<Document *> all;
    for (DocumentTab *t : m_main->tabs()->tabsInCreationOrder())
        all << t->document();
    return all;
}

Document *MainWorkspace::documentOf(const EditorView *view) const
{
    return faceOf(m_main->tabs()->tabOf(view));
}

Document *MainWorkspace::findDocument(const QString &fileName) const
{
    return faceOf(m_main->tabs()->tabOfFile(fileName));
}

bool MainWorkspace::openDocument(const QString &fileName, bool forceReadOnly)
{
    return m_main->tabs()->OpenDocument(fileName, false, forceReadOnly);
}

EditorView *MainWorkspace::newDocument(const QString &text, const QString &suffix)
{
    DocumentTabs *tabs = m_main->tabs();
    // The suffix is joined to the untitled name as it is, so an extension has to bring its own
    // dot. When the open fails the caller gets null and no text is inserted.
    if (!tabs->OpenDocument(m_main->state().takeUntitledName() + suffix, true, false))
        return nullptr;
    // Relies on the successful open having made the new tab current; otherwise the text would land
    // in another document.
    EditorView *v = tabs->CurrentTab()->view1();
    if (!text.isEmpty())
        v->insertAtCaret(text);
    return v;
}

void MainWorkspace::activate(Document *document)
{
    m_main->tabs()->activate(DocumentTab::of(document));
}

bool MainWorkspace::closeCurrentDocument()
{
    return m_main->tabs()->CloseDocument(false, true);
}

void MainWorkspace::markModified(Document *document)
{
    // The document is used without a check, so it must not be null, although the lookups above may
    // return null. The view's flag is set before the tab set is told of the change.
    document->view1()->setModified(true);
    m_main->tabs()->markChanged(DocumentTab::of(document));
}

QListView *MainWorkspace::outputList() const
{
    return m_main->outputList();
}

QFrame *MainWorkspace::clipPanel() const
{
    return m_main->clipPanel();
}

void MainWorkspace::showStatus(const QString &text)
{
    // Writes straight into the hint panel, without going through the window's showHint and its
    // hint rule.
    m_main->statusPanel(StatusPanel::Hint)->setText(text);
}

void MainWorkspace::showHelpContext(int context)
{
    m_main->showHelpContext(context);
}

CommandSet &MainWorkspace::commands()
{
    return m_main->commands();
}

QWidget *MainWorkspace::window() const
{
    return m_main;
}

ProgramState &MainWorkspace::state()
{
    return m_main->state();
}

void MainWorkspace::forEachView(const std::function<void(EditorView *)> &fn) const
{
    for (DocumentTab *t : m_main->tabs()->tabsInCreationOrder()) {
        // A tab may have no view yet; it is skipped, so fn gets existing views only.
        if (!t->hasView())
            continue;
        fn(t->view1());
        // A tab with a second view calls fn twice, the first view before the second.
        if (t->view2())
            fn(t->view2());
    }
}
