#include "mainworkspace.h"

#include "documenttabs.h"
#include "editorview.h"
#include "mainwindow.h"

#include <QLabel>

void Workspace::forEachView(const std::function<void(EditorView *)> &fn) const
{
    for (DocumentTab *t : documents()) {
        if (!t->hasView())
            continue;
        fn(t->view1());
        if (t->view2())
            fn(t->view2());
    }
}

MainWorkspace::MainWorkspace(TfrmMain *main) : Workspace(main), m_main(main)
{
    setObjectName(QStringLiteral("Workspace"));
    DocumentTabs *tabs = main->tabs();
    connect(tabs, &DocumentTabs::currentViewChanged, this, &Workspace::activeViewChanged);
    connect(tabs, &DocumentTabs::documentOpened, this, &Workspace::documentOpened);
    connect(tabs, &DocumentTabs::documentClosed, this, &Workspace::documentClosed);
    connect(tabs, &DocumentTabs::modifiedChanged, this, &Workspace::documentModifiedChanged);
    connect(tabs, &DocumentTabs::aboutToSave, this, &Workspace::documentAboutToSave);
    connect(main, &TfrmMain::applicationActivated, this, &Workspace::applicationActivated);
}

EditorView *MainWorkspace::currentView() const
{
    return m_main->tabs()->CurrentView();
}

DocumentTab *MainWorkspace::currentDocument() const
{
    return m_main->tabs()->CurrentTab();
}

QList<DocumentTab *> MainWorkspace::documents() const
{
    return m_main->tabs()->tabsInCreationOrder();
}

DocumentTab *MainWorkspace::documentOf(const EditorView *view) const
{
    return m_main->tabs()->tabOf(view);
}

DocumentTab *MainWorkspace::findDocument(const QString &fileName) const
{
    return m_main->tabs()->tabOfFile(fileName);
}

bool MainWorkspace::openDocument(const QString &fileName, bool forceReadOnly)
{
    return m_main->tabs()->OpenDocument(fileName, false, forceReadOnly);
}

EditorView *MainWorkspace::newDocument(const QString &text, const QString &suffix)
{
    DocumentTabs *tabs = m_main->tabs();
    if (!tabs->OpenDocument(m_main->state().takeUntitledName() + suffix, true, false))
        return nullptr;
    EditorView *v = tabs->CurrentTab()->view1();
    if (!text.isEmpty())
        v->insertAtCaret(text);
    return v;
}

void MainWorkspace::activate(DocumentTab *document)
{
    m_main->tabs()->activate(document);
}

bool MainWorkspace::closeCurrentDocument()
{
    return m_main->tabs()->CloseDocument(false, true);
}

void MainWorkspace::markModified(DocumentTab *document)
{
    document->view1()->setModified(true);
    m_main->tabs()->markChanged(document);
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
