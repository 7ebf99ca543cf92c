#pragma once

#include "matcher.h"
#include "nfa.h"

#include <vector>

namespace Grep {

// Parses a pattern of the dialect described in matcher.h into parts ("&") of branches
// ("|"). Returns false and fills error for a bad pattern.
bool parseRegex(std::string_view pattern, const CompileOptions &options,
                std::vector<RegexPart> &parts, CompileError *error);

// The longest run of plain characters that every match of the part must contain, as bytes
// (ASCII letters lower-cased when ignoring case). pure is set when the run is the whole
// pattern, so that a substring search alone finds the match.
std::string requiredLiteral(const RegexPart &part, bool ignoreCase, bool &pure);

} // namespace Grep
