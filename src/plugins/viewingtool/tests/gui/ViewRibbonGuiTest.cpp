// The viewing tool loaded as the program loads it, filling a ribbon laid out like the
// program's (File, Home with File/View/Settings panels, View with a View panel, Tools), in a
// real window (needs a display: Xvfb in CI). Saves a screenshot of the ribbon.
#include "ViewRibbon.h"
#include "data/NULLDeleter.h"
#include "framework/IPlugin.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/IGUIPlugin.h"
#include "framework/ui/IResourceManager.h"
#include "platform/Module.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include "testsupport/WxTest.h"
#include "testsupport/gui/GuiPluginHost.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for the host's resource manager. Command ids are handed out from 60000 upwards, and
// the map leads from such an id back to the tool's local number, which is what the tests compare.
class Ids : public bvxui::IResourceManager
{
public:
    // Gives a new id on every call, even for a local number seen before, so two buttons for one
    // command stay distinct. With a first call for 157 and a second for 146, local[60000] is 157
    // and local[60001] is 146.
    unsigned int getCommandId(unsigned int localId) override
    {
        local[next] = localId;
        return next++;
    }
    void addWindow(bvx::HWND) override {}
    void addNotifyWindow(bvx::HWND) override {}
    std::map<unsigned int, unsigned int> local;
    unsigned int next = 60000;
};

using Create = long (*)(bvx::IPlugin*&);

// Holds one plug-in module, one wxWidgets session and one ribbon per test. GoogleTest runs
// TearDown even when SetUp skips or fails, so the pointers start as null and are checked there
// before use.
class ViewRibbonGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before any module is loaded or the toolkit is started, so a skipped run leaves
        // TearDown nothing to undo.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        // The English resource module, as the program's language loader would pick it.
        m_resources = bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/en/resguitools.so");
        ASSERT_FALSE(m_resources.isNull());
        m_module = bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/viewingtool.so");
        ASSERT_FALSE(m_module.isNull()) << bvxsys::Module::lastError();
        // wxWidgets takes argc by reference and a writable, null-terminated argv, which a string
        // literal could not supply. The arrays are static, so they still exist once SetUp has
        // returned.
        static char arg0[] = "test_viewingtool_gui";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        bvxtest::failOnToolkitAsserts();
        // The application object must be in place before wxEntryStart, and windows can be created
        // only after the toolkit has started.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        bvxui::ensurePngHandler();
        m_frame = new wxFrame(nullptr, wxID_ANY, "viewingtool", wxDefaultPosition, wxSize(1500, 220));
        m_bar = new wxRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxRIBBON_BAR_DEFAULT_STYLE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_bar, 0, wxEXPAND);
        m_frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // The plug-in goes first, while its module is still loaded and the ribbon it filled still
        // exists. In a test that never calls createPlugin the pointer is null and this step is
        // skipped.
        if (m_plugin) {
            auto destroy = reinterpret_cast<Create>(m_module.symbol("destroyPlugin"));
            destroy(m_plugin);
        }
        if (!wxTheApp)
            return;
        // Destroy only schedules a top-level window for deletion. The pump that follows lets the
        // event loop carry it out before wxEntryCleanup takes the toolkit down.
        if (m_frame)
            m_frame->Destroy();
        pump();
        wxEntryCleanup();
    }
    static void pump() { bvxtest::pumpToolkit(); }
    bvxui::BrimvexCategory* category(const wxString& name, const std::vector<wxString>& panels)
    {
        return bvxtest::addCategory(m_bar, name, panels);
    }
    // Walks the panel's elements until ElementId answers -1 and maps their ids back to local
    // numbers. An element whose id did not come from the test's manager is listed as 0, so it
    // still holds its place in the expected lists.
    std::vector<unsigned int> localIds(wxRibbonPage* page, int panel)
    {
        std::vector<unsigned int> out;
        // The count check comes first because operator[] on the map would insert an entry for an
        // unknown id.
        for (int e = 0; bvxui::ElementId(page, panel, e) != -1; ++e)
            out.push_back(ids.local.count(unsigned(bvxui::ElementId(page, panel, e)))
                              ? ids.local[unsigned(bvxui::ElementId(page, panel, e))]
                              : 0);
        return out;
    }
    static std::vector<wxString> labels(bvxui::BrimvexCategory* c)
    {
        std::vector<wxString> out;
        for (int i = 0; i < c->GetPanelCount(); ++i)
            out.push_back(c->GetPanel(i)->GetLabel());
        return out;
    }

    bvxsys::Module m_resources;
    bvxsys::Module m_module;
    bvx::IPlugin* m_plugin = nullptr;
    wxFrame* m_frame = nullptr;
    wxRibbonBar* m_bar = nullptr;
    Ids ids;
};

