/*
 * Turns settings strings into rows, tool slots and launch data, and back again, without keeping
 * any state between calls. The parsers split at fixed separator characters and the joiners write
 * the same characters back, so both halves of a pair have to change together. The command
 * functions put the current file's name into a user tool's or console command's text. A tool gets
 * the name as a separate parameter, while a console command gets it quoted inside the line for the
 * shell.
 */
#include "optionsdata.h"

#include <QCoreApplication>

namespace OptionsData {

QList<FileType> parseFileTypes(const QString &value)
{
    QList<FileType> rows;
    if (value.size() <= 1)
        return rows;
    const QStringList entries = value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash < 0)
            rows.append({entry, QString()});
        else
            rows.append({entry.left(slash), entry.mid(slash + 1)});
    }
    return rows;
}

QString joinFileTypes(const QList<FileType> &rows)
{
    QString value;
    for (const FileType &row : rows) {
        // Trimming serves the test alone: "Text files " keeps its trailing space in the stored
        // value.
        if (row.description.trimmed().isEmpty() || row.specification.trimmed().isEmpty())
            continue;
        value += row.description + QLatin1Char('/') + row.specification + QLatin1Char('|');
    }
    return value;
}

QString fileTypeProblem(const FileType &row)
{
    if (row.description.trimmed().isEmpty() || row.specification.trimmed().isEmpty())
        return {};
    const auto holdsSeparator = [](const QString &s) {
        return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('|'));
    };
    if (holdsSeparator(row.description))
        return QStringLiteral("The file description \"%1\" cannot contain \"/\" or \"|\".")
            .arg(row.description);
    if (holdsSeparator(row.specification))
        return QStringLiteral("The file specification \"%1\" cannot contain \"/\" or \"|\".")
            .arg(row.specification);
    return {};
}

QString fileFiltersOf(const QString &fileTypes)
{
    QString filters = fileTypes;
    filters.replace(QLatin1Char('/'), QLatin1Char('|'));
    return filters;
}

QString tabStops(int spacesPerTab)
{
    // 3 gives "3,6,9,...,60", and 0 gives "4,8,12,...,80".
    const int step = spacesPerTab < 1 ? 4 : spacesPerTab;
    QStringList stops;
    for (int i = 1; i <= 20; ++i)
        stops << QString::number(i * step);
    return stops.join(QLatin1Char(','));
}

QString fontLabelText(const QString &name, int points)
{
    return QCoreApplication::translate("TfrmOptions", "%1, %2 points")
        .arg(name, QString::number(points));
}

UserTool parseUserTool(const QString &value)
{
    if (value.size() < 2)
        return {};
    const qsizetype sep = value.indexOf(UserToolSeparator);
    if (sep < 0)
        return {QString(), value};
    return {value.left(sep), value.mid(sep + 1)};
}

QString userToolValue(const UserTool &tool)
{
    return tool.description + UserToolSeparator + tool.command;
}

QString userToolCaption(int n, const QString &value)
{
    if (value.size() < 2)
        return {};
    return QStringLiteral("&%1 ").arg(n) + parseUserTool(value).description;
}

QString nameOnly(const QString &fileName)
{
    // Without a "/" the index is -1, so the +1 makes it 0 and the whole name comes back. folderOf
    // relies on the same sum to return an empty folder.
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString &fileName)
{
    return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

ToolLaunch userToolLaunch(const QString &command, const QString &fileName)
{
    ToolLaunch launch;
    launch.command = command;
    // The order of this table decides which kind wins: "tool %p %f" takes %f as its parameter and
    // leaves "%p" in the command.
    const struct
    {
        const char *placeholder;
        QString value;
    } kinds[] = {{"%f", fileName}, {"%n", nameOnly(fileName)}, {"%p", folderOf(fileName)}};
    for (const auto &kind : kinds) {
        const QString placeholder = QLatin1String(kind.placeholder);
        if (!command.contains(placeholder))
            continue;
        launch.command.remove(placeholder, Qt::CaseInsensitive);
        launch.parameter = kind.value;
        launch.hasParameter = true;
        break;
    }
    launch.program = launch.command.trimmed();
    return launch;
}

QString shellQuote(const QString &word)
{
    QString quoted = word;
    // A single quote cannot be escaped inside single quotes, so the word is closed, a quote is
    // added behind a backslash, and the word is opened again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString expandConsoleCommand(const QString &command, const QString &fileName)
{
    QString out;
    out.reserve(command.size());
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        // At the end of the command this is a null character, which matches no letter, so a
        // closing "%" is copied as it stands.
        const QChar next = i + 1 < command.size() ? command.at(i + 1).toLower() : QChar();
        if (c != QLatin1Char('%') ||
            (next != QLatin1Char('f') && next != QLatin1Char('n') && next != QLatin1Char('p'))) {
            out += c;
            continue;
        }
        const QString part = next == QLatin1Char('f')   ? fileName
                             : next == QLatin1Char('n') ? nameOnly(fileName)
                                                        : folderOf(fileName);
        out += shellQuote(part);
        // Steps over the placeholder's letter, which the loop would otherwise copy after the
        // quoted text.
        ++i;
    }
    return out;
}

QStringList updateHistory(const QStringList &history, const QString &typed)
{
    QStringList list = history;
    // Removing before prepending keeps a repeated command from appearing twice or pushing an older
    // one out of a full list.
    list.removeAll(typed);
    list.prepend(typed);
    while (list.size() > HistorySize)
        list.removeLast();
    return list;
}

} // namespace OptionsData
