// Share as mobile package: "Save to Brimvex Mobile" under the program's Save Copy As button and
// "Email as Brimvex Mobile" under its Email button, in the active category and on the File page.
#include "plugins/sharecommon/ShareTool.h"

#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "uikit/RibbonTools.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

namespace bvxshare {

namespace {

// The program's command ids of Save Copy As and Email.
constexpr int kProgramSave = 57611;
constexpr int kProgramMail = 317;

// Every button row of the ribbon that holds the button id.
std::vector<wxRibbonButtonBar*> rowsWith(wxRibbonBar* bar, int id)
{
    std::vector<wxRibbonButtonBar*> rows;
    for (size_t p = 0; p < bar->GetPageCount(); ++p) {
        wxRibbonPage* page = bar->GetPage(static_cast<int>(p));
        for (wxWindow* child : page->GetChildren())
            if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
                for (wxWindow* inner : panel->GetChildren())
                    if (auto* buttons = dynamic_cast<wxRibbonButtonBar*>(inner))
                        if (buttons->GetItemById(id))
                            rows.push_back(buttons);
    }
    return rows;
}

class MobileShareTool : public ShareTool {
public:
    MobileShareTool() : ShareTool(mobileKind()) {}
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override
    {
        auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
        if (!bar || !resources)
            return;
        const int save = static_cast<int>(resources->getCommandId(kSaveCommand));
        const int mail = static_cast<int>(resources->getCommandId(kMailCommand));
        for (wxRibbonButtonBar* row : rowsWith(bar, kProgramSave))
            bvxui::AddSubItem(row, kProgramSave, save, text(124), wxNullBitmap);
        for (wxRibbonButtonBar* row : rowsWith(bar, kProgramMail))
            bvxui::AddSubItem(row, kProgramMail, mail, text(253), wxNullBitmap);
    }
};

} // namespace

} // namespace bvxshare

BVX_PLUGIN_ENTRY(bvxshare::MobileShareTool)
