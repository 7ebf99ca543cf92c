#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class WorkControl;

// Conversion between delimited fields and fixed-width columns.
namespace Columns {

// A column layout holds at most this many widths.
constexpr int MaxColumns = 500;

struct DelimiterResult
{
    bool ok = false;
    QString delimiter; // one character, or empty (found in no line)
    QString error;     // the message when not ok
};
// A whole number is a character code, 1 to 255 ("9" is TAB, "44" a comma); otherwise the text
// itself when it has at most one character.
DelimiterResult ReadDelimiter(const QString &text);

struct WidthsResult
{
    bool ok = false;
    QList<int> widths;
    QString error;
};
// Whole numbers separated by commas (a trailing comma adds nothing), at most MaxColumns.
WidthsResult ReadWidths(const QString &text);

// A line split at every delimiter: adjacent delimiters give an empty field, a delimiter at
// the end gives no empty last field, and a line without one (or an empty delimiter) is one
// field.
QStringList splitFields(QStringView line, QStringView delimiter);

// A field is a number when, without its surrounding blanks, it is empty or starts with a
// digit or "-" followed only by digits and decimal separators.
bool isNumber(QStringView field, QStringView decimalSeparator);

struct ToDelimitedOptions
{
    QString delimiter;
    QList<int> widths;
    bool quotes = false;
};
// Each line cut into its columns (column k starts where column k-1 ends), each field without
// its blanks at both ends, joined by the delimiter. Text beyond the last column is dropped.
QStringList fixedToDelimited(const QStringList &lines, const ToDelimitedOptions &options,
                             WorkControl *job = nullptr);

struct ToFixedOptions
{
    QString delimiter;
    QList<int> widths;
    bool removeQuotes = false;
    bool rightJustifyNumbers = false;
    bool excludeNonDelimited = false;
    QString decimalSeparator = QStringLiteral(".");
};
// Each line's fields padded with spaces to their column widths (numbers on the left when
// asked), never cut; fields beyond the widths are copied as they are.
QStringList delimitedToFixed(const QStringList &lines, const ToFixedOptions &options,
                             WorkControl *job = nullptr);

// The widths that fit every line holding the delimiter ("5,12,3"): for each field position
// the longest field, a quoted one counted without its quotes when removeQuotes; empty when no
// line holds the delimiter. Positions past MaxColumns are not counted.
QString scanWidths(const QStringList &lines, QStringView delimiter, bool removeQuotes);

} // namespace Columns
