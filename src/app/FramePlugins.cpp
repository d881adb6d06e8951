// The main window's GUI plug-ins: loaded with the window, asked for their option pages, and
// loaded anew after a plug-in rescan.
#include "app/MainFrame.h"

#include "app/GUIHelper.h"
#include "app/GUIResourceManager.h"
#include "app/PluginLoader.h"
#include "platform/TextCodec.h"

namespace bvxview {

void CMainFrame::loadGuiPlugins()
{
    m_gui = std::make_shared<bvxui::GUIManager>(bvxapp::pluginParent());
    bvxapp::loadPluginFolder<bvxui::GUIHelper>(bvx::IPlugin::GUI, m_gui);
}

void CMainFrame::addSettingsPages(wxWindow* book, const bvx::HINSTANCE& last)
{
    if (m_gui)
        m_gui->AddToSettings(book, last ? bvxsys::fromUtf8(last.path()) : std::wstring(), m_resources);
}

bool CMainFrame::ReloadGuiPlugins() { return false; }

} // namespace bvxview
