#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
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

// The glyphs of a fixed-pitch font whose text layout of plain characters is one glyph per
// character at the glyph's own advance: no kerning, no ligatures, no fallback font. A row of
// such characters is then drawn as a glyph run, which gives the paint engine what drawText
// would give it without shaping the row first (on a PDF device, the same page content). Whether
// the font behaves so is checked once, against a layout of every character it maps; a row with
// any other character (a tab, a control, a soft hyphen, a combining mark, one the font lacks)
// is left to drawText.
class PlainGlyphs
{
public:
    PlainGlyphs(const QFont &font, QPaintDevice *device);

    bool usable() const { return m_usable; }
    // text's glyph runs for a painter with the font set, positioned from the row's origin (none
    // for an empty row); false (runs untouched) when the font is not usable or text has a
    // character it cannot draw plainly.
    bool glyphRuns(QStringView text, QList<QGlyphRun> &runs) const;

private:
    static constexpr int Limit = 0x300;
    static bool candidate(char16_t c);

    QRawFont m_raw;
    std::array<quint32, Limit> m_glyphs{}; // 0: not drawn plainly
    std::array<double, Limit> m_advances{};
    bool m_usable = false;
};
