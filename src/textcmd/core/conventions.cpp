/*
 * Splits a text into lines with one shared pattern.
 */
#include "conventions.h"

#include <QRegularExpression>

namespace TextConventions {

QStringList textLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // CR LF stands first, or it would count as two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // Only one goes: "a\n\n" gives "a" and "".
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace TextConventions
