#pragma once

#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>

class WorkControl;

// Document Statistics and Word List over a document's bytes. Every delimiter is ASCII, so
// tokens are found in the bytes as they would be in the decoded text.
namespace Statistics {

struct Counts
{
    qint64 words = 0;
    int lines = 0;
    qint64 characters = 0; // every character but the line breaks
};

// lineCount: the document's lines, where a final line break starts no new one.
Counts documentStatistics(QByteArrayView text, int lineCount, WorkControl *control = nullptr);
// "Words: N", "Lines: N", "Characters: N" on three lines.
QString statisticsMessage(const Counts &counts);

struct WordRow
{
    QString word;
    QString count; // "%5d"
    qint64 number = 0;
};

// The distinct words (tokens under the word list delimiters that begin above "/", with A to Z
// lowered) and how often each occurs, sorted by the user's collation ignoring case; words
// that collate alike but differ stay apart, each once. binary: CR and LF are left out first,
// so that a binary view's display lines join up again.
QList<WordRow> wordList(QByteArrayView text, bool binary, const QLocale &locale = QLocale(),
                        WorkControl *control = nullptr);
QString countText(qint64 count);
// Sorts by column 0 (the words, compared without regard to the case of A to Z) or 1 (the
// counts); rows that compare equal keep their order. The right-aligned count texts would
// sort alike up to five digits; a count that the format makes wider still sorts by its value.
void sortRows(QList<WordRow> &rows, int column, bool descending);
// What Save puts into the new document: the caption, an empty line, then each word padded to
// 25 characters and its count, every line ending with CR LF.
QString savedWordList(const QString &caption, const QList<WordRow> &rows);

} // namespace Statistics
