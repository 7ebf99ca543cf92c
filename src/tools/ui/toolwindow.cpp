/*
 * Gives the tool windows their shared behaviour: they follow the workspace's documents, write into
 * its current view, open help and look after their place and size. Workspace signals lead to the
 * virtual updateButtons, where a subclass sets its own buttons. The main window is the parent and
 * destroys any tool window still left.
 */
#include "toolwindow.h"

#include "app/core/settingsstore.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/workspace.h"

#include <QPushButton>
#include <QShowEvent>

ToolWindow::ToolWindow(Workspace &ws, const char *objectName, const QString &caption,
                       int helpContext)
    : QDialog(ws.window()), m_ws(ws), m_helpContext(helpContext)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setModal(false);
    connect(&ws, &Workspace::activeViewChanged, this, [this] { updateButtons(); });
    connect(&ws, &Workspace::documentOpened, this, [this] { updateButtons(); });
    connect(&ws, &Workspace::documentClosed, this, [this] { updateButtons(); });
}

bool ToolWindow::hasDocument() const
{
    return m_ws.currentView() != nullptr;
}

bool ToolWindow::insertText(const QString &text)
{
    EditorView *v = m_ws.currentView();
    if (!v)
        return false;
    if (v->isReadOnly()) {
        m_ws.showStatus(QStringLiteral("The current document is read-only"));
        return false;
    }
    v->insertAtCaret(text);
    return true;
}

QPushButton *ToolWindow::makeHelpButton(const QString &caption)
{
    auto *b = namedButton(this, "cmdHelp", caption);
    connect(b, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(m_helpContext); });
    return b;
}

void ToolWindow::rememberSize()
{
    // Without this flag hideEvent saves nothing, so a window that never calls rememberSize leaves
    // the settings alone.
    m_keepSize = true;
    FormSettings::restorePlacement(this, FormSettings::Size, SettingsStore::instance().settings());
}

void ToolWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show centres the window; later ones leave it where the user moved it.
    if (m_placed || e->spontaneous())
        return;
    m_placed = true;
    QRect r = frameGeometry();
    r.moveCenter(m_ws.window()->frameGeometry().center());
    move(FormSettings::ontoAScreen(r).topLeft());
}

void ToolWindow::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (m_keepSize && !e->spontaneous())
        FormSettings::savePlacement(this, FormSettings::Size, SettingsStore::instance().settings());
}
