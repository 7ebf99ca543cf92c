// Fuzzes what vellumo-diff does with two files: splitting the bytes into lines, numbering the
// lines, the difference search and the listing. The input is one byte of options, one byte
// that says where the first file ends, then the bytes of both files.
// Every result is checked: the records must turn file 1 into file 2, with as few edits as the
// textbook dynamic program finds, and the listing must show each changed line once.

#include "compare/core/diff.h"
#include "compare/core/linehash.h"
#include "compare/core/lineids.h"
#include "compare/core/lines.h"
#include "compare/core/listing.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace Compare;

namespace {

// Works on the views alone: each must lie inside the buffer it was cut from and hold no CR or LF.
// The number of lines is not compared with anything here; only their total length is.
void checkLines(std::string_view bytes, const std::vector<std::string_view> &lines)
{
    std::size_t text = 0;
    for (const std::string_view line : lines) {
        check(line.find('\r') == std::string_view::npos &&
              line.find('\n') == std::string_view::npos);
        check(line.data() >= bytes.data() &&
              line.data() + line.size() <= bytes.data() + bytes.size());
        text += line.size();
    }
    // Every byte that is not a line break belongs to a line.
    const auto breaks =
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
    // CR and LF are counted one by one, so a CRLF pair weighs two: "a\r\nb" has 2 bytes of text
    // and 2 of breaks, 4 in all.
    check(text + static_cast<std::size_t>(breaks) == bytes.size());
}

// Counts insertions and deletions only, so replacing a line costs 2. Two rows of the table are
// enough, since a cell looks only at the row above and the cell to its left. For {1,2} against
// {1,3} the rows are 0 1 2, then 1 0 1, then 2 1 2, and the answer is 2.
long long editDistance(const std::vector<std::int32_t> &a, const std::vector<std::int32_t> &b)
{
    std::vector<long long> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<long long>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = static_cast<long long>(i);
        for (std::size_t j = 1; j <= b.size(); ++j)
            next[j] = a[i - 1] == b[j - 1] ? row[j - 1] : 1 + std::min(row[j], next[j - 1]);
        row.swap(next);
    }
    // The swap leaves the last finished row here; with an empty a it is still the starting row,
    // which gives b.size().
    return row[b.size()];
}

// Replays the records in order, copying the unchanged lines of a between them. p1 is the first
// line of a not yet copied or skipped, counted from 0.
void checkChanges(const std::vector<std::int32_t> &a, const std::vector<std::int32_t> &b,
                  const std::vector<DiffChange> &changes)
{
    std::vector<std::int32_t> rebuilt;
    long long p1 = 0, edits = 0;
    for (const DiffChange &c : changes) {
        // Has to come before the copy below: a record out of order or past the end would make an
        // invalid iterator range.
        check(c.Count >= 1 && c.Line1 >= p1 && c.Line1 <= static_cast<long long>(a.size()));
        rebuilt.insert(rebuilt.end(), a.begin() + p1, a.begin() + c.Line1);
        if (c.Kind != DiffKind::Delete) {
            // Line2 is where the new lines land in file 2, which is exactly how much has been
            // rebuilt so far.
            check(c.Line2 == static_cast<long long>(rebuilt.size()));
            check(c.Line2 + static_cast<long long>(c.Count) <= static_cast<long long>(b.size()));
            rebuilt.insert(rebuilt.end(), b.begin() + c.Line2, b.begin() + c.Line2 + c.Count);
        } else {
            check(c.Line2 == 0);
        }
        if (c.Kind == DiffKind::Add) {
            // An addition uses up no line of file 1; a deletion or modification skips Count of
            // them.
            p1 = c.Line1;
        } else {
            check(c.Line1 + static_cast<long long>(c.Count) <= static_cast<long long>(a.size()));
            p1 = c.Line1 + c.Count;
        }
        // A modified line is one deletion plus one insertion, the same price editDistance gives
        // it.
        edits += c.Kind == DiffKind::Modify ? 2LL * c.Count : c.Count;
    }
    rebuilt.insert(rebuilt.end(), a.begin() + p1, a.end());
    check(rebuilt == b);
    // The table takes time in proportion to the product of both sizes, so longer inputs skip the
    // minimality check.
    if (a.size() <= 200 && b.size() <= 200)
        check(edits == editDistance(a, b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool ignoreCase = data[0] & 1;
    const bool ignoreBlanks = data[0] & 2;
    const bool hashed = data[0] & 4;
    const std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
    // Scales the byte to the length, so the cut never passes the end: 0 leaves file 1 empty, 255
    // leaves file 2 empty, and 128 with 10 bytes cuts at 5.
    const std::size_t cut = rest.size() * data[1] / 255;
    const std::string_view bytes1 = rest.substr(0, cut), bytes2 = rest.substr(cut);

    const std::vector<std::string_view> lines1 = SplitLines(bytes1);
    const std::vector<std::string_view> lines2 = SplitLines(bytes2);
    checkLines(bytes1, lines1);
    checkLines(bytes2, lines2);

    LineIds ids;
    // HashLines is given no ignore options, so this path runs only when both are off. One
    // numbering serves both files, because ids are compared across them.
    if (hashed && !ignoreCase && !ignoreBlanks) {
        LineNumbering numbering;
        ids.ids1 = numbering.number(lines1, HashLines(lines1));
        ids.ids2 = numbering.number(lines2, HashLines(lines2));
    } else {
        ids = MakeLineIds(lines1, lines2, ignoreCase, ignoreBlanks);
    }
    check(ids.ids1.size() == lines1.size() && ids.ids2.size() == lines2.size());
    // Equal ids exactly for equal normalised texts, which then hash equal too.
    for (std::size_t i = 0; i < std::min<std::size_t>(lines1.size(), 8); ++i) {
        for (std::size_t j = 0; j < std::min<std::size_t>(lines2.size(), 8); ++j) {
            const bool same = NormaliseLine(lines1[i], ignoreCase, ignoreBlanks) ==
                              NormaliseLine(lines2[j], ignoreCase, ignoreBlanks);
            check(same == (ids.ids1[i] == ids.ids2[j]));
            // Checked in one direction only, as different texts may share a hash.
            if (same)
                check(LineHash(lines1[i], ignoreCase, ignoreBlanks) ==
                      LineHash(lines2[j], ignoreCase, ignoreBlanks));
        }
    }

    TDiff diff;
    check(diff.Execute(ids.ids1, ids.ids2));
    check(diff.ChangeCount() == static_cast<int>(diff.changes().size()));
    checkChanges(ids.ids1, ids.ids2, diff.changes());

    const std::vector<std::string> listing =
        BuildDifferenceListing("1", "2", lines1, lines2, diff.changes());
    const ChangedLines changed = CountChangedLines(diff.changes());
    long long entries1 = 0, entries2 = 0;
    // The first five entries are left out of the count; from there on, the prefix tells which file
    // an entry belongs to.
    for (std::size_t i = 5; i < listing.size(); ++i) {
        entries1 += listing[i].starts_with("   1 ");
        entries2 += listing[i].starts_with("   2 ");
    }
    check(entries1 == changed.file1 && entries2 == changed.file2);
    return 0;
}
