#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct DataFileFault;

// Syntax highlighting data: the table of syntax.dat (extension or whole file name to scheme
// name) and the scheme files SYNTAX/<name>.SYN.

// Splits a line at commas that are not between double quotes.
QStringList splitQuotedFields(const QString &line);

class SyntaxTable
{
public:
    struct Row
    {
        QString extension; // without the point, as written; or a whole file name
        QString scheme;    // blanks around it removed
    };

    // Empty when the file is missing. A line that is not an extension (or a file name), a
    // comma and a scheme name is a fault: the message names the file and the first such line,
    // and the lines go on being read as before.
    static SyntaxTable load(const QString &fileName, QString *error = nullptr);
    static SyntaxTable parse(const QString &text, DataFileFault *fault = nullptr);

    // The scheme for a file name, compared in any case: the first row that names the whole
    // file name ("Makefile"), else the first whose extension matches; empty when none does
    // (the lookup then names the file ".SYN").
    QString schemeFor(const QString &fileName) const;
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

// A scheme file: which lexer, its keyword lists, and per style the colour and font style.
//   [Scheme] Name=..., Lexer=cpp
//   [Keywords] 1=words...
//   [Styles] 5=#00007f bold italic underline back:#ffffe0
//   [DarkStyles] Default=#d4d4d4 back:#1e1e1e, then the same keys as [Styles]: the colours of
//   the dark display (optional; schemes without it get colours computed from [Styles])
struct SchemeStyle
{
    int style = 0;
    QString color; // "#rrggbb", empty: the lexer's own
    QString background;
    bool bold = false, italic = false, underline = false;
};

struct Scheme
{
    QString name;
    QString lexer;
    QMap<int, QString> keywords;
    QList<SchemeStyle> styles;
    bool hasDarkStyles = false;
    SchemeStyle darkDefault; // the text and paper of every style the dark section leaves out
    QList<SchemeStyle> darkStyles;
};

// Null when the file is missing or not a valid scheme (no [Scheme] with a Lexer). An invalid
// scheme's message names the file and the line that made it so; a missing file has none.
std::optional<Scheme> loadScheme(const QString &fileName, QString *error = nullptr);
std::optional<Scheme> parseScheme(const QString &text, DataFileFault *fault = nullptr);

// The lexer ids a scheme may name.
const QStringList &knownLexers();
