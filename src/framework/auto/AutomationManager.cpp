#include "framework/auto/AutomationManager.h"

#include "framework/HostLookup.h"
#include "framework/auto/AutomationHelper.h"

#include <cwchar>

namespace bvxauto {

AutomationManager::AutomationManager(bvx::HINSTANCE module) : bvx::PluginHost<IAutomation>(module) {}

AutomationManager::~AutomationManager() = default;

std::shared_ptr<AutomationHelper> AutomationManager::getPlugin(const bvx::GUID& id) const
{
    return bvx::findHelper<AutomationHelper>(*this, [&id](const AutomationHelper& h) { return h.id() == id; });
}

std::shared_ptr<AutomationHelper> AutomationManager::getPlugin(const wchar_t* name) const
{
    if (!name)
        return {};
    return bvx::findHelper<AutomationHelper>(
        *this, [name](const AutomationHelper& h) { return ::wcscasecmp(h.getName().c_str(), name) == 0; });
}

} // namespace bvxauto
