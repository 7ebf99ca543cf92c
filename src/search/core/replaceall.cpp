#include "search/core/replaceall.h"

#include "app/core/workcontrol.h"

#include <algorithm>
#include <cstring>

namespace {

// The start of the line that holds offset (after the previous CR or LF).
size_t lineStartOf(std::string_view text, size_t offset)
{
    while (offset > 0 && text[offset - 1] != '\n' && text[offset - 1] != '\r')
        --offset;
    return offset;
}

// Keeps a result's pieces in order: kept text and replacements, from the first change on.
struct EditBuilder
{
    std::string_view text;
    TextEdit edit;
    size_t pos = 0; // the end of what the edit covers so far
    bool started = false;
    size_t limit = 0; // the end of the range changed: room for the kept text is made at once

    void change(size_t start, size_t end, std::string_view with)
    {
        if (!started) {
            edit.start = start;
            started = true;
            if (limit > start)
                edit.text.reserve(limit - start + with.size());
        } else {
            edit.text.append(text.substr(pos, start - pos));
        }
        edit.text.append(with);
        pos = end;
        ++edit.count;
    }
    TextEdit finish()
    {
        edit.end = started ? pos : edit.start;
        return std::move(edit);
    }
};

bool stopped(WorkControl *control, size_t done)
{
    if (!control)
        return false;
    control->setDone(qint64(done));
    return control->stopped();
}

TextEdit cancelledEdit()
{
    TextEdit e;
    e.cancelled = true;
    return e;
}

// The occurrences of needle in [from, to), left to right, each searched for after the end of
// the one before: the matches the engine reports for a literal it matches case by case and
// not as a whole word. A plain search of the bytes finds them, a stretch at a time, so that a
// stop waits no longer than one stretch.
TextEdit replaceLiteralIn(std::string_view needle, std::string_view text, size_t from, size_t to,
                          std::string_view with, WorkControl *control)
{
    EditBuilder b{text, {}};
    b.limit = with.size() > needle.size() ? 0 : to;
    constexpr size_t Stretch = 1 << 20;
    const size_t n = needle.size();
    size_t at = from;
    while (to - at >= n) {
        if (stopped(control, at))
            return cancelledEdit();
        const size_t end = to - at - n > Stretch ? at + Stretch + n - 1 : to;
        for (;;) {
            const void *hit = memmem(text.data() + at, end - at, needle.data(), n);
            if (!hit)
                break;
            const size_t start = size_t(static_cast<const char *>(hit) - text.data());
            b.change(start, start + n, with);
            at = start + n;
            if (end - at < n)
                break;
        }
        if (end == to)
            break;
        at = std::max(at, end - n + 1);
    }
    return b.finish();
}

} // namespace

TextEdit replaceAllIn(CompiledSearch &c, std::string_view text, size_t from, size_t to,
                      std::string_view with, WorkControl *control)
{
    to = std::min(to, text.size());
    from = std::min(from, to);
    if (!c.literal.empty())
        return replaceLiteralIn(c.literal, text, from, to, with, control);
    EditBuilder b{text, {}};
    b.limit = to;
    LineMatches lines(c, text, 0, lineStartOf(text, from), from);
    lines.setControl(control); // a stop is seen between matches and between blocks of lines
    LineMatch m;
    while (lines.next(m)) {
        if (stopped(control, m.bounds.start))
            return cancelledEdit();
        Grep::Span span = m.match;
        for (;;) {
            if (span.end > to || span.start >= to)
                return b.finish();
            if (span.end > span.start)
                b.change(span.start, span.end, with);
            if (!testLine(c, text, m.bounds, span.end, span.end, span))
                break;
        }
        if (m.bounds.next >= to || m.bounds.isLast())
            break;
    }
    if (lines.stopped())
        return cancelledEdit();
    return b.finish();
}

TextEdit deleteMatchingLines(CompiledSearch &c, std::string_view text, int firstLine, int lastLine,
                             WorkControl *control)
{
    EditBuilder b{text, {}};
    if (lastLine < firstLine)
        return b.finish();
    LineMatches lines(c, text, firstLine, lineStartOffset(text, firstLine));
    lines.setControl(control);
    LineMatch m;
    while (lines.next(m) && m.line <= lastLine) {
        if (stopped(control, m.bounds.start))
            return cancelledEdit();
        if (m.bounds.start < m.bounds.next)
            b.change(m.bounds.start, m.bounds.next, {});
    }
    if (lines.stopped())
        return cancelledEdit();
    return b.finish();
}
