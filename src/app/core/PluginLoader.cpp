#include "app/core/PluginLoader.h"

#include "framework/FileUtils.h"
#include "framework/PluginFolders.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace bvxapp {
namespace {

std::mutex& folderMutex()
{
    static std::mutex m;
    return m;
}

std::wstring& folderOverride()
{
    static std::wstring folder;
    return folder;
}

fs::path toPath(const std::wstring& text) { return fs::path(bvxsys::toUtf8(text)); }

} // namespace

std::wstring programFolder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!folderOverride().empty())
            return folderOverride();
    }
    return bvx::FileUtils::getProcessPath(bvx::HINSTANCE());
}

bvx::HINSTANCE pluginParent()
{
    const std::wstring root = programFolder();
    if (bvx::FileUtils::getProcessPath(bvx::HINSTANCE()) == root)
        return bvx::HINSTANCE();
    const bvx::HINSTANCE framework = bvxsys::Module::findLoaded(std::string("libframework.so"));
    if (framework && bvx::FileUtils::getProcessPath(framework) == root)
        return framework;
    return bvx::HINSTANCE();
}

void setProgramFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex());
    folderOverride() = folder;
    if (!folderOverride().empty() && folderOverride().back() != L'/')
        folderOverride() += L'/';
}

bool isBelow(const std::wstring& path, const std::wstring& root)
{
    std::error_code ec;
    const fs::path file = fs::canonical(toPath(path), ec);
    if (ec)
        return false;
    const fs::path base = fs::canonical(toPath(root), ec);
    if (ec)
        return false;
    auto b = base.begin();
    auto f = file.begin();
    for (; b != base.end(); ++b, ++f)
        if (f == file.end() || *f != *b)
            return false;
    return f != file.end();
}

void getPluginFiles(std::vector<std::wstring>& files, bvx::IPlugin::PluginType kind)
{
    files.clear();
    const std::wstring root = programFolder();
    const std::wstring folder = root + bvx::pluginFolder(kind) + L"/";
    for (const std::wstring& path : bvx::FileUtils::getFiles(folder.c_str(), L"*.so")) {
        std::error_code ec;
        if (!fs::is_regular_file(toPath(path), ec) || !isBelow(path, root)) {
            reportRejected(path, "not a regular file below the program's folder");
            continue;
        }
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
}

void reportRejected(const std::wstring& path, const std::string& why)
{
    std::fprintf(stderr, "brimvex: plug-in %s not loaded: %s\n", bvxsys::toUtf8(path).c_str(), why.c_str());
}

} // namespace bvxapp
