#include "encodings.h"

#include "common/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <iconv.h>
#include <uchardet.h>

namespace Encodings {

// Bytes kept as they are that read together as UTF-8 would come back as that character:
// the text cannot keep them apart, so the decoding is reported as not whole (ambiguous).
// tail holds the last kept bytes, across pieces, while nothing else came after them.
struct KeptBytes
{
    std::string tail;
    bool ambiguous = false;

    void add(char b)
    {
        tail += b;
        if (tail.size() > 4)
            tail.erase(0, 1);
        if ((uint8_t(b) & 0xC0) != 0x80)
            return;
        for (size_t len = 2; len <= tail.size(); ++len) {
            char32_t cp = 0;
            if (Utf8::decode(tail, tail.size() - len, cp) == int(len))
                ambiguous = true;
        }
    }
};

namespace {

enum class Kind
{
    Utf8,
    Utf16,
    Utf32,
    EightBit,  // a byte is a character: our own table, read off iconv
    MultiByte, // one and two bytes from our own table, longer sequences through iconv
    Stateful,  // all through iconv, which keeps the shift state
};

struct Info
{
    Encoding encoding;
    const char *name;  // shown
    const char *iconv; // the system's name for it
    Kind kind;
    int longest; // the longest byte sequence of one character
    const char *aliases[5];
};

// In the order of the enumeration. Shift_JIS is read with the Windows table of the system,
// whose bytes below 0x80 are ASCII (the strict one reads a backslash as a yen sign, which
// would refuse every backslash typed into a source file).
const Info infos[] = {
    {Encoding::Utf8, "UTF-8", nullptr, Kind::Utf8, 4, {"utf8", nullptr}},
    {Encoding::Utf8Bom, "UTF-8 BOM", nullptr, Kind::Utf8, 4, {"utf-8-bom", nullptr}},
    {Encoding::Utf16LE,
     "UTF-16 LE BOM",
     nullptr,
     Kind::Utf16,
     4,
     {"utf-16le", "utf-16 le", nullptr}},
    {Encoding::Utf16BE,
     "UTF-16 BE BOM",
     nullptr,
     Kind::Utf16,
     4,
     {"utf-16be", "utf-16 be", nullptr}},
    {Encoding::Windows1252, "Windows-1252", "CP1252", Kind::EightBit, 1, {"cp1252", nullptr}},
    {Encoding::Latin1,
     "ISO-8859-1",
     "ISO-8859-1",
     Kind::EightBit,
     1,
     {"latin1", "latin-1", nullptr}},
    {Encoding::Latin9,
     "ISO-8859-15",
     "ISO-8859-15",
     Kind::EightBit,
     1,
     {"latin9", "latin-9", nullptr}},
    {Encoding::Koi8R, "KOI8-R", "KOI8-R", Kind::EightBit, 1, {"koi8r", nullptr}},
    {Encoding::Cp437, "CP437", "CP437", Kind::EightBit, 1, {"ibm437", nullptr}},
    {Encoding::Cp850, "CP850", "CP850", Kind::EightBit, 1, {"ibm850", nullptr}},
    {Encoding::Windows1250, "Windows-1250", "CP1250", Kind::EightBit, 1, {"cp1250", nullptr}},
    {Encoding::Windows1251, "Windows-1251", "CP1251", Kind::EightBit, 1, {"cp1251", nullptr}},
    {Encoding::Latin2,
     "ISO-8859-2",
     "ISO-8859-2",
     Kind::EightBit,
     1,
     {"latin2", "latin-2", nullptr}},
    {Encoding::ShiftJis,
     "Shift_JIS",
     "CP932",
     Kind::MultiByte,
     2,
     {"shift-jis", "sjis", "windows-31j", "ms_kanji", nullptr}},
    {Encoding::EucJp, "EUC-JP", "EUC-JP", Kind::MultiByte, 3, {"eucjp", nullptr}},
    {Encoding::Iso2022Jp, "ISO-2022-JP", "ISO-2022-JP", Kind::Stateful, 4, {"jis", nullptr}},
    {Encoding::Gb18030, "GB18030", "GB18030", Kind::MultiByte, 4, {"gb-18030", nullptr}},
    {Encoding::Gbk, "GBK", "GBK", Kind::MultiByte, 2, {"cp936", nullptr}},
    {Encoding::Gb2312, "GB2312", "GB2312", Kind::MultiByte, 2, {"euc-cn", nullptr}},
    {Encoding::Big5, "Big5", "BIG5", Kind::MultiByte, 2, {"big-5", nullptr}},
    {Encoding::Big5Hkscs, "Big5-HKSCS", "BIG5-HKSCS", Kind::MultiByte, 2, {"big5hkscs", nullptr}},
    {Encoding::EucKr, "EUC-KR", "EUC-KR", Kind::MultiByte, 2, {"euckr", nullptr}},
    {Encoding::Utf32LE,
     "UTF-32 LE BOM",
     nullptr,
     Kind::Utf32,
     4,
     {"utf-32le", "utf-32 le", nullptr}},
    {Encoding::Utf32BE,
     "UTF-32 BE BOM",
     nullptr,
     Kind::Utf32,
     4,
     {"utf-32be", "utf-32 be", nullptr}},
    {Encoding::Latin3,
     "ISO-8859-3",
     "ISO-8859-3",
     Kind::EightBit,
     1,
     {"latin3", "latin-3", nullptr}},
    {Encoding::Latin4,
     "ISO-8859-4",
     "ISO-8859-4",
     Kind::EightBit,
     1,
     {"latin4", "latin-4", nullptr}},
    {Encoding::Cyrillic, "ISO-8859-5", "ISO-8859-5", Kind::EightBit, 1, {"cyrillic", nullptr}},
    {Encoding::Arabic, "ISO-8859-6", "ISO-8859-6", Kind::EightBit, 1, {"arabic", nullptr}},
    {Encoding::Greek, "ISO-8859-7", "ISO-8859-7", Kind::EightBit, 1, {"greek", nullptr}},
    {Encoding::Hebrew, "ISO-8859-8", "ISO-8859-8", Kind::EightBit, 1, {"hebrew", nullptr}},
    {Encoding::Latin5,
     "ISO-8859-9",
     "ISO-8859-9",
     Kind::EightBit,
     1,
     {"latin5", "latin-5", nullptr}},
    {Encoding::Latin6,
     "ISO-8859-10",
     "ISO-8859-10",
     Kind::EightBit,
     1,
     {"latin6", "latin-6", nullptr}},
    {Encoding::Thai, "ISO-8859-11", "ISO-8859-11", Kind::EightBit, 1, {"tis-620", nullptr}},
    {Encoding::Latin7,
     "ISO-8859-13",
     "ISO-8859-13",
     Kind::EightBit,
     1,
     {"latin7", "latin-7", nullptr}},
    {Encoding::Latin8,
     "ISO-8859-14",
     "ISO-8859-14",
     Kind::EightBit,
     1,
     {"latin8", "latin-8", nullptr}},
    {Encoding::Latin10,
     "ISO-8859-16",
     "ISO-8859-16",
     Kind::EightBit,
     1,
     {"latin10", "latin-10", nullptr}},
    {Encoding::Windows1253, "Windows-1253", "CP1253", Kind::EightBit, 1, {"cp1253", nullptr}},
    {Encoding::Windows1254, "Windows-1254", "CP1254", Kind::EightBit, 1, {"cp1254", nullptr}},
    {Encoding::Windows1255, "Windows-1255", "CP1255", Kind::EightBit, 1, {"cp1255", nullptr}},
    {Encoding::Windows1256, "Windows-1256", "CP1256", Kind::EightBit, 1, {"cp1256", nullptr}},
    {Encoding::Windows1257, "Windows-1257", "CP1257", Kind::EightBit, 1, {"cp1257", nullptr}},
    {Encoding::Windows1258, "Windows-1258", "CP1258", Kind::EightBit, 1, {"cp1258", nullptr}},
    {Encoding::Koi8U, "KOI8-U", "KOI8-U", Kind::EightBit, 1, {"koi8u", nullptr}},
    {Encoding::MacRoman,
     "Mac Roman",
     "MACINTOSH",
     Kind::EightBit,
     1,
     {"macroman", "mac-roman", "mac", nullptr}},
    {Encoding::Cp866, "CP866", "CP866", Kind::EightBit, 1, {"ibm866", nullptr}},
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
        // Some tables hold a character back to join it with a combining mark that may
        // follow: the flush gives it.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) ||
            iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1) || sizeof out - outLeft != 4)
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

void appendUnit16(QByteArray &out, char16_t u, bool bigEndian)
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

void appendUnit32(QByteArray &out, char32_t u, bool bigEndian)
{
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF),
                       char(u >> 24)};
    for (int k = 0; k < 4; ++k)
        out.append(b[bigEndian ? 3 - k : k]);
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

