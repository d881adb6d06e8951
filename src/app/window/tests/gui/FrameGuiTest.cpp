// The main window in a real window (needs a display: Xvfb in CI): the frame starts, a model
// is displayed, and a screenshot shows it drawn in the view, listed in the tree, with the
// launch text in the status bar. The screenshot is kept as app_gui_frame.png.
#include "FrameTestSupport.h"

#include "app/core/AppStrings.h"
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/GUIHelper.h"
#include "app/core/GUIResourceManager.h"
#include "app/core/PluginLoader.h"
#include "app/window/BvxsView.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "app/window/SceneTree.h"
#include "app/window/StatusBar.h"
#include "app/window/ViewToolsFactory.h"
#include "data/BBox.h"
#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "platform/MessageQueue.h"
#include "platform/Module.h"
#include "platform/RegisteredMessage.h"
#include "platform/TextCodec.h"
#include "renderer/Canvas.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/SelectManipulator.h"
#include "renderer/measure/MeasureSelectManipulator.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"
#include "testsupport/StandardAssembly.h"
#include "uikit/TouchScreen.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/image.h>
#include <wx/srchctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using bvxview::CMainFrame;
using guitest::pump;
using guitest::pumpUntil;

// What the display step does with a loaded document, for a document made in code: the
// tables go into the program's document, the runtime rows and the strip renderers are
// made, the standard canvas draws it, and the views hear hints 3 and 8.
void display(BvxsDoc& doc, bvxtest::TestDocument& model)
{
    for (const auto& [type, table] : model.schemas)
        doc.setSchema(type, table);
    auto scene = model.scene;
    auto topo = model.topo;
    auto pmi = model.pmi;
    auto rt = model.rt;
    bvxsgutils::DataTools::populateRuntime(scene, topo, pmi, rt, model.info->rootNode, -1);
    // Boxes of the parts in their own coordinates, as an importer leaves them: the camera is
    // fitted to them.
    bvxsg::BBox box;
    box.min = bvxmath::Tuple<float, 3>(0.0f, 0.0f, 0.0f);
    box.max = bvxmath::Tuple<float, 3>(1.0f, 1.0f, 0.0f);
    box.valid = true;
    for (int part = 0; part < topo->nodes.size(); ++part)
        if (topo->nodeTree.getValue(part).empty())
            topo->nodeBox.insert(part, scene->boxes.insert(box), -1);
    bvxsgutils::BBoxUtils::update(scene, topo, model.info->rootNode);
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    auto factory = bvxgl::createRendererFactory();
    bvxglutils::RenderDataTools::optimize(factory, scene, strip);
    doc.setSchema(bvxsg::SID_STRIP_RENDERER, strip);
    auto renderer = doc.rendererSchema();
    ASSERT_TRUE(renderer);
    const std::shared_ptr<bvx::IDocument> shared = bvxsg::borrowed(doc);
    auto canvas = std::make_shared<bvxgl::Canvas>(renderer->renderContext, shared);
    ASSERT_TRUE(canvas->OnCreate());
    renderer->canvases.push_back(canvas);
    for (short code : {bvx::HINT_DOCUMENT_DISPLAYED, bvx::HINT_DISPLAY_FIT}) {
        bvxui::Hint hint(code, shared);
        doc.update(&hint);
    }
}

// Pixels of the view drawn in the red part's colour (lit red: red well above green and blue)
// and in the half-transparent blue part's (red and green alike, blue well above both). The
// background gradient has neither: its green always leads its red, and its blue stays close.
struct PartPixels
{
    int red = 0;
    int blue = 0;
};

PartPixels partPixels(const wxImage& image, const wxRect& r)
{
    PartPixels out;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x) {
            const int red = image.GetRed(x, y), green = image.GetGreen(x, y), blue = image.GetBlue(x, y);
            if (red - green > 60 && red - blue > 60)
                ++out.red;
            else if (std::abs(red - green) < 6 && blue - red > 70 && red > 120)
                ++out.blue;
        }
    return out;
}

using FrameGuiTest = guitest::FrameTest;

TEST_F(FrameGuiTest, ShowsADisplayedModelInViewTreeAndStatusBar)
{
    bvxtest::StandardKeys keys;
    bvxtest::TestDocument model = bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, keys);
    const wxString started = m_frame->statusBar()->GetStatusText(0);
    display(m_app->document(), model);
    pump(40);

    // The tree lists the assembly from its root, expanded one level.
    auto& tree = m_frame->components()->tree();
    const wxTreeItemId root = tree.GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree.GetItemText(root), "Root");
    EXPECT_EQ(tree.GetChildrenCount(root, false), 2u);
    EXPECT_TRUE(tree.IsExpanded(root));

    // The view's select manipulator joined the renderer table, and its highlighter unless the
    // measuring tool (a GUI plug-in of the program folder) put its own pick highlighter there.
    bool select = false, highlight = false, measureHighlight = false;
    for (const auto& m : m_app->document().rendererSchema()->manipulators) {
        select = select || dynamic_cast<bvxgl::SelectManipulator*>(m.get());
        highlight = highlight || dynamic_cast<bvxgl::HighlightManipulator*>(m.get());
        measureHighlight = measureHighlight || dynamic_cast<bvxgl::MeasureSelectManipulator*>(m.get());
    }
    EXPECT_TRUE(select);
    EXPECT_NE(highlight, measureHighlight);

    // The status bar still shows the text of the start-up (the fixture's start names a file
    // "brimvex" that is not there, and the text says so).
    const wxString status = m_frame->statusBar()->GetStatusText(0);
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(status, started);

    const wxImage shot = m_frame->screenshot().ConvertToImage();
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile(BVX_TEST_BIN_DIR "/app_gui_frame.png", wxBITMAP_TYPE_PNG);

    // The model's red and blue parts are drawn in the view, fitted to it.
    const wxRect view(m_frame->view()->GetPosition(), m_frame->view()->GetClientSize());
    const PartPixels parts = partPixels(shot, view);
    EXPECT_GT(parts.red, 1500);
    EXPECT_GT(parts.blue, 1500);
}

