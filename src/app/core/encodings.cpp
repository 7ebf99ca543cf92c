#include "encodings.h"

#include "common/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <iconv.h>

namespace Encodings {

namespace {

struct Info
{
    Encoding encoding;
    const char *name;  // shown
    const char *iconv; // for the 8-bit tables
    const char *aliases[4];
};

const Info infos[] = {
    {Encoding::Utf8, "UTF-8", nullptr, {"utf8", nullptr}},
    {Encoding::Utf8Bom, "UTF-8 BOM", nullptr, {"utf-8-bom", nullptr}},
    {Encoding::Utf16LE, "UTF-16 LE BOM", nullptr, {"utf-16le", "utf-16 le", nullptr}},
    {Encoding::Utf16BE, "UTF-16 BE BOM", nullptr, {"utf-16be", "utf-16 be", nullptr}},
    {Encoding::Windows1252, "Windows-1252", "CP1252", {"cp1252", nullptr}},
    {Encoding::Latin1, "ISO-8859-1", "ISO-8859-1", {"latin1", "latin-1", nullptr}},
    {Encoding::Latin9, "ISO-8859-15", "ISO-8859-15", {"latin9", "latin-9", nullptr}},
    {Encoding::Koi8R, "KOI8-R", "KOI8-R", {"koi8r", nullptr}},
    {Encoding::Cp437, "CP437", "CP437", {"ibm437", nullptr}},
    {Encoding::Cp850, "CP850", "CP850", {"ibm850", nullptr}},
    {Encoding::Windows1250, "Windows-1250", "CP1250", {"cp1250", nullptr}},
    {Encoding::Windows1251, "Windows-1251", "CP1251", {"cp1251", nullptr}},
    {Encoding::Latin2, "ISO-8859-2", "ISO-8859-2", {"latin2", "latin-2", nullptr}},
};

const Info &infoOf(Encoding e)
{
    return infos[int(e)];
}

// One 8-bit encoding: each byte's character and UTF-8 form, and the way back. A byte the
// encoding leaves undefined stands for the character of the same number (81 is U+0081), or,
// should that be taken, for itself as a byte that is not valid UTF-8: either way it survives.
struct EightBitTable
{
    std::array<uint8_t, 256> utf8Length{};
    std::array<std::array<char, 3>, 256> utf8{};
    std::vector<int16_t> fromUnicode = std::vector<int16_t>(0x10000, -1);
    bool asciiSame = true; // bytes below 0x80 are ASCII
};

void appendUtf8(char32_t cp, char *out, uint8_t &len)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        len = 1;
    } else if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        len = 2;
    } else {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        len = 3;
    }
}

// Each byte converted alone through the system's iconv; none when the system lacks the
// encoding, in which case every byte stands for the character of its number.
std::array<int32_t, 256> systemTable(const char *iconvName)
{
    std::array<int32_t, 256> cps{};
    cps.fill(-1);
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == iconv_t(-1)) { // NOLINT(performance-no-int-to-ptr): iconv's failure value
        for (int b = 0; b < 256; ++b)
            cps[size_t(b)] = b;
        return cps;
    }
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        unsigned char out[8];
        char *inp = &in;
        char *outp = reinterpret_cast<char *>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || sizeof out - outLeft != 4)
            continue;
        const uint32_t cp = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 |
                            uint32_t(out[3]) << 24;
        if (cp < 0x10000 && !(cp >= 0xD800 && cp <= 0xDFFF))
            cps[size_t(b)] = int32_t(cp);
    }
    iconv_close(cd);
    return cps;
}

EightBitTable buildTable(Encoding e)
{
    EightBitTable t;
    const std::array<int32_t, 256> cps =
        e == Encoding::Latin1 ? systemTable("ISO-8859-1") : systemTable(infoOf(e).iconv);
    for (int b = 0; b < 256; ++b)
        if (cps[size_t(b)] >= 0 && t.fromUnicode[size_t(cps[size_t(b)])] < 0)
            t.fromUnicode[size_t(cps[size_t(b)])] = int16_t(b);
    for (int b = 0; b < 256; ++b) {
        int32_t cp = cps[size_t(b)];
        if (cp >= 0 && t.fromUnicode[size_t(cp)] != b)
            cp = -1; // a second byte for a character already taken
        if (cp < 0 && t.fromUnicode[size_t(b)] < 0) {
            cp = b;
            t.fromUnicode[size_t(b)] = int16_t(b);
        }
        if (cp < 0) {
            t.utf8[size_t(b)][0] = char(b); // the byte as itself
            t.utf8Length[size_t(b)] = 1;
        } else {
            appendUtf8(char32_t(cp), t.utf8[size_t(b)].data(), t.utf8Length[size_t(b)]);
        }
        if (b < 0x80 && cp != b)
            t.asciiSame = false;
    }
    return t;
}

