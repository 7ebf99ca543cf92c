// Soundex matching: the text's words are compared with the pattern's words by their
// standard American Soundex codes.

#include "matcher.h"

#include "linebounds.h"
#include "unicode.h"

#include <vector>

namespace Grep {

namespace {

// Soundex digit of an ASCII letter ('0' for vowels and y, 'h'/'w' give 'h'); 0 otherwise.
char digitOf(unsigned char c)
{
    // The entries for h and w are not read, as digitOf answers for both before the lookup.
    static const char table[] = "01230120022455012623010202"; // a..z
    if (c >= 'A' && c <= 'Z')
        c = static_cast<unsigned char>(c + 32);
    if (c < 'a' || c > 'z')
        return 0;
    if (c == 'h' || c == 'w')
        return 'h';
    return table[c - 'a'];
}

// code holds four characters with no terminating NUL, so its length must be passed along. valid is
// false for a word without an ASCII letter, whose code stays at the four '0' fillers.
struct WordCode
{
    char code[4];
    bool valid;
};

// Builds the code in one pass and stops at four characters; short words keep the '0' padding, so
// "Lee" gives L000. last is the digit of the preceding letter and suppresses repeats: in "Tymczak"
// z repeats c's 2 and is dropped, but the a resets last to '0', so k codes again and the result is
// T522.
WordCode codeOf(const char *w, size_t n)
{
    WordCode r{{'0', '0', '0', '0'}, false};
    int len = 0;
    char last = 0;
    for (size_t i = 0; i < n && len < 4; ++i) {
        const auto c = static_cast<unsigned char>(w[i]);
        const char d = digitOf(c);
        // Digits, "_" and non-ASCII bytes are passed over without touching last, so they do not
        // separate equal digits: "b_b" gives B000.
        if (!d)
            continue;
        if (len == 0) {
            r.code[len++] = static_cast<char>(c >= 'a' ? c - 32 : c);
            r.valid = true;
            // The initial's own digit also suppresses a repeat: in "Pfister" the f adds nothing
            // after P, giving P236.
            last = d == 'h' ? '0' : d;
            continue;
        }
        // Since last is kept, the s and c of "Ashcraft" count as neighbours and code once: A261.
        if (d == 'h')
            continue; // h and w neither code nor separate
        if (d != '0' && d != last)
            r.code[len++] = d;
        last = d;
    }
    return r;
}

class SoundexMatcher : public Matcher
{
public:
    SoundexMatcher(std::string pattern, std::vector<WordCode> codes)
        : m_pattern(std::move(pattern)), m_codes(std::move(codes))
    {
    }

    bool findAt(std::string_view text, size_t at, Span &span) override
    {
        if (at > text.size())
            return false;
        // Matches are whole words: the rest of a word begun before at is no word of its own.
        if (wordCharBefore(text.data(), 0, at))
            while (wordCharAt(text.data(), at, text.size()))
                at += charLengthAt(text.data(), at, text.size());
        // The search gets the whole text's base pointer, so the span counts from the start of text
        // and not from at.
        return findIn(text.data(), at, text.size(), span);
    }

    // Searches the whole rest of the buffer at once and works out line bounds only for a hit. Line
    // breaks are not word characters, so a pattern of several words can match across them; such a
    // hit is refused.
    bool findLine(const char *buf, size_t from, size_t end, LineHit &hit) override
    {
        while (from < end) {
            Span s;
            if (!findIn(buf, from, end, s))
                return false;
            lineAround(buf, from, end, s.start, hit.lineStart, hit.lineEnd, hit.nextLine);
            if (s.end <= hit.lineEnd) {
                hit.match = s;
                return true;
            }
            // A run of words across a line break: look again from that line on its own.
            if (findIn(buf, hit.lineStart, hit.lineEnd, s)) {
                hit.match = s;
                return true;
            }
            // The earliest match starts in this line and the line alone has none, so the search
            // can go on behind it.
            from = hit.nextLine;
        }
        return false;
    }

