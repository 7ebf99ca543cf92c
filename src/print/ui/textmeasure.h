#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>

#include <array>
#include <vector>

class QPaintDevice;

// Character widths of one font on one device, kept once measured. Where shaping changes
// nothing but kerning (text below U+0300: Latin, its accents and signs), the sum of a row's
// character widths stands for its width, at most a kerning pair wider than drawn: wrapping
// then needs no text layout per row. Other text is measured whole.
class CharAdvances
{
public:
    CharAdvances(const QFont &font, const QPaintDevice *device);

    static bool simple(QStringView text);
    double advance(QChar c);
    const QFontMetricsF &metrics() const { return m_fm; }
    // The widths of text's first k characters for every k (size + 1 values), or false
    // (nothing filled) when the text is not simple.
    bool prefixSums(QStringView text, std::vector<double> &sums);

private:
    QFontMetricsF m_fm;
    std::array<double, 0x300> m_widths{};
};
