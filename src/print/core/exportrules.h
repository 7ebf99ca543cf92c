#pragma once

#include <QString>

namespace ExportRules {

// The name an export suggests: the document's name without its folder, cut before its first
// ".", followed by the extension (".rtf"): report.final.txt suggests report.rtf.
QString suggestedName(const QString &documentName, const QString &extension);
// Whether a chosen name ends in the extension, in any letter case.
bool hasExtension(const QString &fileName, const QString &extension);

// The Export to PDF layout: US Letter, portrait, 0.5 inch margins; one band per line whose
// text field is size / 72 * 1.1 inches high and whose band is size / 72 * 1.2 inches.
struct PdfLayout
{
    enum class Font
    {
        Sans = 0,  // "Arial"
        Serif = 1, // "Times Roman"
        Mono = 2   // "Courier"
    };
    Font font = Font::Sans;
    int fontSize = 10; // points, 6 to 24
    bool header = true, footer = false;
    bool fileName = true, fullPath = true, pageNumber = true;
    QString pageNumText = QStringLiteral("Page");

    // Inches.
    static constexpr double PageWidth = 8.5, PageHeight = 11.0, Margin = 0.5;
    double lineFieldHeight() const { return fontSize / 72.0 * 1.1; }
    double bandHeight() const { return fontSize / 72.0 * 1.2; }
    // A header (footer) band prints when it is wanted and has something to show.
    bool headerShown() const { return header && (fileName || pageNumber); }
    bool footerShown() const { return footer && (fileName || pageNumber); }
};

// The family of each font choice: the metric-compatible free fonts of the three.
QString pdfFontFamily(ExportRules::PdfLayout::Font font);

} // namespace ExportRules