TEST_F(FrameGuiTest, SearchFiltersTheTreeAndClearingRestoresIt)
{
    bvxtest::StandardKeys keys;
    bvxtest::TestDocument model = bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, keys);
    display(m_app->document(), model);
    pump();
    auto* pane = m_frame->components();
    pane->searchBar().SetValue("parta");
    pump();
    auto& tree = pane->tree();
    // Two matches, no matching ancestor: two top-level items below the hidden root.
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), 2u);
    pane->searchBar().SetValue("");
    pump();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Root");
}

} // namespace

namespace {

// A program folder of the test's own with the fixture GUI plug-in in plugins/gui.
class GuiPluginHostTest : public guitest::PluginFolderTest
{
protected:
    bool called(const std::wstring& prefix) { return count("app_gui", prefix) > 0; }
};

TEST_F(GuiPluginHostTest, PluginsAddRibbonItemsAndPanesHearHintsAndRunTheirCommands)
{
    ASSERT_TRUE(m_frame->guiManager());
    ASSERT_EQ(m_frame->guiManager()->size(), 1u);
    EXPECT_TRUE(called(L"outlook"));

    // The ribbon items got global ids from 60000 up; one of them runs the plug-in's command.
    unsigned int id = 0;
    for (const std::wstring& c : calls("app_gui"))
        if (c.rfind(L"ribbon ", 0) == 0)
            id = static_cast<unsigned int>(std::stoul(c.substr(7)));
    ASSERT_GE(id, 60000u);
    wxCommandEvent command(wxEVT_MENU, static_cast<int>(id));
    m_frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(called(L"command 7"));

    // The plug-in's view was registered with the document and hears its hints.
    bvxui::Hint hint(bvx::HINT_DISPLAY_FIT, bvxsg::borrowed(m_app->document()));
    m_app->document().update(&hint);
    EXPECT_TRUE(called(L"hint " + std::to_wstring(bvx::HINT_DISPLAY_FIT)));
}

// The frame hosts every GUI plug-in installed beside the program (none is also fine), but for
// the touch tool on a display without a touch screen, and keeps the program's own ribbon pages.
TEST_F(FrameGuiTest, TheFrameHostsTheInstalledGuiPlugins)
{
    ASSERT_TRUE(m_frame->guiManager());
    std::size_t installed = 0;
    const std::filesystem::path folder = std::filesystem::path(BVX_BIN_DIR) / "plugins" / "gui";
    const char* touch = std::getenv("BRIMVEX_TOUCH");
    const bool touchLoads = touch ? std::string(touch) == "1" : bvxui::HasTouchScreen();
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            installed += entry.path().extension() == ".so" &&
                         (touchLoads || entry.path().filename() != "touchmarkuptool.so");
    EXPECT_EQ(m_frame->guiManager()->size(), installed);
    EXPECT_TRUE(m_frame->ribbon()->GetPageCount() > 0);

    // The viewing tool's panels carry their texts from the GUI tools' resource module.
    if (!std::filesystem::exists(folder / "viewingtool.so"))
        return;
    std::vector<wxString> panels;
    for (size_t p = 0; p < m_frame->ribbon()->GetPageCount(); ++p)
        for (wxWindow* child : m_frame->ribbon()->GetPage(p)->GetChildren())
            if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
                panels.push_back(panel->GetLabel());
    for (const wxString& label : panels)
        EXPECT_FALSE(label.empty()) << "a ribbon panel without a text";
    for (const char* label : {"Navigation", "Animation"})
        EXPECT_NE(std::find(panels.begin(), panels.end(), wxString(label)), panels.end()) << label;
}

// The companion program's notification, posted to the main window's queue, reaches every
// window a plug-in registered for it (as a menu event with the message number), and passes
// over a registered window that is gone.
TEST_F(FrameGuiTest, TheCompanionNotificationReachesTheRegisteredWindows)
{
    const std::uint32_t message = bvxsys::registerMessage(bvxui::kNotifyFromServiceMessage);
    ASSERT_EQ(m_frame->resourceManager()->notifyMessage(), message);
    ASSERT_NE(message, 0u);
    int heard = 0;
    auto* listener = new wxWindow(m_frame, wxID_ANY);
    listener->Bind(wxEVT_MENU, [&heard](wxCommandEvent&) { ++heard; }, static_cast<int>(message));
    auto* gone = new wxWindow(m_frame, wxID_ANY);
    m_frame->resourceManager()->addNotifyWindow(gone);
    m_frame->resourceManager()->addNotifyWindow(listener);
    delete gone;

    ASSERT_TRUE(bvxsys::postMessage(m_frame->messageTarget(), message, 7, 9));
    pumpUntil(*m_app, [&] { return heard > 0; }, 2000);
    pump(5);
    EXPECT_EQ(heard, 1);
}

} // namespace
