/*
 * Turns a file's base and the document's text into change blocks and margin marks, by decoding the
 * base, splitting both into lines and diffing them.
 */
#include "changemarks.h"

namespace Vcs {

ChangeMarks CompareWithBase(const BaseText &base, Encodings::Encoding encoding,
                            std::string_view text, const std::atomic<bool> *stop)
{
    ChangeMarks out;
    out.state = base.state;
    out.branch = base.branch;
    if (base.state != FileState::Tracked)
        return out;
    out.baseText = Encodings::decode(encoding, {base.bytes.constData(), size_t(base.bytes.size())});
    // These views point into out.baseText, which must stay unchanged while they are in use.
    const std::vector<std::string_view> oldLines =
        LinesWithEnds({out.baseText.constData(), size_t(out.baseText.size())});
    const std::vector<std::string_view> newLines = LinesWithEnds(text);
    out.hunks = DiffHunks(oldLines, newLines, stop, &out.stopped);
    out.marks = MarksOf(out.hunks, int(newLines.size()));
    return out;
}

} // namespace Vcs
