#pragma once

#include "textcodec.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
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
    // Through the system's iconv: the multi-byte encodings of East Asia, UTF-32 and the
    // remaining 8-bit ones.
    ShiftJis,
    EucJp,
    Iso2022Jp, // stateful: see Decoder
    Gb18030,
    Gbk,
    Gb2312,
    Big5,
    Big5Hkscs,
    EucKr,
    Utf32LE, // always with its BOM
    Utf32BE, // always with its BOM
    Latin3,
    Latin4,
    Cyrillic, // ISO-8859-5
    Arabic,   // ISO-8859-6
    Greek,    // ISO-8859-7
    Hebrew,   // ISO-8859-8
    Latin5,   // ISO-8859-9
    Latin6,   // ISO-8859-10
    Thai,     // ISO-8859-11
    Latin7,   // ISO-8859-13
    Latin8,   // ISO-8859-14
    Latin10,  // ISO-8859-16
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    Koi8U,
    MacRoman,
    Cp866,
};

// Every encoding, in the order menus list them.
QList<Encoding> all();
// The name the user sees and the settings store: "UTF-8", "UTF-16 LE BOM", "Windows-1252".
QString name(Encoding e);
// An encoding by its shown name, its iconv name or its EditorConfig charset (any case).
std::optional<Encoding> fromName(const QString &name);
bool isEightBit(Encoding e);
bool isUtf16(Encoding e);
bool isUtf32(Encoding e);
// Neither UTF-8, UTF-16 nor UTF-32: an encoding a file without a BOM may be in.
bool isLegacy(Encoding e);
// Bytes below 0x80 read as ASCII, and no byte of a longer sequence is below 0x80 that could
// be taken for it on its own.
bool asciiCompatible(Encoding e);
// The encoding the setting LegacyEncoding names; Windows-1252 when it names none (or names
// "Detect", which detectLegacy serves).
Encoding legacyFrom(const QString &setting);
// The value of LegacyEncoding that asks for each file's encoding to be guessed from its bytes.
QString detectSetting();
bool detectsLegacy(const QString &setting);
// The legacy encoding a file's bytes look like (uchardet); none when they look like none of
// ours. Only the first bytes are looked at, enough to judge.
std::optional<Encoding> detectLegacy(std::string_view bytes);
// The legacy encoding for a file that is not UTF-8 and has no BOM: the one the setting names,
// or with "Detect" the one its bytes look like (the fallback when they look like none).
Encoding legacyFor(const QString &setting, std::string_view bytes);
// The byte order mark the encoding writes first ("" for none).
QByteArray bom(Encoding e);

// The encoding of a file's bytes: a UTF-8 BOM, a UTF-16 BOM (with a whole number of units),
// valid UTF-8, otherwise the legacy 8-bit encoding given.
Encoding detect(std::string_view bytes, Encoding legacy);
// The encoding the BOM at the start of a file of fileSize bytes gives; none without one.
std::optional<Encoding> markedEncoding(std::string_view head, qint64 fileSize);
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
//
// A byte sequence the encoding does not define comes out byte for byte as bytes that are not
// valid UTF-8, and encode writes them back as they were. A multi-byte sequence cut by the end of
// a piece waits for the next. For ISO-2022-JP the text is kept and the escape sequences are
// not: encode writes ESC $ B before JIS X 0208 text, ESC ( B before ASCII, before a byte kept
// as it is and at the end, so a file written that way (as mail programs write it) saves back
// byte for byte.
struct KeptBytes;

class Decoder
{
public:
    explicit Decoder(Encoding e);
    void decode(std::string_view bytes, QByteArray &out);
    // The end of the input: false when bytes were left that the encoding cannot hold (half
    // a UTF-16 unit, part of a UTF-32 unit, a UTF-32 unit above U+10FFFF), or when bytes kept
    // as they are read together as a character, which the text cannot tell from it.
    bool finish(QByteArray &out);

private:
    void decodeBody(std::string_view bytes, QByteArray &out);

    Encoding m_encoding;
    bool m_started = false;
    bool m_broken = false;
    bool m_finishing = false;
    QByteArray m_carry;
    // The conversion state of a stateful encoding; or for a multi-byte one the conversions of
    // its longer sequences, both ways.
    std::shared_ptr<void> m_iconv, m_iconvBack;
    std::shared_ptr<KeptBytes> m_kept; // of a multi-byte encoding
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
    // The fallback is chosen from the bytes from the first one that is not UTF-8 on (the
    // fallback given when the chooser gives none).
    using Chooser = std::function<std::optional<Encoding>(std::string_view)>;
    void setFallbackChooser(Chooser choose) { m_choose = std::move(choose); }
    // The fallback, as the chooser chose it once it was asked.
    std::optional<Encoding> fallback() const { return m_fallback; }
    // The encoding the text came out in.
    Encoding encoding() const { return m_encodingNow; }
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
    Chooser m_choose;
    bool m_check;
    Decoder m_decoder;
    Encoding m_encodingNow;
    QByteArray m_in, m_pending, m_carry;
    qsizetype m_pendingAt = 0;
    bool m_onlyAscii = true;
    bool m_chosen = false;
    bool m_ended = false, m_invalid = false, m_incomplete = false, m_usedFallback = false;
};

} // namespace Encodings
