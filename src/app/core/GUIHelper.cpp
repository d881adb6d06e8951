#include "app/core/GUIHelper.h"

#include "framework/IUpdater.h"
#include "framework/PreferenceManager.h"
#include "framework/ui/IResourceManager.h"

namespace bvxui {
namespace {

bvx::HINSTANCE& resourceModule()
{
    static bvx::HINSTANCE module;
    return module;
}

// Makes the plug-in's library the resource module for the call; the program's again afterwards.
class ResourceSwitch {
public:
    explicit ResourceSwitch(bvx::HINSTANCE module) { resourceModule() = module; }
    ~ResourceSwitch() { resourceModule() = bvx::HINSTANCE(); }
};

void tell(const std::shared_ptr<IResourceManager>& resources, std::shared_ptr<IGUIPlugin> plugin)
{
    if (auto* tracker = dynamic_cast<IPluginTracker*>(resources.get()))
        tracker->setCurrentPlugin(std::move(plugin));
}

} // namespace

bvx::HINSTANCE currentResourceModule() { return resourceModule(); }

GUIHelper::GUIHelper(std::shared_ptr<Binding> binding) : m_binding(std::move(binding))
{
    if (!m_binding || !m_binding->isValid())
        return;
    bvx::IPlugin* object = nullptr;
    if (m_binding->create(object) != 0 || !object)
        return; // no object: the wrapper stays empty and the loader drops it
    m_object = object;
    m_plugin = dynamic_cast<IGUIPlugin*>(object);
    if (m_plugin)
        m_plugin->SetModuleHandle(module());
}

GUIHelper::~GUIHelper()
{
    if (m_object && m_binding)
        m_binding->destroy(m_object);
}

std::wstring GUIHelper::getName() const { return m_plugin ? m_plugin->getName() : std::wstring(); }

const bvx::GUID& GUIHelper::id() const { return m_plugin ? m_plugin->id() : IGUIPlugin::id(); }

std::shared_ptr<bvx::Preferences> GUIHelper::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry)
{
    return m_plugin ? m_plugin->loadPreferences(registry) : std::shared_ptr<bvx::Preferences>();
}

void GUIHelper::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                                const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (m_plugin)
        m_plugin->savePreferences(registry, preferences);
}

void GUIHelper::setParent(bvx::HINSTANCE parent)
{
    if (m_plugin)
        m_plugin->setParent(parent);
}

void GUIHelper::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<IResourceManager> resources)
{
    if (!m_plugin)
        return;
    ResourceSwitch on(module());
    m_plugin->AddToRibbon(ribbon, std::move(resources));
}

void GUIHelper::AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<IResourceManager> resources)
{
    if (!m_plugin)
        return;
    ResourceSwitch on(module());
    m_plugin->AddToOutlookBar(outlookBar, std::move(resources));
}

void GUIHelper::AddToSettings(bvx::HWND sheet, std::shared_ptr<IResourceManager> resources)
{
    if (!m_plugin)
        return;
    ResourceSwitch on(module());
    m_plugin->AddToSettings(sheet, std::move(resources));
}

void GUIHelper::OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!m_plugin)
        return;
    ResourceSwitch on(module());
    m_plugin->OnCommand(frame, localId, std::move(app));
}

void GUIHelper::OnUpdateCommand(bvx::HWND frame, unsigned int localId, CmdUI* state)
{
    if (m_plugin)
        m_plugin->OnUpdateCommand(frame, localId, state);
}

void GUIHelper::OnUpdate(bvx::IHint* hint)
{
    if (m_plugin)
        static_cast<bvx::IView*>(m_plugin)->OnUpdate(hint);
}

void GUIHelper::registerView(const std::shared_ptr<bvx::IUpdater>& updater)
{
    if (updater && m_plugin)
        updater->addView(static_cast<bvx::IView*>(m_plugin));
}

void GUIHelper::unregisterView(const std::function<void(bvx::IView*)>& remove)
{
    if (remove && m_plugin)
        remove(static_cast<bvx::IView*>(m_plugin));
}

GUIManager::GUIManager(bvx::HINSTANCE module) : bvx::PluginHost<IGUIPlugin>(module) {}
GUIManager::~GUIManager() = default;

void GUIManager::AddToRibbon(bvx::HWND window, const std::shared_ptr<IResourceManager>& resources)
{
    AddToRibbon(plugins(), window, resources);
}

void GUIManager::AddToRibbon(const Plugins& list, bvx::HWND window, const std::shared_ptr<IResourceManager>& resources)
{
    for (const auto& p : list)
        if (auto* helper = dynamic_cast<GUIHelper*>(p.get())) {
            tell(resources, p);
            helper->AddToRibbon(window, resources);
        }
    tell(resources, nullptr);
}

void GUIManager::AddToOutlookBar(bvx::HWND window, const std::shared_ptr<IResourceManager>& resources)
{
    AddToOutlookBar(plugins(), window, resources);
}

void GUIManager::AddToOutlookBar(const Plugins& list, bvx::HWND window,
                                 const std::shared_ptr<IResourceManager>& resources)
{
    for (const auto& p : list)
        if (auto* helper = dynamic_cast<GUIHelper*>(p.get())) {
            tell(resources, p);
            helper->AddToOutlookBar(window, resources);
        }
    tell(resources, nullptr);
}

void GUIManager::AddToSettings(bvx::HWND sheet, const std::wstring& last,
                               const std::shared_ptr<IResourceManager>& resources)
{
    std::shared_ptr<IGUIPlugin> setAside;
    for (const auto& p : *this) {
        auto* helper = dynamic_cast<GUIHelper*>(p.get());
        if (!helper)
            continue;
        if (!last.empty() && !setAside && last == helper->file()) {
            setAside = p;
            continue;
        }
        tell(resources, p);
        helper->AddToSettings(sheet, resources);
    }
    if (setAside) {
        tell(resources, setAside);
        setAside->AddToSettings(sheet, resources);
    }
    tell(resources, nullptr);
}

void GUIManager::AddViews(const std::shared_ptr<bvx::IUpdater>& updater) { AddViews(plugins(), updater); }

void GUIManager::AddViews(const Plugins& list, const std::shared_ptr<bvx::IUpdater>& updater)
{
    for (const auto& p : list)
        if (auto* helper = dynamic_cast<GUIHelper*>(p.get()))
            helper->registerView(updater);
}

void GUIManager::RemoveViews(const std::function<void(bvx::IView*)>& remove)
{
    for (const auto& p : *this)
        if (auto* helper = dynamic_cast<GUIHelper*>(p.get()))
            helper->unregisterView(remove);
}

void GUIManager::SavePreferences(const std::shared_ptr<bvx::PreferenceManager>& preferences)
{
    for (const auto& p : *this)
        p->savePreferences({}, preferences ? preferences->get(p) : std::shared_ptr<bvx::Preferences>());
}

std::vector<std::wstring> GUIManager::GetFiles() const
{
    std::vector<std::wstring> files;
    for (const auto& p : *this)
        if (auto* helper = dynamic_cast<GUIHelper*>(p.get()))
            files.push_back(helper->file());
    return files;
}

} // namespace bvxui
