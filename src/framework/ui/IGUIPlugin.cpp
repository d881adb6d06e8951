#include "framework/ui/IGUIPlugin.h"

#include "framework/ui/IResourceManager.h"

namespace bvxui {

IResourceManager::~IResourceManager() = default;

IGUIPlugin::IGUIPlugin() = default;
IGUIPlugin::IGUIPlugin(const wchar_t* guidText) : bvx::IPlugin(guidText) {}
IGUIPlugin::~IGUIPlugin() = default;

void IGUIPlugin::AddToSettings(bvx::HWND, std::shared_ptr<IResourceManager>) {}

} // namespace bvxui
