// What a GUI plug-in implements: ribbon items, panes, options page, commands and their states.
#pragma once
#include "framework/IPlugin.h"
#include "framework/IView.h"
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IApplication;
}

namespace bvxui {

class CmdUI;
class IResourceManager;

/// Base of GUI plug-ins: ribbon items, outlook-bar panes, an options page, commands and
/// command states; receives hints through its view part once registered with the
/// document's updater.
class FRAMEWORK_API IGUIPlugin : public bvx::IPlugin, public bvx::IView {
public:
    ~IGUIPlugin() override;

    PluginType getType() const override { return GUI; }

    // Each default does nothing: a plug-in overrides only the parts it has.

    /// A GUI plug-in without stored preferences keeps none.
    std::shared_ptr<bvx::Preferences>
    loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;

    virtual void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<IResourceManager> resources);
    virtual void AddToOutlookBar(bvx::HWND outlookBar, std::shared_ptr<IResourceManager> resources);
    /// Adds the plug-in's options page.
    virtual void AddToSettings(bvx::HWND sheet, std::shared_ptr<IResourceManager> resources);
    virtual void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app);
    virtual void OnUpdateCommand(bvx::HWND frame, unsigned int localId, CmdUI* state);

    /// The host calls this right after the object was made.
    void SetModuleHandle(bvx::HINSTANCE module) { m_module = module; }

protected:
    IGUIPlugin();
    explicit IGUIPlugin(const wchar_t* guidText);
    /// The plug-in library's module (null until the host sets it).
    bvx::HINSTANCE GetModuleHandleW() const { return m_module; }

private:
    bvx::HINSTANCE m_module;
};

} // namespace bvxui
