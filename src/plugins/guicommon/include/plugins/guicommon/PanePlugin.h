// A GUI plug-in whose whole user interface is one outlook-bar pane: no ribbon items, options
// page, commands or stored preferences. The derived tool makes its pane in AddToOutlookBar and
// hands it to addPaneTab.
#pragma once

#include "framework/ui/CmdUI.h"
#include "framework/ui/IGUIPlugin.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <string>

namespace bvxguitools {

class PanePlugin : public bvxui::IGUIPlugin {
public:
    using bvxui::IGUIPlugin::IGUIPlugin;
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state) override
    {
        if (state)
            state->enabled = true;
    }
    void OnUpdate(bvx::IHint*) override {}

protected:
    // The program's outlook bar behind the handle; null for any other window.
    static bvxui::CBOutlookTabCtrl* outlookBarOf(bvx::HWND handle)
    {
        return dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(handle));
    }
    // Registers pane (its command id reserved as other tools' are: wx window ids stay below
    // 32767), appends the tab and toolbar pictures of the resource module and adds the tab
    // with the module's text (fallback when it is missing), its picture the one just added.
    static void addPaneTab(bvxui::CBOutlookTabCtrl* bar, wxWindow* pane, bvxui::IResourceManager* resources,
                           unsigned int paneCommand, unsigned int text, const wchar_t* fallback,
                           int tabPicture, int toolbarPicture)
    {
        if (resources) {
            resources->getCommandId(paneCommand);
            resources->addWindow(pane);
        }
        const int picture = bar->GetImageListCount();
        bar->AddImageList(guiStrip(tabPicture, 24), 24);
        bar->AddToolbarImageList(guiStrip(toolbarPicture, 16), 16);
        const std::wstring label = guiText(text);
        bar->AddTab(pane, label.empty() ? fallback : label, picture);
    }
};

} // namespace bvxguitools
