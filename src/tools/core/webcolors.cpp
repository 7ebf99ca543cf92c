/*
 * Converts between swatch numbers, palette colours, window positions and text. A swatch number
 * less one is a three-digit number in base 6 with red as the lowest digit: swatchColor takes it
 * apart and swatchOfText puts it together, so the two must change together. Swatch numbers passed
 * in are not checked against the range.
 */
#include "webcolors.h"

namespace WebColors {

static constexpr int Step = 51;
static constexpr int Levels = 6;

Rgb swatchColor(int swatch)
{
    // Swatch 9 gives i = 8: red 51 * 2 = 102, green 51 * 1 = 51, blue 0.
    const int i = swatch - 1;
    return {Step * (i % Levels), Step * (i / Levels % Levels), Step * (i / (Levels * Levels))};
}

QPoint swatchPosition(int swatch)
{
    // Swatch 14 gives i = 13, the second column and second row: x = 6 + 24 = 30, y = 80 + 24 =
    // 104.
    const int i = swatch - 1;
    return {Left + i / Rows * SwatchSize, Top + i % Rows * SwatchSize};
}

QString hexDigits(Rgb c)
{
    return QStringLiteral("%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString quotedColor(Rgb c)
{
    return QStringLiteral("\"#") + hexDigits(c) + QLatin1Char('"');
}

QString colorLabel(Rgb c)
{
    return QStringLiteral("Red: %1   Green: %2   Blue: %3").arg(c.red).arg(c.green).arg(c.blue);
}

static int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

int swatchOfText(const QString &text)
{
    // Each digit checked by hand: a number parser would take "0x00FF" or "+FFFFF" too.
    if (text.size() != 6)
        return 0;
    int component[3];
    for (qsizetype k = 0; k < 3; ++k) {
        const int hi = hexValue(text[2 * k]), lo = hexValue(text[2 * k + 1]);
        if (hi < 0 || lo < 0)
            return 0;
        component[k] = hi * 16 + lo;
        if (component[k] % Step != 0)
            return 0;
    }
    // "663300" has the components 102, 51 and 0, so the result is 1 + 2 + 6 * 1 + 0 = 9.
    return 1 + component[0] / Step + Levels * (component[1] / Step) +
           Levels * Levels * (component[2] / Step);
}

} // namespace WebColors
