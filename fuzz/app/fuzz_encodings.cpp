// Feeds bytes to the decoder every opened file goes through. The first byte picks the legacy
// encoding and where the bytes are cut into pieces; the rest is the file. Checked: a file
// decodes the same whole and in pieces, in every encoding; the encoding a file is found to be
// in writes it back byte for byte and refuses no character of it (unless the decoder reported
// bytes it kept that read as a character); the reader that checks UTF-8
// as it goes gives the same text as reading the file whole; the line ends found agree with a
// plain count.
#include "app/core/encodings.h"
#include "fuzzcheck.h"

#include <QIODevice>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Encodings;

namespace {

// A file that hands out at most a few bytes per read, as a pipe or a slow disk may.
class Trickle : public QIODevice
{
public:
    Trickle(std::string_view bytes, qint64 step) : m_bytes(bytes), m_step(step)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 left = qint64(m_bytes.size()) - m_at;
        const qint64 n = std::min({maxSize, m_step, left});
        std::memcpy(data, m_bytes.data() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::string_view m_bytes;
    qint64 m_step;
    qint64 m_at = 0;
};

QByteArray inPieces(Encoding e, std::string_view bytes, size_t step, bool *whole)
{
    QByteArray out;
    Decoder d(e);
    for (size_t at = 0; at < bytes.size(); at += step)
        d.decode(bytes.substr(at, step), out);
    *whole = d.finish(out);
    return out;
}

QByteArray view(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QList<Encoding> encodings = all();
    // The legacy encodings a file may fall back to after ASCII.
    QList<Encoding> legacies;
    for (const Encoding e : encodings)
        if (isLegacy(e) && asciiCompatible(e))
            legacies << e;
    const Encoding legacy = legacies[data[0] % legacies.size()];
    const size_t step = size_t(data[0] >> 4) + 1;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);

    for (const Encoding e : encodings) {
        const QByteArray text = decode(e, bytes);
        bool whole = false;
        check(inPieces(e, bytes, step, &whole) == text);
        if (isUtf16(e))
            check(whole == (bytes.size() % 2 == 0));
        if (isUtf32(e) && whole)
            check(bytes.size() % 4 == 0);
        // Every byte survives, but for bytes kept as they are that read as a character, which
        // the decoder reports (ISO-2022-JP keeps its text, not its escapes).
        if (isEightBit(e) || e == Encoding::Utf8)
            check(whole);
        if (whole &&
            (isEightBit(e) || e == Encoding::Utf8 || (isLegacy(e) && e != Encoding::Iso2022Jp)))
            check(encode(e, std::string_view(text.constData(), size_t(text.size()))) ==
                  view(bytes));
    }

    const Encoding found = detect(bytes, legacy);
    bool foundWhole = false;
    const QByteArray text = inPieces(found, bytes, bytes.size() + 1, &foundWhole);
    const std::string_view textView(text.constData(), size_t(text.size()));
    if (foundWhole) {
        check(encode(found, textView) == view(bytes)); // an unedited file saves as it was
        check(!findUnencodable(found, textView));
    }
    (void)decodedSizeEstimate(found, bytes.substr(0, 64), qint64(bytes.size()));
    if (found == Encoding::Utf8)
        for (size_t n = bytes.size() % step; n <= bytes.size(); n += bytes.size() / 8 + 1)
            check(likelyEncoding(bytes.substr(0, n), qint64(bytes.size()), legacy) ==
                  Encoding::Utf8);

    // The checking reader: valid UTF-8 as it is, else the fallback read from the start when
    // only ASCII came before the first fault, else a refusal.
    {
        size_t asciiEnd = 0;
        const size_t valid = validUtf8Prefix(bytes, &asciiEnd);
        Trickle source(bytes, qint64(step) * 7);
        DecodingReader reader(&source, Encoding::Utf8, legacy);
        QByteArray got;
        char buffer[64];
        const qint64 chunk = 8 + qint64(data[0] % 57);
        qint64 n = 0;
        while ((n = reader.read(buffer, chunk)) > 0)
            got.append(buffer, n);
        if (valid == bytes.size()) {
            check(n == 0 && !reader.invalidUtf8() && got == view(bytes));
        } else if (asciiEnd < valid) {
            check(n < 0 && reader.invalidUtf8());
        } else {
            check(n == 0 && reader.usedFallback() && got == decode(legacy, bytes));
        }
    }

    // Line ends, against a count that looks at every byte.
    std::optional<LineEnd> first;
    bool mixed = false;
    int lines = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::optional<LineEnd> k;
        if (bytes[i] == '\n') {
            k = LineEnd::LF;
        } else if (bytes[i] == '\r') {
            k = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CRLF : LineEnd::CR;
            if (k == LineEnd::CRLF)
                ++i;
        }
        if (!k)
            continue;
        ++lines;
        if (!first)
            first = k;
        else if (*first != *k)
            mixed = true;
    }
    const LineEnds ends = scanLineEnds(bytes);
    check(ends.first == first && ends.mixed == mixed);
    check(lineOfOffset(bytes, bytes.size()) == lines);
    return 0;
}
