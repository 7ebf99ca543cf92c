/*
 * Finds the folder a project starts at by climbing towards "/", and lists the files below a root
 * through walkTree. The walk's callbacks share one IgnoreRules object: entering a folder adds the
 * patterns of its ignore files, and the tests of folders and files ask it. Paths are cut to be
 * relative to root before they reach the rules or the caller.
 */
#include "projectfiles.h"

#include "ignorerules.h"
#include "treewalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Grep {

namespace {

// The whole of a small file in the folder at dirFd; empty when it is not there.
std::string readSmallFile(int dirFd, const char *name)
{
    constexpr size_t Limit = 1 << 20; // an ignore file is lines of patterns
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    std::string out;
    char buf[16384];
    ssize_t n = 0;
    // A short read may carry the text past Limit by less than one buffer; a read error ends the
    // loop as the end of the file does, keeping what came before.
    while (out.size() < Limit && (n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(fd);
    return out;
}

} // namespace

std::string projectRootOf(const std::string &start)
{
    std::string dir = start;
    while (!dir.empty()) {
        struct stat st = {};
        const std::string git = dir == "/" ? "/.git" : dir + "/.git";
        if (::stat(git.c_str(), &st) == 0)
            return dir;
        if (dir == "/")
            break;
        const size_t slash = dir.rfind('/');
        if (slash == std::string::npos)
            break;
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    return {};
}

bool listProjectFiles(const std::string &root,
                      const std::function<bool(const std::string &)> &onFile,
                      const std::atomic<bool> *stop)
{
    IgnoreRules rules;
    // The separator counts only when root does not end in one: "/p" skips 3, so "/p/src/a.c" gives
    // "src/a.c", while "/" skips 1.
    const size_t skip = root.size() + (root.empty() || root.back() == '/' ? 0 : 1);
    const auto relative = [skip](const std::string &path) {
        return path.size() > skip ? path.substr(skip) : std::string();
    };
    WalkOptions options;
    options.recurse = true;
    options.enteredFolder = [&](int fd, const std::string &path) {
        const std::string base = relative(path);
        for (const char *name : {".gitignore", ".ignore"}) {
            const std::string text = readSmallFile(fd, name);
            if (!text.empty())
                rules.add(base, text);
        }
    };
    options.acceptFolder = [&](const std::string &path) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const std::string rel = relative(path);
        const size_t slash = rel.rfind('/');
        if (rel.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, ".git") == 0)
            return false;
        return !rules.ignored(rel, true);
    };
    return walkTree(
        root, options,
        [&](const WalkFile &f) {
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
            const std::string rel = relative(f.path);
            // An ignored file yields true, so the walk goes on without a call of onFile.
            return rules.ignored(rel, false) || onFile(rel);
        },
        [](const std::string &, const std::string &) {});
}

} // namespace Grep
