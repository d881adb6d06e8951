// The module's entry points: the tool with its pane in the outlook bar.
#include "BomPaneWindow.h"
#include "BomTexts.h"
#include "BomTool.h"

#include "framework/ui/IResourceManager.h"
#include "platform/Module.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/IconStrip.h"

#include <wx/image.h>

#include <cstdio>
#include <new>
#include <string>

namespace bvxbom {

namespace {

// The module's pictures lie in bin/share/bomtool/ ("bin/plugins/gui/bomtool.so").
bvxui::IconStrip picture(int id, int size)
{
    static const int anchor = 0;
    const std::string path =
        bvxsys::Module::containing(&anchor).folder() + "/../../share/bomtool/" + std::to_string(id) + ".png";
    bvxui::ensurePngHandler();
    bvxui::IconStrip strip;
    wxImage image;
    if (wxFileExists(wxString::FromUTF8(path)) && image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        strip.assign(image, size, 0xFF00FF);
    else
        std::fprintf(stderr, "brimvex: the bill-of-materials tool's picture %d (%s) is missing\n", id, path.c_str());
    return strip;
}

std::shared_ptr<BomTool::ITab> addPane(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* tabs = wxDynamicCast(static_cast<wxWindow*>(outlookBar), bvxui::CBOutlookTabCtrl);
    if (!tabs)
        return nullptr;
    const int image = tabs->GetImageListCount();
    tabs->AddImageList(picture(104, 24), 24);
    tabs->AddToolbarImageList(picture(105, 16), 16);
    auto* pane = new BomPaneWindow(tabs);
    if (resources)
        resources->addWindow(pane);
    return std::make_shared<BomTab>(tabs, pane, image);
}

} // namespace

} // namespace bvxbom

extern "C" __attribute__((visibility("default"))) long createPlugin(bvx::IPlugin*& plugin)
{
    plugin = new (std::nothrow) bvxbom::BomTool(&bvxbom::addPane);
    return 0;
}

extern "C" __attribute__((visibility("default"))) long destroyPlugin(bvx::IPlugin*& plugin)
{
    delete plugin;
    plugin = nullptr;
    return 0;
}