const EightBitTable &tableOf(Encoding e)
{
    constexpr int n = int(std::size(infos));
    static std::once_flag once[n];
    static EightBitTable tables[n];
    std::call_once(once[int(e)], [e] { tables[int(e)] = buildTable(e); });
    return tables[int(e)];
}

// A surrogate written as if it were a character (ED A0..BF 80..BF): how a UTF-16 unit that
// pairs with nothing is kept in the editor's text.
bool isSurrogateForm(std::string_view s, size_t i)
{
    return i + 2 < s.size() && uint8_t(s[i]) == 0xED && (uint8_t(s[i + 1]) & 0xE0) == 0xA0 &&
           (uint8_t(s[i + 2]) & 0xC0) == 0x80;
}

char16_t surrogateOf(std::string_view s, size_t i)
{
    return char16_t(0xD000 | (uint8_t(s[i + 1]) & 0x3F) << 6 | (uint8_t(s[i + 2]) & 0x3F));
}

void appendUnit(QByteArray &out, char16_t u, bool bigEndian)
{
    const char lo = char(u & 0xFF), hi = char(u >> 8);
    if (bigEndian) {
        out.append(hi);
        out.append(lo);
    } else {
        out.append(lo);
        out.append(hi);
    }
}

void appendCodePoint(QByteArray &out, char32_t cp)
{
    char buf[4];
    if (cp < 0x10000) {
        uint8_t len = 0;
        appendUtf8(cp, buf, len);
        out.append(buf, len);
        return;
    }
    buf[0] = char(0xF0 | (cp >> 18));
    buf[1] = char(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = char(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = char(0x80 | (cp & 0x3F));
    out.append(buf, 4);
}

// Writes the text of in to out (room for three bytes per byte); returns its length. Runs of
// ASCII go through eight bytes at a time.
size_t decodeEightBitTo(const EightBitTable &t, std::string_view in, char *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const size_t n = in.size();
    char *dst = out;
    size_t i = 0;
    while (i < n) {
        if (t.asciiSame) {
            while (i + 8 <= n) {
                uint64_t w = 0;
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ULL)
                    break;
                std::memcpy(dst, p + i, 8);
                dst += 8;
                i += 8;
            }
            if (i >= n)
                break;
            if (p[i] < 0x80) {
                *dst++ = char(p[i++]);
                continue;
            }
        }
        const unsigned char b = p[i++];
        std::memcpy(dst, t.utf8[b].data(), 3);
        dst += t.utf8Length[b];
    }
    return size_t(dst - out);
}

void decodeEightBit(const EightBitTable &t, std::string_view in, QByteArray &out)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(in.size()) * 3);
    out.truncate(at + qsizetype(decodeEightBitTo(t, in, out.data() + at)));
}

// Decodes whole units; returns how many bytes were used (an odd byte is left, and a high
// surrogate at the end waits for its partner unless this is the end of the input).
size_t decodeUtf16(std::string_view in, bool bigEndian, QByteArray &out, bool atEnd = false)
{
    const auto unitAt = [&](size_t i) {
        const auto a = uint8_t(in[i]), b = uint8_t(in[i + 1]);
        return char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    size_t i = 0;
    while (i + 1 < in.size()) {
        const char16_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= in.size() && !atEnd)
                break; // wait for the unit that may pair with it
            const char16_t v = i + 3 < in.size() ? unitAt(i + 2) : 0;
            if (i + 3 < in.size() && v >= 0xDC00 && v <= 0xDFFF) {
                appendCodePoint(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00));
                i += 4;
                continue;
            }
        }
        appendCodePoint(out, u); // a lone surrogate too, in its three-byte form
        i += 2;
    }
    return i;
}

