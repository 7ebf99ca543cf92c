#pragma once

#include <QStringList>

// The recent-file list: most recent first, each name once (the same file compares equal
// exactly, the file system being case-sensitive), at most nine.
class RecentList
{
public:
    static constexpr int Capacity = 9;

    void add(const QString &name); // to the top, dropping the oldest beyond the capacity
    void remove(const QString &name);
    const QStringList &names() const { return m_names; }
    void setNames(const QStringList &names);

private:
    QStringList m_names;
};

// A project file's file names: every line but comments ("*" first) and lines of at most three
// characters once blanks are trimmed, used exactly as written.
QStringList projectFileNames(const QStringList &lines);
// The text of a new project: the header line and two empty lines, then (the caret being at
// the end) each file name on a line of its own followed by one more line break.
QString newProjectText(const QStringList &openFiles);

// The favorites lists kept in a setting: every entry followed by "|" (a "|" between double
// quotes does not split; a name holding "|" or a quote is written quoted, quotes doubled).
QStringList parseFavorites(const QString &setting);
QString formatFavorites(const QStringList &entries);
// Adds name unless present (names compare exactly: the file system is case-sensitive) and
// keeps the list sorted alphabetically without regard to case.
void addFavorite(QStringList &list, const QString &name);
