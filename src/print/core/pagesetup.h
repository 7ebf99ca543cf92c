#pragma once

#include <QString>

// The page layout that Page Setup holds and every print and preview reads.
struct PageSetup
{
    enum class Unit
    {
        Inches,
        Centimeters
    };
    enum class Location
    {
        Header = 0,
        Footer = 1
    };

    Unit unit = Unit::Inches;
    double left = 0.5, right = 0.5, top = 0.5, bottom = 0.5; // in the unit
    bool portrait = true;
    bool fileName = true;
    bool fullPath = true;
    bool pageNumber = true;
    QString pageNumText = QStringLiteral("Page");
    Location location = Location::Header;
    bool printColor = false;

    bool operator==(const PageSetup &) const = default;
};

namespace PageRules {

struct Range
{
    double min, max;
};
// The margin limits of a unit: 0.3 to 2.0 inches, 0.8 to 5.0 centimetres.
Range marginRange(PageSetup::Unit unit);
inline constexpr double MarginStep = 0.05;

// Switches the unit: the numbers are not converted, only clamped into the new limits.
PageSetup withUnit(PageSetup setup, PageSetup::Unit unit);

// The coupled File Name / With Full Path boxes: the full path needs the file name.
PageSetup withFileName(PageSetup setup, bool on);
PageSetup withFullPath(PageSetup setup, bool on);

// Centimetres per unit, to turn margins into lengths on paper.
double inchesPerUnit(PageSetup::Unit unit);

// "text N": the page-number text, one space and the number. The text is used as it is,
// so a "%" in it prints as a "%".
QString pageNumberLabel(const QString &text, int page);

} // namespace PageRules

// What one print or preview puts on each page, from the page layout and the document: all
// lengths in inches from the paper's edges.
struct PrintJobSpec
{
    enum class NumberAt
    {
        None,
        Top,
        Bottom
    };

    bool portrait = true;
    double left = 0, right = 0;
    double top = 0, bottom = 0; // where the body starts and ends
    bool header = false, footer = false;
    double headerMargin = 0; // from the top edge to the header line, when there is a header
    double footerMargin = 0; // from the bottom edge to the footer line, when there is a footer
    QString headerText, footerText;
    QString pageNumText; // the text before the number
    NumberAt numberAt = NumberAt::None;
    QString title; // the job's name, or the preview window's caption

    bool operator==(const PrintJobSpec &) const = default;
};

// documentName is the full path (or the untitled name); preview gives the preview caption.
PrintJobSpec makePrintJob(const PageSetup &setup, const QString &documentName, bool preview);

// The name without its folder.
QString baseName(const QString &documentName);
