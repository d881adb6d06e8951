// The measuring modes driven as a user drives them, in the program on a 100 x 40 x 20 mm STEP
// box: the pointer moved onto the model and each button pressed and released as a person
// does (through the toolkit's input simulation), and each committed label read back. Point to
// point snaps both corners; tape sums the edges pointed at, also when the pointer lies a few
// pixels inside a face beside the edge; area takes the face; two edges give their angle. On a
// cylinder cut by Section XY, the profile circle is measured and its label drawn whole.
#include "MeasureProgramSupport.h"
#include "cadkit/engine/Fixtures.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "rendermodel/Camera.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Ribbon.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using V3 = bvxmath::Tuple<float, 3>;

constexpr float kX = 100, kY = 40, kZ = 20;  // millimetres
constexpr float kInside = 7;                  // pixels inside a face from its edge

V3 lerp(const V3& a, const V3& b, float t)
{
    return V3(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t);
}

float length(const V3& a, const V3& b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

class MeasurePointerGui : public measureprogram::MeasureProgramTest
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        m_file = fs::path(tmp ? tmp : "/tmp") / "pointer-box.step";
        ASSERT_EQ(bvxcad::engine::fixtures::writeBox(m_file, {kX, kY, kZ}, "MM"), "");
    }
    std::shared_ptr<bvxgl::SCMeasure> measuring() { return bvx::schema<bvxgl::SCMeasure>(core().document()); }

    // Opens the box, presses the Measure button and shows lengths in millimetres.
    void startMeasuring()
    {
        startMeasuringOn(m_file.string());
        if (HasFatalFailure())
            return;
        measuring()->m_settings->lengthUnit = 3;
        // The box's corners in the scene (metres) and the one nearest the viewer, whose three
        // edges are all in sight.
        for (int i = 0; i < 8; ++i)
            m_corner[i] = V3(i & 1 ? kX / 1000 : 0, i & 2 ? kY / 1000 : 0, i & 4 ? kZ / 1000 : 0);
        const auto camera = core().document().rendererSchema()->camera;
        ASSERT_TRUE(camera);
        ASSERT_EQ(int(camera->width()), m_frame->view()->GetClientSize().x);
        ASSERT_EQ(int(camera->height()), m_frame->view()->GetClientSize().y);
        float nearest = 2;
        for (int i = 0; i < 8; ++i) {
            const float depth = bvxglutils::MeasureUtils::screenPoint(m_corner[i], camera)[2];
            if (depth < nearest) {
                nearest = depth;
                m_near = i;
            }
        }
    }

    void clickAt(const V3& world) { clickAt(screenOf(world)); }
    void clickAt(const wxPoint& at)
    {
        moveTo(at);
        click();
    }
    // A click into the empty corner of the view commits what the picks make.
    void commit()
    {
        wxWindow* view = m_frame->view();
        clickAt(view->ClientToScreen(wxPoint(view->GetClientSize().x - 40, 40)));
    }
    // The neighbour of the nearest corner along axis a (0 x, 1 y, 2 z).
    const V3& along(int axis) const { return m_corner[m_near ^ (1 << axis)]; }
    // The point (s, t) of the face spanned by the edges along axes a and b (by default x and
    // y) of the nearest corner.
    V3 onFace(float s, float t, int a = 0, int b = 1) const
    {
        const V3& c = m_corner[m_near];
        V3 p;
        for (int i = 0; i < 3; ++i)
            p[i] = c[i] + s * (along(a)[i] - c[i]) + t * (along(b)[i] - c[i]);
        return p;
    }
    // The last committed result and its label.
    std::shared_ptr<bvxgl::MeasureRT> last()
    {
        const auto& results = measuring()->resultList;
        return results.empty() ? nullptr : results.back();
    }
    static std::string label(const std::shared_ptr<bvxgl::MeasureRT>& r)
    {
        if (!r || r->m_texts.empty())
            return {};
        std::string out;
        for (wchar_t c : std::wstring(r->m_texts.front().get()))
            out += c < 128 ? char(c) : '?';
        return out;
    }
    static std::string number(double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", v);
        return buffer;
    }

    fs::path m_file;
    std::array<V3, 8> m_corner;
    int m_near = 0;
};

