#include "platform/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include <csignal>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bvxsys {

namespace {

std::once_flag g_dirOnce;
std::string g_dir;
int g_ownerFd = -1; // the locked owner file: held for the process's life
pid_t g_owner = 0;  // the process that made the folder (a forked child leaves it alone)
constexpr const char* kOwner = ".owner";

// Removes everything below the open folder `dir` (closed here), with calls a signal handler may
// make: no memory is allocated.
void removeBelow(int dir, int depth)
{
    if (dir < 0)
        return;
    alignas(8) char buffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            struct Entry {
                std::uint64_t ino;
                std::int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const Entry* e = reinterpret_cast<const Entry*>(buffer + at);
            at += e->reclen;
            const char* name = e->name;
            if ((name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0))
                continue;
            if (::unlinkat(dir, name, 0) == 0 || errno != EISDIR)
                continue;
            if (depth < 16)
                removeBelow(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), depth + 1);
            ::unlinkat(dir, name, AT_REMOVEDIR);
        }
    }
    ::close(dir);
}

void removeTree(const char* path)
{
    removeBelow(::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), 0);
    ::rmdir(path);
}

void removeDir()
{
    if (!g_dir.empty() && ::getpid() == g_owner)
        removeTree(g_dir.c_str());
}

// SIGTERM and SIGINT remove the folder before the process ends as the signal would have it end.
struct sigaction g_previous[2];

void onEndSignal(int sig)
{
    const int saved = errno;
    removeDir();
    struct sigaction& before = g_previous[sig == SIGINT ? 1 : 0];
    if (before.sa_handler == SIG_DFL) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    } else if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_IGN) {
        before.sa_handler(sig);
    }
    errno = saved;
}

void removeAtEndSignals()
{
    const int signals[2] = {SIGTERM, SIGINT};
    for (int i = 0; i < 2; ++i) {
        struct sigaction now { };
        if (::sigaction(signals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN ||
            (now.sa_flags & SA_SIGINFO) != 0)
            continue;
        g_previous[i] = now;
        struct sigaction mine { };
        mine.sa_handler = onEndSignal;
        sigemptyset(&mine.sa_mask);
        mine.sa_flags = SA_RESTART;
        ::sigaction(signals[i], &mine, nullptr);
    }
}

// Folders of this user's earlier processes that are gone: their owner file is no longer locked
// (a lock ends with its process, however it ended). A folder without an owner file is removed
// only when it is empty and a day old.
void sweep(const std::string& root)
{
    DIR* d = ::opendir(root.c_str());
    if (!d)
        return;
    const uid_t me = ::getuid();
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "bvx_tmp.", 8) != 0)
            continue;
        const std::string path = root + "/" + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me)
            continue;
        const int owner = ::open((path + "/" + kOwner).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (owner < 0) {
            if (std::time(nullptr) - st.st_mtime > 24 * 3600)
                ::rmdir(path.c_str());
            continue;
        }
        if (::flock(owner, LOCK_EX | LOCK_NB) == 0)
            removeTree(path.c_str());
        ::close(owner);
    }
    ::closedir(d);
}

void makeDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && *base == '/') ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    sweep(root);
    std::string templ = root + "/bvx_tmp.XXXXXX";
    if (!::mkdtemp(templ.data())) // mode 0700
        return;
    // Hold the canonical form, so that containment checks compare like with like.
    std::error_code ec;
    const std::filesystem::path canon = std::filesystem::canonical(templ, ec);
    g_dir = ec ? templ : canon.string();
    g_owner = ::getpid();
    g_ownerFd =
        ::open((g_dir + "/" + kOwner).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (g_ownerFd >= 0)
        ::flock(g_ownerFd, LOCK_EX | LOCK_NB);
    std::atexit(removeDir);
    removeAtEndSignals();
}

} // namespace

std::string privateTempDir()
{
    std::call_once(g_dirOnce, makeDir);
    return g_dir;
}

std::string createTempFile(int& fd, const std::string& suffix)
{
    fd = -1;
    if (suffix.find('/') != std::string::npos)
        return {};
    const std::string dir = privateTempDir();
    if (dir.empty())
        return {};
    std::string templ = dir + "/bvx_tmpXXXXXX" + suffix;
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
    fd = ::mkostemps(templ.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return {};
    return templ;
}

std::string createTempFile(const std::string& suffix)
{
    int fd = -1;
    std::string path = createTempFile(fd, suffix);
    if (fd >= 0)
        ::close(fd);
    return path;
}

namespace {

// The path as the kernel would resolve it: the folder part with ".", ".." and links resolved
// in the order they are met (never lexically first, since ".." after a link leaves the link's
// target), the last component as written. Empty when path is not strictly inside the folder.
std::string resolvedInside(const std::string& path)
{
    std::call_once(g_dirOnce, makeDir);
    if (g_dir.empty() || path.empty())
        return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = fs::absolute(fs::path(path), ec);
    if (ec || !p.has_filename())
        return {};
    const fs::path name = p.filename();
    if (name == "." || name == "..")
        return {};
    const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec)
        return {};
    const std::string full = (parent / name).string();
    const std::string_view dir = g_dir;
    if (full.size() > dir.size() + 1 && full.compare(0, dir.size(), dir) == 0 && full[dir.size()] == '/')
        return full;
    return {};
}

} // namespace

bool isInPrivateTempDir(const std::string& path)
{
    return !resolvedInside(path).empty();
}

bool removeTempFile(const std::string& path)
{
    // Removes the entry that was checked, not whatever the text given resolves to later.
    const std::string full = resolvedInside(path);
    return !full.empty() && ::unlink(full.c_str()) == 0;
}

} // namespace bvxsys
