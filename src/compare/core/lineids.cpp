/*
 * Turns lines of text into dense integer ids that can stand in for the texts when lines are
 * compared. A line's hash picks a starting slot in an open addressing table, and a comparison of
 * the full text decides whether an id is reused or the next one is handed out. One table serves
 * every list given to the same LineNumbering object, which makes ids comparable between lists.
 * Normalised texts are temporaries and get copied into an arena, while unchanged lines stay views
 * of the caller's memory.
 */
#include "compare/core/lineids.h"

#include "compare/core/linehash.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace Compare {

namespace {

// The length seeds the state because the last 1 to 7 bytes are padded with zeros: "a" and "a"
// followed by a zero byte load the same word and differ only in the seed.
std::uint64_t hashBytes(std::string_view text)
{
    const char *p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = (h ^ v) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    h *= 0xD6E8FEB86659FD93ull;
    // Slot index and tag come from the low 32 bits, so the upper half is folded into them.
    h ^= h >> 32;
    return h;
}

// Copies of normalised texts, in blocks that never move, so views into them stay valid.
class TextArena
{
public:
    std::string_view store(std::string_view text)
    {
        // The rest of the current block is given up when a text does not fit. A text above
        // BlockSize gets a block of exactly its own size, which leaves no room for the next one.
        if (text.size() > m_room) {
            const std::size_t size = std::max<std::size_t>(text.size(), BlockSize);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_blocks.back().get();
            m_room = size;
        }
        // Before the first block m_next is null, and an empty text opens no block, so memcpy must
        // be skipped.
        if (!text.empty())
            std::memcpy(m_next, text.data(), text.size());
        const std::string_view stored(m_next, text.size());
        m_next += text.size();
        m_room -= text.size();
        return stored;
    }

private:
    static constexpr std::size_t BlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    std::size_t m_room = 0;
};

} // namespace

// Open addressing table from text to id; the texts themselves are kept by id.
class LineNumbering::Table
{
public:
    explicit Table(std::size_t expected)
    {
        // Stays a power of two, because probing masks the hash with capacity - 1. For 100 expected
        // lines it ends at 256.
        std::size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        m_slots.assign(capacity, Slot{0, -1});
    }

    // Asks the memory for the slot a text of this hash will look at first.
    void prefetch(std::uint64_t h) const
    {
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(h) & (m_slots.size() - 1)]);
    }

    // The view must stay valid as long as the interner; h is hashBytes(text).
    std::int32_t intern(std::string_view text, std::uint64_t h, bool copy)
    {
        const std::uint32_t tag = static_cast<std::uint32_t>(h);
        std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        // Linear probing. Nothing is ever removed, so the first empty slot proves the text is new,
        // and grow() keeps empty slots available to end the loop.
        while (m_slots[i].id >= 0) {
            const Slot &s = m_slots[i];
            // The tag spares most text comparisons, but different texts can share a tag, so the
            // text has the last word.
            if (s.tag == tag && m_texts[static_cast<std::size_t>(s.id)] == text)
                return s.id;
            i = (i + 1) & mask;
        }
        if (m_texts.size() >= static_cast<std::size_t>(INT32_MAX))
            throw std::length_error("too many different lines");
        const auto id = static_cast<std::int32_t>(m_texts.size());
        // The text is stored before its slot is filled, so an exception here leaves no slot naming
        // an id without a text.
        m_texts.push_back(copy ? m_arena.store(text) : text);
        m_slots[i] = Slot{tag, id};
        // Keeps the table at most half full: 16 slots hold eight texts, and the ninth doubles them
        // to 32.
        if (m_texts.size() * 2 > m_slots.size())
            grow();
        return id;
    }

private:
    struct Slot
    {
        std::uint32_t tag; // low bits of the text's hash
        std::int32_t id;   // -1: empty
    };

    // Reinserts by tag alone. The entries are known to differ, so no text is read, and ids keep
    // their values.
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{0, -1});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot &s : old) {
            if (s.id < 0)
                continue;
            // The table never exceeds 2^32 slots for 2^31 ids, so the tag holds every index bit.
            std::size_t i = s.tag & mask;
            while (m_slots[i].id >= 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts;
    TextArena m_arena;
};

LineNumbering::LineNumbering(std::size_t expectedLines)
    : m_table(std::make_unique<Table>(expectedLines))
{
}

LineNumbering::~LineNumbering() = default;

std::vector<std::int32_t> LineNumbering::number(std::span<const std::string_view> lines,
                                                bool ignoreCase, bool ignoreBlanks)
{
    std::vector<std::int32_t> ids;
    ids.reserve(lines.size());
    if (ignoreCase || ignoreBlanks) {
        for (const std::string_view line : lines) {
            const std::string normal = NormaliseLine(line, ignoreCase, ignoreBlanks);
            // The normalised string dies at the end of this pass, so the table must keep its own
            // copy.
            ids.push_back(m_table->intern(normal, hashBytes(normal), true));
        }
        return ids;
    }
    // Hash a batch of lines first, so the table's memory is on its way when it is probed.
    constexpr std::size_t Batch = 32;
    std::uint64_t hashes[Batch];
    for (std::size_t base = 0; base < lines.size(); base += Batch) {
        const std::size_t n = std::min(Batch, lines.size() - base);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = hashBytes(lines[base + i]);
            m_table->prefetch(hashes[i]);
        }
        // If the table grows within a batch, the remaining prefetches are wasted but harmless, as
        // intern() works out the slot again from the hash.
        for (std::size_t i = 0; i < n; ++i)
            ids.push_back(m_table->intern(lines[base + i], hashes[i], false));
    }
    return ids;
}

// The hashes must be those of HashLines for the same lines in the same order; an equal text
// arriving with another hash would miss its entry and get a second id.
std::vector<std::int32_t> LineNumbering::number(std::span<const std::string_view> lines,
                                                std::span<const std::uint64_t> hashes)
{
    if (hashes.size() != lines.size())
        throw std::invalid_argument("LineNumbering: one hash per line");
    std::vector<std::int32_t> ids;
    ids.reserve(lines.size());
    constexpr std::size_t Ahead = 16;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + Ahead < lines.size())
            m_table->prefetch(hashes[i + Ahead]);
        ids.push_back(m_table->intern(lines[i], hashes[i], false));
    }
    return ids;
}

LineIds MakeLineIds(std::span<const std::string_view> lines1,
                    std::span<const std::string_view> lines2, bool ignoreCase, bool ignoreBlanks)
{
    // Only a starting capacity; lists with few lines in common may still make the table grow.
    LineNumbering numbering(std::max(lines1.size(), lines2.size()));
    LineIds result;
    // Lines a, b, a against b, c give 0, 1, 0 and 1, 2.
    result.ids1 = numbering.number(lines1, ignoreCase, ignoreBlanks);
    result.ids2 = numbering.number(lines2, ignoreCase, ignoreBlanks);
    return result;
}

// Hashes the raw bytes without normalising, so the values suit only the number() overload that
// takes no options.
std::vector<std::uint64_t> HashLines(std::span<const std::string_view> lines)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(lines.size());
    for (const std::string_view line : lines)
        hashes.push_back(hashBytes(line));
    return hashes;
}

} // namespace Compare
