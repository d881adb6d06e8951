// The host side of one automation plug-in library.
#pragma once
#include "framework/PluginWrapper.h"
#include "framework/auto/IAutomation.h"
#include "framework/framework_export.h"

namespace bvx {
extern template class FRAMEWORK_API PluginWrapper<bvxauto::IAutomation>;
}

namespace bvxauto {

/// Host-side wrapper of one bound automation library.  Without an automation object
/// `execute` answers E_FAIL.
class FRAMEWORK_API AutomationHelper : public bvx::PluginWrapper<IAutomation> {
public:
    explicit AutomationHelper(std::shared_ptr<Binding> binding);
    ~AutomationHelper() override;

    std::int32_t execute(std::shared_ptr<bvx::IApplication> app, std::shared_ptr<bvx::IFrame> frame,
                         const wchar_t* command, Variant input, Variant* output) override;

protected:
    PluginType emptyType() const override { return AUTOMATION; }
};

} // namespace bvxauto
