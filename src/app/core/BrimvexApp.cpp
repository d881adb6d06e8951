#include "app/core/BrimvexApp.h"

#include "app/core/IAppCore.h"
#include "app/core/PluginLoader.h"

#include "data/NULLDeleter.h"
#include "framework/GUID.h"
#include "framework/IFrame.h"
#include "framework/auto/AutomationHelper.h"
#include "framework/auto/AutomationManager.h"

BrimvexApp::BrimvexApp(IAppCore& app) : m_app(app), m_manager(std::make_shared<bvxauto::AutomationManager>())
{
    bvxapp::loadPluginFolder<bvxauto::AutomationHelper>(bvx::IPlugin::AUTOMATION, m_manager);
}

BrimvexApp::~BrimvexApp() = default;

std::int32_t BrimvexApp::CanAutomate() const { return m_manager && m_manager->canAutomate() ? 1 : 0; }

std::int32_t BrimvexApp::executeWithName(const std::wstring& progId, const std::wstring& method,
                                         const bvxauto::Variant& input, bvxauto::Variant* output)
{
    if (!CanAutomate())
        return E_FAIL_;
    return RunAutomation(m_manager->getPlugin(progId.c_str()), method, input, output);
}

std::int32_t BrimvexApp::executeWithId(const std::wstring& id, const std::wstring& method,
                                       const bvxauto::Variant& input, bvxauto::Variant* output)
{
    if (!CanAutomate())
        return E_FAIL_;
    const bvx::GUID guid(id.c_str());
    if (guid.isNull())
        return E_FAIL_;
    return RunAutomation(m_manager->getPlugin(guid), method, input, output);
}

std::int32_t BrimvexApp::RunAutomation(const std::shared_ptr<bvxauto::AutomationHelper>& plugin,
                                       const std::wstring& method, const bvxauto::Variant& input,
                                       bvxauto::Variant* output)
{
    if (!plugin)
        return E_FAIL_;
    m_app.ensureMainWindow();
    std::shared_ptr<bvx::IApplication> app = bvxsg::borrowed<bvx::IApplication>(m_app);
    return plugin->execute(app, m_app.getFrame(), method.c_str(), input, output);
}