bool isIncompleteStart(std::string_view tail)
{
    if (tail.empty() || tail.size() > 3)
        return false;
    const auto b0 = uint8_t(tail[0]);
    const size_t len = b0 >= 0xF0 && b0 <= 0xF4   ? 4
                       : b0 >= 0xE0 && b0 <= 0xEF ? 3
                       : b0 >= 0xC2 && b0 <= 0xDF ? 2
                                                  : 0;
    if (len <= tail.size())
        return false;
    for (size_t k = 1; k < tail.size(); ++k)
        if ((uint8_t(tail[k]) & 0xC0) != 0x80)
            return false;
    return true;
}

} // namespace

QList<Encoding> all()
{
    QList<Encoding> list;
    for (const Info &i : infos)
        list << i.encoding;
    return list;
}

QString name(Encoding e)
{
    return QLatin1String(infoOf(e).name);
}

std::optional<Encoding> fromName(const QString &name)
{
    const QString n = name.trimmed();
    for (const Info &i : infos) {
        if (n.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0 ||
            (i.iconv && n.compare(QLatin1String(i.iconv), Qt::CaseInsensitive) == 0))
            return i.encoding;
        for (const char *const *a = i.aliases; *a; ++a)
            if (n.compare(QLatin1String(*a), Qt::CaseInsensitive) == 0)
                return i.encoding;
    }
    return std::nullopt;
}

bool isEightBit(Encoding e)
{
    return infoOf(e).iconv != nullptr;
}

bool isUtf16(Encoding e)
{
    return e == Encoding::Utf16LE || e == Encoding::Utf16BE;
}

Encoding legacyFrom(const QString &setting)
{
    const std::optional<Encoding> e = fromName(setting);
    return e && isEightBit(*e) ? *e : Encoding::Windows1252;
}

QByteArray bom(Encoding e)
{
    switch (e) {
    case Encoding::Utf8Bom:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case Encoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case Encoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    default:
        return {};
    }
}

size_t validUtf8Prefix(std::string_view s, size_t *asciiEnd)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    bool ascii = true;
    while (i < n) {
        // Plain ASCII sixteen bytes at a time: the usual text goes through at memory speed.
        while (i + 16 <= n) {
            uint64_t a = 0, b = 0;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if ((a | b) & 0x8080808080808080ULL)
                break;
            i += 16;
        }
        if (i >= n)
            break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (ascii && asciiEnd)
            *asciiEnd = i;
        ascii = false;
        char32_t cp = 0;
        const int len = Utf8::decode(s, i, cp);
        if (len == 0)
            return i;
        i += size_t(len);
    }
    if (ascii && asciiEnd)
        *asciiEnd = n;
    return n;
}

bool isValidUtf8(std::string_view bytes)
{
    return validUtf8Prefix(bytes) == bytes.size();
}

Encoding detect(std::string_view bytes, Encoding legacy)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.size() % 2 == 0 && bytes.starts_with("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.size() % 2 == 0 && bytes.starts_with("\xFE\xFF"))
        return Encoding::Utf16BE;
    return isValidUtf8(bytes) ? Encoding::Utf8 : legacy;
}

qint64 decodedSizeEstimate(Encoding e, std::string_view head, qint64 fileSize)
{
    // Some room is left even for UTF-8: a buffer filled to its last byte moves whole (and is
    // held twice meanwhile) at the first character added, or when the text is read in place.
    if (e == Encoding::Utf8 || e == Encoding::Utf8Bom || head.empty())
        return fileSize + 65536;
    const double ratio = double(decode(e, head).size()) / double(head.size());
    // A margin for the rest of the file holding a little more than its start.
    return qint64(double(fileSize) * ratio * 1.03) + 65536;
}

