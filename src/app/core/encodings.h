#pragma once

#include "textcodec.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

// The encodings a file may be written in, and the conversion between a file's bytes and the
// text the editor holds (UTF-8, where a byte that is not valid UTF-8 stands for itself). Every
// conversion is lossless: an unedited file decodes and encodes back to the same bytes.
namespace Encodings {

enum class Encoding
{
    Utf8,
    Utf8Bom,
    Utf16LE, // always with its BOM
    Utf16BE, // always with its BOM
    Windows1252,
    Latin1,
    Latin9,
    Koi8R,
    Cp437,
    Cp850,
    Windows1250,
    Windows1251,
    Latin2,
};

// Every encoding, in the order menus list them.
QList<Encoding> all();
// The name the user sees and the settings store: "UTF-8", "UTF-16 LE BOM", "Windows-1252".
QString name(Encoding e);
// An encoding by its shown name, its iconv name or its EditorConfig charset (any case).
std::optional<Encoding> fromName(const QString &name);
bool isEightBit(Encoding e);
bool isUtf16(Encoding e);
// The 8-bit encoding the setting LegacyEncoding names; Windows-1252 when it names none.
Encoding legacyFrom(const QString &setting);
// The byte order mark the encoding writes first ("" for none).
QByteArray bom(Encoding e);

// The encoding of a file's bytes: a UTF-8 BOM, a UTF-16 BOM (with a whole number of units),
// valid UTF-8, otherwise the legacy 8-bit encoding given.
Encoding detect(std::string_view bytes, Encoding legacy);
bool isValidUtf8(std::string_view bytes);
// The length of the valid UTF-8 at the start of bytes; a sequence cut by the end counts as
// invalid. asciiEnd, when given, receives the offset of the first byte above 0x7F (or the
// length) within that prefix.
size_t validUtf8Prefix(std::string_view bytes, size_t *asciiEnd = nullptr);

// How large the text of a file of fileSize bytes in e will be, judged by its first bytes and
// rounded up: the editor's buffer made that large at once never has to move while it fills.
// For UTF-8 that is the file's size and a little room.
qint64 decodedSizeEstimate(Encoding e, std::string_view head, qint64 fileSize);
// The encoding the first bytes of a file suggest before all of it is read: its BOM, UTF-8
// while they are valid UTF-8 (a sequence cut at their end included), else legacy.
Encoding likelyEncoding(std::string_view head, qint64 fileSize, Encoding legacy);

// Turns a file's bytes into the editor's text piece by piece (a large file is never held
// twice). A BOM at the very start of a BOM encoding is dropped; encode writes it again.
class Decoder
{
public:
    explicit Decoder(Encoding e) : m_encoding(e) {}
    void decode(std::string_view bytes, QByteArray &out);
    // The end of the input: false when bytes were left that the encoding cannot hold (half
    // a UTF-16 unit).
    bool finish(QByteArray &out);

private:
    Encoding m_encoding;
    bool m_started = false;
    QByteArray m_carry;
};
QByteArray decode(Encoding e, std::string_view bytes);

// The first character of the text that the encoding cannot write: its byte offset in the
// text, the character (or the byte, for a byte that is not valid UTF-8), and its 0-based line.
struct Unencodable
{
    size_t offset = 0;
    char32_t character = 0;
    bool isByte = false;
    int line = 0;
};
std::optional<Unencodable> findUnencodable(Encoding e, std::string_view text);
// The message that refuses a save: names the character and its 1-based line.
QString unencodableMessage(Encoding e, const Unencodable &u);

// The file's bytes for the text (BOM first), handed to sink in pieces; false when the sink
// failed. Characters the encoding cannot write must have been refused (findUnencodable) first:
// here they are skipped.
using Sink = std::function<bool(const char *data, size_t size)>;
bool encode(Encoding e, std::string_view text, const Sink &sink);
QByteArray encode(Encoding e, std::string_view text);

// The line ends a text uses: the first kind found, and whether others follow.
struct LineEnds
{
    std::optional<LineEnd> first; // none when the text has no line end
    bool mixed = false;
};
LineEnds scanLineEnds(std::string_view text);
// "LF", "CR LF", "CR" or "Mixed" ("LF" for a text without any).
QString lineEndsName(const LineEnds &ends);
QString lineEndName(LineEnd e);
// The 0-based line of a byte offset, counting CR LF, CR and LF as one break each.
int lineOfOffset(std::string_view text, size_t offset);

// A file read through its encoding, giving the editor's text. With a fallback (for UTF-8) the
// bytes pass as they are while they are valid UTF-8. At the first byte that is not, the rest
// is read in the fallback when all before it was ASCII (which reads the same in every 8-bit
// encoding here), so a large legacy file is read once; otherwise the read ends with an error
// and invalidUtf8() says so, for the caller to read the file again in the fallback.
class DecodingReader : public QIODevice
{
public:
    DecodingReader(QIODevice *source, Encoding e, std::optional<Encoding> fallback = {});
    bool invalidUtf8() const { return m_invalid; }
    // The text came out in the fallback encoding.
    bool usedFallback() const { return m_usedFallback; }
    // The input ended in half a UTF-16 unit.
    bool incomplete() const { return m_incomplete; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 readChecked(char *data, qint64 maxSize);

    QIODevice *m_source;
    std::optional<Encoding> m_fallback;
    bool m_check;
    Decoder m_decoder;
    Encoding m_encodingNow;
    QByteArray m_in, m_pending, m_carry;
    qsizetype m_pendingAt = 0;
    bool m_onlyAscii = true;
    bool m_ended = false, m_invalid = false, m_incomplete = false, m_usedFallback = false;
};

} // namespace Encodings
