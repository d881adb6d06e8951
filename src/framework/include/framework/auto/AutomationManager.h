// The loaded automation plug-ins, looked up by identity for the automation service.
#pragma once
#include "framework/PluginHost.h"
#include "framework/auto/IAutomation.h"
#include "framework/framework_export.h"

namespace bvxauto {

class AutomationHelper;

/// The loaded automation plug-ins (AutomationHelper wrappers), in load order.
class FRAMEWORK_API AutomationManager : public bvx::PluginHost<IAutomation> {
public:
    explicit AutomationManager(bvx::HINSTANCE module = bvx::HINSTANCE());
    ~AutomationManager() override;

    bool canAutomate() const { return !empty(); }
    /// The first plug-in whose identity equals `id`, or empty.
    std::shared_ptr<AutomationHelper> getPlugin(const bvx::GUID& id) const;
    /// The first plug-in whose name equals `name` without regard to case, or empty.
    std::shared_ptr<AutomationHelper> getPlugin(const wchar_t* name) const;
};

} // namespace bvxauto
