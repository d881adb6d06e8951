#include "framework/auto/AutomationHelper.h"

#include "platform/ModuleEntry.h"

template class bvx::PluginWrapper<bvxauto::IAutomation>;

namespace bvxauto {

namespace {
constexpr std::int32_t kEFail = bvxsys::kEFail;
}

AutomationHelper::AutomationHelper(std::shared_ptr<Binding> binding) : PluginWrapper(std::move(binding)) {}

AutomationHelper::~AutomationHelper() = default;

std::int32_t AutomationHelper::execute(std::shared_ptr<bvx::IApplication> app, std::shared_ptr<bvx::IFrame> frame,
                                       const wchar_t* command, Variant input, Variant* output)
{
    if (!plugin())
        return kEFail;
    return plugin()->execute(std::move(app), std::move(frame), command, std::move(input), output);
}

} // namespace bvxauto
