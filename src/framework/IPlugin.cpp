#include "framework/IPlugin.h"

#include "framework/FileUtils.h"
#include "framework/PluginFolders.h"

namespace bvx {

IPlugin::IPlugin() : m_id(nullptr) {}

IPlugin::IPlugin(const wchar_t* guidText) : m_id(guidText) {}

IPlugin::~IPlugin() = default;

std::wstring IPlugin::getPluginPath(HINSTANCE module, int kind)
{
    return FileUtils::getProcessPath(module) + pluginFolder(kind);
}

std::wstring IPlugin::getDelayPluginPath(HINSTANCE module)
{
    return FileUtils::getProcessPath(module) + delayPluginFolder();
}

} // namespace bvx