TEST_F(MeasurePointerGui, EveryModeMeasuresWhatThePointerShows)
{
    startMeasuring();
    if (HasFatalFailure())
        return;
    const V3& c = m_corner[m_near];
    const float edgeX = length(c, along(0)) * 1000, edgeY = length(c, along(1)) * 1000;

    {
        SCOPED_TRACE("point to point with the point filter");
        engine()->setFilter(1);
        const std::size_t before = measuring()->resultList.size();
        // Each point a little way along the edge from its corner: the snap takes the corner.
        clickAt(lerp(c, along(0), 0.1f));
        EXPECT_EQ(measuring()->m_pickedPoints.size(), 1u);
        clickAt(lerp(along(0), c, 0.1f));
        EXPECT_EQ(measuring()->m_pickedPoints.size(), 2u) << "the second point snaps";
        shot("measuretool_pointer_p2p");
        commit();
        ASSERT_GT(measuring()->resultList.size(), before);
        const auto r = last();
        EXPECT_EQ(r->type, bvxgl::MeasureRT::MT_LINEAR);
        EXPECT_NEAR(r->value * 1000, edgeX, 1e-3);
        EXPECT_NE(label(r).find(number(edgeX)), std::string::npos) << label(r);
    }
    {
        SCOPED_TRACE("angle between two edges with the edge filter");
        engine()->setFilter(6);
        const std::size_t before = measuring()->resultList.size();
        // The edges along y and z (the distance just measured lies over the x edge).
        clickAt(lerp(c, along(1), 0.5f));
        clickAt(lerp(c, along(2), 0.5f));
        EXPECT_EQ(measuring()->m_selected.size(), 2);
        // The label placed between the two edges shows the angle between them.
        clickAt(onFace(0.4f, 0.4f, 1, 2));
        ASSERT_GT(measuring()->resultList.size(), before);
        EXPECT_EQ(last()->type, bvxgl::MeasureRT::MT_ANGULAR);
        EXPECT_NE(label(last()).find("90.0"), std::string::npos) << label(last());
    }
    {
        SCOPED_TRACE("tape along two edges");
        engine()->clearAll();   // the distance measured over the x edge goes
        engine()->setMode(32);
        engine()->setFilter(2);
        const std::size_t before = measuring()->resultList.size();
        moveTo(screenOf(lerp(c, along(0), 0.5f)));
        EXPECT_EQ(measuring()->highlighted.size(), 1) << "the edge under the pointer";
        click();
        EXPECT_EQ(measuring()->m_selected.size(), 1);
        // The second edge pointed at from a few pixels inside the face beside it.
        const wxPoint onEdge = screenOf(lerp(c, along(1), 0.5f));
        const wxPoint inward = screenOf(onFace(0.2f, 0.5f));
        const float dx = float(inward.x - onEdge.x), dy = float(inward.y - onEdge.y);
        const float d = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
        moveTo(onEdge + wxPoint(int(std::lround(kInside * dx / d)), int(std::lround(kInside * dy / d))));
        EXPECT_EQ(measuring()->highlighted.size(), 1) << "the edge beside the pointer, alone";
        click();
        EXPECT_EQ(measuring()->m_selected.size(), 2) << "two edges, not a face's boundary";
        shot("measuretool_pointer_tape");
        commit();
        ASSERT_GT(measuring()->resultList.size(), before);
        EXPECT_EQ(last()->type, bvxgl::MeasureRT::MT_TAPE);
        EXPECT_NEAR(last()->value * 1000, edgeX + edgeY, 1e-3);
        EXPECT_NE(label(last()).find(number(edgeX + edgeY)), std::string::npos) << label(last());
    }
    {
        SCOPED_TRACE("area of the face of the two edges");
        engine()->setMode(64);
        engine()->setFilter(8);
        const std::size_t before = measuring()->resultList.size();
        clickAt(onFace(0.5f, 0.5f));
        commit();
        ASSERT_GT(measuring()->resultList.size(), before);
        EXPECT_EQ(last()->type, bvxgl::MeasureRT::MT_FACE_AREA);
        EXPECT_NE(label(last()).find(number(double(edgeX) * edgeY)), std::string::npos) << label(last());
        shot("measuretool_pointer_area");
    }
}

