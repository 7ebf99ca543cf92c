#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// What the .editorconfig files above a file say about it. Unset entries leave the program's
// own settings in force.
struct FileStyle
{
    std::optional<bool> useTabs;            // indent_style
    int indentSize = 0;                     // indent_size; 0: unset
    int tabWidth = 0;                       // tab_width; 0: unset
    QByteArray lineEnd;                     // end_of_line as bytes; empty: unset
    std::optional<bool> trimTrailingBlanks; // trim_trailing_whitespace
    std::optional<bool> finalLineEnd;       // insert_final_newline
    QString charset;                        // charset, lower case
    int maxLineLength = 0;                  // max_line_length; 0: unset or "off"
    // Why the files could not be read ("" when they could): a malformed file gives no style.
    QString error;

    bool isEmpty() const
    {
        return !useTabs && indentSize == 0 && tabWidth == 0 && lineEnd.isEmpty() &&
               !trimTrailingBlanks && !finalLineEnd && charset.isEmpty() && maxLineLength == 0;
    }
};
Q_DECLARE_METATYPE(FileStyle)

// The style for the file at path (made absolute first), from every .editorconfig file in its
// folder and the folders above it, up to one that says root = true.
FileStyle readFileStyle(const QString &path);

// The text with the save rules applied: blanks (spaces and tabs) cut from the end of every
// line when trim is set, and a line end added after a last line that lacks one when
// finalLineEnd is set (eol is the document's line end). Empty text gets no line end.
QByteArray applySaveRules(const QByteArray &text, bool trim, bool finalLineEnd,
                          const QByteArray &eol);
