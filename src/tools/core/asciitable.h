#pragma once

#include <QChar>
#include <QString>

// The rows of the ASCII table: codes 1 to 255, each the character of that code point (the
// Latin-1 range of Unicode, which is what the codes 128 to 255 are in a UTF-8 document).
namespace AsciiTable {

constexpr int FirstCode = 1;
constexpr int LastCode = 255;

// The heading over the rows, aligned with their columns.
QString heading();
// "%3d  %.2X  " and the character: " 65  41  A".
QString row(int code);
// The row as the list shows it: characters that draw nothing or would break the row (the
// controls, space, no-break space and soft hyphen) stand as their abbreviations ("SOH",
// "DEL", "NBSP").
QString displayRow(int code);
QChar character(int code);

} // namespace AsciiTable
