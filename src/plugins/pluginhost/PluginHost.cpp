#include "PluginHost.h"

#include "AboutDialog.h"
#include "AnalyticsTask.h"
#include "HostSettings.h"
#include "HostTexts.h"
#include "StartPage.h"
#include "SystemInfo.h"
#include "UpdateCheck.h"

#include "data/SchemaIds.h"
#include "framework/FileUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/PreferenceControls.h"
#include "framework/SCApplication.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IResourceManager.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/utils.h>

#include <filesystem>

namespace bvxhost {

namespace {

const char* const kTool = "pluginhost";

wxBitmap ownPicture(int id)
{
    wxImage image;
    if (!bvxguitools::readOwnPicture(kTool, id, image))
        return wxBitmap();
    return wxBitmap(image);
}

bool sameNoCase(const wxString& a, const wxString& b)
{
    return a.CmpNoCase(b) == 0;
}

// The start page is shown when "showopendlg" is not 0 (1 when missing).
bool startPageWanted()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, false);
    return !key || key.readNumber(L"showopendlg").value_or(1) != 0;
}

} // namespace

PluginHost::PluginHost() : bvxui::IGUIPlugin(L"{DD300A4B-DD39-4250-90A3-9BA05E478C36}") {}

PluginHost::~PluginHost() = default;

std::wstring PluginHost::getName() const
{
    m_name = hostText(IDS_PLUGIN_HOST);
    if (m_name.empty())
        m_name = L"Plug-In Host";
    return m_name;
}

namespace {
std::wstring g_programFolder;
} // namespace

void PluginHost::setProgramFolder(const std::wstring& folder)
{
    g_programFolder = folder;
}

std::wstring PluginHost::programFolder()
{
    if (!g_programFolder.empty())
        return g_programFolder;
    // This module lies in <program>/plugins/gui/.
    const bvxsys::Module self = bvxsys::Module::containing(reinterpret_cast<const void*>(&PluginHost::programFolder));
    const std::filesystem::path folder = std::filesystem::path(self.folder());
    if (folder.filename() == "gui" && folder.parent_path().filename() == "plugins")
        return bvxsys::fromUtf8(folder.parent_path().parent_path().string()) + L"/";
    return bvx::FileUtils::getProcessPath(bvx::HINSTANCE());
}

void PluginHost::AddToRibbon(bvx::HWND window, std::shared_ptr<bvxui::IResourceManager> resources)
{
    auto* bar = dynamic_cast<wxRibbonBar*>(static_cast<wxWindow*>(window));
    if (!bar || !resources)
        return;
    const int active = bar->GetActivePage();
    const int index = active >= 0 ? active : 1;
    if (index < 0 || std::size_t(index) >= bar->GetPageCount())
        return;
    wxRibbonPage* category = bar->GetPage(std::size_t(index));
    if (!category)
        return;
    const wxString settings = hostText(IDS_SETTINGS_PANEL);
    wxRibbonPanel* panel = nullptr;
    for (wxWindow* child : category->GetChildren())
        if (auto* p = dynamic_cast<wxRibbonPanel*>(child); p && sameNoCase(p->GetLabel(), settings)) {
            panel = p;
            break;
        }
    const wxBitmap about = ownPicture(101);
    if (!panel)
        panel = new wxRibbonPanel(category, wxID_ANY, settings, about);
    wxRibbonButtonBar* buttons = bvxui::PanelButtons(panel);
    const wxString aboutText = hostText(IDS_ABOUT);
    const int aboutId = int(resources->getCommandId(kAboutCommand));
    buttons->AddButton(aboutId, aboutText, about, aboutText);
    if (!bvx::FileUtils::is2DViewer()) {
        const wxString help = hostText(IDS_HELP);
        buttons->AddButton(int(resources->getCommandId(kHelpCommand)), help, ownPicture(237), help);
    }
    bvxui::SetHelpCommand(bar, aboutId);
    bar->Realize();
}

void PluginHost::OnCommand(bvx::HWND, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    if (localId == kAboutCommand) {
        if (const ListFetcher fetch = serviceFetcher()) {
            wxBusyCursor wait;
            checkForUpdate(fetch);
        }
        showAbout(app->getDocument(), app->getView());
    } else if (localId == kHelpCommand) {
        const HostSettings settings = readHostSettings();
        if (settings.websiteRoot.empty()) {
            app->setStatusText(hostText(IDS_NO_WEBSITE).c_str());
            return;
        }
        openWebLink(settings.websiteRoot + L"/support?s=w");
    }
}

void PluginHost::OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = true;
}

void PluginHost::showAbout(const std::shared_ptr<bvx::IDocument>& document, bvx::HWND parent)
{
    AboutDialog dialog(static_cast<wxWindow*>(parent), document, productListToRead(), programFolder());
    dialog.ShowModal();
}

void PluginHost::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const short type = hint->getType();
    if (type == bvx::HINT_NEW_DOCUMENT)
        m_newDocumentSeen = true;
    if (type == bvx::HINT_FILTERS_BUILT && m_newDocumentSeen)
        showStartPage(hint->getFrame());
    if (type == bvx::HINT_STARTUP)
        startUp(hint->getFrame());
    // The view's context is current while hints that draw arrive: its texts are kept for the
    // support mail.
    if (type == bvx::HINT_DOCUMENT_DISPLAYED || type == bvx::HINT_STARTUP)
        recordGlStrings();
}

void PluginHost::showStartPage(const std::shared_ptr<bvx::IFrame>& frame)
{
    const std::shared_ptr<bvx::IDocument> document = frame ? frame->getDocument() : nullptr;
    if (!document || !startPageWanted())
        return;
    const auto app = applicationSchema(document);
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    std::wstring chosen;
    {
        StartPage page(parent, document);
        page.ShowModal();
        chosen = page.chosenFile();
    }
    if (!chosen.empty() && app && app->application)
        app->application->openDocument(chosen.c_str());
}

void PluginHost::startUp(const std::shared_ptr<bvx::IFrame>& frame)
{
    const std::shared_ptr<bvx::IDocument> document = frame ? frame->getDocument() : nullptr;
    if (!document)
        return;
    const auto app = applicationSchema(document);
    if (app) {
        app->mailFunctor = std::make_shared<PluginDlgGenerator>();
        auto combo = std::make_shared<bvx::ComboBoxPrefUI>(hostText(IDS_CHECK_FOR_UPDATE).c_str(), true);
        for (unsigned int id : {IDS_15_DAYS, IDS_30_DAYS, IDS_60_DAYS, IDS_NEVER})
            combo->addOption(hostText(id).c_str());
        app->updateIntervalUI = combo;
    }
    if (const ListFetcher fetch = serviceFetcher()) {
        wxBusyCursor wait;
        checkForUpdate(fetch);
    }
    if (app && app->application && usageUploadWanted()) {
        const HostSettings settings = readHostSettings();
        auto* task = new AnalyticsTask(document, settings.usageRoot, settings.apiKey, httpsSender(settings.timeoutSeconds));
        app->application->postBackgroundTask(task, &AnalyticsTask::onDone);
    }
}

} // namespace bvxhost
