#pragma once
// The program's wrapper of one GUI plug-in library, and the main frame's list of them. The
// wrapper owns the binding and the plug-in object, makes the plug-in's library the current
// resource module around every call that may create windows or load resources, and unloads
// the library when it goes. A library whose create function makes no object is never wrapped
// (isValid is false and the loader drops it).
#include "framework/DLLFuncPtrHelper.h"
#include "framework/PluginHost.h"
#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IUpdater;
class IView;
class PreferenceManager;
} // namespace bvx

namespace bvxui {

// The module resources are loaded from while a plug-in call runs (null: the program). UI thread.
bvx::HINSTANCE currentResourceModule();

class GUIHelper : public IGUIPlugin {
public:
    using Binding = bvx::DLLFuncPtrHelper<bvx::IPlugin>;
    explicit GUIHelper(std::shared_ptr<Binding> binding);
    ~GUIHelper() override;
    GUIHelper(const GUIHelper&) = delete;
    GUIHelper& operator=(const GUIHelper&) = delete;

    bool isValid() const { return m_plugin != nullptr; }
    const wchar_t* file() const { return m_binding ? m_binding->file() : L""; }
    bvx::HINSTANCE module() const { return m_binding ? static_cast<bvx::HINSTANCE>(*m_binding) : bvx::HINSTANCE(); }

    std::wstring getName() const override;
    PluginType getType() const override { return GUI; }
    const bvx::GUID& id() const override;
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    void setParent(bvx::HINSTANCE parent) override;

    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<IResourceManager> resources) override;
    void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<IResourceManager> resources) override;
    void AddToSettings(bvx::HWND sheet, std::shared_ptr<IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    // Registers the plug-in's view with the document's updater, and takes it out again.
    void registerView(const std::shared_ptr<bvx::IUpdater>& updater);
    void unregisterView(const std::function<void(bvx::IView*)>& remove);

private:
    std::shared_ptr<Binding> m_binding;
    IGUIPlugin* m_plugin = nullptr;
    bvx::IPlugin* m_object = nullptr; // as the library made it, for its destroy function
};

// What the list needs of the resource manager: which plug-in is calling.
class IPluginTracker {
public:
    virtual ~IPluginTracker() = default;
    virtual void setCurrentPlugin(std::shared_ptr<IGUIPlugin> plugin) = 0;
};

class GUIManager : public bvx::PluginHost<IGUIPlugin> {
public:
    using Plugins = std::vector<std::shared_ptr<IGUIPlugin>>;
    explicit GUIManager(bvx::HINSTANCE module = bvx::HINSTANCE());
    ~GUIManager() override;

    void AddToRibbon(bvx::HWND window, const std::shared_ptr<IResourceManager>& resources);
    void AddToRibbon(const Plugins& plugins, bvx::HWND window, const std::shared_ptr<IResourceManager>& resources);
    void AddToOutlookBar(bvx::HWND window, const std::shared_ptr<IResourceManager>& resources);
    void AddToOutlookBar(const Plugins& plugins, bvx::HWND window, const std::shared_ptr<IResourceManager>& resources);
    // `last`: the library path of the plug-in whose page comes after all others (empty: none).
    void AddToSettings(bvx::HWND sheet, const std::wstring& last, const std::shared_ptr<IResourceManager>& resources);
    void AddViews(const std::shared_ptr<bvx::IUpdater>& updater);
    void AddViews(const Plugins& plugins, const std::shared_ptr<bvx::IUpdater>& updater);
    // `remove` takes each plug-in's view out of the updater it was registered with.
    void RemoveViews(const std::function<void(bvx::IView*)>& remove);
    void SavePreferences(const std::shared_ptr<bvx::PreferenceManager>& preferences);
    std::vector<std::wstring> GetFiles() const;
    Plugins plugins() const { return Plugins(begin(), end()); }
};

} // namespace bvxui
