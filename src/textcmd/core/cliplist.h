#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// cliplist.dat: one clip list per section, in file order. Each entry's key is a number whose
// whole part is the clip number; an entry with the same clip number as the entry before it
// continues that clip after a CR. Read by our own reader, as QSettings sorts keys and the
// order of the entries is what builds the clips.
namespace ClipLists {

struct ClipList
{
    QString caption;
    QStringList clips; // CR between the joined entries
};

struct Loaded
{
    QList<ClipList> lists;
    // Set when a key is not a number: the loading stopped there, the lists before stay.
    QString error;
};

// Values are capped at this many characters.
constexpr int MaxValueLength = 2047;

// The file's contents; fileName only names it in the error.
Loaded parse(const QByteArray &bytes, const QString &fileName = QStringLiteral("cliplist.dat"));
// A missing or unreadable file gives no lists and no error.
Loaded load(const QString &path);

// What a double-click inserts: every CR a line break (CR LF).
QString insertionText(const QString &clip);
// How the list shows a clip on one row: a return symbol for each joined line.
QString shownText(const QString &clip);

} // namespace ClipLists
