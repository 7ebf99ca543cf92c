// Feeds bytes to the parsers of the editor's own files and checks the text codec's promise,
// for texts and file names alike: every byte sequence decodes and encodes back to itself.
#include "app/core/filetext.h"
#include "app/core/fspath.h"
#include "app/core/helpmap.h"
#include "app/core/keymap.h"
#include "app/core/schemes.h"
#include "app/core/sessionlist.h"
#include "app/core/textcodec.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeText(bytes);
    if (encodeText(text) != bytes)
        std::abort(); // a byte was lost or changed
    if (encodePath(decodePath(bytes)) != bytes)
        std::abort(); // a file name would reach another file

    // Lists written by the program (decimal caret fields) must read back the same.
    QList<SessionEntry> entries;
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    for (const SessionEntry &e : parseSessionList(text))
        if (decimal.match(e.line).hasMatch() && decimal.match(e.column).hasMatch())
            entries << e;
    const QList<SessionEntry> again = parseSessionList(formatSessionList(entries));
    if (again.size() != entries.size())
        std::abort();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (again[i].fileName != entries[i].fileName || again[i].flags != entries[i].flags)
            std::abort();

    (void)parseScheme(text);
    (void)SyntaxTable::parse(text).schemeFor(text);
    for (const KeyMapLine &l : parseKeyMap(text))
        (void)parseShortcutText(l.shortcut);
    (void)HelpMap::parse(text).contexts();
    (void)FileText::binaryViewText(bytes);
    (void)FileText::previewText(bytes);
    (void)FileText::openDialogFilters(text);
    (void)splitLines(text);
    return 0;
}
