#pragma once

#include <QString>
#include <QStringList>

// The texts typed into the search dialogs' boxes while the program runs, most recent first.
// They are not saved; all search dialogs share one instance.
struct SearchHistory
{
    static constexpr qsizetype MaxEntries = 10;

    QStringList findTexts;    // cboFind
    QStringList replaceTexts; // cboReplace
    QStringList fileMasks;    // cboFiles
    QStringList directories;  // cboDir

    void clear();

    // The program's one history, shared by the dialogs.
    static SearchHistory &shared();
};

// Moves text to the head of list: an equal entry (exact, case-sensitive) is removed first, and
// the list keeps at most SearchHistory::MaxEntries entries.
void AddToHistory(QStringList &list, const QString &text);

// The text a box starts with from its history: the most recent entry, or empty.
QString SeedFromHistory(const QStringList &list);
