// Feeds bytes to the readers of the records kept for a crash: a recovery file, and the
// journal's records of an in-place save and of a temporary file. Checked: whatever is read
// writes back as a record that reads the same; the paths a journal record gives are absolute.
#include "app/core/recoveryfiles.h"
#include "app/core/savejournal.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<RecoveryFiles::Record> r = RecoveryFiles::decode(bytes)) {
        check(!r->fileName.isEmpty());
        const std::optional<RecoveryFiles::Record> again =
            RecoveryFiles::decode(RecoveryFiles::encode(*r));
        check(again.has_value());
        check(again->fileName == r->fileName && again->untitled == r->untitled &&
              again->encoding == r->encoding && again->caretLine == r->caretLine &&
              again->caretColumn == r->caretColumn && again->time == r->time &&
              again->diskModifiedMs == r->diskModifiedMs && again->diskSize == r->diskSize &&
              again->bytes == r->bytes);
    }

    if (const std::optional<SaveJournal::InPlaceSave> s = SaveJournal::decodeInPlaceRecord(bytes)) {
        check(s->file.startsWith('/') && s->copy.startsWith('/'));
        const std::optional<SaveJournal::InPlaceSave> again =
            SaveJournal::decodeInPlaceRecord(SaveJournal::encodeInPlaceRecord(*s));
        check(again.has_value());
        check(again->file == s->file && again->copy == s->copy && again->ownCopy == s->ownCopy &&
              again->oldSize == s->oldSize && again->oldModifiedMs == s->oldModifiedMs &&
              again->started == s->started);
    }

    if (const std::optional<QByteArray> path = SaveJournal::decodeTempRecord(bytes)) {
        check(path->startsWith('/') && !path->contains('\n'));
        check(SaveJournal::decodeTempRecord(*path + '\n') == path);
    }
    return 0;
}
