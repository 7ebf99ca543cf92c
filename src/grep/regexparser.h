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
// The same with every character that also has forms outside ASCII under ignoreCase (k and
// s) taken as its ASCII letters only: it holds for text without those forms, whose first
// bytes are added to otherLeads.
std::string asciiRequiredLiteral(const RegexPart &part, bool &pure, ByteSet &otherLeads);

} // namespace Grep
