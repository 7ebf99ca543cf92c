/*
 * Turns the argument list into a CommandLine in one pass from left to right. Parser keeps state
 * between arguments: a line or column waits for the next file and is used up by it, an encoding
 * stays for the files after it, and "--" makes the rest plain names. Errors are recorded in the
 * result by fail, which also ends the loop; nothing is printed here. Whether a file exists is
 * asked only through the callback.
 */
#include "commandline.h"

#include "encodings.h"

#include <QRegularExpression>

// A "-" given after "--" is an ordinary file name and does not count here, since addFile sets
// standardInput only before it.
bool CommandLine::readsStandardInput() const
{
    for (const FileRequest &r : files)
        if (r.standardInput)
            return true;
    return false;
}

// The options listed here are matched by hand in longOption and shortOptions, so a change there
// needs one here. The text ends with a line break, while usageHint's has none.
QString helpText()
{
    return QStringLiteral(
        "Usage: vellumo [OPTION]... [FILE]...\n"
        "Open each FILE in the editor; a program already running on this display opens them\n"
        "in its window.\n"
        "\n"
        "  +LINE[:COLUMN] FILE   put the caret of FILE on LINE (and COLUMN)\n"
        "  FILE:LINE[:COLUMN]    the same, when no file of that exact name exists\n"
        "  -                     read standard input into a new document\n"
        "      --line N          put the caret of the file that follows on line N\n"
        "      --column N        put the caret of the file that follows in column N\n"
        "      --encoding NAME   read the files that follow in encoding NAME\n"
        "  -n, --new-instance    open a window of its own, not the running program's\n"
        "  -w, --wait            return only when every file named has been closed\n"
        "      --data-dir        print the folder the program reads its data files from\n"
        "  -h, --help            show this help and exit\n"
        "      --version         print the version and exit\n"
        "      --                take every argument after it as a file name\n"
        "\n"
        "Exit status: 0 when the files were opened (and, with --wait, closed again); 1 when\n"
        "the program could not start or the running program ended first; 2 for a wrong\n"
        "command line.\n");
}

QString usageHint()
{
    return QStringLiteral("Try 'vellumo --help' for more information.");
}

namespace {

class Parser
{
public:
    explicit Parser(const std::function<bool(const QString &)> &exists) : m_exists(exists) {}

    CommandLine run(const QStringList &args)
    {
        for (qsizetype i = 0; i < args.size() && m_out.action != CommandLine::Action::Error; ++i) {
            const QString &a = args[i];
            // m_onlyFiles is tested first, so after "--" even "-n", "+12" or a second "--" is a
            // file name.
            if (m_onlyFiles || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
                // plusPosition also returns true for a position it has refused, so that "+0" is
                // reported as an error and not opened as a file.
                if (!m_onlyFiles && a.startsWith(QLatin1Char('+')) && plusPosition(a))
                    continue;
                addFile(a);
                continue;
            }
            if (a == QLatin1String("--")) {
                m_onlyFiles = true;
                continue;
            }
            if (a.startsWith(QLatin1String("--")))
                longOption(a, args, i);
            else
                shortOptions(a);
        }
        if (m_out.action == CommandLine::Action::Error)
            return m_out;
        if (m_pendingLine || m_pendingColumn) {
            // "file --line 3": an option after the last file is that file's.
            if (m_out.files.isEmpty())
                return fail(QStringLiteral("no file follows the line or column given"));
            FileRequest &last = m_out.files.last();
            if (m_pendingLine)
                last.line = m_pendingLine;
            if (m_pendingColumn)
                last.column = m_pendingColumn;
        }
        return m_out;
    }

private:
    // Writes the action directly, without setAction, so an error replaces a Help or Version asked
    // for earlier.
    CommandLine fail(const QString &why)
    {
        m_out.action = CommandLine::Action::Error;
        m_out.error = QStringLiteral("vellumo: ") + why;
        return m_out;
    }

    void setAction(CommandLine::Action a)
    {
        if (m_out.action == CommandLine::Action::Open)
            m_out.action = a; // the first question asked is answered
    }

    // "+12" or "+12:5" before a file; false for anything else starting with "+" (a file).
    bool plusPosition(const QString &a)
    {
        static const QRegularExpression re(QStringLiteral("^\\+([0-9]+)(?::([0-9]+))?$"));
        const QRegularExpressionMatch m = re.match(a);
        if (!m.hasMatch())
            return false;
        int line = 0, column = 0;
        if (!number(m.captured(1), line) || (m.hasCaptured(2) && !number(m.captured(2), column)))
            return true;
        m_pendingLine = line;
        // Without a column part this is 0, which clears a column left from an earlier option.
        m_pendingColumn = column;
        return true;
    }

