/*
 * Builds the text rows of a character table: a decimal and a hexadecimal column, then either the
 * character itself or, for codes that would not show, an abbreviation looked up by code.
 */
#include "asciitable.h"

#include <iterator>

namespace AsciiTable {

QString heading()
{
    return QStringLiteral(" Dec    Hex");
}

static QString prefix(int code)
{
    // Code 10 gives " 10  0A  ". Upper-casing the whole text touches only the hexadecimal letters.
    return QStringLiteral("%1  %2  ").arg(code, 3).arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

QChar character(int code)
{
    return QChar(char16_t(code));
}

QString row(int code)
{
    return prefix(code) + character(code);
}

// The control characters' standard abbreviations: codes 0 to 32, then 127 to 160.
static const char *const LowNames[] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};
static const char *const HighNames[] = {
    "DEL", "PAD", "HOP",  "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS",
    "PLD", "PLU", "RI",   "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW",  "SPA",
    "EPA", "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC", "NBSP"};

// 33 names serve codes 0 to 32 and 34 serve 127 to 160. displayRow indexes by code alone, so a
// name added or dropped would shift or overrun the lookup.
static_assert(std::size(LowNames) == 0x21 && std::size(HighNames) == 0xA1 - 0x7F);

QString displayRow(int code)
{
    if (code >= 0 && code <= 0x20)
        return prefix(code) + QLatin1String(LowNames[code]);
    if (code >= 0x7F && code <= 0xA0)
        return prefix(code) + QLatin1String(HighNames[code - 0x7F]);
    if (code == 0xAD)
        return prefix(code) + QStringLiteral("SHY");
    return row(code);
}

} // namespace AsciiTable
