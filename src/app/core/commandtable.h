#pragma once

#include "commandids.h"

#include <QString>
#include <QStringView>

#include <span>

// The program's commands, declared once as data. The main window builds its actions, menus,
// toolbar and pop-up menus from these rows; each subsystem binds its handlers by name.

enum class Menu
{
    None,
    File,
    Edit,
    Search,
    View,
    Text,
    Tools,
    Window,
    Help
};
enum class Submenu
{
    None,
    ChangeCase,
    ToggleBookmark,
    GoToBookmark,
    Folding
};

enum CommandFlag : unsigned
{
    SeparatorAfter = 1u << 0, // a menu separator follows the command
    Checkable = 1u << 1,      // the command shows a check mark
};

struct CommandRow
{
    const char *name;     // the action's object name, "actFileNew"
    const char *caption;  // menu text; "&" marks the accelerator
    const char *shortcut; // portable key text ("Ctrl+Shift+F"), empty for none
    int helpContext;      // help topic number, 0 for none
    const char *hint;     // status-bar and tooltip text
    Menu menu;
    Submenu submenu;
    unsigned flags;
};

struct MenuRow
{
    Menu menu;
    const char *name; // object name of the menu, "mnuFile"
    const char *caption;
    const char *hint;
};

struct SubmenuRow
{
    Submenu submenu;
    const char *name;
    const char *caption;
    int helpContext;
};

std::span<const CommandRow> commandTable();
std::span<const MenuRow> menuTable();
std::span<const SubmenuRow> submenuTable();
const CommandRow &commandRow(Cmd id);
// Null when no command has that name.
const CommandRow *findCommand(const QString &name);

// Toolbar and pop-up menus: command names in order; "|" is a separator, ">ChangeCase" the
// case submenu, and "!Redo" the pop-up's own Redo item that is not tied to the action.
std::span<const char *const> toolbarLayout();
std::span<const char *const> tabMenuLayout();  // popTab
std::span<const char *const> textMenuLayout(); // popText

// The commands that need an open document, and those that change text or make no sense
// for a binary view; the main window enables them as documents open and close.
std::span<const char *const> documentCommands();
std::span<const char *const> editingCommands();  // enabled for editable documents
std::span<const char *const> textOnlyCommands(); // disabled for binary views

// The nine user-tool menu items that follow the Tools menu's last separator.
inline constexpr int UserToolCount = 9;
