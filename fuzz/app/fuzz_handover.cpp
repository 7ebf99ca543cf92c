// Feeds bytes to the reader of the request a second start hands over, as the running program
// gets them from its socket: whole, and split in two where the first byte says.
#include "app/core/handover.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<Handover> h = decodeHandover(bytes)) {
        const std::optional<Handover> again = decodeHandover(encodeHandover(*h));
        if (!again || again->directory != h->directory || again->wait != h->wait ||
            again->files != h->files)
            std::abort(); // a request would not travel unchanged
        for (const FileRequest &r : h->files)
            if (r.line < 0 || r.column < 0)
                std::abort(); // a place no start can ask for
    }
    HandoverReader whole;
    whole.add(bytes);
    HandoverReader split;
    const qsizetype cut = size ? qsizetype(data[0]) % (qsizetype(size) + 1) : 0;
    split.add(bytes.left(cut));
    split.add(bytes.mid(cut));
    if (whole.state() != split.state())
        std::abort(); // how the bytes arrive must not change the answer
    return 0;
}
