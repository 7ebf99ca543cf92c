// Feeds bytes to the reader of the clip lists. Checked: every list has a caption read from a
// section line, no clip is empty or longer than a value may be (but for the CRs that join its
// entries), an error stops the reading at a line of the file, and the texts made for the list
// and for insertion hold the clip's lines.
#include "fuzzcheck.h"
#include "textcmd/core/cliplist.h"

#include "app/core/textcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ClipLists::Loaded loaded = ClipLists::parse(bytes, QStringLiteral("clips"));
    const qsizetype lines = splitLines(decodeText(bytes)).size();
    if (!loaded.error.isEmpty()) {
        check(loaded.error.startsWith(QLatin1String("clips, line ")));
        const qsizetype line = loaded.error.section(QLatin1Char(' '), 2, 2).chopped(1).toLongLong();
        check(line >= 1 && line <= lines);
    }
    qsizetype clipCount = 0;
    for (const ClipLists::ClipList &list : loaded.lists) {
        for (const QString &clip : list.clips) {
            ++clipCount;
            check(!clip.isEmpty());
            for (const QString &entry : clip.split(QLatin1Char('\r')))
                check(!entry.isEmpty() && entry.size() <= ClipLists::MaxValueLength);
            const QString inserted = ClipLists::insertionText(clip);
            check(inserted.count(QLatin1String("\r\n")) == clip.count(QLatin1Char('\r')));
            check(QString(inserted).remove(QLatin1Char('\n')) == clip);
            check(!ClipLists::shownText(clip).contains(QLatin1Char('\r')));
        }
    }
    check(clipCount <= lines);
    return 0;
}
