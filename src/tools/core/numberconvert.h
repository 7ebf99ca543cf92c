#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The number converter: a whole number read in base 16, 10, 8 or 2 and written in all of
// them.
namespace NumberConvert {

constexpr int MaxLength = 35;           // the longest text the field takes
constexpr qint64 MaxValue = 2147483647; // a signed 32-bit integer

enum class Status
{
    Empty, // nothing but blanks: no results
    Error, // a digit the base does not have, or a value above MaxValue
    Ok
};

struct Result
{
    Status status = Status::Empty;
    qint64 value = 0;
};

// Surrounding blanks are removed; each character, in upper case, must be one of the base's
// digits (0-9, then A-Z). The value is checked against MaxValue before it can overflow.
Result parse(const QString &text, int base);

// The eight forms: Hex #1 "FF", Hex #2 "0xFF", Hex #3 "0FFh", Hex #4 "$FF", Hex #5 "&HFF",
// decimal, octal, binary.
constexpr int FormCount = 8;
QStringList forms(qint64 value);
// Each result label's text: the forms, "Error" eight times, or eight empty texts.
QStringList resultTexts(const Result &r);

// The source format a word at the caret suggests: decimal when it is made only of decimal
// digits and spaces, else hexadecimal when only of hexadecimal digits; nothing otherwise
// (and for a word that is empty once trimmed). Returns the base.
std::optional<int> seedBase(const QString &word);

} // namespace NumberConvert
