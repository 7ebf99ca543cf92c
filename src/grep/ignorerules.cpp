/*
 * Decides whether a path is to be ignored, by pattern rules kept for each folder. add parses the
 * lines of a rule text into the list of its base folder, and ignored climbs from the folder
 * holding the path to the root, asking matches about each rule on the way. Both must name folders
 * alike: relative to one root, parted by "/", without a "/" at the end, and empty for the root.
 * Order within a list matters, as later rules win over earlier ones.
 */
#include "ignorerules.h"

#include <fnmatch.h>

namespace Grep {

namespace {

// Empty names are dropped, so "/src//a" gives "src" and "a", and "/" gives nothing.
std::vector<std::string> splitNames(std::string_view path)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            out.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return out;
}

// Trailing blanks go unless the last is escaped with a backslash.
std::string_view trimEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        // The backslash stays in the pattern, where fnmatch reads it as the escape of the blank.
        // Of two blanks after a backslash, the second goes and the first is kept.
        if (line.size() >= 2 && line[line.size() - 2] == '\\')
            break;
        line.remove_suffix(1);
    }
    return line;
}

bool nameMatches(const std::string &pattern, std::string_view name)
{
    return fnmatch(pattern.c_str(), std::string(name).c_str(), 0) == 0;
}

// Pattern names from i against path names from j; "**" stands for any number of names.
bool segmentsMatch(const std::vector<std::string> &p, size_t i,
                   const std::vector<std::string_view> &n, size_t j)
{
    for (; i < p.size(); ++i, ++j) {
        if (p[i] == "**") {
            for (size_t k = j; k <= n.size(); ++k)
                if (segmentsMatch(p, i + 1, n, k))
                    return true;
            return false;
        }
        if (j >= n.size() || !nameMatches(p[i], n[j]))
            return false;
    }
    // Names left over mean no match, so "/build" matches "build" but not "build/x".
    return j == n.size();
}

} // namespace

void IgnoreRules::add(const std::string &base, std::string_view text)
{
    // A second call for the same base adds to its list, and its rules then win over those already
    // there.
    std::vector<Rule> &rules = m_rules[base];
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The CR goes first, or it would hide trailing blanks from trimEnd.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimEnd(line);
        if (line.empty() || line.front() == '#')
            continue;
        Rule rule;
        if (line.front() == '!') {
            rule.negated = true;
            line.remove_prefix(1);
        } else if (line.front() == '\\' && line.size() > 1 && (line[1] == '#' || line[1] == '!')) {
            line.remove_prefix(1);
        }
        if (!line.empty() && line.back() == '/') {
            rule.foldersOnly = true;
            line.remove_suffix(1);
        }
        // Looked up after the closing "/" is gone and before splitNames drops a leading one:
        // "build/" may match at any depth, while "/build" holds only directly in the base folder.
        rule.anchored = line.find('/') != std::string_view::npos;
        rule.segments = splitNames(line);
        if (rule.segments.empty())
            continue;
        // "**/name" is a name at any depth, as a pattern without a "/".
        if (rule.segments.size() == 2 && rule.segments[0] == "**") {
            rule.segments.erase(rule.segments.begin());
            rule.anchored = false;
        }
        rules.push_back(std::move(rule));
    }
}

// rel is the path as seen from the folder the rule belongs to. A rule that isn't anchored looks at
// the last name alone, so what lies inside a matched folder doesn't match through that folder's
// name.
bool IgnoreRules::matches(const Rule &rule, std::string_view rel, bool isFolder)
{
    if (rule.foldersOnly && !isFolder)
        return false;
    if (!rule.anchored) {
        const size_t slash = rel.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? rel : rel.substr(slash + 1);
        return rule.segments.size() == 1 && nameMatches(rule.segments[0], name);
    }
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= rel.size()) {
        const size_t slash = rel.find('/', start);
        const size_t end = slash == std::string_view::npos ? rel.size() : slash;
        names.push_back(rel.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // "name/**" is what is inside the folder, not the folder itself.
    if (rule.segments.back() == "**" && names.size() < rule.segments.size())
        return false;
    return segmentsMatch(rule.segments, 0, names, 0);
}

bool IgnoreRules::ignored(std::string_view path, bool isFolder) const
{
    if (m_rules.empty())
        return false;
    // From the deepest folder holding rules up to the root: the first rule that matches,
    // read from the end of its file, decides.
    size_t cut = path.size();
    while (true) {
        // For "a/b/c" the bases are "a/b", "a" and the root, with "c", "b/c" and "a/b/c" left to
        // match. At cut 0 there is nothing further up, and cut - 1 would wrap round and start the
        // search from the end again.
        cut = cut == 0 ? std::string_view::npos : path.rfind('/', cut - 1);
        const std::string base(cut == std::string_view::npos ? std::string_view()
                                                             : path.substr(0, cut));
        const auto it = m_rules.find(base);
        if (it != m_rules.end()) {
            const std::string_view rel =
                cut == std::string_view::npos ? path : path.substr(cut + 1);
            for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
                if (matches(*r, rel, isFolder))
                    return !r->negated;
        }
        if (cut == std::string_view::npos)
            return false;
    }
}

} // namespace Grep
