// Share as slides: an "Office" panel in the active category with "Export" (a presentation under
// a name the user picks) and, in its menu, "Export and E-mail". Both are disabled while the
// program says a document may not be exported as slides (hint 25) until the next display.
#include "plugins/sharecommon/ShareTool.h"

#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonPlacement.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

namespace bvxshare {

namespace {

class SlideShareTool : public ShareTool {
public:
    SlideShareTool() : ShareTool(slidesKind()) {}
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override
    {
        auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
        if (!bar || !resources)
            return;
        bvxui::BrimvexCategory* category = bvxui::PlacementCategories(bar).front();
        if (!category)
            return;
        wxRibbonButtonBar* row = bvxui::PlacementPanel(category, text(111), true);
        if (!row)
            return;
        const int save = static_cast<int>(resources->getCommandId(kSaveCommand));
        const int mail = static_cast<int>(resources->getCommandId(kMailCommand));
        const bvxui::IconStrip large = bvxguitools::ownStrip("slidesharetool", 106, 32);
        const bvxui::IconStrip small = bvxguitools::ownStrip("slidesharetool", 110, 16);
        row->AddHybridButton(save, text(112), large.count() ? wxBitmap(large.icon(0)) : wxNullBitmap, text(252));
        bvxui::AddSubItem(row, save, mail, text(253), small.count() ? wxBitmap(small.icon(0)) : wxNullBitmap);
        row->Realize();
    }
};

} // namespace

} // namespace bvxshare

BVX_PLUGIN_ENTRY(bvxshare::SlideShareTool)
