// The program on a system without any font (fontconfig lists none): the toolkit alone would
// measure every text hundreds of thousands of pixels tall and leave the ribbon or the status bar
// filling the window. The program's own face lays the window out, and a model opens, shows and
// exports as anywhere else.
#include "app/core/BvxsDoc.h"
#include "app/window/BvxsView.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "platform/FontLookup.h"
#include "rendermodel/SCRenderer.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class NoFontGuiTest : public guitest::ProgramTest
{
protected:
    // A font configuration that names no font folder, taken before fontconfig starts. False
    // when fontconfig had started already in this process with the installed fonts.
    static bool withoutFonts()
    {
        const char* tmp = std::getenv("TMPDIR");
        const fs::path conf = fs::path(tmp && *tmp ? tmp : "/tmp") / "no-fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig/>\n";
        ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        return !bvxsys::anyFontInstalled();
    }
};

TEST_F(NoFontGuiTest, TheWindowIsLaidOutAndAModelOpensShowsAndExports)
{
    if (!withoutFonts())
        GTEST_SKIP() << "fontconfig started earlier in this process with the installed fonts (ctest runs each "
                        "test in a process of its own)";
    startOn(kSample);
    ASSERT_TRUE(m_frame);

    // Texts measure as text, and the bars keep their sizes: the tree and the view get the room.
    EXPECT_LT(m_frame->GetTextExtent("Open").y, 40);
    EXPECT_LT(m_frame->statusBar()->GetSize().y, 60);
    ASSERT_TRUE(m_frame->ribbon());
    EXPECT_LT(m_frame->ribbon()->GetSize().y, 250);
    const wxSize client = m_frame->GetClientSize();
    const wxSize view = m_frame->view()->GetClientSize();
    EXPECT_GT(view.x, client.x / 2) << view.x << " of " << client.x;
    EXPECT_GT(view.y, client.y / 2) << view.y << " of " << client.y;
    ASSERT_TRUE(m_frame->components());
    EXPECT_GT(m_frame->components()->GetSize().x, 100);
    EXPECT_GT(m_frame->components()->GetSize().y, client.y / 2);

    // The model is read, drawn and listed by its names.
    auto renderer = m_app->core().document().rendererSchema();
    EXPECT_TRUE(renderer && !renderer->canvases.empty()) << statusText();
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document());
    ASSERT_TRUE(topo);
    EXPECT_GT(topo->nodes.size(), 5);
    EXPECT_TRUE(statusText().Contains("sample-assembly.step")) << statusText();
    const wxImage image = shot("app_gui_nofont_sample");
    ASSERT_TRUE(image.IsOk());

    // An export finds the shown model.
    const char* tmp = std::getenv("TMPDIR");
    const fs::path target = fs::path(tmp && *tmp ? tmp : "/tmp") / "nofont-sample.stl";
    ASSERT_EQ(exportAndWait(target), 0) << statusText();
    std::error_code ec;
    EXPECT_GT(fs::file_size(target, ec), 1000u);
}

} // namespace
