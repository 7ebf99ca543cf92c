/*
 * Reads the two kinds of highlighting data: the table that maps file names to scheme names, and
 * the scheme files themselves. Text is read whole, cut into lines at any of the three line
 * endings, and parsed line by line. The table parser is lenient and accepts whatever it finds,
 * while parseScheme gives up on the whole scheme at the first malformed entry. A scheme name from
 * schemeFor is not checked here against the schemes that exist.
 */
#include "schemes.h"

#include "fspath.h"

#include <QFileInfo>
#include <QRegularExpression>

// Quotes only switch the meaning of commas and are dropped from the result, so "a,b",C gives the
// fields a,b and C. There is one more field than there are separating commas, hence one empty
// field for an empty line. A quote left open makes the remaining commas plain text.
QStringList splitQuotedFields(const QString &line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (c == QLatin1Char(',') && !quoted) {
            fields << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    fields << cur;
    return fields;
}

// The flag tells an unreadable file from an empty one, as both return an empty string.
static QString readText(const QString &fileName, bool *ok)
{
    const std::optional<QByteArray> bytes = FsPath::readFile(fileName);
    *ok = bytes.has_value();
    return *ok ? QString::fromUtf8(*bytes) : QString();
}

SyntaxTable SyntaxTable::load(const QString &fileName)
{
    bool ok = false;
    const QString text = readText(fileName, &ok);
    return ok ? parse(text) : SyntaxTable();
}

SyntaxTable SyntaxTable::parse(const QString &text)
{
    SyntaxTable t;
    // "\r\n" stands first in the pattern so that it counts as one break.
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (raw.startsWith(QLatin1Char(';')) || raw.startsWith(QLatin1Char('#')) ||
            raw.trimmed().isEmpty())
            continue; // comments: our own addition to the format
        const QStringList f = splitQuotedFields(raw);
        // value() returns an empty string for a field that is not there, so a line without a comma
        // still makes a row, with an empty scheme name.
        t.m_rows.append({f.value(0), f.value(1).trimmed()});
    }
    return t;
}

QString SyntaxTable::schemeFor(const QString &fileName) const
{
    const QString base = QFileInfo(fileName).fileName();
    // A whole name says more than an extension: "CMakeLists.txt" is CMake whatever ".txt" is.
    for (const Row &r : m_rows)
        if (base.compare(r.extension, Qt::CaseInsensitive) == 0)
            return r.scheme;
    // Only the part after the last point counts: "a.tar.gz" is looked up as "gz", and ".bashrc" as
    // "bashrc".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QStringView ext = QStringView(base).mid(dot + 1);
    for (const Row &r : m_rows)
        if (ext.compare(r.extension, Qt::CaseInsensitive) == 0)
            return r.scheme;
    return {};
}

// parseScheme lowers the Lexer value before looking it up here, so an id has to be in lower case
// to be found.
const QStringList &knownLexers()
{
    static const QStringList ids{
        QStringLiteral("cpp"),        QStringLiteral("csharp"),     QStringLiteral("java"),
        QStringLiteral("javascript"), QStringLiteral("python"),     QStringLiteral("pascal"),
        QStringLiteral("html"),       QStringLiteral("xml"),        QStringLiteral("css"),
        QStringLiteral("sql"),        QStringLiteral("perl"),       QStringLiteral("ruby"),
        QStringLiteral("lua"),        QStringLiteral("bash"),       QStringLiteral("makefile"),
        QStringLiteral("cmake"),      QStringLiteral("properties"), QStringLiteral("batch"),
        QStringLiteral("markdown"),   QStringLiteral("yaml"),       QStringLiteral("json"),
        QStringLiteral("diff")};
    return ids;
}

// Words may come in any order, and a later colour replaces an earlier one. A single unknown word
// fails the style, and *out is then left untouched. Colours are stored in lower case: "#00007F
// bold" gives "#00007f" and bold.
static bool parseStyle(int number, const QString &value, SchemeStyle *out)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    SchemeStyle s;
    s.style = number;
    for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString w = word.toLower();
        if (colour.match(w).hasMatch())
            s.color = w;
        else if (w == QLatin1String("bold"))
            s.bold = true;
        else if (w == QLatin1String("italic"))
            s.italic = true;
        else if (w == QLatin1String("underline"))
            s.underline = true;
        else if (w.startsWith(QLatin1String("back:")) && colour.match(w.mid(5)).hasMatch())
            s.background = w.mid(5);
        else
            return false;
    }
    *out = s;
    return true;
}

std::optional<Scheme> parseScheme(const QString &text)
{
    Scheme scheme;
    QString section;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names match in any case. Entries of an unknown section, or those before the
            // first header, are ignored, but they still need a "=".
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Rejects a line with no "=" and one with nothing before it.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // A ";" after the value starts a comment, except inside keyword lists.
        if (section != QLatin1String("keywords")) {
            const qsizetype sc = value.indexOf(QLatin1Char(';'));
            if (sc >= 0)
                value.truncate(sc);
        }
        value = value.trimmed();
        bool isNumber = false;
        // A key that is not a number gives 0, which is a valid style number, so the checks below
        // must test isNumber as well as the range.
        const int n = key.toInt(&isNumber);
        if (section == QLatin1String("scheme")) {
            if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                scheme.name = value;
            else if (key.compare(QLatin1String("Lexer"), Qt::CaseInsensitive) == 0)
                scheme.lexer = value.toLower();
        } else if (section == QLatin1String("keywords")) {
            if (!isNumber || n < 1 || n > 9)
                return std::nullopt;
            // A repeated list number replaces the earlier list, whereas repeated styles are all
            // kept, in file order.
            scheme.keywords.insert(n, value.simplified());
        } else if (section == QLatin1String("styles")) {
            SchemeStyle s;
            if (!isNumber || n < 0 || n > 255 || !parseStyle(n, value, &s))
                return std::nullopt;
            scheme.styles << s;
        } else if (section == QLatin1String("darkstyles")) {
            // Set by the first entry, not by the header: an empty dark section counts as none.
            scheme.hasDarkStyles = true;
            SchemeStyle s;
            if (key.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
                // -1 lies outside the range allowed for numbered styles, so the default cannot be
                // mistaken for one.
                if (!parseStyle(-1, value, &s))
                    return std::nullopt;
                scheme.darkDefault = s;
            } else if (!isNumber || n < 0 || n > 255 || !parseStyle(n, value, &s)) {
                return std::nullopt;
            } else {
                scheme.darkStyles << s;
            }
        }
    }
    // Also catches a scheme that never named a lexer, since its id is still empty.
    if (!knownLexers().contains(scheme.lexer))
        return std::nullopt;
    return scheme;
}

std::optional<Scheme> loadScheme(const QString &fileName)
{
    bool ok = false;
    const QString text = readText(fileName, &ok);
    if (!ok)
        return std::nullopt;
    return parseScheme(text);
}
