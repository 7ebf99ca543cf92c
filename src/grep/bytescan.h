#pragma once

// Fast byte and substring scanning used by the matchers and the file searcher.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Grep {

// First position of a or b (or c) in [p, end), or end.
const char *findByte2(const char *p, const char *end, unsigned char a, unsigned char b);
const char *findByte3(const char *p, const char *end, unsigned char a, unsigned char b,
                      unsigned char c);

// The scans use AVX2 where the processor has it and SSE2 otherwise; false keeps them to
// SSE2 (so tests can check both). Not to be called while a scan runs.
void allowAvx2(bool allowed);

// Number of line breaks (LF, CR LF and lone CR count one each) in [p, end). A CR at
// end - 1 counts as a break; a caller splitting CR LF across two ranges must not split.
size_t countLineBreaks(const char *p, const char *end);

// A substring search for a fixed needle: skips with a vector scan for the needle's two rarest
// bytes at their offsets (memchr on the rarest for a needle of one byte) and
// verifies around each hit. With ignoreCase, ASCII letters match either case.
class LiteralSetFinder;

class LiteralFinder
{
public:
    LiteralFinder() = default;
    LiteralFinder(std::string needle, bool ignoreCase);
    // First occurrence in [p, end), or nullptr.
    const char *find(const char *p, const char *end) const;
    size_t size() const { return m_needle.size(); }
    bool empty() const { return m_needle.empty(); }

private:
    bool verify(const char *at) const;
    std::string m_needle; // lower-cased when ignoring case
    bool m_ignoreCase = false;
    size_t m_rareIndex = 0;
    size_t m_secondIndex = 0; // a second rare byte, other than the first, matching case
    bool m_hasSecond = false;
    unsigned char m_rare = 0; // the rare byte (lower case when a letter and ignoring case)
    bool m_rareIsLetter = false;
    std::shared_ptr<const LiteralSetFinder> m_pairs; // the scan when ignoring case
};

// A search for any of several fixed needles, such as the words an alternation needs. A few
// needles go through a vector filter on two rare bytes of each; many of at least three bytes
// through a filter on a hash of the first bytes at every position; other sets through an
// Aho-Corasick automaton. With ignoreCase, ASCII letters match either case.
class LiteralSetFinder
{
public:
    LiteralSetFinder() = default;
    LiteralSetFinder(std::vector<std::string> needles, bool ignoreCase);
    // The start of an occurrence of a needle in [p, end) with no other occurrence lying wholly
    // before it (so with needles free of line breaks it is in the first line holding one), or
    // nullptr.
    const char *find(const char *p, const char *end) const;
    bool empty() const { return m_needles.empty(); }

private:
    struct Needle
    {
        std::string text;             // lower-cased when ignoring case
        size_t first = 0, second = 0; // offsets of the two rare bytes
    };
    const char *findFiltered(const char *p, const char *end) const;
    const char *findAutomaton(const char *p, const char *end) const;
    const char *findGrams(const char *p, const char *end) const;
    bool verifyBucket(uint32_t hash, uint32_t gram, const char *at, const char *end) const;
    void buildGrams();
    bool verify(const Needle &n, const char *at, const char *end) const;
    void buildAutomaton();

    std::vector<Needle> m_needles;
    bool m_ignoreCase = false;
    size_t m_reach = 0; // the largest rare-byte offset
    // Aho-Corasick: rows of m_stride entries, the next row's offset, negated where a needle
    // ends; m_endLength is the length of a needle ending in each row.
    uint8_t m_class[256] = {};
    int m_stride = 0;
    std::vector<int32_t> m_table;
    std::vector<uint32_t> m_endLength;
    // The hash filter: the first m_gram bytes (at most 4) read as a number, OR-ed with
    // m_gramFold, hashed to 16 bits; a bit set for each needle's hash, and the needles of
    // each hash (m_bucketNeedles[m_bucketStart[h] .. m_bucketStart[h + 1]]) with their grams
    // in m_bucketGrams, which rule out most candidates before the needle is compared.
    size_t m_gram = 0;
    uint32_t m_gramFold = 0;
    std::vector<uint64_t> m_gramBits;
    std::vector<uint32_t> m_bucketStart;
    std::vector<uint32_t> m_bucketNeedles;
    std::vector<uint32_t> m_bucketGrams;
};

} // namespace Grep
