#pragma once

// The directory walk of vellumo-grep and of Find and Replace in Files: a folder's files
// sorted by name ignoring case, then its subfolders in the same order, depth first. Only
// regular files are reported (a symbolic link to one counts); links to folders are not
// followed, so the walk never loops or leaves the tree. Each folder is opened by descriptor
// from its parent, so no tree is too deep for the length of a path: a file is reached as
// openat(dirFd, name), its joined path may be longer than PATH_MAX.

#include <functional>
#include <string>
#include <vector>

namespace Grep {

// A file the walk found, valid during the callback only.
struct WalkFile
{
    int dirFd;               // the folder holding the file, open for openat()
    const std::string &name; // the file's name in that folder
    const std::string &path; // the root joined with the folders' names and the file's name
};

struct WalkOptions
{
    bool recurse = false;
    // Which files to report, by name; empty: every one.
    std::function<bool(const std::string &name)> acceptName;
    // Which subfolders to walk, by path (as a file's); empty: every one.
    std::function<bool(const std::string &path)> acceptFolder;
    // Called as each folder is entered, the root first, before any of its files: fd is the
    // folder, open for openat() during the call, path as a file's. Where a walk reads rules
    // a folder keeps for itself and below (an ignore file).
    std::function<void(int fd, const std::string &path)> enteredFolder;
};

// Returns false to end the walk.
using WalkFileFn = std::function<bool(const WalkFile &file)>;
using WalkErrorFn = std::function<void(const std::string &path, const std::string &why)>;

// Calls onFile for each file under the folder root in walk order, and onError for a folder
// that cannot be read. Descriptors: one per level for the first levels, beyond them a few in
// all, so that a deep tree does not use up the process's limit. Returns false when onFile
// ended the walk.
bool walkTree(const std::string &root, const WalkOptions &options, const WalkFileFn &onFile,
              const WalkErrorFn &onError);

// The walk's order of names: ASCII letters compared ignoring case.
bool nameLess(const std::string &a, const std::string &b);
// Whether name matches one of the masks ("*" and "?" wildcards); no masks match every name.
bool maskMatches(const std::vector<std::string> &masks, const std::string &name);

} // namespace Grep
