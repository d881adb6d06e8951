#include "platform/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxsys {

namespace {

std::once_flag g_dirOnce;
std::string g_dir;

void removeDirIfEmpty()
{
    if (!g_dir.empty())
        ::rmdir(g_dir.c_str()); // fails, as wanted, while files remain
}

void makeDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && *base == '/') ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::string templ = root + "/bvx_tmp.XXXXXX";
    if (!::mkdtemp(templ.data())) // mode 0700
        return;
    // Hold the canonical form, so that containment checks compare like with like.
    std::error_code ec;
    const std::filesystem::path canon = std::filesystem::canonical(templ, ec);
    g_dir = ec ? templ : canon.string();
    std::atexit(removeDirIfEmpty);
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
