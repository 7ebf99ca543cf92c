#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class WorkControl;

// The line commands of the Text menu, as functions from the lines of a range to new lines.
// A stopped job gives an incomplete result, to be thrown away.
namespace LineOps {

struct SortOptions
{
    bool descending = false;
    bool caseSensitive = false;
    int startColumn = 1; // 1-based; a shorter line has an empty key
};
// The lines ordered by their keys (the text from the starting column on) under the locale's
// collation. Lines with equal keys keep their order.
QStringList sortLines(const QStringList &lines, const SortOptions &options, const QLocale &locale,
                      WorkControl *job = nullptr);

// Each line without its blanks (codes up to 32) at both ends.
QStringList removeLeadingSpaces(const QStringList &lines, WorkControl *job = nullptr);
// The spaces and tabs at the end of each line go; nothing else is touched.
QStringList trimTrailingBlanks(const QStringList &lines, WorkControl *job = nullptr);

// Each run of two or more spaces becomes one space; tabs stay.
QStringList convertMultipleSpaces(const QStringList &lines, WorkControl *job = nullptr);

struct InsertTextOptions
{
    QString text;
    int position = 1; // 1-based: the text goes before this character
    bool endOfLine = false;
};
// Non-empty lines get the text at the position (appended when the line is exactly one
// character short of it; a shorter line stays) or at their end. Empty lines stay empty.
QStringList insertText(const QStringList &lines, const InsertTextOptions &options,
                       WorkControl *job = nullptr);

struct DeleteByPositionOptions
{
    qint64 start = 1; // 1-based
    qint64 count = 1;
    bool toEndOfLine = false;
};
QStringList deleteByPosition(const QStringList &lines, const DeleteByPositionOptions &options,
                             WorkControl *job = nullptr);

enum class DeletePart
{
    BeforeText,    // from the start of the line up to the text
    BeforeAndText, // from the start of the line, the text included
    AfterText,     // to the end of the line, starting after the text
    TextAndAfter,  // to the end of the line, the text included
};
struct DeleteByOccurrenceOptions
{
    QString text;
    int occurrence = 1; // 1-based; each next one is searched from one after the previous start
    bool lastOccurrence = false;
    DeletePart part = DeletePart::BeforeText;
};
// The text is found ignoring case; lines without the wanted occurrence stay.
QStringList deleteByOccurrence(const QStringList &lines, const DeleteByOccurrenceOptions &options,
                               WorkControl *job = nullptr);

struct AutoNumberOptions
{
    qint64 start = 1;
    qint64 increment = 1;
    int spaces = 1;
    QString suffix; // blanks at both ends are dropped
    bool right = false;
    bool leadingZeros = false; // only with right
};
// Every line, empty ones too, gets its number in front: all numbers as wide as the one that
// would follow the last (start + increment x count), then the suffix and the spaces.
QStringList autoNumber(const QStringList &lines, const AutoNumberOptions &options,
                       WorkControl *job = nullptr);

QStringList invertLines(const QStringList &lines);

// Only empty lines go; lines of spaces or tabs stay.
QStringList deleteBlankLines(const QStringList &lines);

enum class ListKind
{
    Distinct,
    Duplicate
};
// The non-blank lines, ordered ignoring case by the locale's collation with identical lines
// next to each other: for Distinct each different line once, for Duplicate every line that
// occurs more than once (exactly, case included). firstNumber is the line number of lines[0];
// withNumbers puts each line's number in front as "%8d  ".
QStringList listLines(const QStringList &lines, int firstNumber, ListKind kind, bool withNumbers,
                      const QLocale &locale, WorkControl *job = nullptr);
// The report of listLines: its title line naming the document, an empty line, then the lines,
// each followed by eol.
QString listReport(ListKind kind, const QString &documentName, const QStringList &entries,
                   QStringView eol);

} // namespace LineOps
