#include "ViewPlugin.h"

#include "plugins/guicommon/GuiResources.h"
#include "framework/FileUtils.h"
#include "framework/IApplication.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/Preferences.h"
#include "framework/ui/IResourceManager.h"
#include "renderer/RenderHost.h"

#include <wx/window.h>

namespace bvxviewtool {

using namespace bvxguitools;

ViewPlugin::ViewPlugin()
    : bvxui::IGUIPlugin(L"{B5E0B863-6534-4771-9593-8FB7F4B1E8C6}"),
      m_commands(m_ribbon, m_maker, &bvx::FileUtils::is2DViewer)
{
}

ViewPlugin::~ViewPlugin() = default;

std::wstring ViewPlugin::getName() const { return L"3D Viewing"; }

std::shared_ptr<bvx::Preferences> ViewPlugin::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return nullptr;
}

void ViewPlugin::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                                 const std::shared_ptr<bvx::Preferences>&)
{
}

void ViewPlugin::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (!resources)
        return;
    m_ribbon.build(ribbon, [&resources](unsigned int local) { return resources->getCommandId(local); },
                   bvx::FileUtils::is2DViewer());
}

void ViewPlugin::OnCommand(bvx::HWND mainWindow, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    auto frame = app->getFrame();
    if (!frame)
        return;
    if (!m_commands.run(localId, frame->getDocument(), frame->getUpdater() != nullptr))
        return;
    if (auto* window = static_cast<wxWindow*>(mainWindow))
        window->Refresh(true);
}

void ViewPlugin::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (state)
        m_commands.state(localId, *state);
}

void ViewPlugin::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    auto frame = hint->getFrame();
    if (!frame)
        return;
    if (!m_haveCursors) {
        m_maker.setCursors(makeCursorTable());
        m_haveCursors = true;
    }
    auto* window = static_cast<wxWindow*>(frame->getView());
    m_maker.setFrame(frame, dynamic_cast<bvxgl::IViewHost*>(window));
    m_commands.hint(hint->getType(), frame->getDocument(), frame->getUpdater());
}

} // namespace bvxviewtool
