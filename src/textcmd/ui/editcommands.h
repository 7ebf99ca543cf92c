#pragma once

#include <QObject>

#include <functional>

class EditorView;
class Workspace;
enum class Cmd : int;

// Adds the edit commands to a main window (a subsystem installer).
void installEditCommands(Workspace &ws);

// The Edit menu's commands on the current view: undo and redo, the clipboard, selecting,
// deleting, indenting, column block mode.
class EditCommands : public QObject
{
    Q_OBJECT
public:
    explicit EditCommands(Workspace &ws);

private:
    void bind(Cmd id, void (EditorView::*op)(), bool hourglass = false);
    void caseCommand(Cmd id, std::function<QString(const QString &)> fn);
    void setColumnBlockMode(bool on);

    Workspace &m_ws;
};