// Copies the ASCII bytes from p[i] on to dst, eight at a time while it can, up to the first byte
// of 0x80 or above or the end; i and dst move past what was copied.
inline void copyAscii(const unsigned char *p, size_t &i, size_t n, char *&dst)
{
    while (i + 8 <= n) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            break;
        std::memcpy(dst, p + i, 8);
        dst += 8;
        i += 8;
    }
    while (i < n && p[i] < 0x80)
        *dst++ = char(p[i++]);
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
            copyAscii(p, i, n, dst);
            if (i >= n)
                break;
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

// An iconv conversion descriptor, closed with its last owner.
using IconvHandle = std::shared_ptr<void>;

IconvHandle openIconv(const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr): iconv's failure value
        return {};
    return IconvHandle(cd, [](void *p) { iconv_close(iconv_t(p)); });
}

iconv_t cdOf(const IconvHandle &h)
{
    return iconv_t(h.get());
}

// Converts the whole of in from the initial state and flushes; false unless all of it was
// taken. out receives what came out.
bool convertWhole(iconv_t cd, std::string_view in, std::string &out)
{
    char buf[64];
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inp = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    char *outp = buf;
    size_t outLeft = sizeof buf;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 ||
        iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1))
        return false;
    out.assign(buf, sizeof buf - outLeft);
    return true;
}

