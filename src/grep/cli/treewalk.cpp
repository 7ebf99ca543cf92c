/*
 * Lists a directory tree through callbacks, in an order that doesn't depend on how the file system
 * returns entries. Each call of walkTree reads one directory into two name lists, sorts them with
 * nameLess, reports the files, then calls itself for each subdirectory. Masks filter files as they
 * are read, so only matching names are sorted.
 */
#include "treewalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace Grep {

static int foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Bytes compare unsigned after folding A-Z, and a prefix sorts first. "README" and "readme" tie
// until the last line, where 'R' (82) < 'r' (114) puts "README" first.
bool nameLess(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = foldAscii(static_cast<unsigned char>(a[i]));
        const int y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names equal but for case: a fixed order all the same
}

bool maskMatches(const std::vector<std::string> &masks, const std::string &name)
{
    if (masks.empty())
        return true;
    // One matching mask is enough. With flags 0, "*" also matches a leading dot, so ".profile"
    // passes.
    for (const std::string &m : masks)
        if (fnmatch(m.c_str(), name.c_str(), 0) == 0)
            return true;
    return false;
}

static std::string join(const std::string &dir, const std::string &name)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

void walkTree(const std::string &dir, const WalkOptions &options,
              const std::function<void(const std::string &)> &onFile,
              const std::function<void(const std::string &, const std::string &)> &onError)
{
    DIR *d = opendir(dir.c_str());
    if (!d) {
        onError(dir, std::strerror(errno));
        return;
    }
    std::vector<std::string> files, dirs;
    while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            const std::string path = join(dir, name);
            // A link counts as what it points to, but a link to a directory is not followed.
            if (type == DT_LNK) {
                if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                    continue;
                type = DT_REG;
            } else if (lstat(path.c_str(), &st) == 0) {
                // lstat doesn't follow links, so a link to a directory can't pass for a directory
                // here.
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
        }
        // Masks don't apply to directories: "*.cpp" still descends into "src".
        if (type == DT_DIR)
            dirs.push_back(name);
        else if (type == DT_REG && maskMatches(options.masks, name))
            files.push_back(name);
    }
    // Closed before the callbacks and the recursion, so a deep tree doesn't hold one descriptor
    // per level.
    closedir(d);
    std::sort(files.begin(), files.end(), nameLess);
    for (const std::string &f : files)
        onFile(join(dir, f));
    if (!options.recurse)
        return;
    std::sort(dirs.begin(), dirs.end(), nameLess);
    for (const std::string &sub : dirs)
        walkTree(join(dir, sub), options, onFile, onError);
}

} // namespace Grep
