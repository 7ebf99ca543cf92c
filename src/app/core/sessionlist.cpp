/*
 * Turns a list of open files into one line of text and back. An entry is written as
 * name?line?column?flags and closed by "|"; names holding one of the special characters are quoted
 * so that both splitting steps can pass over them. Line and column stay text throughout and are
 * not checked as numbers.
 */
#include "sessionlist.h"

#include <QStringList>

static QString quoteName(const QString &name)
{
    if (!name.contains(QLatin1Char('|')) && !name.contains(QLatin1Char('?')) &&
        !name.contains(QLatin1Char('"')))
        return name;
    QString q = name;
    // Inner quotes are doubled so that their number stays even: a"b becomes "a""b", and
    // splitOutsideQuotes is back outside the quotes at the end of the name.
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString formatSessionList(const QList<SessionEntry> &entries)
{
    QString out;
    for (const SessionEntry &e : entries)
        out += quoteName(e.fileName) + QLatin1Char('?') + e.line + QLatin1Char('?') + e.column +
               QLatin1Char('?') + e.flags + QLatin1Char('|');
    return out;
}

// Splits at sep outside double quotes.
static QStringList splitOutsideQuotes(const QString &s, QChar sep)
{
    QStringList parts;
    QString cur;
    bool quoted = false;
    for (QChar c : s) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The "|" closing the last entry leaves nothing behind it, so no empty part is added.
    if (!cur.isEmpty())
        parts << cur;
    return parts;
}

static QString unquoteName(const QString &s)
{
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) {
        QString inner = s.mid(1, s.size() - 2);
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    return s;
}

QList<SessionEntry> parseSessionList(const QString &list)
{
    QList<SessionEntry> out;
    for (const QString &raw : splitOutsideQuotes(list, QLatin1Char('|'))) {
        if (raw.isEmpty())
            continue;
        // Fields are taken from the right end, so a "?" in an unquoted name cannot shift them.
        SessionEntry e;
        QString rest = raw;
        auto takeLast = [&rest](QString &field) {
            const qsizetype q = rest.lastIndexOf(QLatin1Char('?'));
            // Stops at a "?" inside a quoted name: in "a?b" the mark comes before the closing
            // quote, so it belongs to the name.
            if (q < 0 ||
                (rest.startsWith(QLatin1Char('"')) && q < rest.lastIndexOf(QLatin1Char('"'))))
                return false;
            field = rest.mid(q + 1);
            rest.truncate(q);
            return true;
        };
        // Taken in the reverse of the written order. An entry such as a?b runs out after "b" went
        // to the flags, so the fallback uses the whole of raw and clears what was taken.
        if (!takeLast(e.flags) || !takeLast(e.column) || !takeLast(e.line)) {
            e.fileName = unquoteName(raw); // a bare name: open it without caret or flags
            e.line.clear();
            e.column.clear();
            e.flags.clear();
        } else {
            e.fileName = unquoteName(rest);
        }
        // Only the three flags mean anything; other characters in that field are dropped.
        QString flags;
        for (QChar c : std::as_const(e.flags))
            if (c == QLatin1Char('A') || c == QLatin1Char('R') || c == QLatin1Char('W'))
                flags += c;
        e.flags = flags;
        out << e;
    }
    return out;
}