// The UTF-8 of one or two byte sequences of a multi-byte encoding, read off iconv once. A
// sequence is taken only when iconv writes the same bytes back for its text: one that shares
// its character with another (a duplicate of a vendor table) is left out, and so its bytes are
// kept as bytes, as every sequence the encoding does not define is.
struct MultiByteTable
{
    struct Entry
    {
        uint8_t length = 0; // 0: no sequence
        char utf8[7] = {};
    };
    std::array<Entry, 256> single{};
    std::vector<Entry> pair = std::vector<Entry>(0x8000); // (lead - 0x80) << 8 | trail
    std::array<bool, 256> lead{};                         // may start a longer sequence
    bool asciiSame = true;
};

bool tableEntry(iconv_t dec, iconv_t enc, std::string_view bytes, MultiByteTable::Entry &e)
{
    std::string text, back;
    if (!convertWhole(dec, bytes, text) || text.empty() || text.size() > sizeof e.utf8 ||
        !isValidUtf8(text) || !convertWhole(enc, text, back) || back != bytes)
        return false;
    e.length = uint8_t(text.size());
    std::memcpy(e.utf8, text.data(), text.size());
    return true;
}

MultiByteTable buildMultiByteTable(const Info &info)
{
    MultiByteTable t;
    const IconvHandle dec = openIconv("UTF-8", info.iconv);
    const IconvHandle enc = openIconv(info.iconv, "UTF-8");
    if (!dec || !enc) {
        // Without the system's table only ASCII is known: every other byte is kept as it is.
        for (int b = 0; b < 0x80; ++b) {
            t.single[size_t(b)].length = 1;
            t.single[size_t(b)].utf8[0] = char(b);
        }
        return t;
    }
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        tableEntry(cdOf(dec), cdOf(enc), std::string_view(&c, 1), t.single[size_t(b)]);
        if (b < 0x80 && (t.single[size_t(b)].length != 1 || t.single[size_t(b)].utf8[0] != c))
            t.asciiSame = false;
    }
    for (int b = 0x80; b < 256; ++b) {
        if (t.single[size_t(b)].length)
            continue;
        t.lead[size_t(b)] = info.longest > 2;
        for (int c = 0; c < 256; ++c) {
            const char two[2] = {char(b), char(c)};
            MultiByteTable::Entry &e = t.pair[size_t((b - 0x80) << 8 | c)];
            if (tableEntry(cdOf(dec), cdOf(enc), std::string_view(two, 2), e))
                t.lead[size_t(b)] = true;
        }
    }
    return t;
}

