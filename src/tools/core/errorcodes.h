#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The error code table: a CSV text with a heading line and one line per code (code,
// description in double quotes with inner quotes doubled, symbolic name).
namespace ErrorCodes {

struct Table
{
    QStringList heading;
    QList<QStringList> rows; // each of heading.size() cells
};

// Fields separated by commas; a field in double quotes may hold commas, line breaks and
// doubled quotes. Lines end with LF or CR LF. A line with fewer fields than the heading is
// padded with empty cells, one with more keeps only as many.
Table parseCsv(const QByteArray &csv);

// The first row from `from` down whose cell in column contains text, ignoring the case of
// the letters A to Z; -1 when none does. The search never wraps around.
int findRow(const QList<QStringList> &rows, int column, const QString &text, int from);

// What a search that found nothing says.
QString notFoundMessage(const QString &text);

// Cells of a row separated by TAB, each row followed by CR LF.
QString cellsText(const QList<QStringList> &rows);

} // namespace ErrorCodes
