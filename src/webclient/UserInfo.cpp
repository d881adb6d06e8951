#include "webclient/UserInfo.h"

#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include "platform/DataFolder.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxweb {

namespace fs = std::filesystem;

bool isPlainName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wchar_t c : name)
        if (c == L'/' || c == L'\\' || static_cast<std::uint32_t>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool makePrivateFolder(const std::wstring& folder)
{
    if (folder.empty())
        return false;
    const std::string path = bvxsys::toUtf8(folder);
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat st;
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createEmptyFile(const std::wstring& path)
{
    const int fd = ::open(bvxsys::toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

UserInfo::UserInfo(const wchar_t* userName, const wchar_t* userId)
    : id(userId ? userId : L""), name(userName ? userName : L"")
{
    if (isPlainName(name))
        home = bvxsys::fromUtf8(bvxsys::userDataFolder()) + L"/" + name;
}

void UserInfo::cleanup()
{
    status = 0;
    id.clear();
    name.clear();
    storageId.clear();
    storageEmail.clear();
    further.clear();
    files.clear();
}

std::wstring UserInfo::getHomeDirectory() const
{
    if (home.empty())
        return {};
    bvxsys::ensureUserDataFolder();
    makePrivateFolder(home);
    return home;
}

std::wstring UserInfo::below(const wchar_t* leaf, bool create) const
{
    const std::wstring folder = getHomeDirectory();
    if (folder.empty())
        return {};
    const std::wstring path = folder + L"/" + leaf;
    if (create)
        makePrivateFolder(path.substr(0, path.size() - 1));
    return path;
}

std::wstring UserInfo::getAuthFilePath() const
{
    return below(L"authkey", false);
}

std::wstring UserInfo::getFileListPath() const
{
    return below(L"filelist", false);
}

std::wstring UserInfo::getNotifFilePath() const
{
    return below(L"notif", false);
}

std::wstring UserInfo::getDownloadDirectory(int create) const
{
    return below(L"Download/", create != 0);
}

std::wstring UserInfo::getImageDirectory(int create) const
{
    return below(L"images/", create != 0);
}

std::wstring Directories::GetUserDirectoryDetails(const std::wstring& sub1, const std::wstring& sub2)
{
    if (!isPlainName(sub1))
        return {};
    if (!sub2.empty() && (sub2[0] != L'/' || !isPlainName(sub2.substr(1))))
        return {};
    std::wstring root;
    WebClientUtils::readPreferences(kTolvaKey, value::kUserDirectory, root);
    std::error_code ec;
    if (root.empty() || !fs::is_directory(bvxsys::toUtf8(root), ec)) {
        root = bvxsys::fromUtf8(bvxsys::ensureUserDataFolder());
        if (root.empty())
            return {};
        WebClientUtils::writePreferences(kTolvaKey, value::kUserDirectory, root, PrefText);
    }
    while (root.size() > 1 && root.back() == L'/')
        root.pop_back();
    const std::size_t slash = root.rfind(L'/');
    if (!bvxsys::equalNoCase(root.substr(slash == std::wstring::npos ? 0 : slash + 1), L"Brimvex")) {
        root += L"/Brimvex";
        makePrivateFolder(root);
    }
    std::wstring result = root + L"/" + sub1;
    makePrivateFolder(result);
    if (!sub2.empty()) {
        result += sub2;
        makePrivateFolder(result);
    }
    return result;
}

int Directories::DoesFileExist(const std::wstring& path, bool folderWithContent)
{
    const std::string p = bvxsys::toUtf8(path);
    if (folderWithContent) {
        std::error_code ec;
        return fs::is_directory(p, ec) && !fs::is_empty(p, ec) && !ec ? 1 : 0;
    }
    struct stat st;
    if (::stat(p.c_str(), &st) == 0)
        return 1;
    return errno == ENOENT || errno == ENOTDIR ? 0 : 1;
}

int Directories::canCreateZip(const std::wstring& path)
{
    const int fd = ::open(bvxsys::toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    ::close(fd);
    return 1;
}

} // namespace bvxweb