const MultiByteTable &multiByteTableOf(Encoding e)
{
    constexpr int n = int(std::size(infos));
    static std::once_flag once[n];
    static MultiByteTable tables[n];
    std::call_once(once[int(e)], [e] { tables[int(e)] = buildMultiByteTable(infoOf(e)); });
    return tables[int(e)];
}

// One character of a sequence longer than two bytes at the start of in, through iconv (dec
// gives UTF-32LE): its length (0 when there is none, or when iconv would not write those same bytes
// back).
size_t decodeLonger(iconv_t dec, iconv_t enc, std::string_view in, QByteArray &out)
{
    unsigned char unit[4] = {};
    iconv(dec, nullptr, nullptr, nullptr, nullptr);
    char *inp = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    char *outp = reinterpret_cast<char *>(unit);
    size_t outLeft = sizeof unit;
    // The room for one character ends the conversion after it; whatever stopped it there
    // (no room, or what follows the character) does not matter.
    iconv(dec, &inp, &inLeft, &outp, &outLeft);
    const size_t used = in.size() - inLeft;
    const char32_t cp = char32_t(unit[0]) | char32_t(unit[1]) << 8 | char32_t(unit[2]) << 16 |
                        char32_t(unit[3]) << 24;
    if (outLeft != 0 || used < 3 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    QByteArray utf8;
    appendCodePoint(utf8, cp);
    std::string back;
    if (!convertWhole(enc, std::string_view(utf8.constData(), size_t(utf8.size())), back) ||
        back != in.substr(0, used))
        return 0;
    out.append(utf8);
    return used;
}

// Decodes in with the table (and iconv for longer sequences) to out; returns how many bytes
// were used: a sequence cut by the end of in waits unless this is the end of the input.
size_t decodeMultiByte(const MultiByteTable &t, const Info &info, IconvHandle &dec,
                       IconvHandle &enc, KeptBytes &kept, std::string_view in, QByteArray &out,
                       bool atEnd)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const size_t n = in.size();
    const qsizetype at = out.size();
    // Two bytes make at most seven, one byte three, a longer sequence four.
    out.resize(at + qsizetype(n) * 4 + 8);
    char *dst = out.data() + at;
    const char *keptEnd = dst; // the kept bytes go on while nothing else comes between
    size_t i = 0;
    while (i < n) {
        if (t.asciiSame) {
            copyAscii(p, i, n, dst);
            if (i >= n)
                break;
        }
        const unsigned char b = p[i];
        if (const MultiByteTable::Entry &e = t.single[b]; e.length) {
            std::memcpy(dst, e.utf8, 3);
            dst += e.length;
            ++i;
            continue;
        }
        if (i + 1 < n && b >= 0x80) {
            const MultiByteTable::Entry &e = t.pair[size_t((b - 0x80) << 8 | p[i + 1])];
            if (e.length) {
                std::memcpy(dst, e.utf8, sizeof e.utf8);
                dst += e.length;
                i += 2;
                continue;
            }
        }
        if (t.lead[b] && !atEnd && n - i < size_t(info.longest))
            break; // the rest of the sequence is in the next piece
        if (t.lead[b] && info.longest > 2 && n - i >= 3) {
            if (!dec || !enc) {
                dec = openIconv("UTF-32LE", info.iconv);
                enc = openIconv(info.iconv, "UTF-8");
            }
            if (dec && enc) {
                QByteArray one;
                const size_t used = decodeLonger(cdOf(dec), cdOf(enc),
                                                 in.substr(i, std::min<size_t>(n - i, 4)), one);
                if (used) {
                    std::memcpy(dst, one.constData(), size_t(one.size()));
                    dst += one.size();
                    i += used;
                    continue;
                }
            }
        }
        // Not a sequence of the encoding: the byte is kept as it is.
        if (dst != keptEnd)
            kept.tail.clear();
        kept.add(char(b));
        *dst++ = char(b);
        keptEnd = dst;
        ++i;
    }
    if (dst != keptEnd)
        kept.tail.clear();
    out.truncate(qsizetype(dst - out.constData()));
    return i;
}

