#pragma once

// The files of a project folder as a programmer means them: every regular file below it but
// what its ignore files (.gitignore and .ignore, in each folder, for that folder and below)
// exclude, and never the version-control folder ".git" itself. For pickers of files.

#include <atomic>
#include <functional>
#include <string>

namespace Grep {

// The nearest folder at or above start that holds ".git" (a folder, or the file a worktree
// has); empty when there is none.
std::string projectRootOf(const std::string &start);

// Calls onFile with each file's path relative to root, in the walk's order, until it returns
// false or stop is set. Returns false when stopped or ended early.
bool listProjectFiles(const std::string &root,
                      const std::function<bool(const std::string &)> &onFile,
                      const std::atomic<bool> *stop = nullptr);

} // namespace Grep
