#include "platform/registry/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxsys {

namespace Registry {

std::string storeFolder()
{
    const char* own = std::getenv("BRIMVEX_CONFIG_HOME");
    if (own && *own)
        return own;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/brimvex";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/brimvex";
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir && *pw->pw_dir)
        return std::string(pw->pw_dir) + "/.config/brimvex";
    return {}; // nowhere to keep settings
}

std::string storeFile()
{
    const std::string folder = storeFolder();
    return folder.empty() ? std::string() : folder + "/registry.txt";
}

} // namespace Registry

namespace reg {

namespace {

// Larger files are not read: no settings store comes near it, and a link to a device or a huge
// file must not fill the memory.
constexpr std::size_t kMaxStoreBytes = 32u << 20;

// Temporary files of a change older than this are left over from a killed writer.
constexpr std::time_t kStaleTempSeconds = 60;

// What tells a file's content unchanged without reading it: a replaced store is a new file,
// and a change in place moves the modification or status-change time.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameFile(const FileId& a, const FileId& b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime == b.mtime && a.ctime == b.ctime;
}

FileId fileId(const struct stat& st)
{
    FileId id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

// File time stamps advance by clock ticks: a file changed in place within the last moments may
// keep its stamps, so until then its bytes are compared instead.
bool settled(const FileId& id)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto ms = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    const long long margin = 200;
    return ms(now) - ms(id.mtime) > margin && ms(now) - ms(id.ctime) > margin;
}

std::mutex g_mutex; // guards the cache; also serialises this process's own changes
std::string g_cachePath;
std::string g_cacheBytes; // the file's content the cached tree was parsed from
FileId g_cacheId;         // the file it was read from (size -1: not known)
Node g_cache;

enum class Load { Ok, Missing, Damaged, TooLarge, Failed };

// Reads the whole file at path; only a regular file up to kMaxStoreBytes (a FIFO, device or
// folder is unreadable, and opening one never blocks; a larger regular file is TooLarge, and is
// set aside as a damaged one is). id receives the file's identity.
Load readBytes(const std::string& path, std::string& data, FileId* id = nullptr)
{
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? Load::Missing : Load::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Load::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxStoreBytes) {
        ::close(fd);
        return Load::TooLarge;
    }
    if (id)
        *id = fileId(st);
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
            if (data.size() > kMaxStoreBytes) { // grew while being read
                ::close(fd);
                data.clear();
                return Load::TooLarge;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return Load::Failed;
        }
    }
    ::close(fd);
    return Load::Ok;
}

// Parses the bytes of the store; an empty file is an empty store. Keys too deep to be opened
// are left out with a message (the next change drops them from the file).
Load parseBytes(const std::string& path, const std::string& data, Node& tree, ParseError& error)
{
    tree = Node{};
    if (data.empty())
        return Load::Ok;
    std::size_t skipped = 0;
    if (!parse(data, tree, error, &skipped))
        return Load::Damaged;
    if (skipped)
        std::fprintf(stderr, "brimvex: the settings store %s holds %zu key(s) deeper than %zu levels; they were left out.\n",
                     path.c_str(), skipped, kMaxKeyDepth);
    return Load::Ok;
}