// Decodes in through a stateful conversion (its state kept in cd from piece to piece);
// returns how many bytes were used. A byte the conversion refuses is kept as it is.
size_t decodeStateful(iconv_t cd, std::string_view in, QByteArray &out, bool atEnd)
{
    char *inp = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        const qsizetype at = out.size();
        out.resize(at + qsizetype(inLeft) * 2 + 16);
        char *outp = out.data() + at;
        size_t outLeft = size_t(out.size() - at);
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const int error = errno;
        out.truncate(qsizetype(outp - out.constData()));
        if (r != size_t(-1) || error == E2BIG)
            continue;
        if (error == EINVAL && !atEnd)
            break;
        out.append(*inp++);
        --inLeft;
    }
    if (atEnd) {
        char buf[16];
        char *outp = buf;
        size_t outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &outp, &outLeft);
        out.append(buf, qsizetype(sizeof buf - outLeft));
    }
    return in.size() - inLeft;
}

// Decodes whole UTF-32 units; returns how many bytes were used. A surrogate is kept in its
// three-byte form, as UTF-16 keeps one; a value above U+10FFFF cannot be kept (broken).
size_t decodeUtf32(std::string_view in, bool bigEndian, QByteArray &out, bool &broken)
{
    size_t i = 0;
    for (; i + 3 < in.size(); i += 4) {
        const auto *u = reinterpret_cast<const unsigned char *>(in.data() + i);
        const char32_t cp =
            bigEndian ? (char32_t(u[0]) << 24 | char32_t(u[1]) << 16 | char32_t(u[2]) << 8 | u[3])
                      : (char32_t(u[3]) << 24 | char32_t(u[2]) << 16 | char32_t(u[1]) << 8 | u[0]);
        if (cp > 0x10FFFF) {
            broken = true;
            out.append("\xEF\xBF\xBD");
            continue;
        }
        appendCodePoint(out, cp);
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
    // Unicode, the 8-bit encodings by family, then East Asia.
    using E = Encoding;
    return {E::Utf8,        E::Utf8Bom,     E::Utf16LE,     E::Utf16BE,     E::Utf32LE,
            E::Utf32BE,     E::Windows1250, E::Windows1251, E::Windows1252, E::Windows1253,
            E::Windows1254, E::Windows1255, E::Windows1256, E::Windows1257, E::Windows1258,
            E::Latin1,      E::Latin2,      E::Latin3,      E::Latin4,      E::Cyrillic,
            E::Arabic,      E::Greek,       E::Hebrew,      E::Latin5,      E::Latin6,
            E::Thai,        E::Latin7,      E::Latin8,      E::Latin9,      E::Latin10,
            E::Koi8R,       E::Koi8U,       E::MacRoman,    E::Cp437,       E::Cp850,
            E::Cp866,       E::ShiftJis,    E::EucJp,       E::Iso2022Jp,   E::Gb18030,
            E::Gbk,         E::Gb2312,      E::Big5,        E::Big5Hkscs,   E::EucKr};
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
    return infoOf(e).kind == Kind::EightBit;
}

bool isUtf16(Encoding e)
{
    return infoOf(e).kind == Kind::Utf16;
}

bool isUtf32(Encoding e)
{
    return infoOf(e).kind == Kind::Utf32;
}

bool isLegacy(Encoding e)
{
    const Kind k = infoOf(e).kind;
    return k == Kind::EightBit || k == Kind::MultiByte || k == Kind::Stateful;
}

bool asciiCompatible(Encoding e)
{
    switch (infoOf(e).kind) {
    case Kind::Utf8:
        return true;
    case Kind::EightBit:
        return tableOf(e).asciiSame;
    case Kind::MultiByte:
        return multiByteTableOf(e).asciiSame;
    default:
        return false;
    }
}

QString detectSetting()
{
    return QStringLiteral("Detect");
}

bool detectsLegacy(const QString &setting)
{
    return setting.trimmed().compare(detectSetting(), Qt::CaseInsensitive) == 0;
}

Encoding legacyFrom(const QString &setting)
{
    const std::optional<Encoding> e = fromName(setting);
    return e && isLegacy(*e) ? *e : Encoding::Windows1252;
}

std::optional<Encoding> detectLegacy(std::string_view bytes)
{
    // The detector settles well within this much; more only costs time.
    constexpr size_t Enough = size_t(256) * 1024;
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud)
        return std::nullopt;
    if (uchardet_handle_data(ud.get(), bytes.data(), std::min(bytes.size(), Enough)) != 0)
        return std::nullopt;
    uchardet_data_end(ud.get());
    const char *charset = uchardet_get_charset(ud.get());
    if (!charset || !*charset)
        return std::nullopt;
    // The detector names Korean by the Windows superset of EUC-KR: EUC-KR reads all of EUC-KR
    // and keeps the superset's other bytes as they are.
    if (qstricmp(charset, "UHC") == 0)
        return Encoding::EucKr;
    const std::optional<Encoding> e = fromName(QLatin1String(charset));
    return e && isLegacy(*e) ? e : std::nullopt;
}

