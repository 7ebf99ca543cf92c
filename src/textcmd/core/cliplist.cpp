#include "cliplist.h"

#include "app/core/datafile.h"
#include "app/core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <utility>

namespace ClipLists {

static QStringView trimmedBlanks(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t')))
        --b;
    return s.sliced(a, b - a);
}

// A value in one pair of matching single or double quotes loses them.
static QString unquoted(QStringView v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.left(MaxValueLength).toString();
}

// The whole part of a key written with "." as the decimal point; false when it is none.
static bool clipNumber(QStringView key, double &number)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(key, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    number = std::trunc(v);
    return true;
}

namespace {

// What the reading of one section has seen so far.
struct SectionState
{
    double number = 0; // the clip number of the entry before
    bool started = false;
};

// An entry with the clip number of the entry before continues its clip after a CR.
void addEntry(ClipList &list, SectionState &state, double number, const QString &value)
{
    if (state.started && number == state.number) {
        list.clips.last() += QLatin1Char('\r') + value;
        return;
    }
    list.clips.append(value);
    state.number = number;
    state.started = true;
}

} // namespace

Loaded parse(const QByteArray &bytes, const QString &fileName)
{
    Loaded out;
    const QStringList lines = splitLines(decodeText(bytes));
    // Sections by name (ignoring case, as private-profile files do): a name that comes again
    // goes on with the list it started.
    QHash<QString, qsizetype> listOf;
    QList<SectionState> states;
    // A key counts once in its section. One set for the file: a set per section cost a
    // kilobyte and more for each of a file's many sections.
    QSet<std::pair<qsizetype, QString>> keys;
    qsizetype current = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringView line = trimmedBlanks(lines[n]);
        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name =
                trimmedBlanks(line.sliced(1, (close < 0 ? line.size() : close) - 1)).toString();
            const QString id = name.toLower();
            auto it = listOf.constFind(id);
            if (it == listOf.cend()) {
                out.lists.append(ClipList{name, {}});
                states.append(SectionState{});
                it = listOf.insert(id, out.lists.size() - 1);
            }
            current = it.value();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current < 0 || eq < 0)
            continue;
        const QStringView key = trimmedBlanks(line.left(eq));
        SectionState &state = states[current];
        std::pair<qsizetype, QString> keyId{current, key.toString().toLower()};
        if (keys.contains(keyId))
            continue;
        keys.insert(std::move(keyId));
        const QString value = unquoted(trimmedBlanks(line.sliced(eq + 1)));
        if (value.isEmpty())
            continue;
        double number = 0;
        if (!clipNumber(key, number)) {
            out.error =
                DataFileFault{n + 1, quotedPiece(key) + QStringLiteral(" is not a valid number.")}
                    .message(fileName);
            return out;
        }
        addEntry(out.lists[current], state, number, value);
    }
    return out;
}

Loaded load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll(), QFileInfo(path).fileName());
}

QString insertionText(const QString &clip)
{
    QString t = clip;
    return t.replace(QLatin1Char('\r'), QLatin1String("\r\n"));
}

QString shownText(const QString &clip)
{
    QString t = clip;
    return t.replace(QLatin1Char('\r'), QStringLiteral(" \u23CE "));
}

} // namespace ClipLists
