// The viewing tool: the everyday 3D viewing commands on the ribbon, and the view's camera tools.
#pragma once

#include "CameraTools.h"
#include "ViewCommands.h"
#include "ViewRibbon.h"
#include "framework/ui/IGUIPlugin.h"

namespace bvxviewtool {

class ViewPlugin : public bvxui::IGUIPlugin
{
public:
    ViewPlugin();
    ~ViewPlugin() override;

    std::wstring getName() const override;
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                         const std::shared_ptr<bvx::Preferences>&) override;

    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

private:
    ViewRibbon m_ribbon;
    RendererToolMaker m_maker;
    ViewCommands m_commands;
    bool m_haveCursors = false;
};

} // namespace bvxviewtool
