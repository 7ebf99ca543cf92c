/*
 * Turns styled document bytes into rich text in one pass: begin() opens the RTF group and writes
 * the font and colour tables, write() appends the text, and end() closes the group, so they must
 * be called in that order. The writer keeps the current style and a pending CR between write()
 * calls, so a document can arrive in pieces, but a multi-byte character must lie within one piece.
 */
#include "rtfwriter.h"

#include "common/utf8.h"

namespace Rtf {

// Characters as RTF text: ASCII as it is (the three special characters escaped), the rest
// as \uN with "?" for readers that do not know Unicode.
static void appendChar(char32_t cp, QByteArray &out)
{
    if (cp == '\\' || cp == '{' || cp == '}') {
        out += '\\';
        out += char(cp);
    } else if (cp == '\t') {
        out += "\\tab ";
    } else if (cp < 0x20) {
        out += "\\'";
        out += QByteArray::number(uint(cp), 16).rightJustified(2, '0');
    } else if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x10000) {
        out += "\\u" + QByteArray::number(qint16(quint16(cp))) + '?';
    } else {
        // Outside the first plane: a UTF-16 pair, each half its own \u.
        const char32_t v = cp - 0x10000;
        const quint16 hi = quint16(0xD800 + (v >> 10)), lo = quint16(0xDC00 + (v & 0x3FF));
        out +=
            "\\u" + QByteArray::number(qint16(hi)) + "?\\u" + QByteArray::number(qint16(lo)) + '?';
    }
}

QByteArray escapeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view s(utf8.constData(), size_t(utf8.size()));
    QByteArray out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const int len = Utf8::decode(s, i, cp);
        appendChar(len > 0 ? cp : char32_t('?'), out);
        i += size_t(len > 0 ? len : 1);
    }
    return out;
}

Writer::Writer(const QString &fontName, int halfPoints, const QMap<int, Look> &looks)
    : m_font(fontName), m_halfPoints(halfPoints), m_looks(looks)
{
    // Styles of the same colour share one table entry; indexes start at 1 because begin() writes
    // an empty entry 0, the reader's default colour.
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it) {
        qsizetype at = m_colors.indexOf(it->rgb);
        if (at < 0) {
            m_colors.append(it->rgb);
            at = m_colors.size() - 1;
        }
        m_colorIndex.insert(it.key(), int(at) + 1);
    }
}

QByteArray Writer::begin() const
{
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    out += escapeText(m_font) + ";}}\r\n{\\colortbl;";
    for (unsigned rgb : m_colors)
        out += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" +
               QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF) +
               ';';
    out += "}\r\n\\pard\\plain\\f0\\fs" + QByteArray::number(m_halfPoints) + ' ';
    return out;
}

void Writer::switchTo(int style, QByteArray &out)
{
    if (style == m_style)
        return;
    m_style = style;
    // A style without a Look gets colour 0 and plain text. Each attribute is switched on or off
    // explicitly, since the previous style's would otherwise carry on.
    const Look look = m_looks.value(style);
    out += "\\cf" + QByteArray::number(m_colorIndex.value(style, 0));
    out += look.bold ? "\\b" : "\\b0";
    out += look.italic ? "\\i" : "\\i0";
    out += look.underline ? "\\ul" : "\\ulnone";
    out += ' ';
}

void Writer::write(std::string_view text, std::string_view styles, QByteArray &out)
{
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF adds nothing, even when the CR ended the previous call's text.
            if (!(c == '\n' && m_cr))
                out += "\\par\r\n";
            m_cr = c == '\r';
            ++i;
            continue;
        }
        m_cr = false;
        switchTo(i < styles.size() ? static_cast<unsigned char>(styles[i]) : 0, out);
        char32_t cp = 0;
        const int len = Utf8::decode(text, i, cp);
        if (len > 0) {
            appendChar(cp, out);
            i += size_t(len);
        } else {
            out += "\\'" + QByteArray::number(uint(static_cast<unsigned char>(c)), 16);
            ++i;
        }
    }
}

QByteArray Writer::end() const
{
    return "\r\n}\r\n";
}

} // namespace Rtf
