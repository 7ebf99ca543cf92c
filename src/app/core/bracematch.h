#pragma once

#include <functional>
#include <optional>
#include <string_view>

// The partner of a bracket, found in a bounded stretch of the text so that a caret move in a
// document of any size costs the same: ( ) [ ] { }, nested pairs skipped, and, when style
// says, only brackets of the bracket's own style count (one in a string or a comment does not
// pair with one in code); a style of -1 (text not styled yet) goes with any.
namespace BraceMatch {

inline bool isBrace(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

struct Found
{
    long at = -1;      // the bracket itself
    long partner = -1; // its partner; -1: none in the text (unmatched)
};

// The bracket at pos, else the one before it, and its partner within window bytes of it;
// nullopt when neither is a bracket, or when the search reached the window's end without an
// answer (the partner may be further off: neither matched nor unmatched is shown).
std::optional<Found> find(std::string_view text, long pos, long window,
                          const std::function<int(long)> &style = {});

} // namespace BraceMatch
