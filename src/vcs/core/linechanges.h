#pragma once

#include <atomic>
#include <span>
#include <string_view>
#include <vector>

namespace Vcs {

// One block of difference between the committed lines (old) and the document's (new), as a
// unified diff without context counts it: 0-based starts, and a count of 0 on one side for a
// pure insertion or deletion (its start is then the line the block stands before).
struct Hunk
{
    int oldStart = 0;
    int oldCount = 0;
    int newStart = 0;
    int newCount = 0;

    friend bool operator==(const Hunk &, const Hunk &) = default;
};

// What the margin shows on one run of document lines.
enum class MarkKind
{
    Added,
    Changed,
    // Lines of the committed text are gone after this line (before it, for line 0 when the
    // deletion is at the very start).
    DeletedAfter,
    DeletedBefore
};

struct LineMark
{
    MarkKind kind = MarkKind::Added;
    int first = 0;
    int count = 1;

    friend bool operator==(const LineMark &, const LineMark &) = default;
};

// Splits text into its lines, each with its own line end (CR LF, CR or LF) so that a line
// whose end changed counts as changed, as in git; a last line without one keeps none.
std::vector<std::string_view> LinesWithEnds(std::string_view text);

// The blocks that turn the old lines into the new ones, by the program's difference engine.
// Empty, with stopped set, when stop was raised during the run.
std::vector<Hunk> DiffHunks(std::span<const std::string_view> oldLines,
                            std::span<const std::string_view> newLines,
                            const std::atomic<bool> *stop = nullptr, bool *stopped = nullptr);

// The margin's runs for the blocks over a document of lineCount lines.
std::vector<LineMark> MarksOf(std::span<const Hunk> hunks, int lineCount);

// The block whose marks stand on the document line: one whose lines hold it, or a deletion
// marked there; null for none.
const Hunk *HunkAt(std::span<const Hunk> hunks, int line, int lineCount);

// A replacement of the document's bytes [start, end) with `with`.
struct ByteEdit
{
    size_t start = 0;
    size_t end = 0;
    std::string_view with;
};
// The edit that gives the block's lines of the document back their committed text. The
// lines are LinesWithEnds of the committed text and of newText, which the block was made of.
ByteEdit RevertEdit(std::span<const std::string_view> oldLines,
                    std::span<const std::string_view> newLines, std::string_view newText,
                    const Hunk &hunk);

// The first line of the block after line (wrapping past the end when wrap), or -1; each
// block counts once, at its first document line.
int NextChange(std::span<const LineMark> marks, int line, bool wrap);
int PreviousChange(std::span<const LineMark> marks, int line, bool wrap);

} // namespace Vcs
