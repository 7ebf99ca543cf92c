#pragma once

#include <QObject>

#include <functional>

class DocumentTabs;
class EditorView;
class TfrmMain;

// Adds the edit commands to a main window (a subsystem installer).
void installEditCommands(TfrmMain *window);

// The Edit menu's commands on the current view: undo and redo, the clipboard, selecting,
// deleting, indenting, column block mode.
class EditCommands : public QObject
{
    Q_OBJECT
public:
    EditCommands(TfrmMain *main, DocumentTabs *tabs);

private:
    void bind(const char *name, void (EditorView::*op)(), bool hourglass = false);
    void caseCommand(const char *name, std::function<QString(const QString &)> fn);
    void setColumnBlockMode(bool on);

    TfrmMain *m_main;
    DocumentTabs *m_tabs;
};
