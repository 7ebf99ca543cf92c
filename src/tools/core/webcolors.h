#pragma once

#include <QPoint>
#include <QString>

// The 216 web-safe colours of the colour picker: red, green and blue each one of 0, 51, 102,
// 153, 204, 255. Swatches are numbered 1 to 216 with blue changing slowest and red fastest,
// and laid out column by column, top to bottom.
namespace WebColors {

constexpr int SwatchCount = 216;
constexpr int Columns = 18;
constexpr int Rows = 12;
constexpr int SwatchSize = 24;
constexpr int Left = 6;
constexpr int Top = 80;

struct Rgb
{
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb &) const = default;
};

Rgb swatchColor(int swatch);       // swatch 1..216
QPoint swatchPosition(int swatch); // its top left corner in the window
// "FF0000": six upper-case hexadecimal digits, red, green, blue.
QString hexDigits(Rgb c);
// "\"#FF0000\"", ready for an HTML attribute.
QString quotedColor(Rgb c);
// "Red: 255   Green: 0   Blue: 0".
QString colorLabel(Rgb c);
// The swatch a typed text names: exactly six hexadecimal digits (either case) of one of the
// palette's colours; 0 for any other text.
int swatchOfText(const QString &text);

} // namespace WebColors
