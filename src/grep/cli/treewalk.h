#pragma once

// The directory walk of the find-in-files commands: a directory's files sorted by name
// ignoring case, then its subdirectories in the same order, depth first. Only regular
// files are reported (a symbolic link to one counts); links to directories are not
// followed, so the walk never loops or leaves the tree.

#include <functional>
#include <string>
#include <vector>

namespace Grep {

struct WalkOptions
{
    bool recurse = false;
    std::vector<std::string> masks; // "*" and "?" wildcards on the file name; empty: all
};

bool nameLess(const std::string &a, const std::string &b);
bool maskMatches(const std::vector<std::string> &masks, const std::string &name);

// Calls onFile for each file under dir in walk order and onError for a folder that cannot
// be read.
void walkTree(const std::string &dir, const WalkOptions &options,
              const std::function<void(const std::string &)> &onFile,
              const std::function<void(const std::string &, const std::string &)> &onError);

} // namespace Grep
