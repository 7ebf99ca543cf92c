#pragma once

#include "pickerbox.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenuBar;
class CommandSet;

// The picker of the menus' commands: every item of the menu bar, submenus included, by its
// caption, with its menu and its key; a disabled item says why when its command set knows.
// The one taken is triggered once the box has gone.
class CommandPalette : public PickerBox
{
    Q_OBJECT
public:
    // recent: the ids of the commands run from the box, newest first.
    CommandPalette(QWidget *window, const QMenuBar *bar, const CommandSet &commands,
                   const QStringList &recent);

signals:
    // The command with this id was run (an action's name; a menu item of the moment, which
    // has none, gets its menu and caption).
    void ran(const QString &id);

private:
    QList<QPointer<QAction>> m_actions; // beside items()
};
