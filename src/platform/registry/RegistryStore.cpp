#include "platform/registry/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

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

std::mutex g_mutex; // guards the cache; also serialises this process's own changes
std::string g_cachePath;
std::string g_cacheBytes; // the file's content the cached tree was parsed from
Node g_cache;

enum class Load { Ok, Missing, Damaged, Failed };

// Reads the whole file at path.
Load readBytes(const std::string& path, std::string& data)
{
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Load::Missing : Load::Failed;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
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

// Parses the bytes of the store; an empty file is an empty store.
Load parseBytes(const std::string& data, Node& tree, ParseError& error)
{
    tree = Node{};
    if (data.empty())
        return Load::Ok;
    return parse(data, tree, error) ? Load::Ok : Load::Damaged;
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
    if (::rename(path.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "brimvex: the settings store %s is damaged (line %zu: %s) and could not be moved aside: %s\n",
                     path.c_str(), error.line, error.reason.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(stderr,
                 "brimvex: the settings store %s is damaged (line %zu: %s); it was moved to %s and a fresh "
                 "store was started.\n",
                 path.c_str(), error.line, error.reason.c_str(), target.c_str());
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
    explicit FileLock(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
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

// Replaces the file at path with data: temporary file in the same folder, fsync, rename,
// fsync of the folder.
bool replaceFile(const std::string& folder, const std::string& path, const std::string& data)
{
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
bool loadLocked(const std::string& path, Node& tree, std::string& data)
{
    const Load r = readBytes(path, data);
    if (r == Load::Failed)
        return false;
    ParseError error;
    if (r == Load::Missing || parseBytes(data, tree, error) == Load::Ok)
        return true;
    tree = Node{};
    data.clear();
    return setAside(path, error);
}

void setCache(const std::string& path, std::string&& data, Node&& tree)
{
    g_cachePath = path;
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
    // The file is small: reading it whole on every call is cheap and sees every change of other
    // processes, whatever the file system's time-stamp resolution.
    std::string data;
    const Load r = readBytes(path, data);
    if (r == Load::Failed)
        return false;
    if (r == Load::Missing) {
        visit(Node{});
        return true;
    }
    if (path == g_cachePath && data == g_cacheBytes) {
        visit(g_cache);
        return true;
    }
    Node tree;
    ParseError error;
    if (parseBytes(data, tree, error) == Load::Damaged) {
        // Decide under the lock, where no writer is half-way: another process may have
        // replaced the file meanwhile.
        FileLock lock(folder + "/registry.lock");
        if (!lock.held() || !loadLocked(path, tree, data))
            return false;
    }
    visit(tree);
    setCache(path, std::move(data), std::move(tree));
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
    if (!loadLocked(path, tree, data))
        return false;
    bool changed = false;
    const bool result = change(tree, changed);
    if (changed) {
        data = serialize(tree);
        if (!replaceFile(folder, path, data))
            return false;
    }
    setCache(path, std::move(data), std::move(tree));
    return result;
}

} // namespace reg

} // namespace bvxsys
