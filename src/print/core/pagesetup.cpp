/*
 * Keeps a page layout's settings consistent and converts them into what one print job needs. The
 * rule functions take a layout by value and return the changed copy, so the caller's own stays as
 * it was until the result is assigned. makePrintJob() works from such a layout, turning its
 * lengths into inches and filling either the header or the footer.
 */
#include "pagesetup.h"

#include <algorithm>

namespace PageRules {

Range marginRange(PageSetup::Unit unit)
{
    return unit == PageSetup::Unit::Inches ? Range{0.3, 2.0} : Range{0.8, 5.0};
}

PageSetup withUnit(PageSetup setup, PageSetup::Unit unit)
{
    // Going to centimetres, 0.5 becomes 0.8 and 2.0 stays 2.0; going back, 5.0 becomes 2.0, so
    // switching twice need not restore a margin.
    const Range r = marginRange(unit);
    setup.unit = unit;
    for (double *m : {&setup.left, &setup.right, &setup.top, &setup.bottom})
        *m = std::clamp(*m, r.min, r.max);
    return setup;
}

PageSetup withFileName(PageSetup setup, bool on)
{
    setup.fileName = on;
    if (!on)
        setup.fullPath = false;
    return setup;
}

PageSetup withFullPath(PageSetup setup, bool on)
{
    setup.fullPath = on;
    if (on)
        setup.fileName = true;
    return setup;
}

double inchesPerUnit(PageSetup::Unit unit)
{
    return unit == PageSetup::Unit::Inches ? 1.0 : 1.0 / 2.54;
}

QString pageNumberLabel(const QString &text, int page)
{
    return text + QLatin1Char(' ') + QString::number(page);
}

} // namespace PageRules

QString baseName(const QString &documentName)
{
    const qsizetype slash = documentName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? documentName : documentName.mid(slash + 1);
}

PrintJobSpec makePrintJob(const PageSetup &s, const QString &documentName, bool preview)
{
    const bool inches = s.unit == PageSetup::Unit::Inches;
    const double k = PageRules::inchesPerUnit(s.unit);
    const bool atTop = s.location == PageSetup::Location::Header;
    const bool anything = s.fileName || s.pageNumber;
    PrintJobSpec j;
    j.portrait = s.portrait;
    j.left = s.left * k;
    j.right = s.right * k;
    j.header = atTop && anything;
    j.footer = !atTop && anything;
    // The header and footer lines sit at the Top and Bottom values; the body keeps its
    // distance from them.
    j.top = j.header ? (s.top + (inches ? 0.4 : 1.0)) * k : s.top * k;
    // The extra distance is in the layout's own unit, so it is added before the factor k is
    // applied. A footer at 0.5 inches ends the body at 0.8; one at 2.0 cm ends it at 2.8 / 2.54,
    // about 1.10 inches.
    j.bottom = j.footer ? (s.bottom + (inches ? 0.3 : 0.8)) * k : s.bottom * k;
    if (j.header)
        j.headerMargin = s.top * k;
    if (j.footer)
        j.footerMargin = s.bottom * k;
    const QString name = s.fullPath ? documentName : baseName(documentName);
    if (s.fileName) {
        if (atTop)
            j.headerText = name;
        else
            j.footerText = name;
    }
    j.pageNumText = s.pageNumText;
    if (s.pageNumber)
        j.numberAt = atTop ? PrintJobSpec::NumberAt::Top : PrintJobSpec::NumberAt::Bottom;
    // The title carries the full document name even when the page shows only the base name.
    j.title = preview ? QStringLiteral("Print Preview - ") + documentName : documentName;
    return j;
}
