/*
 * Reads the table that maps file names to schemes, and the scheme files themselves. Each loader
 * reads a whole file as UTF-8, passes the text to a parser that does no file access, and then
 * turns the noted fault into a message with the file's bare name. The parsers differ in
 * strictness: the table parser notes a bad line and goes on, while the scheme parser gives up at
 * the first one. Loops count lines from 0 and faults from 1, hence the conversions between them.
 */
#include "schemes.h"

#include "datafile.h"
#include "fspath.h"

#include <QFileInfo>
#include <QRegularExpression>

// A quote only switches the quoted state and is dropped from the field, so a,"b,c" gives a and
// b,c. A quote left open makes the rest of the line one field. An empty line still gives one empty
// field.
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

// The flag tells an unreadable file from an empty one, since the text is empty for both.
static QString readText(const QString &fileName, bool *ok)
{
    const std::optional<QByteArray> bytes = FsPath::readFile(fileName);
    *ok = bytes.has_value();
    return *ok ? QString::fromUtf8(*bytes) : QString();
}

static QStringList dataLines(const QString &text)
{
    // The pair \r\n must come first: matched as two breaks it would add an empty line and put
    // every later line number out. Empty lines are kept for the same reason.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

static void noteFault(DataFileFault *fault, qsizetype line, const QString &what)
{
    if (fault)
        fault->note(line, what);
}

SyntaxTable SyntaxTable::load(const QString &fileName, QString *error)
{
    bool ok = false;
    const QString text = readText(fileName, &ok);
    // Returns before the error string is touched, so a caller that reuses one string finds its old
    // content there.
    if (!ok)
        return SyntaxTable();
    DataFileFault fault;
    SyntaxTable t = parse(text, &fault);
    if (error)
        *error = fault.message(QFileInfo(fileName).fileName());
    return t;
}

SyntaxTable SyntaxTable::parse(const QString &text, DataFileFault *fault)
{
    SyntaxTable t;
    const QStringList lines = dataLines(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &raw = lines[n];
        // The comment sign is looked for in the raw line, so it counts only in the first column;
        // parseScheme trims the line before it looks.
        if (raw.startsWith(QLatin1Char(';')) || raw.startsWith(QLatin1Char('#')) ||
            raw.trimmed().isEmpty())
            continue; // comments: our own addition to the format
        if (isGarbledLine(raw)) {
            noteFault(fault, n + 1, QStringLiteral("the line is not text."));
            continue;
        }
        const QStringList f = splitQuotedFields(raw);
        // The fault is only noted and the row is still added below; a garbled line, by contrast,
        // is dropped.
        if (f.size() < 2 || f[0].trimmed().isEmpty() || f[1].trimmed().isEmpty())
            noteFault(fault, n + 1,
                      quotedPiece(raw) +
                          QStringLiteral(" is not an extension, a comma and a scheme name."));
        // value() gives an empty string for a field that is not there, so a line without a comma
        // is no out-of-range access. Fields after the second are ignored.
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
    // Only the part after the last point counts: "a.tar.gz" is looked up as "gz", and ".profile"
    // as "profile".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QStringView ext = QStringView(base).mid(dot + 1);
    for (const Row &r : m_rows)
        if (ext.compare(r.extension, Qt::CaseInsensitive) == 0)
            return r.scheme;
    return {};
}

const QStringList &knownLexers()
{
    // The ids must be in lower case: parseScheme lowers the Lexer value and then looks for an
    // exact match.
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

// Takes the words in any order, and a later colour replaces an earlier one: "bold #00007F" gives
// bold and "#00007f". One unknown word fails the whole style and leaves out as it was. An empty
// value is a valid style with nothing set.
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

std::optional<Scheme> parseScheme(const QString &text, DataFileFault *fault)
{
    Scheme scheme;
    QString section;
    // Counted from 1, and kept because an unknown lexer is found only after the last line has been
    // read.
    qsizetype lexerLine = 1;
    const QStringList lines = dataLines(text);
    // Takes the index counted from 0, notes the line as n + 1 and returns the null that ends the
    // parse.
    const auto invalid = [fault](qsizetype n, const QString &what) {
        noteFault(fault, n + 1, what);
        return std::nullopt;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (isGarbledLine(line))
            return invalid(n, QStringLiteral("the line is not text."));
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Lowered here because the comparisons below are with lower-case names. Keys in a
            // section not known below are ignored, but they must still have the form of a key and
            // a value.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses both a line without "=" (-1) and one with nothing before it (0). Only the first
        // "=" divides, so a keyword may contain one.
        if (eq <= 0)
            return invalid(n, quotedPiece(line) + QStringLiteral(" is not a key and a value."));
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // A ";" after the value starts a comment, except inside keyword lists.
        if (section != QLatin1String("keywords")) {
            // "#00007f bold ; note" becomes "#00007f bold" once trimmed; parseStyle would refuse
            // the words of the note.
            const qsizetype sc = value.indexOf(QLatin1Char(';'));
            if (sc >= 0)
                value.truncate(sc);
        }
        value = value.trimmed();
        bool isNumber = false;
        // toInt gives 0 on failure, and 0 is a valid style number, so the range checks need
        // isNumber as well.
        const int number = key.toInt(&isNumber);
        const QString badStyle = quotedPiece(line) + QStringLiteral(" is not a style.");
        if (section == QLatin1String("scheme")) {
            if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                scheme.name = value;
            } else if (key.compare(QLatin1String("Lexer"), Qt::CaseInsensitive) == 0) {
                scheme.lexer = value.toLower();
                lexerLine = n + 1;
            }
        } else if (section == QLatin1String("keywords")) {
            if (!isNumber || number < 1 || number > 9)
                return invalid(n, quotedPiece(key) +
                                      QStringLiteral(" is not a keyword list from 1 to 9."));
            // A list number given twice keeps the later list, whereas repeated styles are both
            // appended.
            scheme.keywords.insert(number, value.simplified());
        } else if (section == QLatin1String("styles")) {
            SchemeStyle st;
            if (!isNumber || number < 0 || number > 255 || !parseStyle(number, value, &st))
                return invalid(n, badStyle);
            scheme.styles << st;
        } else if (section == QLatin1String("darkstyles")) {
            // Set by the first entry, not by the header, so a [DarkStyles] section with no entries
            // counts as absent.
            scheme.hasDarkStyles = true;
            SchemeStyle st;
            if (key.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
                // The number -1 lies outside the 0 to 255 that numbered styles may have, so the
                // default cannot be taken for one of them.
                if (!parseStyle(-1, value, &st))
                    return invalid(n, badStyle);
                scheme.darkDefault = st;
            } else if (!isNumber || number < 0 || number > 255 || !parseStyle(number, value, &st)) {
                return invalid(n, badStyle);
            } else {
                scheme.darkStyles << st;
            }
        }
    }
    if (scheme.lexer.isEmpty())
        return invalid(0, QStringLiteral("the [Scheme] section names no Lexer."));
    if (!knownLexers().contains(scheme.lexer))
        return invalid(lexerLine - 1, quotedPiece(scheme.lexer) +
                                          QStringLiteral(" is not a lexer this program has."));
    return scheme;
}

std::optional<Scheme> loadScheme(const QString &fileName, QString *error)
{
    bool ok = false;
    const QString text = readText(fileName, &ok);
    if (!ok)
        return std::nullopt;
    DataFileFault fault;
    std::optional<Scheme> scheme = parseScheme(text, &fault);
    // Filled in whether or not the parse succeeded; the result, not the string, tells if there is
    // a scheme.
    if (error)
        *error = fault.message(QFileInfo(fileName).fileName());
    return scheme;
}
