#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <string_view>

// Rich text of a styled document: one font (the printer font), one colour per style used,
// each style's bold, italic and underline. Text arrives as the document's bytes with one
// style number per byte; valid UTF-8 becomes Unicode characters, a byte that is not part of
// valid UTF-8 is written as that byte in the code page.
namespace Rtf {

struct Look
{
    unsigned rgb = 0; // 0xRRGGBB
    bool bold = false, italic = false, underline = false;
};

class Writer
{
public:
    // halfPoints: the font size in half points (twice the point size).
    Writer(const QString &fontName, int halfPoints, const QMap<int, Look> &looks);

    // The header: the font table, the colour table and the document's defaults.
    QByteArray begin() const;
    // Appends the rich text of bytes [0, n) with their styles; may be called piece by piece.
    void write(std::string_view text, std::string_view styles, QByteArray &out);
    QByteArray end() const;

private:
    void switchTo(int style, QByteArray &out);

    QString m_font;
    int m_halfPoints;
    QMap<int, Look> m_looks;
    QMap<int, int> m_colorIndex; // style -> index into the colour table (1-based)
    QList<unsigned> m_colors;
    int m_style = -1;
    bool m_cr = false; // the last byte was CR (CR LF is one break)
};

// Escapes a font name for the font table.
QByteArray escapeText(const QString &text);

} // namespace Rtf