Encoding legacyFor(const QString &setting, std::string_view bytes)
{
    if (!detectsLegacy(setting))
        return legacyFrom(setting);
    return detectLegacy(bytes).value_or(Encoding::Windows1252);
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
    case Encoding::Utf32LE:
        return QByteArray("\xFF\xFE\0\0", 4);
    case Encoding::Utf32BE:
        return QByteArray("\0\0\xFE\xFF", 4);
    default:
        return {};
    }
}

// The encoding a BOM at the start of a file of that size gives (UTF-16 and UTF-32 only for a
// whole number of units).
static std::optional<Encoding> bomEncoding(std::string_view head, qint64 fileSize)
{
    if (head.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (fileSize % 4 == 0 && head.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return Encoding::Utf32LE;
    if (fileSize % 4 == 0 && head.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return Encoding::Utf32BE;
    if (fileSize % 2 == 0 && head.starts_with("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (fileSize % 2 == 0 && head.starts_with("\xFE\xFF"))
        return Encoding::Utf16BE;
    return std::nullopt;
}

std::optional<Encoding> markedEncoding(std::string_view head, qint64 fileSize)
{
    return bomEncoding(head, fileSize);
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
    if (const std::optional<Encoding> marked = bomEncoding(bytes, qint64(bytes.size())))
        return *marked;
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
    if (const std::optional<Encoding> marked = bomEncoding(head, fileSize))
        return *marked;
    const size_t valid = validUtf8Prefix(head);
    if (valid == head.size() ||
        (qint64(head.size()) < fileSize && isIncompleteStart(head.substr(valid))))
        return Encoding::Utf8;
    return legacy;
}

Decoder::Decoder(Encoding e) : m_encoding(e)
{
    if (infoOf(e).kind == Kind::Stateful)
        m_iconv = openIconv("UTF-8", infoOf(e).iconv);
    if (infoOf(e).kind == Kind::MultiByte)
        m_kept = std::make_shared<KeptBytes>();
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
    decodeBody(bytes, out);
}

// Each kind's step: decodes what it can of in and returns how many bytes it used.
void Decoder::decodeBody(std::string_view bytes, QByteArray &out)
{
    const Info &info = infoOf(m_encoding);
    if (info.kind == Kind::EightBit) {
        decodeEightBit(tableOf(m_encoding), bytes, out);
        return;
    }
    if (info.kind == Kind::Utf8) {
        out.append(bytes.data(), qsizetype(bytes.size()));
        return;
    }
    const auto step = [&](std::string_view in, bool atEnd) -> size_t {
        switch (info.kind) {
        case Kind::Utf16:
            return decodeUtf16(in, m_encoding == Encoding::Utf16BE, out, atEnd);
        case Kind::Utf32:
            return decodeUtf32(in, m_encoding == Encoding::Utf32BE, out, m_broken);
        case Kind::MultiByte:
            return decodeMultiByte(multiByteTableOf(m_encoding), info, m_iconv, m_iconvBack,
                                   *m_kept, in, out, atEnd);
        case Kind::Stateful:
            if (!m_iconv) {
                out.append(in.data(), qsizetype(in.size()));
                return in.size();
            }
            return decodeStateful(cdOf(m_iconv), in, out, atEnd);
        default:
            return in.size();
        }
    };
    if (bytes.empty() && m_finishing) {
        const size_t used =
            step(std::string_view(m_carry.constData(), size_t(m_carry.size())), true);
        m_carry.remove(0, qsizetype(used));
        return;
    }
    // Only a few bytes are ever carried: they are joined with the start of the piece until
    // what they begin is decoded.
    while (!m_carry.isEmpty() && !bytes.empty()) {
        const size_t take = std::min<size_t>(bytes.size(), 4);
        const QByteArray joined = m_carry + QByteArray(bytes.data(), qsizetype(take));
        const size_t used =
            step(std::string_view(joined.constData(), size_t(joined.size())), false);
        if (used >= size_t(m_carry.size())) {
            bytes = bytes.substr(used - size_t(m_carry.size()));
            m_carry.clear();
            break;
        }
        m_carry = joined.mid(qsizetype(used));
        bytes = bytes.substr(take);
    }
    if (!m_carry.isEmpty())
        return;
    const size_t used = step(bytes, false);
    m_carry = QByteArray(bytes.data() + used, qsizetype(bytes.size() - used));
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
    m_finishing = true;
    decodeBody({}, out);
    const bool whole = m_carry.isEmpty() && !m_broken && !(m_kept && m_kept->ambiguous);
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
// The walk of a multi-byte or stateful encoding: the text goes through iconv in runs of valid
// UTF-8, and a byte that is not valid UTF-8 is written as itself between them (ISO-2022-JP
// back in ASCII first).
template <typename Put, typename Report>
static void walkIconv(Encoding e, std::string_view s, Put put, Report report)
{
    const Info &info = infoOf(e);
    const IconvHandle h = openIconv(info.iconv, "UTF-8");
    if (!h) {
        report(0, char32_t(s.empty() ? 0 : uint8_t(s[0])), false);
        return;
    }
    const iconv_t cd = cdOf(h);
    char buf[4096];
    const auto drain = [&](char *&outp, size_t &outLeft) {
        put(buf, sizeof buf - outLeft);
        outp = buf;
        outLeft = sizeof buf;
    };
    char *outp = buf;
    size_t outLeft = sizeof buf;
    const auto flush = [&] {
        while (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1) && errno == E2BIG)
            drain(outp, outLeft);
    };
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const size_t valid = i + validUtf8Prefix(s.substr(i));
        char *inp = const_cast<char *>(s.data() + i);
        size_t inLeft = valid - i;
        while (inLeft > 0) {
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG) {
                drain(outp, outLeft);
                continue;
            }
            // A character the encoding cannot write (the run is valid UTF-8).
            const size_t at = size_t(inp - s.data());
            char32_t cp = 0;
            const int len = std::max(1, Utf8::decode(s, at, cp));
            if (!report(at, cp, false))
                return;
            inp += len;
            inLeft -= size_t(len);
        }
        i = valid;
        if (i < n) {
            // A table that holds a character back to join it with a mark gives it up before a
            // byte of the file's own; ISO-2022-JP returns to ASCII.
            flush();
            if (outLeft < 1)
                drain(outp, outLeft);
            *outp++ = s[i++];
            --outLeft;
        }
    }
    flush();
    drain(outp, outLeft);
}

template <typename Put, typename Report>
static void walk(Encoding e, std::string_view s, Put put, Report report)
{
    const bool eight = isEightBit(e);
    const EightBitTable *t = eight ? &tableOf(e) : nullptr;
    if (infoOf(e).kind == Kind::MultiByte || infoOf(e).kind == Kind::Stateful) {
        walkIconv(e, s, put, report);
        return;
    }
    const bool be = e == Encoding::Utf16BE || e == Encoding::Utf32BE;
    const bool wide = isUtf32(e);
    const auto appendUnit = [&](QByteArray &out, char32_t u, bool bigEndian) {
        if (wide)
            appendUnit32(out, u, bigEndian);
        else
            appendUnit16(out, char16_t(u), bigEndian);
    };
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
                put(units.constData(), size_t(units.size()));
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
            if (cp >= 0x10000 && !wide) {
                appendUnit(units, char16_t(0xD800 + ((cp - 0x10000) >> 10)), be);
                appendUnit(units, char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)), be);
            } else {
                appendUnit(units, cp, be);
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
            } else {
                if (m_choose && !m_chosen) {
                    m_chosen = true;
                    if (const std::optional<Encoding> c = m_choose(s.substr(valid)))
                        m_fallback = c;
                }
                const Encoding fallback = m_fallback.value_or(Encoding::Utf8);
                if (m_onlyAscii && asciiEnd == valid && asciiCompatible(fallback)) {
                    // ASCII so far: the rest is read in the fallback, from this byte on.
                    m_check = false;
                    m_usedFallback = true;
                    m_decoder = Decoder(fallback);
                    m_encodingNow = fallback;
                    m_decoder.decode(s.substr(valid), m_pending);
                    return valid > 0 ? qint64(valid) : readData(data, maxSize);
                }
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
