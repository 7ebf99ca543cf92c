#pragma once

#include "app/ui/documentfiles.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "workspace.h"

#include <QSize>
#include <QTest>

#include <memory>

namespace VellumoTest {

// A base for tests that drive the main window: each test gets scripted prompts, a workspace
// of its own (whose settings the program uses) and, from startWindow, a shown window that
// opened nothing. After each test no question may have gone unanswered, and the window
// closes without asking.
class WindowTest : public TestCase
{
    Q_OBJECT
protected:
    void startWindow()
    {
        startWorkspace();
        openWindow();
    }
    // The prompts and the workspace alone, for a test that sets more up before its window.
    void startWorkspace()
    {
        m_prompts = installScriptedPrompts();
        m_dir = std::make_unique<Workspace>();
    }
    // The main window as the program starts it with these arguments, shown; it takes the
    // place of the window before it, which goes only once this one is made.
    void openWindow(const QStringList &args = {}, TfrmMain::Start how = TfrmMain::Start::Nothing,
                    QSize size = {})
    {
        m_w = std::make_unique<TfrmMain>(args, how);
        if (size.isValid())
            m_w->resize(size);
        m_w->show();
    }
    void openWindow(QSize size) { openWindow({}, TfrmMain::Start::Nothing, size); }
    void stopWindow()
    {
        QVERIFY2(m_prompts->failures().isEmpty(), qPrintable(m_prompts->failures().join("; ")));
        m_prompts->clear();
        if (m_w)
            for (DocumentTab *t : m_w->tabs()->tabs())
                if (t->hasView())
                    t->view1()->setModified(false);
        m_w.reset();
    }
    DocumentTabs &tabs() { return *m_w->tabs(); }

    ScriptedPrompts *m_prompts = nullptr;
    std::unique_ptr<Workspace> m_dir;
    std::unique_ptr<TfrmMain> m_w;
};

} // namespace VellumoTest
