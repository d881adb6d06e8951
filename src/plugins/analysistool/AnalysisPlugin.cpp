// The module's entry points: the tool with its real window and its ribbon button.
#include "AnalysisDialog.h"
#include "AnalysisTexts.h"
#include "AnalyzeTool.h"

#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/IconStrip.h"
#include "uikit/RibbonPlacement.h"

#include <wx/app.h>
#include <wx/ribbon/bar.h>
#include <wx/window.h>

#include <string>

namespace bvxanalysis {

namespace {

void repaintMainWindow()
{
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Refresh(true);
}

std::shared_ptr<IAnalysisDialog> makeDialog(const std::shared_ptr<bvx::IDocument>& document,
                                            const std::shared_ptr<bvx::IUpdater>& updater)
{
    return std::make_shared<AnalysisDialogHandle>(document, updater, &repaintMainWindow);
}

void addButton(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
    if (!bar)
        return;
    bvxui::RibbonButtonPlacement button;
    button.id = int(resources->getCommandId(AnalyzePlugin::kCommand));
    button.label = wxString(text(T_ANALYZE));
    button.help = wxString(text(T_TOOLTIP));
    button.panel = wxString(text(T_TOOLS));
    button.large = bvxguitools::ownStrip("analysistool", 112, 32);
    button.small = bvxguitools::ownStrip("analysistool", 114, 16);
    button.kind = wxRIBBON_BUTTON_TOGGLE;
    bvxui::PlaceRibbonButton(bar, button);
}

} // namespace

} // namespace bvxanalysis

BVX_PLUGIN_ENTRY(bvxanalysis::AnalyzePlugin, &bvxanalysis::makeDialog, &bvxanalysis::addButton)
