#pragma once

#include <QList>
#include <QString>

// The session file list kept in the setting FileList: one entry per document, each ended by
// "|": name "?" caret line "?" caret column "?" flags ("A" active, "R" read-only, "W" wrap).
// A name holding "|", "?" or a double quote is written in double quotes with inner quotes
// doubled, so every file name survives; other names are written as they are.
struct SessionEntry
{
    QString fileName;
    QString line; // as stored; the reader checks that it is a decimal number
    QString column;
    QString flags;
    bool active() const { return flags.contains(QLatin1Char('A')); }
    bool readOnly() const { return flags.contains(QLatin1Char('R')); }
    bool wrap() const { return flags.contains(QLatin1Char('W')); }
};

QString formatSessionList(const QList<SessionEntry> &entries);
QList<SessionEntry> parseSessionList(const QString &list);
