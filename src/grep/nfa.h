#pragma once

// The parsed form of a regular expression and the Thompson automaton built from it.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Grep {

using ByteSet = std::bitset<256>;

enum class Assertion : uint8_t
{
    LineStart,
    LineEnd,
    WordStart,
    WordEnd
};

// What lies on one side of a text position, as the assertions see it.
enum PositionKind : uint8_t
{
    Boundary, // the text's start or end
    Word,
    Lf,
    Cr,
    Other,
    KindCount
};

// Whether an assertion holds between what lies before and after a position.
bool assertionHolds(Assertion a, uint8_t prev, uint8_t next);

// One item of a branch: a character (alternative byte sequences, as UTF-8 and case folding
// need) or an assertion, with its quantifiers in the order written.
struct RegexItem
{
    std::vector<std::vector<ByteSet>> alternatives;
    bool isAssertion = false;
    Assertion assertion = Assertion::LineStart;
    std::string quantifiers; // of '*', '+', '-'
};

using RegexBranch = std::vector<RegexItem>;

// Alternatives that must all match somewhere ("&" splits a pattern into such parts).
struct RegexPart
{
    std::vector<RegexBranch> branches;
};

struct NfaNode
{
    enum Type : uint8_t
    {
        Bytes,
        Split,
        Assert,
        Match,
        Empty
    };
    Type type = Empty;
    Assertion assertion = Assertion::LineStart;
    int out = -1;
    int out1 = -1;
    int set = -1; // index into Nfa::sets for Bytes
};

struct Nfa
{
    std::vector<NfaNode> nodes;
    std::vector<ByteSet> sets;
    int start = -1;
    bool wordAssertions = false;
    bool lineAssertions = false;
    bool matchesLineBreak = false; // some byte set holds CR or LF
};

// Builds the automaton of a part; reverse gives the automaton of the reversed language.
Nfa buildNfa(const RegexPart &part, bool reverse);

} // namespace Grep
