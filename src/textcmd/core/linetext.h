#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Small rules on lines that the reformat, line and column commands share.
namespace LineText {

// Characters with codes up to 32 (spaces, tabs, control characters) are blanks.
inline bool isBlankChar(QChar c)
{
    return c.unicode() <= 32;
}

// The line without its leading and trailing blanks.
QStringView trimBlanks(QStringView line);
// A line that is empty once its blanks are removed.
bool isBlank(QStringView line);

// A text split into lines at CR LF, CR or LF. Every break ends a line, so a text that ends
// with a break gives an empty last line, and an empty text one empty line.
QStringList splitLines(QStringView text);

// The lines joined with eol, with no break after the last.
QString joinLines(const QStringList &lines, QStringView eol);

// What turns one list of lines into another: `removed` lines from `first` replaced by
// `inserted`, leaving out the lines both have in common at their start and end.
struct LineChange
{
    qsizetype first = 0;
    qsizetype removed = 0;
    QStringList inserted;
    bool isEmpty() const { return removed == 0 && inserted.isEmpty(); }
};
LineChange changeBetween(const QStringList &before, const QStringList &after);

// A line with spaces added in front or behind, for the alignment letters L, C and R: C puts
// (width - length) / 2 spaces in front and fills up to width behind, R fills in front; a
// line at least width long and every L line stay as they are.
QString align(QStringView line, QChar alignment, qint64 width);
// How long align() makes a line of that length.
qint64 alignedLength(qsizetype length, QChar alignment, qint64 width);

} // namespace LineText
