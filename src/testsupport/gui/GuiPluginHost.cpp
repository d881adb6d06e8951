#include "testsupport/gui/GuiPluginHost.h"

#include "framework/IPlugin.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IGUIPlugin.h"
#include "testsupport/WxTest.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/RibbonTools.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bvxtest {

namespace {

using Entry = long (*)(bvx::IPlugin*&);

} // namespace

bvxui::BrimvexCategory* addCategory(wxRibbonBar* bar, const wxString& name, const std::vector<wxString>& panels)
{
    auto* page = new bvxui::BrimvexCategory(bar, name);
    for (const wxString& p : panels) {
        auto* panel = page->InsertPanel(page->GetPanelCount(), p.wc_str(), wxNullBitmap);
        wxImage icon(32, 32);
        icon.SetRGB(wxRect(0, 0, 32, 32), 120, 160, 200);
        bvxui::PanelButtons(panel)->AddButton(1, p + " button", wxBitmap(icon));
    }
    return page;
}

wxImage buttonImage(wxRibbonButtonBar* bar, int id)
{
    const wxRect rect = bar->GetItemRect(id);
    wxBitmap shot(rect.GetSize());
    {
        wxClientDC screen(bar);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.ConvertToImage();
}

bool sameImage(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

unsigned int HostResources::getCommandId(unsigned int localId)
{
    local[next] = localId;
    return next++;
}

int HostResources::globalId(unsigned int localId) const
{
    for (const auto& [global, own] : local)
        if (own == localId)
            return static_cast<int>(global);
    return -1;
}

int HostResources::localId(int globalId) const
{
    const auto it = local.find(static_cast<unsigned int>(globalId));
    return it == local.end() ? -1 : static_cast<int>(it->second);
}

bool GuiPluginHost::hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

GuiPluginHost::GuiPluginHost()
{
    if (!hasDisplay())
        return;
    static char arg0[] = "test_gui_plugin";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    failOnToolkitAsserts();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return;
    keepToolkitRestartable();
    if (!wxTheApp->CallOnInit())
        return;
    m_started = true;
    bvxui::ensurePngHandler();

    // As wide as 1500 pixels where the screen allows: every window the plug-in opens at the
    // view's edges stays on the screen, so a test's pointer reaches it on a small screen too.
    const wxSize screen = wxGetDisplaySize();
    const wxSize size(screen.x > 0 ? std::min(1500, screen.x - 20) : 1500, screen.y > 0 ? std::min(700, screen.y - 60) : 700);
    m_frame = new wxFrame(nullptr, wxID_ANY, "GUI plug-in host", wxDefaultPosition, size);
    m_ribbon = new wxRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_DEFAULT_STYLE & ~wxRIBBON_BAR_SHOW_PAGE_ICONS);
    addCategory(m_ribbon, "File", {"File"});
    addCategory(m_ribbon, "Home", {"File", "View", "Settings"});
    addCategory(m_ribbon, "View", {"View"});
    addCategory(m_ribbon, "Tools", {});
    m_ribbon->SetActivePage(size_t(1));
    m_outlook = new bvxui::CBOutlookTabCtrl(m_frame);
    m_viewArea = new wxPanel(m_frame);
    auto* below = new wxBoxSizer(wxHORIZONTAL);
    below->Add(m_outlook, 0, wxEXPAND);
    below->Add(m_viewArea, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ribbon, 0, wxEXPAND);
    sizer->Add(below, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_outlook->SetMinSize(wxSize(220, -1));

    m_optionsFrame = new wxFrame(m_frame, wxID_ANY, "Options", wxPoint(100, 100), wxSize(520, 480));
    m_book = new wxNotebook(m_optionsFrame, wxID_ANY);

    // The main window's routing of plug-in commands and their states.
    const auto run = [this](wxCommandEvent& e) {
        const int own = resources->localId(e.GetId());
        if (own < 0) {
            e.Skip();
            return;
        }
        command(static_cast<unsigned int>(own));
    };
    m_frame->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, run);
    m_frame->Bind(wxEVT_MENU, run);
    m_frame->Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            const int own = resources->localId(e.GetId());
            if (own < 0) {
                e.Skip();
                return;
            }
            const bvxui::CmdUI s = state(static_cast<unsigned int>(own));
            e.Enable(s.enabled);
            e.Check(s.checked);
        },
        int(HostResources::kFirstId), int(HostResources::kFirstId) + 4999);
    m_frame->Layout();
    m_frame->Show();
    pump();
}

