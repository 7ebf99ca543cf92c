#pragma once

// The search of a document's text for Find, Replace and Find in Files: a typed text compiled
// for the grep engine, the test of one line, and the walk over the lines that hold a match.
// All of it works on the document's bytes in place; offsets are byte offsets into them, and
// only a hit is turned into character columns (columnOfByte).

#include "grep/matcher.h"
#include "search/core/searchoptions.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class WorkControl;

struct CompiledSearch
{
    std::unique_ptr<Grep::Matcher> matcher; // null when the text does not compile
    QString shown; // what a result list's header names: the engine pattern or the typed text
    // The pattern names CR or LF itself: each line is then tested with CR LF appended, as
    // the engine pattern expects, whatever the document's own line ends are.
    bool appendCrLf = false;
    std::string scratch; // the line being tested, with CR LF appended
    // A literal text searched case matched and not as a whole word, without CR, LF or NUL:
    // its matches are exactly its occurrences, which Replace All then finds directly.
    std::string literal;

    bool isValid() const { return matcher != nullptr; }
};

// The in-memory search for a typed text, from MakeEnginePattern. A final "$" of a regular
// expression stays the engine's line-end anchor, which holds before LF, CR LF and CR alike;
// its CR LF form ("x\r\n") is what shown names.
CompiledSearch compileSearch(const QString &text, const SearchOptions &options);

// A line of a text as the editor splits it (at CR LF, CR or LF; after a final break comes an
// empty last line): [start, end) without its break, and the start of the next line (end
// for the last line).
struct TextLine
{
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
    bool isLast() const { return next == end; }
};

constexpr size_t NoOffset = Grep::MatchIterator::npos;

TextLine lineAt(std::string_view text, size_t start);
// Where the 0-based line starts; the text's size for a line past the last.
size_t lineStartOffset(std::string_view text, int line);
// The byte offset of a character column of the line (columns past its end give its end).
size_t byteOfColumn(std::string_view text, const TextLine &line, int column);
// The character column of a byte offset in the line that starts at lineStart.
int columnOfByte(std::string_view text, size_t lineStart, size_t offset);

// The first match in the line that starts at or after at, as offsets into text (at too) and
// never past the line's end. The line's text before at is seen by "^", "\<", "\>" and whole
// words. An empty match at previousEnd (where an earlier match ended) is passed over and the
// search moves on one character.
bool testLine(CompiledSearch &c, std::string_view text, const TextLine &line, size_t at,
              size_t previousEnd, Grep::Span &span);

// A match as the editor shows it: the 0-based line and the character columns in it.
struct MatchPlace
{
    int line = 0;
    int startColumn = 0;
    int endColumn = 0;
};

// The first match from a character column of a line on (line and column 0: the whole text).
// afterMatch: the search goes on from a match that may end there (Find Next from the
// caret), so an empty match at the start is passed over and the search moves on.
std::optional<MatchPlace> findFrom(CompiledSearch &c, std::string_view text, int line, int column,
                                   bool afterMatch);
// The number of lines holding a match from a character column of a line on.
int countMatchingLines(CompiledSearch &c, std::string_view text, int line, int column);

// A line of a text that holds a match.
struct LineMatch
{
    int line = 0; // 0-based
    TextLine bounds;
    Grep::Span match; // offsets into the text
};

// The lines of a text holding a match, in order: first the line numbered line that starts
// at lineStart, searched from at (previousEnd as for testLine), then every following line
// from its start. Lines without a match cost no more than the engine's scan over them.
// With a control the walk reports how far it got (a byte offset) and looks at cancelled()
// between blocks of lines; with a deadline it looks at the clock there too. On a stop next()
// returns false with stopped() set, and a later next() goes on from there, over the same
// bytes or, after moveTo, an identical copy of them.
class LineMatches
{
public:
    LineMatches(CompiledSearch &c, std::string_view text, int line = 0, size_t lineStart = 0,
                size_t at = 0, size_t previousEnd = NoOffset);
    bool next(LineMatch &m);

    void setControl(WorkControl *control) { m_control = control; }
    void setDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }
    // A walk that only counts its lines may leave LineMatch::line unset, which spares it
    // counting the line breaks between hits.
    void setNumbered(bool numbered) { m_numbered = numbered; }
    // A walk that wants only the lines may leave LineMatch::match unset (empty at the line's
    // start) on the lines after the first, which spares the engine finding where the match
    // lies in a line it knows holds one.
    void setSpansWanted(bool wanted) { m_spansWanted = wanted; }
    bool stopped() const { return m_stopped; }
    void moveTo(std::string_view sameBytes) { m_text = sameBytes; }
    // Where the walk goes on: it reads nothing of the text before this offset again.
    size_t position() const { return m_first ? 0 : m_from; }

private:
    bool nextInPlace(LineMatch &m);
    bool shouldStop();
    bool report(const TextLine &l, const Grep::Span &span, LineMatch &m);
    void passLine(const TextLine &l);

    CompiledSearch &m_c;
    std::string_view m_text;
    int m_line;    // the number of the line at m_from
    size_t m_from; // the start of the next line to search
    size_t m_at;   // where the first line is searched from
    size_t m_previousEnd;
    size_t m_blockEnd = 0; // the end of the block being scanned (a line end)
    bool m_first = true;
    bool m_done = false;
    bool m_numbered = true;
    bool m_spansWanted = true;
    bool m_stopped = false;
    unsigned m_linesTested = 0; // lines tested one by one: a stop is looked at every 64
    WorkControl *m_control = nullptr;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
};

// The lines holding a match from a character column of a line on (afterMatch as for
// findFrom).
LineMatches matchesFrom(CompiledSearch &c, std::string_view text, int line, int column,
                        bool afterMatch);
