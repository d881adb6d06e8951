#pragma once
// The automation object: finds an automation plug-in (plugins/automation) by its name or by its
// identity and runs one of its methods with the application and the main frame. It makes the
// main window first when the program was started for automation. UI thread only; the session
// bus service (AutomationService) brings the calls of other programs here.
#include "framework/auto/Variant.h"
#include "platform/ModuleEntry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvxauto {
class AutomationHelper;
class AutomationManager;
} // namespace bvxauto
class IAppCore;

class BrimvexApp {
public:
    static constexpr std::int32_t S_OK_ = 0;
    static constexpr std::int32_t E_FAIL_ = bvxsys::kEFail;

    // Loads the automation plug-ins (the first per identity wins).
    explicit BrimvexApp(IAppCore& app);
    ~BrimvexApp();

    // 1 when at least one automation plug-in is loaded.
    std::int32_t CanAutomate() const;
    // The plug-in whose name equals progId without regard to case.
    std::int32_t executeWithName(const std::wstring& progId, const std::wstring& method, const bvxauto::Variant& input,
                                 bvxauto::Variant* output);
    // The plug-in whose identity has the braced text `id`; any other text finds none.
    std::int32_t executeWithId(const std::wstring& id, const std::wstring& method, const bvxauto::Variant& input,
                               bvxauto::Variant* output);

private:
    std::int32_t RunAutomation(const std::shared_ptr<bvxauto::AutomationHelper>& plugin, const std::wstring& method,
                               const bvxauto::Variant& input, bvxauto::Variant* output);

    IAppCore& m_app;
    std::shared_ptr<bvxauto::AutomationManager> m_manager;
};
