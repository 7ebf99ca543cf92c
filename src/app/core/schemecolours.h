#pragma once

#include "schemes.h"

#include <QString>

#include <optional>

// Colours of the light and the dark display: contrast by the WCAG formula, the colours a
// scheme draws in either mode, and the view's own colours (margins, caret, selection...).

using Rgb = quint32; // 0xRRGGBB

// The contrast text needs on its background (WCAG AA for normal text).
inline constexpr double MinimumContrast = 4.5;

std::optional<Rgb> parseRgb(const QString &name); // "#rrggbb"
QString rgbName(Rgb rgb);                         // "#rrggbb"

double relativeLuminance(Rgb rgb);
// From 1 (the same luminance) to 21 (black on white), in either order.
double contrastRatio(Rgb a, Rgb b);

// The HSL lightness mirrored, hue and saturation kept: dark green for light green.
Rgb invertedLightness(Rgb rgb);
// The colour with its lightness moved away from the other colour's until the two reach the
// ratio, hue and saturation kept; black or white when no lightness of that hue gets there.
Rgb withContrast(Rgb colour, Rgb other, double ratio = MinimumContrast);

// The default text and paper of the dark display where a scheme gives none.
inline constexpr Rgb DarkText = 0xd4d4d4;
inline constexpr Rgb DarkPaper = 0x1e1e1e;

// What a scheme draws in one mode. Light: the [Styles] section as it stands, the default text
// and paper left to the view (empty). Dark: the [DarkStyles] section's default and styles;
// a style the section leaves out, or every style of a scheme without the section, gets its
// light colours with the lightness inverted and then raised to the minimum contrast.
struct SchemeLook
{
    QString fore, back; // "#rrggbb"; empty: the view's own
    QList<SchemeStyle> styles;
};
SchemeLook schemeLook(const Scheme &scheme, bool dark);

// The colours the view draws around the text in each mode.
struct ViewColours
{
    Rgb paper, text;
    Rgb margin, marginText; // line numbers and the bookmark gutter
    Rgb foldMargin, foldMarkerFore, foldMarkerBack;
    Rgb caret, currentLine, edge;
    Rgb selectionBack, selectionFore; // dark mode only: the light one takes the palette's
    Rgb rulerBack, rulerText;
    Rgb link;
    Rgb braceFore, braceBack;       // a bracket at the caret and its partner
    Rgb badBraceFore, badBraceBack; // one without a partner
    Rgb wordMark;                   // the box round the other occurrences of the caret's word
    Rgb trailingBlank;              // blanks at line ends
    // The change marks against the last commit, on the paper beside the text.
    Rgb changeAdded, changeModified, changeDeleted;
};
const ViewColours &viewColours(bool dark);
