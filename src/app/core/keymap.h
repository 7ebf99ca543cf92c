#pragma once

#include <QList>
#include <QString>

#include <optional>

// The keyboard map (keyboard.dat): lines of "ActionNameWithoutAct,Shortcut".

// The menu notation of a shortcut ("Shift+Ctrl+PgDn", "Alt+BkSp", "F3") in Qt's portable
// text ("Ctrl+Shift+PgDown"); null when it names no key.
std::optional<QString> parseShortcutText(const QString &text);

struct DataFileFault;

struct KeyMapLine
{
    QString action;     // as written, without "act"
    QString shortcut;   // as written
    qsizetype line = 0; // in the file, 1-based
};

// A line without a comma is a fault (and changes nothing, as its shortcut is empty).
QList<KeyMapLine> parseKeyMap(const QString &text, DataFileFault *fault = nullptr);
// A shortcut text that names no key and is not "none" (which takes the shortcut away).
bool isBadShortcutText(const QString &text);