// Moves a damaged file aside (the caller holds the lock) and says so on stderr.
bool setAside(const std::string& path, const ParseError& error)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path + ".damaged-" + stamp;
    for (int i = 1; ::access(target.c_str(), F_OK) == 0; ++i)
        target = path + ".damaged-" + stamp + "-" + std::to_string(i);
    const std::string where = error.line ? "line " + std::to_string(error.line) + ": " + error.reason : error.reason;
    if (::rename(path.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "brimvex: the settings store %s is damaged (%s) and could not be moved aside: %s\n",
                     path.c_str(), where.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(stderr,
                 "brimvex: the settings store %s is damaged (%s); it was moved to %s and a fresh "
                 "store was started.\n",
                 path.c_str(), where.c_str(), target.c_str());
    return true;
}

bool makeFolder(const std::string& folder)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FileLock {
public:
    // Takes the lock on the file at path. When the file was removed or replaced meanwhile, the
    // lock guards nothing (the next writer locks the new file): it is taken again on the file
    // that stands at the path now.
    explicit FileLock(const std::string& path)
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0)
                return;
            int rc;
            do {
                rc = ::flock(fd_, LOCK_EX);
            } while (rc != 0 && errno == EINTR);
            struct stat locked;
            struct stat current;
            const bool same = rc == 0 && ::fstat(fd_, &locked) == 0 && ::stat(path.c_str(), &current) == 0 &&
                              locked.st_dev == current.st_dev && locked.st_ino == current.st_ino;
            if (same)
                return;
            ::close(fd_);
            fd_ = -1;
            if (rc != 0)
                return;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes temporary files of changes that a killed writer left behind (the caller holds the
// lock, so no change is under way): "<store file name>.tmp" and six characters, regular, ours
// and older than a minute.
void removeStaleTemps(const std::string& folder, const std::string& path)
{
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".tmp";
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime > kStaleTempSeconds)
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

// Replaces the file at path with data: temporary file in the same folder, fsync, rename,
// fsync of the folder.
bool replaceFile(const std::string& folder, const std::string& path, const std::string& data)
{
    removeStaleTemps(folder, path);
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Loads the store for a change (lock held): a damaged file is set aside and a fresh tree begun.
bool loadLocked(const std::string& path, Node& tree, std::string& data, FileId& id)
{
    id = FileId{};
    const Load r = readBytes(path, data, &id);
    if (r == Load::Failed)
        return false;
    if (r == Load::Ok && path == g_cachePath && data == g_cacheBytes) {
        tree = g_cache; // the parsed store is the file's content
        return true;
    }
    ParseError error;
    if (r == Load::TooLarge)
        error.reason = "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MB";
    else if (r == Load::Missing || parseBytes(path, data, tree, error) == Load::Ok)
        return true;
    tree = Node{};
    data.clear();
    id = FileId{};
    return setAside(path, error);
}

void setCache(const std::string& path, const FileId& id, std::string&& data, Node&& tree)
{
    g_cachePath = path;
    g_cacheId = id;
    g_cacheBytes = std::move(data);
    g_cache = std::move(tree);
}

} // namespace

bool read(const std::function<void(const Node&)>& visit)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    const std::string folder = Registry::storeFolder();
    const std::string path = Registry::storeFile();
    if (path.empty())
        return false;
    // The parsed store serves while the file is the one it was read from; no lock is needed,
    // since changes replace the file whole.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        visit(Node{});
        return true;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    const bool cached = path == g_cachePath && sameFile(fileId(st), g_cacheId);
    if (cached && settled(g_cacheId)) {
        visit(g_cache);
        return true;
    }
    std::string data;
    FileId id;
    const Load r = readBytes(path, data, &id);
    if (r == Load::Failed)
        return false;
    if (r == Load::Missing) {
        visit(Node{});
        return true;
    }
    if (r == Load::Ok && path == g_cachePath && data == g_cacheBytes) {
        g_cacheId = id;
        visit(g_cache);
        return true;
    }
    Node tree;
    ParseError error;
    // A store too large to read would never be written again either; a damaged one is decided
    // under the lock, where no writer is half-way (another process may have replaced the file
    // meanwhile). Either is set aside there.
    if (r == Load::TooLarge || parseBytes(path, data, tree, error) == Load::Damaged) {
        FileLock lock(folder + "/registry.lock");
        if (!lock.held() || !loadLocked(path, tree, data, id))
            return false;
    }
    visit(tree);
    setCache(path, id, std::move(data), std::move(tree));
    return true;
}

bool modify(const std::function<bool(Node&, bool& changed)>& change)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    const std::string folder = Registry::storeFolder();
    const std::string path = Registry::storeFile();
    if (path.empty() || !makeFolder(folder))
        return false;
    FileLock lock(folder + "/registry.lock");
    if (!lock.held())
        return false;
    Node tree;
    std::string data;
    FileId id;
    if (!loadLocked(path, tree, data, id))
        return false;
    bool changed = false;
    const bool result = change(tree, changed);
    if (changed) {
        data = serialize(tree);
        if (!replaceFile(folder, path, data))
            return false;
        // No other writer runs while the lock is held: the file at the path is ours.
        struct stat st;
        id = ::stat(path.c_str(), &st) == 0 ? fileId(st) : FileId{};
    }
    setCache(path, id, std::move(data), std::move(tree));
    return result;
}

} // namespace reg

} // namespace bvxsys