// A section profile measured as a user measures it: Section XY, Outline, Measure, a click on the
// profile circle of a cylinder and one beside it placing the label. The label lies in the
// section plane; it is drawn whole (rows of text), not cut down to a row of dots.
TEST_F(MeasurePointerGui, AProfileCircleOfASectionIsMeasuredWithItsLabelDrawnWhole)
{
    constexpr double kRadius = 10, kHeight = 20; // millimetres
    m_file = m_file.parent_path() / "profile-cylinder.step";
    ASSERT_EQ(bvxcad::engine::fixtures::writeCylinder(m_file, kRadius, kHeight), "");
    openWide(m_file.string());
    if (HasFatalFailure())
        return;
    const auto clipping = bvx::schema<bvxgl::SCClipping>(core().document());
    ASSERT_TRUE(clipping);
    bvxtest::Hand hand;
    wxRibbonBar* ribbon = m_frame->ribbon();
    const size_t home = size_t(ribbon->GetActivePage());
    ASSERT_EQ(bvxtest::pressElementUntil(hand, ribbon, home, "Section", 1,
                                         [&] { return clipping->planes.size() == 1u; }),
              "");
    ASSERT_EQ(bvxtest::pressElementUntil(hand, ribbon, home, "Section", 8, [&] { return clipping->profile; }),
              "");
    ASSERT_TRUE(guitest::pumpUntil([&] {
        return !clipping->profilePoints.empty() && !clipping->profilePoints[0].empty();
    })) << "no profile";
    pressMeasure();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(engine()->getMode(), 27);
    measuring()->m_settings->lengthUnit = 3;

    wxWindow* view = m_frame->view();
    const wxPoint corner = view->ClientToScreen(wxPoint(view->GetClientSize().x - 40, 40));
    moveTo(corner);
    const wxImage before = shot("measuretool_profile_before");

    // The profile point farthest to the right on the window, and the label beside it.
    const std::vector<float>& points = clipping->profilePoints[0];
    wxPoint onCircle(-1, 0);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const wxPoint p = screenOf(V3(points[i], points[i + 1], points[i + 2]));
        if (p.x > onCircle.x)
            onCircle = p;
    }
    const std::size_t results = measuring()->resultList.size();
    bool picked = false;
    for (int inward = 0; inward <= 6 && !picked; inward += 2) {
        moveTo(onCircle - wxPoint(inward, 0));
        picked = !measuring()->highlighted.empty() && int(measuring()->highlighted.getValue(0).first) == 1;
    }
    ASSERT_TRUE(picked) << "the pointer hovers the profile";
    click();
    ASSERT_EQ(measuring()->m_selected.size(), 1);
    // The label's rows beside the point it is placed at, against the picture before measuring:
    // text a dozen rows and more high; the leader, level with the point, adds a row or two; a
    // label cut by the plane leaves a row of dots.
    ASSERT_TRUE(before.IsOk());
    const wxPoint label = onCircle + wxPoint(120, 0);
    const auto expectWhole = [&](const wxImage& after, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(after.IsOk() && before.GetSize() == after.GetSize());
        const wxPoint at = m_frame->ScreenToClient(label);
        int rows = 0, changed = 0;
        for (int y = std::max(0, at.y - 60); y < std::min(after.GetHeight(), at.y + 60); ++y) {
            int inRow = 0;
            for (int x = std::max(0, at.x - 40); x < std::min(after.GetWidth(), at.x + 320); ++x) {
                const int d = std::abs(int(after.GetRed(x, y)) - before.GetRed(x, y)) +
                    std::abs(int(after.GetGreen(x, y)) - before.GetGreen(x, y)) +
                    std::abs(int(after.GetBlue(x, y)) - before.GetBlue(x, y));
                inRow += d > 60;
            }
            rows += inRow > 0;
            changed += inRow;
        }
        EXPECT_GE(rows, 12) << "changed pixels " << changed;
        EXPECT_GE(changed, 300) << "rows " << rows;
    };
    // While the pointer places it, and once placed.
    moveTo(label);
    expectWhole(shot("measuretool_profile_placing"), "placing");
    click();
    ASSERT_EQ(measuring()->resultList.size(), results + 1);
    EXPECT_NEAR(measuring()->resultList.back()->value * 1000, kRadius, 1e-3);
    moveTo(corner);
    expectWhole(shot("measuretool_profile_label"), "placed");
}

} // namespace
