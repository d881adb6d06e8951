// Turning, panning and zooming the model as a user does it: the real program on the sample
// assembly in a real window (needs a display: Xvfb in CI), driven by synthetic mouse and key
// input through the toolkit's action simulator. The view's picture after each step is kept as
// app_gui_navigation_<step>.png in the test folder.
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include "FrameTestSupport.h"
#include "testsupport/gui/Wheel.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/uiaction.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

using guitest::pumpFor;
using guitest::pumpUntil;

// The pixels of a picture that show the model: those away from the background, a vertical
// gradient whose colour per row is read off the home picture's left and right borders (the
// fitted model touches neither).
class Background
{
public:
    explicit Background(const wxImage& home)
    {
        for (int y = 0; y < home.GetHeight(); ++y) {
            const int x = home.GetWidth() - 1;
            m_rows.push_back({home.GetRed(x, y), home.GetGreen(x, y), home.GetBlue(x, y)});
        }
    }
    bool model(const wxImage& image, int x, int y) const
    {
        const auto& b = m_rows[static_cast<std::size_t>(y)];
        return std::abs(image.GetRed(x, y) - b[0]) + std::abs(image.GetGreen(x, y) - b[1]) +
                   std::abs(image.GetBlue(x, y) - b[2]) > 36;
    }

private:
    std::vector<std::array<int, 3>> m_rows;
};

struct Coverage
{
    long pixels = 0;
    double cx = 0, cy = 0;  // their centre
};

// Leaves out the corner of the axes.
Coverage coverage(const Background& background, const wxImage& image)
{
    Coverage c;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (x < 110 && y > image.GetHeight() - 110)
                continue;
            if (background.model(image, x, y)) {
                ++c.pixels;
                c.cx += x;
                c.cy += y;
            }
        }
    if (c.pixels > 0) {
        c.cx /= static_cast<double>(c.pixels);
        c.cy /= static_cast<double>(c.pixels);
    }
    return c;
}

// The share of pixels that differ between two pictures of the same size.
double changed(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return 1.0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const long n = static_cast<long>(a.GetWidth()) * a.GetHeight();
    long differ = 0;
    for (long i = 0; i < n; ++i, p += 3, q += 3)
        differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
    return static_cast<double>(differ) / static_cast<double>(n);
}

class ViewNavigationGuiTest : public guitest::ProgramTest
{
protected:
    void SetUp() override
    {
        start({kSample});
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(pumpUntil([this] { return *core().document().GetLoadState() != 1; })) << statusText();
        m_renderer = core().document().rendererSchema();
        ASSERT_TRUE(m_renderer && !m_renderer->canvases.empty() && m_renderer->camera) << statusText();
        m_view = m_frame->view();
        m_view->SetFocus();
        pumpFor(500);
        m_home = frame("home");
        ASSERT_TRUE(m_home.IsOk());
        m_background = std::make_unique<Background>(m_home);
        m_homeCoverage = coverage(*m_background, m_home);
        m_homeRotation = m_renderer->camera->modelRotation();
        ASSERT_GT(m_homeCoverage.pixels, 20000) << "the sample is not drawn";
    }

    // The view's picture as the window shows it now, kept under the step's name.
    wxImage frame(const char* step)
    {
        pumpFor(250);
        const wxImage image = m_view->grab();
        if (image.IsOk())
            image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/app_gui_navigation_" + step + ".png", wxBITMAP_TYPE_PNG);
        return image;
    }
    Coverage covered(const wxImage& image) const { return coverage(*m_background, image); }

    wxPoint screen(wxPoint p) const { return m_view->ClientToScreen(p); }
    wxPoint centre() const { return wxPoint(m_view->GetClientSize().x / 2, m_view->GetClientSize().y / 2); }

