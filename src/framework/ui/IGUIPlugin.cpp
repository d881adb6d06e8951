#include "framework/ui/IGUIPlugin.h"

#include "framework/ui/IResourceManager.h"

namespace bvxui {

IResourceManager::~IResourceManager() = default;

IGUIPlugin::IGUIPlugin() = default;
IGUIPlugin::IGUIPlugin(const wchar_t* guidText) : bvx::IPlugin(guidText) {}
IGUIPlugin::~IGUIPlugin() = default;

std::shared_ptr<bvx::Preferences>
IGUIPlugin::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}
void IGUIPlugin::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                                 const std::shared_ptr<bvx::Preferences>&)
{ }
void IGUIPlugin::AddToRibbon(bvx::HWND, std::shared_ptr<IResourceManager>) { }
void IGUIPlugin::AddToOutlookBar(bvx::HWND, std::shared_ptr<IResourceManager>) { }
void IGUIPlugin::AddToSettings(bvx::HWND, std::shared_ptr<IResourceManager>) {}
void IGUIPlugin::OnCommand(bvx::HWND, unsigned int, std::shared_ptr<bvx::IApplication>) { }
void IGUIPlugin::OnUpdateCommand(bvx::HWND, unsigned int, CmdUI*) { }

} // namespace bvxui