Encoding likelyEncoding(std::string_view head, qint64 fileSize, Encoding legacy)
{
    if (head.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (fileSize % 2 == 0 && head.starts_with("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (fileSize % 2 == 0 && head.starts_with("\xFE\xFF"))
        return Encoding::Utf16BE;
    const size_t valid = validUtf8Prefix(head);
    if (valid == head.size() ||
        (qint64(head.size()) < fileSize && isIncompleteStart(head.substr(valid))))
        return Encoding::Utf8;
    return legacy;
}

void Decoder::decode(std::string_view bytes, QByteArray &out)
{
    if (!m_started) {
        // The BOM may come split over the first pieces.
        const QByteArray mark = bom(m_encoding);
        if (!mark.isEmpty() && m_carry.size() + qsizetype(bytes.size()) < mark.size()) {
            m_carry.append(bytes.data(), qsizetype(bytes.size()));
            return;
        }
        m_started = true;
        if (!mark.isEmpty()) {
            QByteArray head =
                m_carry + QByteArray(bytes.data(), qsizetype(mark.size()) - m_carry.size());
            const qsizetype used = mark.size() - m_carry.size();
            m_carry.clear();
            if (head != mark) {
                // No BOM after all: what was held back is text.
                decode(std::string_view(head.constData(), size_t(head.size())), out);
                decode(bytes.substr(size_t(used)), out);
                return;
            }
            bytes = bytes.substr(size_t(used));
        }
    }
    if (isEightBit(m_encoding)) {
        decodeEightBit(tableOf(m_encoding), bytes, out);
        return;
    }
    if (isUtf16(m_encoding)) {
        const bool be = m_encoding == Encoding::Utf16BE;
        if (!m_carry.isEmpty()) {
            // Only a few bytes are ever carried: join them with the start of the piece.
            const size_t take = std::min<size_t>(bytes.size(), 4);
            QByteArray joined = m_carry + QByteArray(bytes.data(), qsizetype(take));
            const size_t used =
                decodeUtf16(std::string_view(joined.constData(), size_t(joined.size())), be, out);
            if (used < size_t(m_carry.size())) {
                // Too little to get past the carry (a high surrogate waits for the unit after
                // it): the piece was short enough to be taken whole, and what was not decoded
                // is carried on.
                m_carry = joined.mid(qsizetype(used));
                return;
            }
            bytes = bytes.substr(used - size_t(m_carry.size()));
            m_carry.clear();
        }
        const size_t used = decodeUtf16(bytes, be, out);
        m_carry = QByteArray(bytes.data() + used, qsizetype(bytes.size() - used));
        return;
    }
    out.append(bytes.data(), qsizetype(bytes.size()));
}

bool Decoder::finish(QByteArray &out)
{
    if (!m_started) {
        m_started = true;
        QByteArray rest = m_carry;
        m_carry.clear();
        if (rest != bom(m_encoding))
            decode(std::string_view(rest.constData(), size_t(rest.size())), out);
    }
    if (isUtf16(m_encoding) && !m_carry.isEmpty()) {
        const size_t used =
            decodeUtf16(std::string_view(m_carry.constData(), size_t(m_carry.size())),
                        m_encoding == Encoding::Utf16BE, out, true);
        m_carry.remove(0, qsizetype(used));
    }
    const bool whole = m_carry.isEmpty();
    m_carry.clear();
    return whole;
}

QByteArray decode(Encoding e, std::string_view bytes)
{
    QByteArray out;
    out.reserve(qsizetype(bytes.size()) + qsizetype(bytes.size()) / 4);
    Decoder d(e);
    d.decode(bytes, out);
    d.finish(out);
    return out;
}

// Walks the text as the encoding writes it: each character becomes bytes, or is reported
// (and skipped) when the encoding has no bytes for it. Stops when report says so.
template <typename Put, typename Report>
static void walk(Encoding e, std::string_view s, Put put, Report report)
{
    const bool eight = isEightBit(e);
    const EightBitTable *t = eight ? &tableOf(e) : nullptr;
    const bool be = e == Encoding::Utf16BE;
    QByteArray units;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto b = uint8_t(s[i]);
        if (b < 0x80 && (!t || t->asciiSame)) {
            size_t j = i + 1;
            while (j < n && uint8_t(s[j]) < 0x80)
                ++j;
            if (!t) {
                units.clear();
                for (size_t k = i; k < j; ++k)
                    appendUnit(units, char16_t(uint8_t(s[k])), be);
                put(units.constData(), size_t(units.size()));
            } else {
                put(s.data() + i, j - i);
            }
            i = j;
            continue;
        }
        char32_t cp = 0;
        const int len = Utf8::decode(s, i, cp);
        if (len == 0) {
            if (!t && isSurrogateForm(s, i)) {
                units.clear();
                appendUnit(units, surrogateOf(s, i), be);
                put(units.constData(), 2);
                i += 3;
                continue;
            }
            // A byte that is not valid UTF-8 stands for itself: an 8-bit file takes it as
            // it is, UTF-16 has no byte of its own.
            if (t) {
                put(s.data() + i, 1);
            } else if (!report(i, char32_t(b), true)) {
                return;
            }
            ++i;
            continue;
        }
        if (t) {
            const int16_t byte = cp < 0x10000 ? t->fromUnicode[cp] : int16_t(-1);
            if (byte < 0) {
                if (!report(i, cp, false))
                    return;
            } else {
                const char c = char(byte);
                put(&c, 1);
            }
        } else {
            units.clear();
            if (cp >= 0x10000) {
                appendUnit(units, char16_t(0xD800 + ((cp - 0x10000) >> 10)), be);
                appendUnit(units, char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)), be);
            } else {
                appendUnit(units, char16_t(cp), be);
            }
            put(units.constData(), size_t(units.size()));
        }
        i += size_t(len);
    }
}

