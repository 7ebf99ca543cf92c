/*
 * Works out export file names and fonts: a proposed name, a check on a chosen name's ending, and
 * the family for each PDF font choice.
 */
#include "exportrules.h"

namespace ExportRules {

QString suggestedName(const QString &documentName, const QString &extension)
{
    // The folder goes first, so a dot in a folder name cannot cut the result.
    QString name = documentName.mid(documentName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name + extension;
}

bool hasExtension(const QString &fileName, const QString &extension)
{
    const QString base = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    // The name must be longer than the extension, so ".rtf" alone does not count as having it.
    return base.size() > extension.size() && base.endsWith(extension, Qt::CaseInsensitive);
}

QString pdfFontFamily(PdfLayout::Font font)
{
    switch (font) {
    case PdfLayout::Font::Serif:
        return QStringLiteral("Liberation Serif");
    case PdfLayout::Font::Mono:
        return QStringLiteral("Liberation Mono");
    case PdfLayout::Font::Sans:
        break;
    }
    return QStringLiteral("Liberation Sans");
}

} // namespace ExportRules