TEST_F(ViewRibbonGui, FillsTheThreeCategories)
{
    // The order of these calls fixes the page numbers used below: File is 0, Home is 1, View is 2
    // and Tools is 3.
    category("File", {"File"});
    auto* home = category("Home", {"File", "View", "Settings"});
    auto* view = category("View", {"View"});
    auto* tools = category("Tools", {});
    m_bar->SetActivePage(size_t(1));

    auto create = reinterpret_cast<Create>(m_module.symbol("createPlugin"));
    ASSERT_TRUE(create);
    ASSERT_EQ(create(m_plugin), 0);
    auto* gui = dynamic_cast<bvxui::IGUIPlugin*>(m_plugin);
    ASSERT_TRUE(gui);
    EXPECT_EQ(gui->getName(), L"3D Viewing");
    // The manager is a member of the fixture, so it is passed as borrowed: the shared pointer must
    // not delete it. It outlives the plug-in, which TearDown destroys.
    gui->AddToRibbon(m_bar, bvxsg::borrowed(ids));
    m_frame->Layout();
    m_frame->Show();
    pump();

    // Animation and Navigation land between the host's View and Settings panels. That makes them
    // panels 2 and 3 in the checks below, while View stays at 1.
    EXPECT_EQ(labels(home), (std::vector<wxString>{"File", "View", "Animation", "Navigation", "Settings"}));
    EXPECT_EQ(localIds(home, 1), (std::vector<unsigned int>{146, 174, 166, 175, 0}));
    EXPECT_EQ(localIds(home, 2), (std::vector<unsigned int>{151}));
    EXPECT_EQ(localIds(home, 3), (std::vector<unsigned int>{157, 159, 216, 158, 160, 161}));
    // Element 2 of the Home page's View panel is the button with local id 166. Its menu entries
    // have ids from the same manager, so they map back in the same way.
    const auto menu = bvxui::SubItemIds(bvxui::ElementBar(home, 1), bvxui::ElementId(home, 1, 2));
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(ids.local[unsigned(menu[1])], 169u);
    EXPECT_EQ(home->GetSmallImages().count(), 23);  // the tool's strip, nothing before it

    EXPECT_EQ(labels(view), (std::vector<wxString>{"View", "Render Mode", "Navigation", "Selection"}));
    EXPECT_EQ(localIds(view, 0), (std::vector<unsigned int>{146, 0, 166, 167, 168, 169, 170, 171, 172, 174}));
    EXPECT_EQ(localIds(view, 1), (std::vector<unsigned int>{163, 165, 164}));
    EXPECT_EQ(localIds(view, 3), (std::vector<unsigned int>{232, 233, 234, 235}));
    EXPECT_EQ(view->GetSmallImages().count(), 27);
    EXPECT_EQ(labels(tools), (std::vector<wxString>{"Standard View", "Navigation"}));

    // Commands before any document leave the host's defaults.
    bvxui::CmdUI record;
    gui->OnUpdateCommand(nullptr, 157, &record);
    EXPECT_TRUE(record.enabled);
    EXPECT_FALSE(record.checked);

    // Home and View are captured in turn. The pump after the page change lets the new page paint
    // before its pixels are copied from the window.
    for (size_t page : {size_t(1), size_t(2)}) {
        m_bar->SetActivePage(page);
        pump();
        const wxSize size = m_bar->GetSize();
        wxBitmap shot(size);
        {
            // The inner block ends the memory context before the bitmap is saved, since a bitmap
            // should not be written out while it is still selected into a context.
            wxClientDC screen(m_bar);
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        const std::string path = std::string(BVX_TEST_BIN_DIR) + "/viewingtool_ribbon_" + std::to_string(page) + ".png";
        EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    }
}

using bvxtest::buttonImage;
constexpr auto same = &bvxtest::sameImage;

// The play button's face and the render-mode button's image follow the commands.
TEST_F(ViewRibbonGui, FacesFollowTheCommands)
{
    category("File", {"File"});
    auto* home = category("Home", {"File", "View", "Settings"});
    category("View", {"View"});
    category("Tools", {});
    m_bar->SetActivePage(size_t(1));
    // The ribbon part is built directly, without the plug-in, so that the test can call its
    // methods. The lambda draws on the same id source as the other test.
    bvxviewtool::ViewRibbon ribbon;
    ribbon.build(m_bar, [this](unsigned int local) { return ids.getCommandId(local); }, false);
    m_frame->Layout();
    m_frame->Show();
    pump();

    auto* animation = bvxui::ElementBar(home, 2);
    const int play = bvxui::ElementId(home, 2, 0);
    ASSERT_TRUE(animation && play >= 0);
    const wxImage stopped = buttonImage(animation, play);
    ribbon.showPlaying(true);
    pump();
    const wxImage playing = buttonImage(animation, play);
    EXPECT_FALSE(same(stopped, playing));
    // Going back must restore the first image exactly. The earlier comparison shows only that the
    // face changed, not that it follows the state in both directions.
    ribbon.showPlaying(false);
    pump();
    EXPECT_TRUE(same(stopped, buttonImage(animation, play)));

    auto* view = bvxui::ElementBar(home, 1);
    // Element 3 of the View panel is the one listed with local id 175 in the other test.
    const int modes = bvxui::ElementId(home, 1, 3);
    ASSERT_TRUE(view && modes >= 0);
    // Mode 0 is set explicitly before the reference image is taken, so the comparison does not
    // depend on the state that build leaves behind.
    ribbon.showRenderMode(0);
    pump();
    const wxImage shaded = buttonImage(view, modes);
    ribbon.showRenderMode(1);
    pump();
    EXPECT_FALSE(same(shaded, buttonImage(view, modes)));
    ribbon.showRenderMode(0);
    pump();
    EXPECT_TRUE(same(shaded, buttonImage(view, modes)));
}

} // namespace