    // Presses `button` at `from` (view coordinates), moves to `to` in `steps` even steps with
    // the button held, and releases it there.
    void drag(int button, wxPoint from, wxPoint to, int steps = 12)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(screen(from));
        pumpFor(100);
        sim.MouseDown(button);
        pumpFor(50);
        for (int i = 1; i <= steps; ++i) {
            sim.MouseMove(screen(from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps)));
            pumpFor(30);
        }
        sim.MouseUp(button);
        pumpFor(100);
    }

    void key(int code)
    {
        wxUIActionSimulator().Char(code);
        pumpFor(150);
    }

    // The ribbon's Home button (the first of the View panel of the Home page), clicked.
    bool clickHome()
    {
        wxRibbonBar* ribbon = m_frame->ribbon();
        auto* page = dynamic_cast<bvxui::BrimvexCategory*>(ribbon ? bvxui::FindCategory(ribbon, "Home") : nullptr);
        wxRibbonPanel* panel = page ? page->FindPanel("View") : nullptr;
        wxRibbonButtonBar* bar = panel ? bvxui::PanelButtons(panel) : nullptr;
        if (!bar || bar->GetButtonCount() == 0)
            return false;
        ribbon->SetActivePage(page);
        pumpFor(100);
        const int id = bar->GetItemId(bar->GetItem(0));
        const wxRect rect = bar->GetItemRect(id);
        wxUIActionSimulator sim;
        sim.MouseMove(bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
        pumpFor(100);
        sim.MouseClick();
        pumpFor(100);
        return true;
    }

    float zoom() const { return m_renderer->camera->zoomFactor(); }

    std::shared_ptr<bvxgl::SCRenderer> m_renderer;
    bvxview::BvxsView* m_view = nullptr;
    wxImage m_home;
    std::unique_ptr<Background> m_background;
    Coverage m_homeCoverage;
    bvxgl::Camera::Matrix m_homeRotation;
};

// A left drag turns the model about its centre: it stays in view and the picture changes;
// the ribbon's Home button brings the home view back.
TEST_F(ViewNavigationGuiTest, ALeftDragTurnsTheModelInViewAndHomeReturns)
{
    drag(wxMOUSE_BTN_LEFT, centre(), centre() + wxPoint(60, 0));
    const wxImage turned = frame("left_drag");
    const Coverage after = covered(turned);
    EXPECT_GT(after.pixels, m_homeCoverage.pixels / 2) << "the model left the view";
    EXPECT_GT(changed(m_home, turned), 0.02) << "the drag did not turn the model";
    EXPECT_LT(std::hypot(after.cx - m_homeCoverage.cx, after.cy - m_homeCoverage.cy), 80.0)
        << "the model was thrown aside";

    ASSERT_TRUE(clickHome()) << "no Home button on the ribbon";
    // The way home is animated.
    EXPECT_TRUE(pumpUntil([this] {
        const auto& now = m_renderer->camera->modelRotation();
        for (int i = 0; i < 16; ++i)
            if (std::abs(now[i] - m_homeRotation[i]) > 1e-4f)
                return false;
        return true;
    }, 10000)) << "Home did not return to the home view";
    EXPECT_GT(covered(frame("left_drag_home")).pixels, m_homeCoverage.pixels / 2);
}

// With Ctrl held a middle drag pans: the model follows the pointer by the same distance. A
// plain middle drag turns the model like a left drag.
TEST_F(ViewNavigationGuiTest, ACtrlMiddleDragMovesTheModelWithThePointerAndAMiddleDragTurns)
{
    const wxPoint from = wxPoint(static_cast<int>(m_homeCoverage.cx), static_cast<int>(m_homeCoverage.cy));
    const wxPoint move(-90, 50);
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_CONTROL);
    pumpFor(50);
    drag(wxMOUSE_BTN_MIDDLE, from, from + move);
    sim.KeyUp(WXK_CONTROL);
    const Coverage after = covered(frame("ctrl_middle_drag"));
    EXPECT_NEAR(after.cx - m_homeCoverage.cx, move.x, 8.0);
    EXPECT_NEAR(after.cy - m_homeCoverage.cy, move.y, 8.0);
    EXPECT_NEAR(static_cast<double>(after.pixels), static_cast<double>(m_homeCoverage.pixels),
                0.05 * static_cast<double>(m_homeCoverage.pixels));

    const wxImage before = frame("ctrl_middle_drag");
    drag(wxMOUSE_BTN_MIDDLE, from + move, from + move + wxPoint(40, 0));
    const wxImage turned = frame("middle_drag");
    EXPECT_GT(changed(before, turned), 0.02);
    EXPECT_GT(covered(turned).pixels, m_homeCoverage.pixels / 2);
}

