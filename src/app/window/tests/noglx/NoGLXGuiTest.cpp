// The program on a display where no OpenGL context can be made (an X server without GLX): it
// comes up, the view says why it cannot draw, and the rest of the window serves as anywhere
// else: the model is read into the tree and exported.
#include "app/core/BvxsDoc.h"
#include "app/window/BvxsView.h"
#include "app/window/ComponentPane.h"
#include "app/window/MainFrame.h"
#include "data/SCSceneTopo.h"
#include "framework/SchemaOf.h"

#include "../gui/FrameTestSupport.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class NoGLXGuiTest : public guitest::ProgramTest {
protected:
    bool viewMustDraw() const override { return false; }
};

TEST_F(NoGLXGuiTest, TheWindowSaysWhyTheViewCannotDrawAndStillOpensAndExports)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    bvxview::BvxsView* view = m_frame->view();
    ASSERT_TRUE(view->creationFailed());
    EXPECT_NE(view->failure().find("GLX"), std::string::npos) << view->failure();

    // The view paints its message: text on the view's background, not an unpainted window.
    const wxImage image = shot("app_noglx_sample");
    ASSERT_TRUE(image.IsOk());
    const wxRect area = view->GetScreenRect();
    const wxPoint origin = m_frame->GetScreenPosition();
    std::set<unsigned long> colours;
    for (int y = area.y - origin.y; y < area.GetBottom() - origin.y; y += 2)
        for (int x = area.x - origin.x; x < area.GetRight() - origin.x; x += 2)
            if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
                colours.insert((static_cast<unsigned long>(image.GetRed(x, y)) << 16) |
                               (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
    EXPECT_GT(colours.size(), 2u) << "the view shows no message";

    // The model is read and listed by its names.
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document());
    ASSERT_TRUE(topo);
    EXPECT_GT(topo->nodes.size(), 5);
    EXPECT_TRUE(statusText().Contains("sample-assembly.step")) << statusText();
    ASSERT_TRUE(m_frame->components());

    // An export finds the model.
    const char* tmp = std::getenv("TMPDIR");
    const fs::path target = fs::path(tmp && *tmp ? tmp : "/tmp") / "noglx-sample.stl";
    fs::remove(target);
    ASSERT_EQ(exportAndWait(target), 0) << statusText();
    std::error_code ec;
    EXPECT_GT(fs::file_size(target, ec), 1000u);
}

} // namespace