    // Hands on the finished codes, so the pattern is not parsed again.
    std::unique_ptr<Matcher> clone() const override
    {
        return std::make_unique<SoundexMatcher>(m_pattern, m_codes);
    }
    MatcherKind kind() const override { return MatcherKind::Soundex; }

private:
    static bool sameCode(const WordCode &a, const WordCode &b)
    {
        // Without the valid checks two words that have no letters would compare equal, both being
        // "0000".
        return a.valid && b.valid && a.code[0] == b.code[0] && a.code[1] == b.code[1] &&
               a.code[2] == b.code[2] && a.code[3] == b.code[3];
    }

    // Words of t[p, end) one after another; false at the end.
    static bool nextWord(const char *t, size_t &p, size_t end, size_t &ws, size_t &we)
    {
        while (p < end && !wordCharAt(t, p, end))
            p += charLengthAt(t, p, end);
        if (p >= end)
            return false;
        ws = p;
        while (p < end && wordCharAt(t, p, end))
            p += charLengthAt(t, p, end);
        we = p;
        return true;
    }

    // Finds the first run of consecutive words whose codes equal m_codes in order. m_codes must
    // not be empty, which compileSoundex ensures.
    bool findIn(const char *t, size_t begin, size_t end, Span &span) const
    {
        const WordCode &first = m_codes.front();
        const char initial = first.code[0];
        size_t p = begin, ws = 0, we = 0;
        while (nextWord(t, p, end, ws, we)) {
            // Cheap test first: the word's first letter must be the code's initial.
            size_t q = ws;
            // The initial is the first ASCII letter, not the first byte: "_smith" counts as s.
            // Vowels stop the loop too, since their '0' is a nonzero char.
            while (q < we && !digitOf(static_cast<unsigned char>(t[q])))
                ++q;
            // Clearing bit 0x20 makes the letter upper case, as the stored initial is: 's' 0x73
            // becomes 'S' 0x53.
            if (q == we || (static_cast<unsigned char>(t[q]) & 0xDF) != initial)
                continue;
            if (!sameCode(codeOf(t + ws, we - ws), first))
                continue;
            // r runs ahead while p stays behind the first word, so a failed run is retried from
            // the very next word. This finds "Smith Jones" in "Smith Smith Jones".
            size_t last = we, r = we;
            bool all = true;
            for (size_t i = 1; i < m_codes.size() && all; ++i) {
                size_t s2 = 0, e2 = 0;
                all = nextWord(t, r, end, s2, e2) && sameCode(codeOf(t + s2, e2 - s2), m_codes[i]);
                last = e2;
            }
            if (!all)
                continue;
            span.start = ws;
            span.end = last;
            return true;
        }
        return false;
    }

    std::string m_pattern;
    std::vector<WordCode> m_codes;
};

} // namespace

std::string soundexCode(std::string_view word)
{
    const WordCode c = codeOf(word.data(), word.size());
    return c.valid ? std::string(c.code, 4) : std::string();
}

// Cuts the pattern into words by the same rules as the text and returns null on failure. A word
// without a letter is an error, not skipped: "smith 42" fails with position 6, the byte offset of
// "42".
std::unique_ptr<Matcher> compileSoundex(std::string_view pattern, CompileError *error)
{
    std::vector<WordCode> codes;
    size_t p = 0;
    while (p < pattern.size()) {
        const char *t = pattern.data();
        while (p < pattern.size() && !wordCharAt(t, p, pattern.size()))
            p += charLengthAt(t, p, pattern.size());
        const size_t ws = p;
        while (p < pattern.size() && wordCharAt(t, p, pattern.size()))
            p += charLengthAt(t, p, pattern.size());
        if (p > ws) {
            const WordCode c = codeOf(pattern.data() + ws, p - ws);
            if (!c.valid) {
                if (error) {
                    error->position = ws;
                    error->message = "a Soundex word needs a letter from A to Z";
                }
                return nullptr;
            }
            codes.push_back(c);
        }
    }
    if (codes.empty()) {
        if (error) {
            error->position = 0;
            error->message = "a Soundex pattern needs a word";
        }
        return nullptr;
    }
    return std::make_unique<SoundexMatcher>(std::string(pattern), std::move(codes));
}

} // namespace Grep
