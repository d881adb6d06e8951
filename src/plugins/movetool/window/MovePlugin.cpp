// The module's entry points: the tool with its ribbon button, its pane in the outlook bar, its
// cursors and the repaint of the view.
#include "MovePane.h"
#include "MoveTool.h"

#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "rendermodel/Cursor.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/RibbonPlacement.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/window.h>

namespace bvxmc {

namespace {

void addButton(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
    if (!bar)
        return;
    bvxui::RibbonButtonPlacement button;
    button.id = int(resources->getCommandId(MoveTool::kCommand));
    button.label = wxString(text(50));
    button.help = wxString(text(124));
    button.panel = wxString(text(51));
    button.large = bvxguitools::ownStrip("movetool", 121, 32);
    button.small = bvxguitools::ownStrip("movetool", 123, 16);
    button.kind = wxRIBBON_BUTTON_TOGGLE;
    bvxui::PlaceRibbonButton(bar, button);
}

// Picture id, table id.
const int kCursors[5][2] = {{1001, -1}, {1002, 0}, {1003, 3}, {1004, 7}, {1005, 6}};

std::shared_ptr<MoveTool::IPaneTab> addPane(bvx::HWND outlookBar, std::shared_ptr<bvxui::IResourceManager> resources,
                                            std::shared_ptr<bvxgl::Cursor> cursors)
{
    auto* tabs = dynamic_cast<bvxui::CBOutlookTabCtrl*>(static_cast<wxWindow*>(outlookBar));
    if (!tabs)
        return nullptr;
    const int image = tabs->GetImageListCount();
    tabs->AddImageList(bvxguitools::ownStrip("movetool", 102, 24), 24);
    tabs->AddToolbarImageList(bvxguitools::ownStrip("movetool", 103, 16), 16);
    auto* pane = new MovePaneWindow(tabs);
    if (resources) {
        pane->SetId(int(resources->getCommandId(101)));
        resources->addWindow(pane);
    }
    if (cursors)
        for (const auto& c : kCursors) {
            wxImage picture;
            if (bvxguitools::readOwnPicture("movetool", c[0], picture))
                if (const bvxgl::CursorHandle handle = bvxguitools::cursorOf(picture, 16, 16))
                    cursors->add(short(c[1]), handle);
        }
    return std::make_shared<MoveTab>(tabs, pane, image);
}

void repaint(bvx::HWND view)
{
    wxWindow* window = static_cast<wxWindow*>(view);
    if (!window && wxTheApp)
        window = wxTheApp->GetTopWindow();
    if (window)
        window->Refresh(true);
}

MoveTool::Hooks windowHooks()
{
    MoveTool::Hooks hooks;
    hooks.ribbon = &addButton;
    hooks.outlook = &addPane;
    hooks.repaint = &repaint;
    return hooks;
}

} // namespace

// The tool as the program loads it.
class MovePlugin : public MoveTool
{
public:
    MovePlugin() : MoveTool(windowHooks()) {}
};

} // namespace bvxmc

BVX_PLUGIN_ENTRY(bvxmc::MovePlugin)
