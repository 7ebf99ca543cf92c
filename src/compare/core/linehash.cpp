/*
 * Reduces a line of text to a 32-bit number that can ignore case and blanks. LineHash sends the
 * text through NormaliseLine, which strips blanks first and lower-cases second, and feeds the
 * result to Crc32, whose table is built at compile time. LowerCase walks the text one UTF-8
 * character at a time and re-encodes what it maps. NormaliseLine also stands alone, for callers
 * that compare texts rather than hashes.
 */
#include "compare/core/linehash.h"
#include "common/utf8.h"

#include <array>
#include <cwctype>

namespace Compare {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    // Entry n is the remainder of the single byte n, lowest bit first. For n = 0x80 seven plain
    // shifts bring the bit down to 1, and the eighth step gives 0xEDB88320.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeCrcTable();

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isValidScalar(std::wint_t c)
{
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

} // namespace

std::uint32_t Crc32(std::string_view bytes)
{
    // Starting from all ones makes leading zero bytes count; the same value is XORed out at the
    // end, so empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = crcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string LowerCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out +=
                (b >= 'A' && b <= 'Z') ? static_cast<char>(b + ('a' - 'A')) : static_cast<char>(b);
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = static_cast<std::size_t>(Utf8::decode(text, pos, cp));
        // No character could be decoded here: one byte is copied unchanged, which also keeps the
        // loop moving.
        if (len == 0) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        const std::wint_t lower = std::towlower(static_cast<std::wint_t>(cp));
        // A result that is no Unicode scalar value, such as a surrogate, has no valid encoding, so
        // the original bytes are kept.
        if (isValidScalar(lower))
            appendUtf8(out, static_cast<char32_t>(lower));
        else
            out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

std::string NormaliseLine(std::string_view text, bool ignoreCase, bool ignoreBlanks)
{
    std::string result;
    if (ignoreBlanks) {
        result.reserve(text.size());
        for (const char c : text)
            if (c != ' ' && c != '\t')
                result += c;
    } else {
        result.assign(text);
    }
    if (ignoreCase)
        result = LowerCase(result);
    return result;
}

std::int32_t LineHash(std::string_view text, bool ignoreCase, bool ignoreBlanks)
{
    const std::string normal = NormaliseLine(text, ignoreCase, ignoreBlanks);
    if (normal.empty())
        return 0;
    return static_cast<std::int32_t>(Crc32(normal));
}

} // namespace Compare
