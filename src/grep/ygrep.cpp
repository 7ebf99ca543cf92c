/*
 * Offers the Grep matchers through plain functions with C strings and int results, in two separate
 * ways. One compiles a pattern into the caller's record and matches strings against it. The other
 * keeps a single pattern and a single open file per thread: compile, open, fetch lines until null,
 * then close, all on the same thread. The three line functions share that state, so the pattern
 * compiled last decides what they find.
 */
#include "ygrep.h"

#include "filesearch.h"

#include <cstdint>
#include <cstring>

namespace {

// Read when a pattern is compiled, so a change affects later compiles on this thread and leaves
// finished matchers alone.
thread_local int g_options = YGrepLongest;

// searcher keeps a raw pointer to matcher. Being declared after it, searcher is destroyed first
// and does not outlive what it points to.
struct FileMode
{
    std::unique_ptr<Grep::Matcher> matcher;
    std::unique_ptr<Grep::FileSearcher> searcher;
    bool open = false;
    std::string line;
    std::string error;
};

thread_local FileMode g_file;

// Returns 0 on success and 1 on failure. The old matcher and match pointers go first, so a failed
// compile leaves no earlier pattern in use.
int compileInto(YGrepRecord *record, Grep::MatcherKind kind, const char *pattern,
                Grep::CompileOptions options)
{
    if (!record)
        return 1;
    record->matcher.reset();
    record->MatchStart = record->MatchEnd = nullptr;
    if (!pattern) {
        record->error = {0, "no pattern"};
        return 1;
    }
    options.shortest = (g_options & YGrepShortest) != 0;
    record->matcher = Grep::compile(kind, pattern, options, &record->error);
    return record->matcher ? 0 : 1;
}

int matchInto(const char *text, YGrepRecord *record, std::ptrdiff_t shift)
{
    if (!record || !record->matcher || !text)
        return 0;
    Grep::Span span;
    // No match leaves MatchStart and MatchEnd as they were, so the caller must go by the return
    // value.
    if (!record->matcher->find(std::string_view(text, std::strlen(text)), span))
        return 0;
    // Done on integers: a pointer one before the text is not a valid pointer value.
    const auto base = reinterpret_cast<std::uintptr_t>(text);
    // NOLINTBEGIN(performance-no-int-to-ptr)
    record->MatchStart = reinterpret_cast<const char *>(base + span.start + shift);
    // A negative shift wraps around in the unsigned sum and comes out right. For a span of 4 to 9,
    // shift 0 gives text + 4 and text + 9, and shift -1 gives text + 3 and text + 8.
    record->MatchEnd = reinterpret_cast<const char *>(base + span.end + shift);
    // NOLINTEND(performance-no-int-to-ptr)
    return 1;
}

int fileCompile(Grep::MatcherKind kind, const char *pattern, Grep::CompileOptions options)
{
    options.shortest = (g_options & YGrepShortest) != 0;
    Grep::CompileError error;
    g_file.matcher = pattern ? Grep::compile(kind, pattern, options, &error) : nullptr;
    if (g_file.matcher)
        g_file.matcher->setSpansWanted(false); // lines are returned whole
    // The assignment above has destroyed the previous matcher, so the searcher must be given the
    // new pointer, even when it is null.
    if (g_file.searcher)
        g_file.searcher->setMatcher(g_file.matcher.get());
    return g_file.matcher ? 0 : 1;
}

// Null means end of file, an error, or no file or pattern; only a read error sets the error text
// here. After the end or an error the file counts as closed until the next SFileOpen.
const char *fileNext()
{
    if (!g_file.open || !g_file.matcher || !g_file.searcher)
        return nullptr;
    Grep::LineResult r;
    const Grep::FileSearcher::Status s = g_file.searcher->next(r);
    if (s != Grep::FileSearcher::Status::Line) {
        if (s == Grep::FileSearcher::Status::Error)
            g_file.error = g_file.searcher->errorText();
        g_file.open = false;
        return nullptr;
    }
    g_file.line = std::to_string(r.number);
    g_file.line += ':';
    g_file.line.append(r.text.data(), r.text.size());
    return g_file.line.c_str();
}

Grep::CompileOptions caseOptions(bool ignoreCase, int maxErrors = 1)
{
    Grep::CompileOptions o;
    o.ignoreCase = ignoreCase;
    o.maxErrors = maxErrors;
    return o;
}

} // namespace

int YGrepOptions(int options)
{
    g_options = options;
    return 0;
}

// A caseFlag of 0 means ignoring case, here and in the other compile functions that use it.
int CompileRGrep(const char *pattern, int caseFlag, YGrepRecord *record)
{
    return compileInto(record, Grep::MatcherKind::Regex, pattern, caseOptions(caseFlag == 0));
}

int RGrep(const char *text, YGrepRecord *record)
{
    return matchInto(text, record, 0);
}

// Drops the pattern and match pointers but keeps the error. The record must already be
// constructed, since reset() releases what the matcher holds.
void AGrepInit(YGrepRecord *record)
{
    if (record) {
        record->matcher.reset();
        record->MatchStart = record->MatchEnd = nullptr;
    }
}

int CompileAGrep(const char *pattern, int maxErrors, int caseFlag, YGrepRecord *record)
{
    return compileInto(record, Grep::MatcherKind::Approximate, pattern,
                       caseOptions(caseFlag == 0, maxErrors));
}

int AGrep(const char *text, YGrepRecord *record)
{
    return matchInto(text, record, 0);
}

void AGrepEmpty(YGrepRecord *record)
{
    AGrepInit(record);
}

int CompileSGrep(const char *pattern, int, YGrepRecord *record)
{
    return compileInto(record, Grep::MatcherKind::Soundex, pattern, caseOptions(true));
}

int SGrep(const char *text, YGrepRecord *record)
{
    return matchInto(text, record, -1);
}

int SCompileRGrep(const char *pattern, int caseFlag)
{
    return fileCompile(Grep::MatcherKind::Regex, pattern, caseOptions(caseFlag == 0));
}

int SCompileAGrep(const char *pattern, int maxErrors, int caseFlag)
{
    return fileCompile(Grep::MatcherKind::Approximate, pattern,
                       caseOptions(caseFlag == 0, maxErrors));
}

int SCompileSGrep(const char *pattern, int)
{
    return fileCompile(Grep::MatcherKind::Soundex, pattern, caseOptions(true));
}

void SFileSetFlags(int, int, int, int, int, int) {}

// Closes the previous file first. A pattern may be compiled before or after opening, as
// fileCompile updates an existing searcher; until there is one, fetching a line gives null.
int SFileOpen(const char *path)
{
    SFileClose();
    g_file.error.clear();
    if (!g_file.searcher)
        g_file.searcher = std::make_unique<Grep::FileSearcher>(g_file.matcher.get());
    g_file.searcher->setMatcher(g_file.matcher.get());
    g_file.open = path && g_file.searcher->open(path);
    if (!g_file.open)
        g_file.error = path ? g_file.searcher->errorText() : "no file";
    return g_file.open ? 0 : 1;
}

const char *SFileRGrep()
{
    return fileNext();
}

const char *SFileAGrep()
{
    return fileNext();
}

const char *SFileSGrep()
{
    return fileNext();
}

// Keeps the pattern, the searcher and the last line, so another file can be opened without
// compiling again.
void SFileClose()
{
    if (g_file.searcher)
        g_file.searcher->close();
    g_file.open = false;
}

// The text survives SFileClose and is cleared by the next SFileOpen. Compile failures do not
// appear here.
const char *SFileError()
{
    return g_file.error.c_str();
}
