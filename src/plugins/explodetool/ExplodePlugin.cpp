// The module's entry points: the tool with its ribbon button, the wait cursor and the repaint
// of the main window.
#include "ExplodeTool.h"

#include "datatools/ResourceLoader.h"
#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/RibbonPlacement.h"

#include <wx/app.h>
#include <wx/ribbon/bar.h>
#include <wx/utils.h>
#include <wx/window.h>


namespace bvxex {

namespace {

// Every text of the module goes through this helper as a numeric string id, so the button's labels
// come from the module's resources instead of from literals here.
wxString text(unsigned int id) { return wxString(bvxsgutils::ResourceLoader::getString(L"explodetool.so", id)); }

void addButton(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    // The dynamic cast checks at run time that the window really is a ribbon bar; with another
    // kind of window, or a null handle, no button is placed.
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
    if (!bar)
        return;
    bvxui::RibbonButtonPlacement button;
    button.id = int(resources->getCommandId(ExplodeTool::kCommand));
    button.label = text(104);
    button.help = text(105);
    button.panel = text(103);
    button.large = bvxguitools::ownStrip("explodetool", 106, 32);
    button.small = bvxguitools::ownStrip("explodetool", 107, 16);
    bvxui::PlaceRibbonButton(bar, button);
}

ExplodeTool::Hooks windowHooks()
{
    ExplodeTool::Hooks hooks;
    hooks.ribbon = &addButton;
    // The shared_ptr<void> still remembers how to destroy the wxBusyCursor, so the normal cursor
    // comes back as soon as the last holder lets go.
    hooks.waitCursor = [] { return std::shared_ptr<void>(std::make_shared<wxBusyCursor>()); };
    hooks.repaint = [] {
        // Without an application object or a top window there is nothing to repaint, and the hook
        // does nothing.
        if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
            top->Refresh(true);
    };
    return hooks;
}

} // namespace

// The tool as the program loads it.
class ExplodePlugin : public ExplodeTool
{
public:
    ExplodePlugin() : ExplodeTool(windowHooks()) {}
};

} // namespace bvxex

BVX_PLUGIN_ENTRY(bvxex::ExplodePlugin)

