#include "treewalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Grep {

static int foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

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
    for (const std::string &m : masks)
        if (fnmatch(m.c_str(), name.c_str(), 0) == 0)
            return true;
    return false;
}

namespace {

// The most levels that keep their folder open while their subfolders are walked; deeper
// ones close it and open it again from the subfolder's "..".
constexpr size_t kMaxHeldLevels = 64;

void appendName(std::string &path, const std::string &name)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
}

std::string joined(const std::string &dir, const std::string &name)
{
    std::string path = dir;
    appendName(path, name);
    return path;
}

bool isDotName(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
};

// A folder on the way from the root down to the one being walked.
struct Level
{
    int fd = -1; // -1 while closed for a subfolder's walk, or when it cannot be reached again
    FolderId id; // known once it has been closed
    std::vector<std::string> folders;
    size_t next = 0;     // the next subfolder to walk
    size_t pathSize = 0; // its path is this much of the walker's path
};

class Walker
{
public:
    Walker(const WalkOptions &options, const WalkFileFn &onFile, const WalkErrorFn &onError)
        : m_options(options), m_onFile(onFile), m_onError(onError), m_held(heldLevels())
    {
    }

    ~Walker()
    {
        for (const Level &level : m_levels)
            if (level.fd >= 0)
                ::close(level.fd);
    }

    bool run(const std::string &root)
    {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_onError(root, std::strerror(errno));
            return true;
        }
        m_path = root;
        enter(fd);
        while (!m_levels.empty() && !m_stopped) {
            const Level &top = m_levels.back();
            if (top.fd >= 0 && top.next < top.folders.size())
                descend();
            else
                leave();
        }
        return !m_stopped;
    }

private:
    // A part of the process's descriptors, so that the files being read have the rest.
    static size_t heldLevels()
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return kMaxHeldLevels;
        return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 8), 1, kMaxHeldLevels);
    }

    void error(const std::string &path, int code) { m_onError(path, std::strerror(code)); }

    // Takes over fd, the folder at m_path: reports its files and keeps its subfolders.
    void enter(int fd)
    {
        m_levels.push_back(Level{});
        Level &level = m_levels.back();
        level.fd = fd;
        level.pathSize = m_path.size();
        if (m_options.enteredFolder)
            m_options.enteredFolder(fd, m_path);
        std::vector<std::string> files;
        list(fd, files, level.folders);
        std::sort(files.begin(), files.end(), nameLess);
        std::string path;
        for (const std::string &name : files) {
            path = joined(m_path, name);
            if (!m_onFile(WalkFile{fd, name, path})) {
                m_stopped = true;
                return;
            }
        }
        if (m_options.recurse)
            std::sort(level.folders.begin(), level.folders.end(), nameLess);
        else
            level.folders.clear();
    }

    enum class Kind
    {
        File,
        Folder,
        Other
    };

    // A link counts as what it points to, but a link to a folder is not followed.
    static Kind entryKind(int fd, const dirent &entry)
    {
        if (entry.d_type == DT_REG)
            return Kind::File;
        if (entry.d_type == DT_DIR)
            return Kind::Folder;
        if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
            return Kind::Other;
        struct stat st = {};
        bool link = entry.d_type == DT_LNK;
        if (!link) {
            if (::fstatat(fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Kind::Other;
            if (S_ISDIR(st.st_mode))
                return Kind::Folder;
            link = S_ISLNK(st.st_mode);
        }
        if (link && ::fstatat(fd, entry.d_name, &st, 0) != 0)
            return Kind::Other;
        return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }

    // The regular files the filter takes and the subfolders of the folder at fd.
    void list(int fd, std::vector<std::string> &files, std::vector<std::string> &folders)
    {
        // The listing gets a descriptor of its own: closedir() closes it, fd stays.
        const int listFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            const int code = errno;
            if (listFd >= 0)
                ::close(listFd);
            error(m_path, code);
            return;
        }
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            if (!isDotName(entry->d_name)) {
                const Kind kind = entryKind(fd, *entry);
                if (kind == Kind::Folder) {
                    if (!m_options.acceptFolder ||
                        m_options.acceptFolder(joined(m_path, entry->d_name)))
                        folders.emplace_back(entry->d_name);
                } else if (kind == Kind::File && (!m_options.acceptName ||
                                                  m_options.acceptName(std::string(entry->d_name))))
                    files.emplace_back(entry->d_name);
            }
            errno = 0;
        }
        if (errno != 0)
            error(m_path, errno);
        ::closedir(dir);
    }

    // Opens the top level's next subfolder and enters it.
    void descend()
    {
        Level &top = m_levels.back();
        const std::string &name = top.folders[top.next++];
        const int fd =
            ::openat(top.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error(joined(m_path, name), errno);
            return;
        }
        if (m_levels.size() > m_held)
            release(top);
        appendName(m_path, name);
        enter(fd);
    }

    // Closes a level's folder while a subfolder is walked; it must then be found again.
    void release(Level &level)
    {
        struct stat st = {};
        if (::fstat(level.fd, &st) == 0) {
            level.id.device = st.st_dev;
            level.id.inode = st.st_ino;
            ::close(level.fd);
            level.fd = -1;
        }
    }

    // Ends the top level; a parent closed for it is opened again from its "..", which must
    // still be the same folder: had the level moved meanwhile, ".." would lead elsewhere,
    // perhaps out of the tree. A parent not reached again ends, and so do those above it
    // that were closed too; the first held one goes on.
    void leave()
    {
        const int fd = m_levels.back().fd;
        m_levels.pop_back();
        if (!m_levels.empty() && m_levels.back().fd < 0 && fd >= 0)
            m_levels.back().fd = reopenParent(fd, m_levels.back().id);
        if (!m_levels.empty())
            m_path.resize(m_levels.back().pathSize);
        if (fd >= 0)
            ::close(fd);
    }

    int reopenParent(int fd, const FolderId &id)
    {
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) {
            error(m_path, errno);
            return -1;
        }
        struct stat st = {};
        if (::fstat(parent, &st) != 0 || st.st_dev != id.device || st.st_ino != id.inode) {
            ::close(parent);
            m_onError(m_path, "moved during the walk");
            return -1;
        }
        return parent;
    }

    const WalkOptions &m_options;
    const WalkFileFn &m_onFile;
    const WalkErrorFn &m_onError;
    const size_t m_held;
    std::string m_path;
    std::vector<Level> m_levels;
    bool m_stopped = false;
};

} // namespace

bool walkTree(const std::string &root, const WalkOptions &options, const WalkFileFn &onFile,
              const WalkErrorFn &onError)
{
    Walker walker(options, onFile, onError);
    return walker.run(root);
}

} // namespace Grep
