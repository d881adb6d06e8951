#include "framework/FileUtils.h"

#include "framework/FilePath.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bvx {

namespace {

struct Entry {
    std::string name;
    bool isDir;
};

// Entries of a folder except "." and "..", sorted by name; false when it cannot be opened.
bool listFolder(const std::string& folder, std::vector<Entry>& out)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDir = false;
        if (e->d_type == DT_DIR) {
            isDir = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            const std::string full = (folder.empty() ? std::string(".") : folder) + "/" + name;
            isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back({name, isDir});
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// True when name matches the glob pattern as a Windows listing matches it: a pattern ending in
// ".*" also matches the names without that extension ("*.*" every name, "a.*" also "a").
bool matchesPattern(const std::string& pattern, const std::string& name)
{
    if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
        return true;
    const std::size_t n = pattern.size();
    return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
           ::fnmatch(pattern.substr(0, n - 2).c_str(), name.c_str(), 0) == 0;
}

// Path of the module's file (null: the program); empty when it cannot be found.
std::wstring modulePath(const HINSTANCE& module)
{
    return bvxsys::fromUtf8(module.isNull() ? bvxsys::programPath() : module.path());
}

} // namespace

std::list<std::wstring> FileUtils::getFiles(const wchar_t* folder, const wchar_t* pattern)
{
    std::list<std::wstring> files;
    const std::wstring wfolder = folder ? folder : L"";
    std::vector<Entry> entries;
    if (wfolder.empty() || !listFolder(bvxsys::toUtf8(wfolder), entries))
        return files;
    const std::string nativePattern = bvxsys::toUtf8(pattern ? pattern : L"*");
    for (const Entry& e : entries) {
        if (matchesPattern(nativePattern, e.name))
            files.push_back(wfolder + bvxsys::fromUtf8(e.name)); // no separator inserted
    }
    return files;
}

int FileUtils::getFiles(const wchar_t* folder, const wchar_t* pattern, bool recurse,
                        std::list<std::wstring>& files)
{
    const std::wstring wfolder = folder ? folder : L"";
    std::vector<Entry> entries;
    // An empty folder names no folder (its paths "/name" would point into the root while
    // the listing read the working folder): nothing is listed, as in the two-text form.
    if (wfolder.empty() || !listFolder(bvxsys::toUtf8(wfolder), entries))
        return 0;
    int count = 0;
    for (const Entry& e : entries) {
        const std::wstring path = wfolder + L"/" + bvxsys::fromUtf8(e.name);
        if (!e.isDir) {
            files.push_back(path);
            ++count;
        } else if (recurse) {
            count += getFiles(path.c_str(), pattern, recurse, files);
        }
    }
    return count;
}

std::wstring FileUtils::getProcessName(HINSTANCE module)
{
    const std::wstring path = modulePath(module);
    return path.empty() ? std::wstring() : FilePath(path.c_str()).getFName();
}

std::wstring FileUtils::getProcessPath(HINSTANCE module)
{
    const std::wstring path = modulePath(module);
    if (path.empty())
        return {};
    const FilePath split(path.c_str());
    return split.getDrive() + split.getDir();
}

std::wstring FileUtils::getShortFileName(const wchar_t* path)
{
    return path ? std::wstring(path) : std::wstring();
}

std::wstring FileUtils::getStatusFileName(const wchar_t* path)
{
    return path ? std::wstring(path) : std::wstring();
}

std::wstring FileUtils::getTempPath()
{
    const std::string dir = bvxsys::privateTempDir();
    if (dir.empty())
        return {};
    return bvxsys::fromUtf8(dir) + L"/";
}

std::wstring FileUtils::getTempFile(const wchar_t* folder, int create)
{
    std::string dir = folder && *folder ? bvxsys::toUtf8(folder) : bvxsys::privateTempDir();
    if (dir.empty())
        return {};
    if (dir.back() != '/')
        dir += '/';
    std::string name = dir + "bvx_tmpXXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    if (!create)
        ::unlink(name.c_str());
    return bvxsys::fromUtf8(name);
}

bool FileUtils::is2DViewer()
{
    // The program's name does not change while it runs: read it once, not on every mouse step.
    static const bool drawing = getProcessName(HINSTANCE()) == L"brimvex2d";
    return drawing;
}

} // namespace bvx