GuiPluginHost::~GuiPluginHost()
{
    if (!m_started)
        return;
    // The plug-in's pages and panels go with the windows; the plug-in after them.
    if (m_optionsFrame)
        m_optionsFrame->Destroy();
    if (m_frame)
        m_frame->Destroy();
    pump();
    destroyPlugin();
    wxEntryCleanup();
}

void GuiPluginHost::destroyPlugin()
{
    if (m_adopted) {
        m_adopted.reset();
    } else if (m_object) {
        auto destroy = reinterpret_cast<Entry>(m_module.symbol("destroyPlugin"));
        if (destroy)
            destroy(m_object);
    }
    m_object = nullptr;
    m_plugin = nullptr;
}

std::string GuiPluginHost::load(const std::string& name)
{
    if (!m_started)
        return "no toolkit (no display?)";
    // The English resource module, for the rest of the process, as the program's language
    // loader would pick it.
    const bvxsys::Module resources =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/en/resguitools.so", bvxsys::Module::Unload::Never);
    if (!resources)
        return "resguitools: " + bvxsys::Module::lastError();
    // The tool of a pair that the build did not choose lies in gui-spare.
    for (const char* folder : {"/plugins/gui/", "/plugins/gui-spare/"}) {
        m_module = bvxsys::Module::load(std::string(BVX_BIN_DIR) + folder + name + ".so", bvxsys::Module::Unload::Never);
        if (m_module)
            break;
    }
    if (!m_module)
        return name + ": " + bvxsys::Module::lastError();
    auto create = reinterpret_cast<Entry>(m_module.symbol("createPlugin"));
    if (!create)
        return name + ": no createPlugin";
    if (create(m_object) != 0 || !m_object)
        return name + ": createPlugin made no plug-in";
    m_plugin = dynamic_cast<bvxui::IGUIPlugin*>(m_object);
    if (!m_plugin)
        return name + ": not a GUI plug-in";
    app->updater->addView(m_plugin);
    return {};
}

void GuiPluginHost::adopt(std::unique_ptr<bvxui::IGUIPlugin> plugin)
{
    destroyPlugin();
    m_adopted = std::move(plugin);
    m_plugin = m_adopted.get();
    app->updater->addView(m_plugin);
}

void GuiPluginHost::addToRibbon()
{
    if (!m_plugin || !m_ribbon)
        return;
    m_plugin->AddToRibbon(static_cast<wxWindow*>(m_ribbon), resources);
    m_ribbon->Realize();
    m_frame->Layout();
    pump();
}

void GuiPluginHost::addToOutlookBar()
{
    if (!m_plugin || !m_outlook)
        return;
    m_plugin->AddToOutlookBar(static_cast<wxWindow*>(m_outlook), resources);
    m_frame->Layout();
    pump();
}

void GuiPluginHost::addToSettings()
{
    if (!m_plugin || !m_book)
        return;
    m_book->DeleteAllPages();
    m_plugin->AddToSettings(static_cast<wxWindow*>(m_book), resources);
    m_optionsFrame->Layout();
    pump();
}

bvxui::BrimvexCategory* GuiPluginHost::category(int index) const
{
    if (!m_ribbon || index < 0 || size_t(index) >= m_ribbon->GetPageCount())
        return nullptr;
    return dynamic_cast<bvxui::BrimvexCategory*>(m_ribbon->GetPage(size_t(index)));
}

void GuiPluginHost::hint(short code)
{
    bvxui::Hint h(code, app->document);
    app->updater->update(&h);
}

void GuiPluginHost::command(unsigned int localId)
{
    if (!m_plugin || busy)
        return;
    m_plugin->OnCommand(static_cast<wxWindow*>(m_frame), localId, app);
}

bvxui::CmdUI GuiPluginHost::state(unsigned int localId)
{
    bvxui::CmdUI s;
    if (m_plugin)
        m_plugin->OnUpdateCommand(static_cast<wxWindow*>(m_frame), localId, &s);
    if (busy)
        s.enabled = false;
    return s;
}

void GuiPluginHost::updateRibbon()
{
    if (!m_ribbon)
        return;
    static_cast<wxWindow*>(m_ribbon)->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    m_ribbon->Refresh();
    pump();
}

void GuiPluginHost::pump(int rounds) { pumpToolkit(rounds); }

bool GuiPluginHost::screenshot(const std::string& file, wxWindow* window)
{
    if (!window)
        window = m_frame;
    if (!window)
        return false;
    window->Raise();
    window->Update();
    pump();
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size);
    {
        wxClientDC screen(window);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return shot.SaveFile(wxString::FromUTF8(std::string(BVX_TEST_BIN_DIR) + "/" + file), wxBITMAP_TYPE_PNG);
}

} // namespace bvxtest
