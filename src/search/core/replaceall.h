#pragma once

// Replace All and Delete Lines over a document's bytes: every match the engine reports,
// replaced or its line deleted, computed in one pass into one edit of the text.

#include "search/core/textsearch.h"

#include <string>
#include <string_view>

class WorkControl;

// One change of a text: the bytes [start, end) become text. count says how many matches were
// replaced (or lines deleted); 0 means no change at all. cancelled: the work stopped at the
// user's request and the edit must not be applied.
struct TextEdit
{
    size_t start = 0;
    size_t end = 0;
    std::string text;
    int count = 0;
    bool cancelled = false;
};

// Replaces each match that lies wholly in [from, to) with `with` (literally), left to right.
// The search goes on after each replacement, so inserted text is never searched again; an empty
// match replaces nothing and the search moves on one character. The text before from is seen as
// context ("^", word boundaries) but never changed.
TextEdit replaceAllIn(CompiledSearch &c, std::string_view text, size_t from, size_t to,
                      std::string_view with, WorkControl *control = nullptr);

// Deletes each line from firstLine to lastLine (0-based, inclusive) that holds a match, with
// its line break. The empty line after a final line break holds nothing to delete.
TextEdit deleteMatchingLines(CompiledSearch &c, std::string_view text, int firstLine, int lastLine,
                             WorkControl *control = nullptr);
