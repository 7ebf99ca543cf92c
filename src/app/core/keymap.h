#pragma once

#include <QList>
#include <QString>

#include <optional>

// The keyboard map (keyboard.dat): lines of "ActionNameWithoutAct,Shortcut".

// The menu notation of a shortcut ("Shift+Ctrl+PgDn", "Alt+BkSp", "F3") in Qt's portable
// text ("Ctrl+Shift+PgDown"); null when it names no key.
std::optional<QString> parseShortcutText(const QString &text);

struct KeyMapLine
{
    QString action;   // as written, without "act"
    QString shortcut; // as written
};

QList<KeyMapLine> parseKeyMap(const QString &text);
