#pragma once

// The rules of the ignore files a project keeps (.gitignore, .ignore) as a walk meets them:
// each file's lines apply to its own folder and below; a later line overrides an earlier one
// and a deeper file overrides a shallower one; "!" takes a name back, a trailing "/" means
// folders only, a pattern with a "/" other than at its end is anchored to the file's folder
// (else it matches a name at any depth below it), "*", "?" and "[...]" match within one name
// and "**" any number of folders. What a walk never enters cannot be taken back below it.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Grep {

class IgnoreRules
{
public:
    // The lines of an ignore file found in the folder at base: a path relative to the walk's
    // root, names joined by "/", empty for the root itself.
    void add(const std::string &base, std::string_view text);
    // Whether the file or folder at path (relative to the root, as base) is ignored.
    bool ignored(std::string_view path, bool isFolder) const;
    bool empty() const { return m_rules.empty(); }

private:
    struct Rule
    {
        std::vector<std::string> segments; // the pattern's names; "**" for any folders
        bool negated = false;
        bool foldersOnly = false;
        bool anchored = false;
    };
    // Whether the rule matches rel, the path below the rule's folder.
    static bool matches(const Rule &rule, std::string_view rel, bool isFolder);

    std::unordered_map<std::string, std::vector<Rule>> m_rules; // by the file's folder
};

} // namespace Grep
