#include "textmeasure.h"

#include <QFontInfo>
#include <QTextLayout>

CharAdvances::CharAdvances(const QFont &font, const QPaintDevice *device) : m_fm(font, device)
{
    m_widths.fill(-1);
}

bool CharAdvances::simple(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

double CharAdvances::advance(QChar c)
{
    // The code unit is the index, so the text must have passed simple first; -1 marks a width not
    // yet measured.
    double &w = m_widths[c.unicode()];
    if (w < 0)
        w = m_fm.horizontalAdvance(c);
    return w;
}

bool CharAdvances::prefixSums(QStringView text, std::vector<double> &sums)
{
    if (!simple(text))
        return false;
    sums.resize(size_t(text.size()) + 1);
    sums[0] = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        sums[size_t(i) + 1] = sums[size_t(i)] + advance(text[i]);
    return true;
}

bool PlainGlyphs::candidate(char16_t c)
{
    // Below U+0020 and from U+007F to U+009F are controls (a tab moves to a tab stop); a soft
    // hyphen is drawn only at a line break.
    return c < Limit && c >= 0x20 && (c < 0x7f || c > 0x9f) && c != 0xad;
}

PlainGlyphs::PlainGlyphs(const QFont &font, QPaintDevice *device)
{
    if (!QFontInfo(font).fixedPitch())
        return;
    auto layOut = [&](const QString &text) {
        QTextLayout layout(text, font, device);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns();
    };
    const QList<QGlyphRun> probe = layOut(QStringLiteral("x"));
    if (probe.size() != 1)
        return;
    m_raw = probe.front().rawFont();
    // Every character the font maps, then the pairs that fonts join or kern most often.
    QString sample;
    for (char16_t c = 0; c < Limit; ++c)
        if (candidate(c) && m_raw.supportsCharacter(QChar(c)))
            sample += QChar(c);
    sample += QStringLiteral(" fi fl ff ffi ffl ft st AV To Ty Wa LT -> => == != <= >= :: // "
                             "/* */ <!-- --> <> </ /> && || ++ -- ... www 0x 1/2 x");
    const QList<QGlyphRun> runs = layOut(sample);
    if (runs.size() != 1)
        return;
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs != m_raw.glyphIndexesForString(sample) || positions.size() != sample.size())
        return;
    // The advances are the layout's own (whole 64ths of a pixel), read off the distance to the
    // next glyph: each character must keep one advance wherever it stands, and the row one
    // baseline. Compared exactly: QPointF's == forgives small differences, which add up over a
    // long row.
    for (qsizetype i = 0; i + 1 < sample.size(); ++i) {
        const char16_t c = sample[i].unicode();
        const double advance = positions[i + 1].x() - positions[i].x();
        if (positions[i].y() != positions.front().y() || glyphs[i] == 0 ||
            (m_glyphs[c] != 0 && m_advances[c] != advance))
            return;
        m_glyphs[c] = glyphs[i];
        m_advances[c] = advance;
    }
    m_usable = true;
}

bool PlainGlyphs::glyphRuns(QStringView text, QList<QGlyphRun> &runs) const
{
    if (!m_usable)
        return false;
    for (QChar c : text)
        if (c.unicode() >= Limit || m_glyphs[c.unicode()] == 0)
            return false;
    // The text layout cuts runs of one script into items of at most this many characters, and
    // the paint engine starts a text object for each item: a long row is cut the same way.
    constexpr qsizetype ItemLength = 4096;
    runs.clear();
    double x = 0;
    for (qsizetype from = 0; from < text.size(); from += ItemLength) {
        const qsizetype n = qMin(ItemLength, text.size() - from);
        QList<quint32> glyphs(n);
        QList<QPointF> positions(n);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[from + i].unicode();
            glyphs[i] = m_glyphs[c];
            positions[i] = QPointF(x, 0);
            x += m_advances[c];
        }
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        runs.append(run);
    }
    return true;
}
