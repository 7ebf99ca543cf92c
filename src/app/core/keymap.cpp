/*
 * Turns shortcuts in menu notation into Qt's portable text and splits the keyboard map into its
 * entries. Parsing the map does not judge shortcuts: parseKeyMap keeps the written text with its
 * line number, and parseShortcutText and isBadShortcutText interpret it separately. Faulty lines
 * are noted in the caller's fault object while reading goes on.
 */
#include "keymap.h"

#include "datafile.h"
#include "schemes.h"

#include <QHash>
#include <QRegularExpression>

// The keys are upper case because the lookup upper-cases the typed name first, which makes it
// ignore case.
static const QHash<QString, QString> &keyNames()
{
    // Menu names of keys that Qt's portable text spells otherwise or not at all.
    static const QHash<QString, QString> names{
        {QStringLiteral("INS"), QStringLiteral("Ins")},
        {QStringLiteral("INSERT"), QStringLiteral("Ins")},
        {QStringLiteral("DEL"), QStringLiteral("Del")},
        {QStringLiteral("DELETE"), QStringLiteral("Del")},
        {QStringLiteral("BKSP"), QStringLiteral("Backspace")},
        {QStringLiteral("BACKSPACE"), QStringLiteral("Backspace")},
        {QStringLiteral("TAB"), QStringLiteral("Tab")},
        {QStringLiteral("ESC"), QStringLiteral("Esc")},
        {QStringLiteral("ESCAPE"), QStringLiteral("Esc")},
        {QStringLiteral("ENTER"), QStringLiteral("Return")},
        {QStringLiteral("RETURN"), QStringLiteral("Return")},
        {QStringLiteral("SPACE"), QStringLiteral("Space")},
        {QStringLiteral("PGUP"), QStringLiteral("PgUp")},
        {QStringLiteral("PAGEUP"), QStringLiteral("PgUp")},
        {QStringLiteral("PGDN"), QStringLiteral("PgDown")},
        {QStringLiteral("PAGEDOWN"), QStringLiteral("PgDown")},
        {QStringLiteral("HOME"), QStringLiteral("Home")},
        {QStringLiteral("END"), QStringLiteral("End")},
        {QStringLiteral("LEFT"), QStringLiteral("Left")},
        {QStringLiteral("UP"), QStringLiteral("Up")},
        {QStringLiteral("RIGHT"), QStringLiteral("Right")},
        {QStringLiteral("DOWN"), QStringLiteral("Down")},
        {QStringLiteral("PAUSE"), QStringLiteral("Pause")},
        {QStringLiteral("PRINT"), QStringLiteral("Print")},
    };
    return names;
}

// Strips modifiers from the front in whatever order they come, then looks up what is left as the
// key. "Shift+Ctrl+PgDn" sets shift and ctrl, leaves "PgDn", finds "PGDN" and gives
// "Ctrl+Shift+PgDown".
std::optional<QString> parseShortcutText(const QString &text)
{
    QString rest = text.trimmed();
    QStringList mods;
    static const QRegularExpression prefix(QStringLiteral("^(shift|ctrl|alt)\\+"),
                                           QRegularExpression::CaseInsensitiveOption);
    bool shift = false, ctrl = false, alt = false;
    for (;;) {
        // A modifier with nothing after it, as in "Ctrl+", is left in place; it then matches no
        // key and the result is null.
        const QRegularExpressionMatch m = prefix.match(rest);
        if (!m.hasMatch() || m.capturedLength() == rest.size())
            break;
        const QString p = m.captured(1).toLower();
        shift |= p == QLatin1String("shift");
        ctrl |= p == QLatin1String("ctrl");
        alt |= p == QLatin1String("alt");
        rest = rest.mid(m.capturedLength());
    }
    // The fixed order Ctrl, Alt, Shift gives the same text however the modifiers were ordered or
    // repeated.
    if (ctrl)
        mods << QStringLiteral("Ctrl");
    if (alt)
        mods << QStringLiteral("Alt");
    if (shift)
        mods << QStringLiteral("Shift");
    QString key;
    const QString upper = rest.toUpper();
    static const QRegularExpression fkey(QStringLiteral("^F([1-9]|1[0-2])$"));
    if (rest.size() == 1 &&
        (rest[0].isLetterOrNumber() || QStringLiteral("[]\\;',./`-=").contains(rest[0])))
        key = rest.toUpper();
    else if (fkey.match(upper).hasMatch())
        key = upper;
    else if (keyNames().contains(upper))
        key = keyNames().value(upper);
    else
        return std::nullopt;
    mods << key;
    return mods.join(QLatin1Char('+'));
}

QList<KeyMapLine> parseKeyMap(const QString &text, DataFileFault *fault)
{
    QList<KeyMapLine> out;
    // "\r\n" comes first in the pattern so that it counts as one break; otherwise the line numbers
    // would run ahead.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    DataFileFault none;
    DataFileFault &found = fault ? *fault : none;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &raw = lines[n];
        // Comment signs count only in the first column, as the line is not trimmed for this test.
        if (raw.trimmed().isEmpty() || raw.startsWith(QLatin1Char(';')) ||
            raw.startsWith(QLatin1Char('#')))
            continue;
        if (isGarbledLine(raw)) {
            found.note(n + 1, QStringLiteral("the line is not text."));
            continue;
        }
        const QStringList f = splitQuotedFields(raw);
        if (f.size() < 2)
            found.note(n + 1,
                       quotedPiece(raw) +
                           QStringLiteral(" is not a command name, a comma and a shortcut."));
        // A line with too few fields is still added, since value(1) gives an empty string past the
        // end; fields after the second are ignored.
        out.append({f.value(0).trimmed(), f.value(1).trimmed(), n + 1});
    }
    return out;
}

bool isBadShortcutText(const QString &text)
{
    // compare returns 0 for "none" in whatever case, so only other unparsable texts, the empty one
    // included, count as bad.
    return !parseShortcutText(text) && text.compare(QLatin1String("none"), Qt::CaseInsensitive);
}
