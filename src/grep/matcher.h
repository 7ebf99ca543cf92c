#pragma once

// The grep engine's core: compiled patterns for three matchers (regular expression,
// approximate, Soundex), tested against a text in memory or run over a file's lines by
// FileSearcher (filesearch.h). Plain C++, no Qt.
//
// Regular-expression dialect (literal by default in the front ends; the operators are
// \ | & ^ $ . * + - [ ]):
//   c        any other byte or UTF-8 character stands for itself; "(", ")", "?", "{", "}"
//            and "<", ">" are ordinary characters
//   \c       makes any character literal; \r and \n are CR and LF, \t is a tab;
//            \< and \> match the start and the end of a word
//   .        any character but CR and LF
//   [...]    a class: single characters and ranges a-z; [^...] the complement (never CR
//            or LF); "]" first in the class and "-" first or last are literal; a
//            backslash inside a class makes the next character literal
//   ^  $     the start and the end of a line (text start/end, after/before LF, CR, CR LF)
//   x*  x+   zero or more, one or more of the preceding item
//   x-       zero or one of the preceding item (an optional item)
//   a|b      either side (alternation, binds looser than concatenation)
//   a&b      both sides somewhere in the text (binds loosest: a|b&c is (a|b) and c); the
//            reported span runs from the first start to the last end of the parts' matches
// Word characters: letters, digits and "_": in ASCII, and in UTF-8 text Unicode's letters
// (with their combining marks) and decimal digits; a byte of invalid UTF-8 is none. The
// match reported is the leftmost-longest one, or with
// CompileOptions::shortest the leftmost-shortest. Ignoring case matches characters by Unicode
// simple case folding, ASCII included (k also matches the Kelvin sign, s the long s).
// Patterns compile to automata (a lazily built DFA over bytes), so no pattern takes more
// than linear time in the text; a bad pattern gives a CompileError with its position.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Grep {

enum class MatcherKind
{
    Regex,
    Approximate,
    Soundex
};

// The most errors an approximate pattern may allow.
inline constexpr int kMaxApproxErrors = 15;

struct CompileOptions
{
    bool ignoreCase = false;
    bool shortest = false;  // leftmost-shortest instead of leftmost-longest (regex)
    bool wholeWord = false; // regex: every alternative must start and end at word bounds
    bool literal = false;   // regex: the pattern is a plain string, no operators
    int maxErrors = 1;      // approximate: insertions, deletions, substitutions allowed
};

struct CompileError
{
    size_t position = 0; // byte offset into the pattern
    std::string message;
};

// A match span as byte offsets, [start, end).
struct Span
{
    size_t start = 0;
    size_t end = 0;
};

// One line of a text holding a match: the line's bounds (without its line break) and the
// match span, all as offsets into the searched buffer.
struct LineHit
{
    size_t lineStart = 0;
    size_t lineEnd = 0;  // before the line break
    size_t nextLine = 0; // after the line break
    Span match;
};

// A compiled pattern. Not thread-safe (the automata are built while matching): give each
// thread its own copy from clone().
class Matcher
{
public:
    virtual ~Matcher() = default;
    // Finds the match in text (leftmost-longest, see above); text may hold line breaks.
    bool find(std::string_view text, Span &span) { return findAt(text, 0, span); }
    // Finds the leftmost-longest match that starts at or after at. The text before at is
    // context: "^", "\<", "\>" and whole words see it, so a search from the middle of a line
    // finds what a search of the whole line would find from there.
    virtual bool findAt(std::string_view text, size_t at, Span &span) = 0;
    // Finds the first line in buf[from, end) that holds a match; buf[from] starts a line
    // and end is a line end (or the end of the data). Matches never cross a line break.
    virtual bool findLine(const char *buf, size_t from, size_t end, LineHit &hit);
    virtual std::unique_ptr<Matcher> clone() const = 0;
    virtual MatcherKind kind() const = 0;
    // True when a match may hold a CR or LF byte (the pattern names one), so that it depends
    // on how the text's lines end.
    virtual bool matchesLineBreak() const { return false; }
    // A caller that shows whole lines may spare findLine the search for the span where the
    // line is known to match without it: hit.match is then empty at the line's start.
    void setSpansWanted(bool wanted) { m_spansWanted = wanted; }

protected:
    bool m_spansWanted = true;
};

// The matches of a text one after another, none overlapping: each is the leftmost-longest
// match from where the previous one ended. An empty match right where the previous match
// ended is skipped and the search moves on one character (a whole UTF-8 sequence), so a
// pattern that matches the empty string still advances.
class MatchIterator
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // Starts at at; previousEnd is where a match reported before ended (npos: none), so an
    // empty match there is skipped too.
    MatchIterator(Matcher &matcher, std::string_view text, size_t at = 0,
                  size_t previousEnd = npos);
    bool next(Span &span);

private:
    Matcher &m_matcher;
    std::string_view m_text;
    size_t m_at;
    size_t m_previousEnd;
};

std::unique_ptr<Matcher> compileRegex(std::string_view pattern, const CompileOptions &options,
                                      CompileError *error = nullptr);
std::unique_ptr<Matcher> compileApproximate(std::string_view pattern, const CompileOptions &options,
                                            CompileError *error = nullptr);
std::unique_ptr<Matcher> compileSoundex(std::string_view pattern, CompileError *error = nullptr);
std::unique_ptr<Matcher> compile(MatcherKind kind, std::string_view pattern,
                                 const CompileOptions &options, CompileError *error = nullptr);

// Standard American Soundex code of a word ("Robert" -> "R163"); empty when the word has
// no ASCII letter.
std::string soundexCode(std::string_view word);

} // namespace Grep
