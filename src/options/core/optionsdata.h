#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The values the Options, User Tools and console dialogs store and the texts they build, as
// plain functions over strings.
namespace OptionsData {

// One row of the Open dialog's file types: "Text files" and "*.txt".
struct FileType
{
    QString description;
    QString specification;
    bool operator==(const FileType &) const = default;
};

// "FileTypes": description + "/" + specification + "|" per entry. Reading splits at "|" and
// each entry at its first "/"; a value of one character or less holds no entry.
QList<FileType> parseFileTypes(const QString &value);
// Rows whose fields are both non-blank after trimming, written untrimmed; the others dropped.
QString joinFileTypes(const QList<FileType> &rows);
// "FileFilters": the same text with every "/" turned into "|".
QString fileFiltersOf(const QString &fileTypes);
// Why a row cannot be stored ("" when it can): "/" and "|" separate the fields and entries
// of both values, so a description or specification that holds one would shift every later
// filter. A row left out by joinFileTypes is never refused.
QString fileTypeProblem(const FileType &row);

// The tab stops for n spaces per tab: n, 2n, ... 20n joined by ","; below 1, every 4 columns.
QString tabStops(int spacesPerTab);

// The Options dialog's font labels: name + ", " + size + " points".
QString fontLabelText(const QString &name, int points);

// A user tool slot: description, 0x08, command.
struct UserTool
{
    QString description;
    QString command;
    bool isEmpty() const { return description.isEmpty() && command.isEmpty(); }
    bool operator==(const UserTool &) const = default;
};
inline constexpr QChar UserToolSeparator = QChar(0x08);
// Splits at the first separator; a value without one is all command. A value shorter than
// two characters is an empty slot.
UserTool parseUserTool(const QString &value);
QString userToolValue(const UserTool &tool);
// The Tools menu caption "&" + n + " " + description; empty for a slot that shows no item.
QString userToolCaption(int n, const QString &value);

// The parts of a file name the placeholders stand for: %f the name as given, %n the name
// without its folder, %p the folder with its trailing "/" (empty for a name without folder).
QString nameOnly(const QString &fileName);
QString folderOf(const QString &fileName);

// How a user tool starts: the first placeholder kind found (%f, then %n, then %p; tested in
// lower case) gives the parameter, and every occurrence of that kind, in either case, is
// removed from the command. The program is what remains, trimmed.
struct ToolLaunch
{
    QString command; // after the placeholder was removed, untrimmed
    QString program;
    QString parameter;
    bool hasParameter = false;
};
ToolLaunch userToolLaunch(const QString &command, const QString &fileName);

// Quotes a word for /bin/sh so that it stays one word whatever it contains.
QString shellQuote(const QString &word);
// The console command with %f, %n and %p (either case) replaced by the quoted parts of the
// file name, in one pass, so text a substitution brings in is never expanded again.
QString expandConsoleCommand(const QString &command, const QString &fileName);

// The console dialog's history after running typed: an equal entry moves to the top; at most
// ten entries are kept.
QStringList updateHistory(const QStringList &history, const QString &typed);
inline constexpr int HistorySize = 10;

} // namespace OptionsData
