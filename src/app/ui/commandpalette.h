#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>

class QAction;
class QLineEdit;
class QMenuBar;
class QTreeWidget;
class CommandSet;

// The box at the top of the main window that finds a command of the menus by a few letters of
// its name and runs it. It lists every item of the menu bar, submenus included, with its menu
// and its key; a disabled item is greyed and says why when its command set knows.
class CommandPalette : public QFrame
{
    Q_OBJECT
public:
    struct Entry
    {
        QPointer<QAction> action;
        QString caption; // without the "&"
        QString menu;    // "Edit > Change Case"
        QString key;     // the shortcut as shown
        QString reason;  // why it is disabled, when it is and that is known
        QString id;      // what the recent list keeps: the action's name, else menu and caption
    };

    // The entries of the menu bar as they stand, in menu order.
    static QList<Entry> entriesOf(const QMenuBar *bar, const CommandSet &commands);

    // recent: the ids of the entries run from the box, newest first.
    CommandPalette(QWidget *window, QList<Entry> entries, QStringList recent);

    // Shows the box over the window's top, with the typing field focused.
    void popUp();

    // The captions listed now, best first (for tests and accessibility).
    QStringList listed() const;
    QLineEdit *field() const { return m_field; }

signals:
    // The entry was chosen: the box closed, and its action is triggered after this returns.
    void ran(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();
    void runCurrent();

    QList<Entry> m_entries;
    QStringList m_recent;
    QLineEdit *m_field;
    QTreeWidget *m_list;
};