    bool number(const QString &text, int &out)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        // toInt also fails on a number too large for an int. Refusing values below 1 leaves 0 free
        // to mean "not given" in the pending fields.
        if (!ok || n < 1) {
            fail(QStringLiteral("'%1' is not a line or column number").arg(text));
            return false;
        }
        out = n;
        return true;
    }

    void addFile(const QString &a)
    {
        FileRequest r;
        r.encoding = m_encoding;
        if (a == QLatin1String("-") && !m_onlyFiles) {
            r.standardInput = true;
        } else {
            r.name = a;
            // "name:LINE[:COLUMN]" of a file that is not there by its whole name.
            static const QRegularExpression re(QStringLiteral("^(.+?):([0-9]+)(?::([0-9]+))?$"));
            const QRegularExpressionMatch m = re.match(a);
            if (m.hasMatch() && !m_exists(a)) {
                bool ok = false;
                const int line = m.captured(2).toInt(&ok);
                const int column = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
                // A line of 0 or one too large for an int leaves the whole text as the file's
                // name.
                if (ok && line > 0) {
                    r.name = m.captured(1);
                    r.line = line;
                    r.column = column;
                }
            }
        }
        if (m_pendingLine && !r.line)
            r.line = m_pendingLine;
        if (m_pendingColumn && !r.column)
            r.column = m_pendingColumn;
        // Cleared so that the next file does not inherit the position; m_encoding is kept on
        // purpose of the files after it.
        m_pendingLine = m_pendingColumn = 0;
        m_out.files << r;
    }

    // The value of "--name=value" or of "--name value".
    bool valueOf(const QString &a, const QString &name, const QStringList &args, qsizetype &i,
                 QString &value)
    {
        // For "--line=3" and the name "--line", index 6 holds the equals sign and the value starts
        // at 7.
        if (a.size() > name.size() && a.at(name.size()) == QLatin1Char('=')) {
            value = a.mid(name.size() + 1);
            return true;
        }
        if (i + 1 >= args.size()) {
            fail(QStringLiteral("option '%1' needs a value").arg(name));
            return false;
        }
        // Moves the loop index of run forward, so the value is not read again as an argument.
        value = args[++i];
        return true;
    }

    static bool is(const QString &a, const QString &name)
    {
        // at() stays in range: a text that starts with name but differs from it is longer.
        // "--lines" has an s where the equals sign should be and is no match.
        return a == name || (a.startsWith(name) && a.at(name.size()) == QLatin1Char('='));
    }

    void longOption(const QString &a, const QStringList &args, qsizetype &i)
    {
        const QString line = QStringLiteral("--line"), column = QStringLiteral("--column"),
                      encoding = QStringLiteral("--encoding");
        QString value;
        if (is(a, line)) {
            if (valueOf(a, line, args, i, value))
                number(value, m_pendingLine);
        } else if (is(a, column)) {
            if (valueOf(a, column, args, i, value))
                number(value, m_pendingColumn);
        } else if (is(a, encoding)) {
            if (!valueOf(a, encoding, args, i, value))
                return;
            const std::optional<Encodings::Encoding> e = Encodings::fromName(value);
            if (!e) {
                fail(QStringLiteral("unknown encoding '%1'").arg(value));
                return;
            }
            // Stores the name Encodings gives for the encoding found, not the spelling that was
            // typed.
            m_encoding = Encodings::name(*e);
        } else if (a == QLatin1String("--new-instance")) {
            m_out.newInstance = true;
        } else if (a == QLatin1String("--wait")) {
            m_out.wait = true;
        } else if (a == QLatin1String("--help")) {
            setAction(CommandLine::Action::Help);
        } else if (a == QLatin1String("--version")) {
            setAction(CommandLine::Action::Version);
        } else if (a == QLatin1String("--data-dir")) {
            setAction(CommandLine::Action::DataDir);
        } else {
            fail(QStringLiteral("unknown option '%1'").arg(a));
        }
    }

    // "-n", "-w", "-h", and several of them together ("-nw").
    void shortOptions(const QString &a)
    {
        for (qsizetype k = 1; k < a.size(); ++k) {
            switch (a.at(k).unicode()) {
            case 'n':
                m_out.newInstance = true;
                break;
            case 'w':
                m_out.wait = true;
                break;
            case 'h':
                setAction(CommandLine::Action::Help);
                break;
            default:
                fail(QStringLiteral("unknown option '-%1'").arg(a.at(k)));
                return;
            }
        }
    }

    // A reference to the caller's function, which has to outlive the Parser; parseCommandLine uses
    // a temporary one within a single call.
    const std::function<bool(const QString &)> &m_exists;
    CommandLine m_out;
    QString m_encoding;
    int m_pendingLine = 0, m_pendingColumn = 0;
    bool m_onlyFiles = false;
};

} // namespace

CommandLine parseCommandLine(const QStringList &arguments,
                             const std::function<bool(const QString &)> &exists)
{
    return Parser(exists).run(arguments);
}
