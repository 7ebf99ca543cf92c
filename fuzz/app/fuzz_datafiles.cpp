// Feeds text to the readers of the data files beside the program: the syntax table, a scheme
// and the keyboard map. Checked: reading with or without a fault to fill gives the same
// result; a fault names a line of the text; a scheme read holds only what its format allows,
// and one refused always says why.
#include "app/core/datafile.h"
#include "app/core/keymap.h"
#include "app/core/schemes.h"
#include "app/core/textcodec.h"
#include "fuzzcheck.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

void checkFault(const DataFileFault &f, qsizetype lines)
{
    check(f.line >= 0 && f.line <= lines);
    check(f.isEmpty() == f.what.isEmpty());
}

bool isColour(const QString &c)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-f]{6}$"));
    return c.isEmpty() || colour.match(c).hasMatch();
}

void checkStyle(const SchemeStyle &s, int lowest)
{
    check(s.style >= lowest && s.style <= 255);
    check(isColour(s.color) && isColour(s.background));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = decodeText(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count(QRegularExpression(QStringLiteral("\r\n|\r|\n"))) + 1;

    DataFileFault tableFault;
    const SyntaxTable table = SyntaxTable::parse(text, &tableFault);
    checkFault(tableFault, lines);
    check(table.rows().size() == SyntaxTable::parse(text).rows().size());
    for (const SyntaxTable::Row &r : table.rows()) {
        check(r.scheme == r.scheme.trimmed());
        const QString found = table.schemeFor(QStringLiteral("a.") + r.extension);
        bool known = found.isEmpty();
        for (const SyntaxTable::Row &o : table.rows())
            known = known || o.scheme == found;
        check(known);
    }

    DataFileFault schemeFault;
    const std::optional<Scheme> scheme = parseScheme(text, &schemeFault);
    checkFault(schemeFault, lines);
    check(scheme.has_value() == schemeFault.isEmpty());
    check(parseScheme(text).has_value() == scheme.has_value());
    if (scheme) {
        check(knownLexers().contains(scheme->lexer));
        for (auto it = scheme->keywords.cbegin(); it != scheme->keywords.cend(); ++it)
            check(it.key() >= 1 && it.key() <= 9);
        for (const SchemeStyle &s : scheme->styles)
            checkStyle(s, 0);
        for (const SchemeStyle &s : scheme->darkStyles)
            checkStyle(s, 0);
        if (scheme->hasDarkStyles)
            checkStyle(scheme->darkDefault, -1);
    }

    DataFileFault keyFault;
    const QList<KeyMapLine> keys = parseKeyMap(text, &keyFault);
    checkFault(keyFault, lines);
    check(parseKeyMap(text).size() == keys.size());
    qsizetype before = 0;
    for (const KeyMapLine &k : keys) {
        check(k.line > before && k.line <= lines);
        before = k.line;
        if (const std::optional<QString> shortcut = parseShortcutText(k.shortcut))
            check(!shortcut->isEmpty() && !shortcut->endsWith(QLatin1String("++")));
    }
    return 0;
}
