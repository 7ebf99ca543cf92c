#pragma once

#include "app/core/commandtable.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QStyle;
class QToolBar;
class QWidget;

// The main window's actions, menus, toolbar and pop-up menus, built from the command table.
// Subsystems bind their handlers by command name.
class CommandSet : public QObject
{
    Q_OBJECT
public:
    explicit CommandSet(QWidget *window);

    QAction *action(Cmd id) const;
    // By the action's name; a name no command has stops the program (a programming error).
    QAction *action(const QString &name) const;
    QMenu *menu(Menu m) const { return m_menus.value(m); }
    QMenu *submenu(const QString &name) const { return m_submenus.value(name); }
    QMenu *userToolsAnchorMenu() const { return menu(Menu::Tools); }
    QAction *userTool(int n) const { return m_userTools.value(n - 1); } // 1..9
    QMenu *tabMenu() const { return m_popTab; }
    QMenu *textMenu() const { return m_popText; }
    QAction *textMenuRedo() const { return m_popTextRedo; }

    void buildMenuBar(QMenuBar *bar);
    void buildToolBar(QToolBar *bar);

    // Runs handler when the command is triggered. A command has at most one handler.
    void bind(Cmd id, std::function<void()> handler);
    bool isBound(const QString &name) const { return m_bound.contains(name); }
    // Marks every command without a handler as waiting for its subsystem: it stays disabled
    // whatever the enabling rules say, with the hint "Not available yet".
    void bindRemainingAsPending();
    QStringList pendingCommands() const;

    // Applies keyboard.dat lines: each names an action without "act" (any case) and its new
    // shortcut; a shortcut given to one action is taken from every other. A shortcut text
    // shorter than two characters changes nothing; one that names no key removes it.
    // A line naming no command, or a shortcut text that names no key (other than "none"), is
    // noted in fault.
    void applyKeyboardMap(const QList<struct KeyMapLine> &lines,
                          struct DataFileFault *fault = nullptr);
    // The shortcuts of every command now, for the views to leave alone.
    QList<QKeySequence> shortcuts() const;

    // Enables or disables a command or a submenu ("mnuChangeCase") by name; reason says why
    // a disabled command cannot run now ("No document is open"), for the command palette.
    void setEnabled(Cmd id, bool on, const QString &reason = {});
    void setEnabled(const QString &name, bool on, const QString &reason = {});
    void setEnabled(std::span<const char *const> names, bool on, const QString &reason = {});
    // Why the named command is disabled, when that is known; empty otherwise.
    QString disabledReason(const QString &name) const;

private:
    QMenu *buildPopup(const char *name, std::span<const char *const> layout);

    QWidget *m_window;
    QStyle *m_menuStyle;
    QHash<QString, QAction *> m_actions;
    std::array<QAction *, CommandCount> m_byId{};
    QHash<Menu, QMenu *> m_menus;
    QHash<QString, QMenu *> m_submenus;
    QList<QAction *> m_userTools;
    QSet<QString> m_bound;
    QSet<QString> m_pending;
    QHash<QString, QString> m_reasons;
    QMenu *m_popTab = nullptr;
    QMenu *m_popText = nullptr;
    QAction *m_popTextRedo = nullptr;
};
