#pragma once

#include <QtGlobal>

#include <string_view>

// Places in a document's bytes, found the way the editor splits lines (at LF, CR LF or CR)
// and counts columns (UTF-16 code units of the lossless decoding: a byte that is not valid
// UTF-8 is one unit). Lets a command copy the bytes of a range straight from the buffer.
namespace LineBytes {

struct Span
{
    qsizetype begin = 0;
    qsizetype end = 0; // exclusive
};

// Lines first..last (0-based), without the break after the last; lines past the end of the
// document are not there, so the span stops at its end.
Span linesSpan(std::string_view doc, int first, int last);

// The byte offset of a line and column; a column past the line's end gives the line's end.
qsizetype positionOf(std::string_view doc, int line, int column);

} // namespace LineBytes
