/*
 * Measures single characters of one font on one device and remembers each width, so long text can
 * be measured by adding.
 */
#include "textmeasure.h"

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
