#pragma once

#include <QString>
#include <QStringList>

// The state of the active view and the dialog that decides the find box's text when a search
// dialog is shown.
struct FindSeedInput
{
    bool hasSelection = false;
    int firstLine = 0; // SelectedLineRange of the view (first and last line)
    int lastLine = 0;
    QString selectedText;          // lines joined and ended by CR LF
    bool findWordAtCursor = false; // the FindWordAtCursor setting
    // The word at the caret as the view selected it; only needed without a selection and with
    // findWordAtCursor on (the caller then restores the caret and clears the selection).
    QString wordAtCaret;
    QStringList findHistory;
    QString currentText; // the find box's text before seeding
};

// True when SeedFindText will use wordAtCaret, so the caller selects the word only then.
bool SeedNeedsWordAtCaret(const FindSeedInput &input);

// The find text to show: a selection on one line without its CR and LF, the box's own text for a
// selection over several lines, else the trimmed word at the caret or the latest find text.
QString SeedFindText(const FindSeedInput &input);
