#include "linechanges.h"

#include "compare/core/diff.h"
#include "compare/core/lineids.h"

#include <algorithm>

namespace Vcs {

std::vector<std::string_view> LinesWithEnds(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

namespace {

// The old range [a, a + ca) and new range [b, b + cb) of one change record; a Delete record
// carries no new line, so its place on the new side comes from the lines added and removed
// before it.
void rangesOf(const Compare::DiffChange &c, int delta, Hunk &h)
{
    h = Hunk{c.Line1, 0, c.Line1 + delta, 0};
    switch (c.Kind) {
    case Compare::DiffKind::Add:
        h.newStart = c.Line2;
        h.newCount = c.Count;
        break;
    case Compare::DiffKind::Delete:
        h.oldCount = c.Count;
        break;
    case Compare::DiffKind::Modify:
        h.oldCount = c.Count;
        h.newStart = c.Line2;
        h.newCount = c.Count;
        break;
    }
}

} // namespace

std::vector<Hunk> DiffHunks(std::span<const std::string_view> oldLines,
                            std::span<const std::string_view> newLines,
                            const std::atomic<bool> *stop, bool *stopped)
{
    if (stopped)
        *stopped = false;
    const Compare::LineIds ids = Compare::MakeLineIds(oldLines, newLines, false, false);
    Compare::TDiff diff;
    diff.setStopFlag(stop);
    if (!diff.Execute(ids.ids1, ids.ids2)) {
        if (stopped)
            *stopped = true;
        return {};
    }
    // Records that touch (a Modify followed by the Add of the lines it did not pair, say)
    // make one block, as a unified diff shows them.
    std::vector<Hunk> hunks;
    int delta = 0;
    for (const Compare::DiffChange &c : diff.changes()) {
        Hunk h;
        rangesOf(c, delta, h);
        delta += h.newCount - h.oldCount;
        if (!hunks.empty()) {
            Hunk &last = hunks.back();
            if (last.oldStart + last.oldCount == h.oldStart &&
                last.newStart + last.newCount == h.newStart) {
                last.oldCount += h.oldCount;
                last.newCount += h.newCount;
                continue;
            }
        }
        hunks.push_back(h);
    }
    return hunks;
}

std::vector<LineMark> MarksOf(std::span<const Hunk> hunks, int lineCount)
{
    std::vector<LineMark> marks;
    for (const Hunk &h : hunks) {
        if (h.newCount > 0) {
            const MarkKind kind = h.oldCount == 0 ? MarkKind::Added : MarkKind::Changed;
            marks.push_back({kind, h.newStart, h.newCount});
        } else if (h.newStart > 0) {
            marks.push_back({MarkKind::DeletedAfter, std::min(h.newStart, lineCount) - 1, 1});
        } else if (lineCount > 0) {
            marks.push_back({MarkKind::DeletedBefore, 0, 1});
        }
    }
    return marks;
}

const Hunk *HunkAt(std::span<const Hunk> hunks, int line, int lineCount)
{
    for (const Hunk &h : hunks) {
        if (h.newCount > 0 ? line >= h.newStart && line < h.newStart + h.newCount
                           : line == (h.newStart > 0 ? std::min(h.newStart, lineCount) - 1 : 0))
            return &h;
    }
    return nullptr;
}

namespace {

// Where line i of the lines of text starts; the text's end past the last line.
size_t offsetOf(std::span<const std::string_view> lines, std::string_view text, int i)
{
    return size_t(i) < lines.size() ? size_t(lines[size_t(i)].data() - text.data()) : text.size();
}

} // namespace

ByteEdit RevertEdit(std::span<const std::string_view> oldLines,
                    std::span<const std::string_view> newLines, std::string_view newText,
                    const Hunk &hunk)
{
    ByteEdit e;
    e.start = offsetOf(newLines, newText, hunk.newStart);
    e.end = offsetOf(newLines, newText, hunk.newStart + hunk.newCount);
    if (hunk.oldCount > 0) {
        // The committed lines of the block lie one after the other in the committed text.
        const std::string_view first = oldLines[size_t(hunk.oldStart)];
        const std::string_view last = oldLines[size_t(hunk.oldStart + hunk.oldCount - 1)];
        e.with = std::string_view(first.data(), size_t(last.data() + last.size() - first.data()));
    }
    return e;
}

int NextChange(std::span<const LineMark> marks, int line, bool wrap)
{
    for (const LineMark &m : marks)
        if (m.first > line)
            return m.first;
    return wrap && !marks.empty() && marks.front().first != line ? marks.front().first : -1;
}

int PreviousChange(std::span<const LineMark> marks, int line, bool wrap)
{
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (it->first < line)
            return it->first;
    return wrap && !marks.empty() && marks.back().first != line ? marks.back().first : -1;
}

} // namespace Vcs
