// The main window's GUI plug-ins: loaded with the window, asked for their option pages, and
// loaded anew after a plug-in rescan.
#include "app/window/MainFrame.h"

#include "app/core/GUIHelper.h"
#include "app/core/GUIResourceManager.h"
#include "app/core/PluginLoader.h"
#include "platform/TextCodec.h"
#include "uikit/BrimvexRibbonBar.h"

#include <wx/ribbon/bar.h>

#include <algorithm>
#include <iterator>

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

bool CMainFrame::ReloadGuiPlugins()
{
    if (!m_gui)
        return false;
    // The libraries of the folder that are not loaded yet (both lists sorted, compared exactly).
    std::vector<std::wstring> listed;
    bvxapp::getPluginFiles(listed, bvx::IPlugin::GUI);
    std::sort(listed.begin(), listed.end());
    std::vector<std::wstring> loaded = m_gui->GetFiles();
    std::sort(loaded.begin(), loaded.end());
    std::vector<std::wstring> fresh;
    std::set_difference(listed.begin(), listed.end(), loaded.begin(), loaded.end(), std::back_inserter(fresh));

    // Identities are compared only among the libraries of this rescan.
    std::vector<std::shared_ptr<bvx::IPlugin>> accepted;
    const bvxapp::PluginLoader<bvxui::GUIHelper, bvxui::GUIManager> loader(m_gui, &accepted);
    for (const std::wstring& file : fresh)
        loader(file);
    if (accepted.empty())
        return false;

    bvxui::GUIManager::Plugins added;
    for (const auto& plugin : accepted)
        if (auto gui = std::dynamic_pointer_cast<bvxui::IGUIPlugin>(plugin))
            added.push_back(gui);
    if (m_ribbon) {
        {
            const bvxui::BrimvexRibbonBar::Hold building(m_ribbon);
            m_gui->AddToRibbon(added, static_cast<wxWindow*>(m_ribbon), m_resources);
        }
        m_ribbon->Realize();
        const int height = m_ribbon->GetBestSize().y;
        m_aui.GetPane(m_ribbon).MinSize(-1, height).BestSize(-1, height);
    }
    if (m_outlook) {
        {
            const bvxui::CBOutlookTabCtrl::Hold building(m_outlook);
            m_gui->AddToOutlookBar(added, static_cast<wxWindow*>(m_outlook), m_resources);
        }
        m_outlook->labelTabs();
        m_outlook->Layout();
    }
    m_gui->AddViews(added, updater());
    m_aui.Update();
    return true;
}

} // namespace bvxview
