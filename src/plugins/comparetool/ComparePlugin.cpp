// The module's entry points: the tool with its real dialog, message box, title, canvases,
// comparer and ribbon button.
#include "CompareDialog.h"
#include "CompareLogic.h"
#include "CompareTool.h"

#include "framework/FileUtils.h"
#include "framework/IPlugin.h"
#include "framework/PluginEntry.h"
#include "framework/ui/IResourceManager.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/RibbonPlacement.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/toplevel.h>

namespace bvxcompare {

namespace {

// The program's bin folder: the one two levels above this module (bin/plugins/gui/), else the
// program's own, with a trailing '/'.
std::wstring binFolder(bvx::HINSTANCE parent)
{
    const bvxsys::Module self = bvxsys::Module::findLoaded(std::string("comparetool.so"));
    if (!self.isNull())
        return bvxsys::fromUtf8(self.folder() + "/../../");
    return bvx::FileUtils::getProcessPath(parent);
}

wxWindow* mainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

CompareTool::Choice runDialog(const std::vector<std::wstring>& formats, const std::wstring& reference)
{
    CompareFilesDialog dialog(mainWindow(), formats, reference);
    CompareTool::Choice choice;
    choice.ok = dialog.ShowModal() == wxID_OK;
    choice.reference = dialog.reference();
    choice.compared = dialog.compared();
    return choice;
}

void addButton(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(ribbon));
    if (!bar)
        return;
    bvxui::RibbonButtonPlacement button;
    button.id = int(resources->getCommandId(CompareTool::kCommand));
    button.label = wxString(text(T_COMPARE));
    button.help = wxString(text(T_TOOLTIP));
    button.panel = wxString(text(T_TOOLS));
    button.large = bvxguitools::ownStrip("comparetool", 126, 32);
    button.small = bvxguitools::ownStrip("comparetool", 122, 16);
    // First in the panel. (No button of ours is labelled "Tolva", the one the tool would follow,
    // and the toolkit's button rows do not tell their labels.)
    button.position = [](size_t) { return size_t(0); };
    bvxui::PlaceRibbonButton(bar, button);
}

CompareTool::Windows realWindows()
{
    CompareTool::Windows w;
    w.dialog = &runDialog;
    w.message = [](const std::wstring& message, const std::wstring& caption) {
        wxMessageBox(wxString(message), wxString(caption), wxOK | wxSTAY_ON_TOP, mainWindow());
    };
    w.title = [](const std::wstring& title) {
        if (wxWindow* top = mainWindow())
            top->SetLabel(wxString(title));
    };
    w.display = [](const std::shared_ptr<bvx::IDocument>& document) { displayResult(document, binFolder(bvx::HINSTANCE())); };
    w.comparer = [](bvx::HINSTANCE parent) { return bindComparer(binFolder(parent) + L"plugins/etc/cadbridge.so"); };
    w.ribbon = &addButton;
    return w;
}

} // namespace

} // namespace bvxcompare

BVX_PLUGIN_ENTRY(bvxcompare::CompareTool, bvxcompare::realWindows())