std::optional<Unencodable> findUnencodable(Encoding e, std::string_view text)
{
    if (e == Encoding::Utf8 || e == Encoding::Utf8Bom)
        return std::nullopt; // the text is UTF-8 already, odd bytes and all
    std::optional<Unencodable> found;
    walk(
        e, text, [](const char *, size_t) {},
        [&](size_t offset, char32_t c, bool isByte) {
            found = Unencodable{offset, c, isByte, 0};
            return false;
        });
    if (found)
        found->line = lineOfOffset(text, found->offset);
    return found;
}

QString unencodableMessage(Encoding e, const Unencodable &u)
{
    const QString hex = QString::number(uint(u.character), 16).toUpper();
    QString what;
    if (u.isByte) {
        what = QStringLiteral("The byte 0x") + hex.rightJustified(2, QLatin1Char('0'));
    } else {
        const char32_t c = u.character;
        what = QStringLiteral("The character \"") + QString::fromUcs4(&c, 1) +
               QStringLiteral("\" (U+") + hex.rightJustified(4, QLatin1Char('0')) +
               QLatin1Char(')');
    }
    return what + QStringLiteral(" on line %1 cannot be written in %2. The file was not saved.")
                      .arg(u.line + 1)
                      .arg(name(e));
}

bool encode(Encoding e, std::string_view text, const Sink &sink)
{
    const QByteArray mark = bom(e);
    if (!mark.isEmpty() && !sink(mark.constData(), size_t(mark.size())))
        return false;
    if (e == Encoding::Utf8 || e == Encoding::Utf8Bom)
        return text.empty() || sink(text.data(), text.size());
    // Pieces are gathered into blocks: a call per character would be slow. A byte of the text
    // makes at most two in the file, so a short text gets a block of its own size.
    constexpr qsizetype Block = 1 << 20;
    QByteArray block;
    block.reserve(std::min(Block, 2 * qsizetype(text.size())) + 8);
    bool ok = true;
    walk(
        e, text,
        [&](const char *data, size_t size) {
            if (!ok)
                return;
            block.append(data, qsizetype(size));
            if (block.size() >= Block) {
                ok = sink(block.constData(), size_t(block.size()));
                block.clear();
            }
        },
        [](size_t, char32_t, bool) { return true; });
    if (ok && !block.isEmpty())
        ok = sink(block.constData(), size_t(block.size()));
    return ok;
}

QByteArray encode(Encoding e, std::string_view text)
{
    QByteArray out;
    encode(e, text, [&out](const char *data, size_t size) {
        out.append(data, qsizetype(size));
        return true;
    });
    return out;
}

DecodingReader::DecodingReader(QIODevice *source, Encoding e, std::optional<Encoding> fallback)
    : m_source(source), m_fallback(fallback), m_check(fallback && e == Encoding::Utf8),
      m_decoder(e), m_encodingNow(e)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// The bytes are read straight into the caller's buffer and checked there: valid UTF-8 costs
