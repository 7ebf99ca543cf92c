#include "schemecolours.h"

#include <QHash>

#include <algorithm>
#include <cmath>

std::optional<Rgb> parseRgb(const QString &name)
{
    if (name.size() != 7 || name[0] != QLatin1Char('#'))
        return std::nullopt;
    bool ok = false;
    const uint v = QStringView(name).mid(1).toUInt(&ok, 16);
    return ok ? std::optional<Rgb>(v) : std::nullopt;
}

QString rgbName(Rgb rgb)
{
    // The mask drops bits above the colour, and the padding keeps the six digits parseRgb insists
    // on: 0x80 gives "#000080".
    return QStringLiteral("#%1").arg(rgb & 0xffffff, 6, 16, QLatin1Char('0'));
}

static double channel(Rgb rgb, int shift)
{
    return double((rgb >> shift) & 0xff) / 255.0;
}

static double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(Rgb rgb)
{
    return 0.2126 * linear(channel(rgb, 16)) + 0.7152 * linear(channel(rgb, 8)) +
           0.0722 * linear(channel(rgb, 0));
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 also keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

struct Hsl
{
    double h, s, l; // h in [0, 6), s and l in [0, 1]
};

Hsl toHsl(Rgb rgb)
{
    const double r = channel(rgb, 16), g = channel(rgb, 8), b = channel(rgb, 0);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2, d = hi - lo;
    // Greys have no hue and must leave before the divisions by d; black and white would also make
    // the divisor of s zero.
    if (d == 0)
        return {0, 0, l};
    const double s = d / (1 - std::abs(2 * l - 1));
    // Adding 6 before fmod keeps hues on the blue side of red from going negative: 0xff0080 gives
    // about -0.5 + 6 = 5.5.
    double h = hi == r   ? std::fmod((g - b) / d + 6, 6)
               : hi == g ? (b - r) / d + 2
                         : (r - g) / d + 4;
    return {h, s, l};
}

Rgb fromHsl(const Hsl &c)
{
    // Undoes toHsl: chroma is its d, x becomes the middle channel, and m is the lowest channel,
    // which byte() adds to all three.
    const double chroma = (1 - std::abs(2 * c.l - 1)) * c.s;
    const double x = chroma * (1 - std::abs(std::fmod(c.h, 2) - 1));
    const double m = c.l - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (int(c.h) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    auto byte = [m](double v) { return Rgb(std::clamp(std::lround((v + m) * 255), 0L, 255L)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

} // namespace

Rgb invertedLightness(Rgb rgb)
{
    Hsl c = toHsl(rgb);
    // 0x000080 has lightness 0.25 and comes back at 0.75 as 0x7f7fff; black and white change
    // places.
    c.l = 1 - c.l;
    return fromHsl(c);
}

Rgb withContrast(Rgb colour, Rgb other, double ratio)
{
    if (contrastRatio(colour, other) >= ratio)
        return colour;
    // Away from the other colour: lighter on a dark one, darker on a light one.
    const bool lighter = relativeLuminance(other) < 0.18;
    Hsl c = toHsl(colour);
    for (int step = 0; step < 100; ++step) {
        // The steps add up in c, not in the candidate rounded to bytes, so rounding errors do not
        // pile up.
        c.l = std::clamp(c.l + (lighter ? 0.01 : -0.01), 0.0, 1.0);
        const Rgb candidate = fromHsl(c);
        if (contrastRatio(candidate, other) >= ratio)
            return candidate;
    }
    // Near luminance 0.18 black and white contrast about equally, so the end chosen reaches the
    // default 4.5: 1.05 / 0.23 = 4.57 for white, 0.23 / 0.05 = 4.6 for black. A higher ratio may
    // not be met.
    return lighter ? 0xffffff : 0x000000;
}

static Rgb rgbOr(const QString &name, Rgb fallback)
{
    return parseRgb(name).value_or(fallback);
}

// A light style made dark: its paper (if it has one) darkened, its text inverted and then
// made readable on the paper it ends up on.
static SchemeStyle darkened(const SchemeStyle &light, Rgb text, Rgb paper)
{
    SchemeStyle s = light;
    Rgb back = paper;
    if (const auto own = parseRgb(light.background)) {
        back = invertedLightness(*own);
        s.background = rgbName(back);
    }
    const auto fore = parseRgb(light.color);
    // The default text is not inverted, being meant for the dark display already, but it is still
    // checked because the style may have its own paper.
    s.color = rgbName(withContrast(fore ? invertedLightness(*fore) : text, back));
    return s;
}

SchemeLook schemeLook(const Scheme &scheme, bool dark)
{
    if (!dark)
        return {QString(), QString(), scheme.styles};
    const Rgb text = rgbOr(scheme.darkDefault.color, DarkText);
    const Rgb paper = rgbOr(scheme.darkDefault.background, DarkPaper);
    SchemeLook look{rgbName(text), rgbName(paper), {}};
    QHash<int, SchemeStyle> given;
    for (const SchemeStyle &s : scheme.darkStyles)
        given.insert(s.style, s);
    // Dark styles are used as written, with no contrast check. Taking them out of the hash leaves
    // just the ones the loop below has to append.
    for (const SchemeStyle &s : scheme.styles)
        look.styles << (given.contains(s.style) ? given.take(s.style) : darkened(s, text, paper));
    // Styles only the dark section names, in the order it names them.
    for (const SchemeStyle &s : scheme.darkStyles)
        if (given.contains(s.style))
            look.styles << s;
    return look;
}

const ViewColours &viewColours(bool dark)
{
    static const ViewColours light{
        0xffffff, 0x000000,           // paper, text
        0xc0c0c0, 0x000000,           // margin, line numbers
        0xc0c0c0, 0xffffff, 0x000000, // fold margin and its boxes
        0x000000, 0xffffc0, 0xc0c0c0, // caret, current line (the setting's), right margin
        0x3399ff, 0xffffff,           // selection
        0xffffff, 0x000080,           // ruler
        0x0000cc,                     // links
        0x000000, 0xb4d7ff,           // bracket pair
        0xffffff, 0xc00000,           // bracket without a partner
        0x806000,                     // occurrences of the caret's word
        0xd03030,                     // blanks at line ends
        0x2a9d3c, 0x2f6fd0, 0xd03030, // lines added, changed, deleted since the commit
    };
    static const ViewColours darkSet{
        DarkPaper, DarkText, 0x252526, 0xa0a0a0, 0x252526, 0x252526, 0xa0a0a0, 0xd4d4d4,
        0x2a2d2e,  0x404040, 0x264f78, 0xffffff, 0x252526, 0xa0a0a0, 0x3794ff, 0xffffff,
        0x2f5a8a,  0xffffff, 0xa01818, 0xd7ba7d, 0xf07070, 0x4ec15a, 0x569cd6, 0xf07070,
    };
    return dark ? darkSet : light;
}
