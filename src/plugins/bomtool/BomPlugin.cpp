// The module's entry points: the tool with its pane in the outlook bar.
#include "BomPaneWindow.h"
#include "BomTexts.h"
#include "BomTool.h"

#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/IconStrip.h"

#include <string>

namespace bvxbom {

namespace {

std::shared_ptr<BomTool::ITab> addPane(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* tabs = dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(outlookBar));
    if (!tabs)
        return nullptr;
    const int image = tabs->GetImageListCount();
    tabs->AddImageList(bvxguitools::ownStrip("bomtool", 104, 24), 24);
    tabs->AddToolbarImageList(bvxguitools::ownStrip("bomtool", 105, 16), 16);
    auto* pane = new BomPaneWindow(tabs);
    if (resources)
        resources->addWindow(pane);
    return std::make_shared<BomTab>(tabs, pane, image);
}

} // namespace

} // namespace bvxbom

BVX_PLUGIN_ENTRY(bvxbom::BomTool, &bvxbom::addPane)