// A right drag and the wheel zoom about the pointer: the model grows or shrinks, and the
// model point under the pointer stays there (the centre of the model moves along the line
// from the pointer by the scale).
TEST_F(ViewNavigationGuiTest, RightDragAndWheelZoomAboutThePointer)
{
    const wxPoint at = wxPoint(static_cast<int>(m_homeCoverage.cx) - 120, static_cast<int>(m_homeCoverage.cy) + 40);
    const auto expectZoomAbout = [&](const Coverage& before, const Coverage& after, bool grows) {
        const double k = std::sqrt(static_cast<double>(after.pixels) / static_cast<double>(before.pixels));
        EXPECT_TRUE(grows ? k > 1.1 : k < 0.9) << "scale " << k;
        EXPECT_NEAR(after.cx, at.x + k * (before.cx - at.x), 12.0);
        EXPECT_NEAR(after.cy, at.y + k * (before.cy - at.y), 12.0);
    };

    // Dragging up zooms in.
    drag(wxMOUSE_BTN_RIGHT, at, at + wxPoint(0, -30), 3);
    const Coverage in = covered(frame("right_drag"));
    expectZoomAbout(m_homeCoverage, in, true);

    // The wheel pushed away from the user zooms out about the pointer where it rests.
    wxUIActionSimulator().MouseMove(screen(at));
    pumpFor(100);
    ASSERT_TRUE(bvxtest::turnWheel(true, 3)) << "no XTest";
    const Coverage out = covered(frame("wheel"));
    expectZoomAbout(in, out, false);
}

// A right drag straight after a left click zooms like any right drag (no pan).
TEST_F(ViewNavigationGuiTest, ARightDragAfterALeftClickZooms)
{
    const float before = zoom();
    wxUIActionSimulator sim;
    sim.MouseMove(screen(centre()));
    pumpFor(100);
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    pumpFor(100);
    drag(wxMOUSE_BTN_RIGHT, centre(), centre() + wxPoint(0, -30), 3);
    const Coverage after = covered(frame("click_then_right_drag"));
    EXPECT_LT(zoom(), before) << "the right drag did not zoom in";
    EXPECT_GT(after.pixels, m_homeCoverage.pixels * 11 / 10);
}

// The arrow keys turn the model in steps, each keeping it in view; Home is not a view key
// (the ribbon's Home button is) and leaves the picture as it is.
TEST_F(ViewNavigationGuiTest, ArrowKeysTurnTheModelInView)
{
    wxUIActionSimulator().MouseMove(screen(centre()));
    pumpFor(100);
    wxImage last = m_home;
    const struct { int code; const char* step; } keys[] = {
        {WXK_LEFT, "key_left"}, {WXK_UP, "key_up"}, {WXK_RIGHT, "key_right"}, {WXK_DOWN, "key_down"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.step);
        key(k.code);
        const wxImage image = frame(k.step);
        EXPECT_GT(changed(last, image), 0.005) << "the key did not turn the model";
        EXPECT_GT(covered(image).pixels, m_homeCoverage.pixels / 2);
        last = image;
    }
    key(WXK_HOME);
    EXPECT_LT(changed(last, frame("key_home")), 0.002);
}

} // namespace