// no copy. A sequence cut by the end of a read waits for the next.
qint64 DecodingReader::readChecked(char *data, qint64 maxSize)
{
    if (maxSize < 8)
        return -1;
    for (;;) {
        const qsizetype held = m_carry.size();
        std::memcpy(data, m_carry.constData(), size_t(held));
        const qint64 n = m_source->read(data + held, maxSize - held);
        if (n < 0)
            return -1;
        const size_t got = size_t(held + n);
        const std::string_view s(data, got);
        size_t asciiEnd = 0;
        const size_t valid = validUtf8Prefix(s, &asciiEnd);
        m_carry.clear();
        if (valid < got) {
            if (n > 0 && isIncompleteStart(s.substr(valid))) {
                m_carry = QByteArray(data + valid, qsizetype(got - valid));
            } else if (m_onlyAscii && asciiEnd == valid) {
                // ASCII so far: the rest is read in the fallback, from this byte on.
                m_check = false;
                m_usedFallback = true;
                const Encoding fallback = m_fallback.value_or(Encoding::Utf8);
                m_decoder = Decoder(fallback);
                m_encodingNow = fallback;
                m_decoder.decode(s.substr(valid), m_pending);
                return valid > 0 ? qint64(valid) : readData(data, maxSize);
            } else {
                m_invalid = true;
                setErrorString(QStringLiteral("The file is not valid UTF-8"));
                return -1;
            }
        }
        m_onlyAscii = m_onlyAscii && asciiEnd == valid;
        if (valid > 0 || n == 0)
            return qint64(valid);
    }
}

qint64 DecodingReader::readData(char *data, qint64 maxSize)
{
    if (m_check)
        return readChecked(data, maxSize);
    // An 8-bit encoding (a BOM aside) decodes straight into the caller's buffer: a byte
    // makes at most three.
    if (isEightBit(m_encodingNow) && m_pendingAt >= m_pending.size() && maxSize >= 3) {
        m_in.resize(maxSize / 3);
        const qint64 n = m_source->read(m_in.data(), m_in.size());
        if (n <= 0)
            return n;
        return qint64(decodeEightBitTo(tableOf(m_encodingNow),
                                       std::string_view(m_in.constData(), size_t(n)), data));
    }
    constexpr qint64 Chunk = 1 << 20;
    while (m_pendingAt >= m_pending.size()) {
        m_pending.clear();
        m_pendingAt = 0;
        if (m_ended)
            return 0;
        m_in.resize(Chunk);
        const qint64 n = m_source->read(m_in.data(), Chunk);
        if (n < 0)
            return -1;
        if (n == 0) {
            m_ended = true;
            m_incomplete = !m_decoder.finish(m_pending);
        } else {
            m_decoder.decode(std::string_view(m_in.constData(), size_t(n)), m_pending);
        }
    }
    const qint64 give = std::min<qint64>(maxSize, m_pending.size() - m_pendingAt);
    std::memcpy(data, m_pending.constData() + m_pendingAt, size_t(give));
    m_pendingAt += give;
    return give;
}

LineEnds scanLineEnds(std::string_view s)
{
    LineEnds ends;
    const char *p = s.data();
    const char *end = p + s.size();
    // LF alone is the common case: the first CR, if any, is found at memory speed.
    const char *cr = static_cast<const char *>(std::memchr(p, '\r', s.size()));
    if (!cr) {
        if (std::memchr(p, '\n', s.size()))
            ends.first = LineEnd::LF;
        return ends;
    }
    const auto add = [&ends](LineEnd k) {
        if (!ends.first)
            ends.first = k;
        else if (*ends.first != k)
            ends.mixed = true;
    };
    if (std::memchr(p, '\n', size_t(cr - p)))
        add(LineEnd::LF);
    for (const char *q = cr; q < end && !ends.mixed; ++q) {
        if (*q == '\n') {
            add(LineEnd::LF);
        } else if (*q == '\r') {
            if (q + 1 < end && q[1] == '\n') {
                add(LineEnd::CRLF);
                ++q;
            } else {
                add(LineEnd::CR);
            }
        }
    }
    return ends;
}

QString lineEndName(LineEnd e)
{
    switch (e) {
    case LineEnd::CRLF:
        return QStringLiteral("CR LF");
    case LineEnd::CR:
        return QStringLiteral("CR");
    case LineEnd::LF:
        break;
    }
    return QStringLiteral("LF");
}

QString lineEndsName(const LineEnds &ends)
{
    if (ends.mixed)
        return QStringLiteral("Mixed");
    return lineEndName(ends.first.value_or(LineEnd::LF));
}

int lineOfOffset(std::string_view text, size_t offset)
{
    int line = 0;
    const size_t n = std::min(offset, text.size());
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            ++line;
        } else if (text[i] == '\r') {
            ++line;
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
        }
    }
    return line;
}

} // namespace Encodings
