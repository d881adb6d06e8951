// The angle between two faces measured as a user measures it, in the program on a real pin
// header (data/PinHeader_1x02_P2.54mm_Vertical.step, see data/SOURCES.md): Measure pressed,
// the face filter alone or every filter, the view zoomed in on a chamfer (of the body's upright
// edge, of a pin's end), the chamfer and the body's top face clicked, in either order, and the
// label placed beside them. Both faces are picked and the label is the angle between them, not
// the first face's area; also when the wheel zooms in on the chamfer between the two picks.
#include "MeasureProgramSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/BBox.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "testsupport/gui/Wheel.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using V3 = bvxmath::Tuple<float, 3>;

const std::string kPinHeader = BVX_TEST_DATA_DIR "/PinHeader_1x02_P2.54mm_Vertical.step";
constexpr int kFaceFilter = 8;

float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class FaceAngleGui : public measureprogram::MeasureProgramTest {
protected:
    std::shared_ptr<bvxgl::SCMeasure> measuring() { return bvx::schema<bvxgl::SCMeasure>(core().document()); }
    std::shared_ptr<bvxsg::SCSceneTopo> topo() { return bvx::schema<bvxsg::SCSceneTopo>(core().document()); }
    std::shared_ptr<bvxsg::SCSceneRT> rt() { return bvx::schema<bvxsg::SCSceneRT>(core().document()); }

    void startMeasuring()
    {
        startMeasuringOn(kPinHeader);
        if (HasFatalFailure())
            return;
        engine()->setFilter(kFaceFilter);
    }

    // The body's top face (the largest face looking up), the largest chamfer of the body's
    // upright edges (a normal between two axes of the plane) and a chamfer of a pin's upper end
    // (a normal half up), each of the chamfers one that faces the viewer.
    void findFaces()
    {
        const auto t = topo();
        ASSERT_TRUE(t);
        double topArea = 0, bodyArea = 0, pinArea = 0;
        for (int f = 0; f < t->faces.size(); ++f) {
            const bvxsg::Face& face = t->faces.getValue(f);
            if (!face.planar || !face.exact)
                continue;
            const V3& n = face.normal;
            if (n[2] > 0.999f && face.area > topArea) {
                topArea = face.area;
                m_top = f;
            }
            const bool upright = std::fabs(n[2]) < 1e-3f && std::fabs(n[0]) > 0.3f && std::fabs(n[1]) > 0.3f;
            if (upright && face.area >= bodyArea && facesTheViewer(f)) {
                bodyArea = face.area;
                m_bodyChamfer = f;
            }
            const bool pinEnd = n[2] > 0.6f && n[2] < 0.8f;
            if (pinEnd && face.area >= pinArea && facesTheViewer(f)) {
                pinArea = face.area;
                m_pinChamfer = f;
            }
        }
        ASSERT_GE(m_top, 0);
        ASSERT_GE(m_bodyChamfer, 0);
        ASSERT_GE(m_pinChamfer, 0);
    }

    // The pin header open, Measure pressed and the faces found.
    void startOnFaces()
    {
        startMeasuring();
        if (!HasFatalFailure())
            findFaces();
    }

    double angleBetween(int a, int b)
    {
        const V3 n = topo()->faces.getValue(a).normal, m = topo()->faces.getValue(b).normal;
        return std::acos(std::max(-1.0f, std::min(1.0f, dot(n, m)))) * 180.0 / 3.14159265358979;
    }

    // True when the face's normal points towards the viewer.
    bool facesTheViewer(int face)
    {
        const auto camera = core().document().rendererSchema()->camera;
        const bvxsg::Face& f = topo()->faces.getValue(face);
        const V3 c = centreOf(face);
        const float step = 1e-4f;
        const V3 out(c[0] + step * f.normal[0], c[1] + step * f.normal[1], c[2] + step * f.normal[2]);
        return bvxglutils::MeasureUtils::screenPoint(out, camera)[2] <
            bvxglutils::MeasureUtils::screenPoint(c, camera)[2];
    }

    V3 centreOf(int face)
    {
        const auto& c = topo()->faces.getValue(face).centre;
        return V3(float(c[0]), float(c[1]), float(c[2]));
    }

    // Zoomed in on the chamfer and the part of the top below and beside it, as a user turns the
    // wheel over them.
    void zoomIn(int chamfer)
    {
        const auto& top = topo()->faces.getValue(m_top);
        const auto& ch = topo()->faces.getValue(chamfer);
        bvxsg::BBox box;
        for (int i = 0; i < 3; ++i) {
            const double reach = 0.6 * (ch.boxMax[i] - ch.boxMin[i]) + 0.1 * (top.boxMax[i] - top.boxMin[i]);
            box.min[i] = float(std::min(ch.boxMin[i], i == 2 ? top.boxMin[2] : ch.boxMin[i]) - reach);
            box.max[i] = float(ch.boxMax[i] + reach);
        }
        box.valid = true;
        const auto camera = core().document().rendererSchema()->camera;
        bvxgl::CameraHelper::lookAt(box, camera);
        m_frame->view()->Refresh();
        guitest::pumpFor(500);
    }

    // The face the pointer hovers, -1 for none.
    int hovered()
    {
        const auto& h = measuring()->highlighted;
        if (h.size() != 1 || int(h.getValue(0).first) != 4)
            return -1;
        const auto& rows = rt()->mesh.rowKeys3;
        const int row = h.getValue(0).second;
        return row >= 0 && row < rows.size() ? rows.getValue(row) : -1;
    }
    // A window point over the face where the pointer hovers it: the face's centre, else points
    // on the way from it to its box's corners (a label placed before may lie over the centre).
    std::optional<wxPoint> pointOver(int face)
    {
        const V3 c = centreOf(face);
        const auto& f = topo()->faces.getValue(face);
        std::vector<V3> tries{c};
        for (int k = 0; k < 8; ++k)
            for (float s : {0.3f, 0.6f}) {
                V3 corner(float(k & 1 ? f.boxMax[0] : f.boxMin[0]), float(k & 2 ? f.boxMax[1] : f.boxMin[1]),
                          float(k & 4 ? f.boxMax[2] : f.boxMin[2]));
                tries.push_back(V3(c[0] + s * (corner[0] - c[0]), c[1] + s * (corner[1] - c[1]),
                                   c[2] + s * (corner[2] - c[2])));
            }
        wxWindow* view = m_frame->view();
        const wxRect inside(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
        for (const V3& p : tries) {
            const wxPoint at = screenOf(p);
            if (!inside.Contains(at))
                continue;
            moveTo(at);
            if (hovered() == face)
                return at;
        }
        return std::nullopt;
    }

    void measureAngle(int first, int second, const std::string& shotName,
                      const std::function<void()>& between = {})
    {
        const std::size_t before = measuring()->resultList.size();
        const std::optional<wxPoint> a = pointOver(first);
        ASSERT_TRUE(a) << "the pointer hovers face " << first;
        click();
        ASSERT_EQ(measuring()->m_selected.size(), 1);
        if (between)
            between();
        const std::optional<wxPoint> b = pointOver(second);
        ASSERT_TRUE(b) << "with face " << first << " picked the pointer hovers face " << second;
        click();
        EXPECT_EQ(measuring()->m_selected.size(), 2) << "the second face is picked";
        EXPECT_EQ(measuring()->resultList.size(), before) << "no label was placed by the second click";
        // The label placed beside the faces.
        wxWindow* view = m_frame->view();
        moveTo(view->ClientToScreen(wxPoint(view->GetClientSize().x - 300, 80)));
        click();
        shot(shotName);
        ASSERT_EQ(measuring()->resultList.size(), before + 1);
        const auto r = measuring()->resultList.back();
        EXPECT_EQ(r->type, bvxgl::MeasureRT::MT_ANGULAR);
        std::string label;
        if (!r->m_texts.empty())
            for (wchar_t c : std::wstring(r->m_texts.front().get()))
                label += c < 128 ? char(c) : '?';
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", angleBetween(first, second));
        EXPECT_NE(label.find(expected), std::string::npos) << label;
    }

    int m_top = -1, m_bodyChamfer = -1, m_pinChamfer = -1;
};

TEST_F(FaceAngleGui, AChamferAndTheTopOfAPinHeaderGiveTheirAngleInEitherOrder)
{
    startOnFaces();
    if (HasFatalFailure())
        return;
    struct Pair {
        int chamfer;
        const char* name;
    };
    for (const Pair& pair : {Pair{m_bodyChamfer, "body"}, Pair{m_pinChamfer, "pin"}}) {
        zoomIn(pair.chamfer);
        // With the face filter alone and with every filter (as Measure starts).
        for (const short filter : {short(kFaceFilter), short(15)}) {
            engine()->setFilter(filter);
            const std::string shot = std::string("measuretool_face_angle_") + pair.name + "_";
            {
                SCOPED_TRACE(testing::Message() << pair.name << " chamfer, then top, filter " << filter);
                measureAngle(pair.chamfer, m_top, shot + "chamfer_top");
            }
            {
                SCOPED_TRACE(testing::Message()
                             << "top, then " << pair.name << " chamfer, filter " << filter);
                measureAngle(m_top, pair.chamfer, shot + "top_chamfer");
            }
        }
        engine()->clearAll();
    }
}

// The first face picked, the pointer over the chamfer and the wheel turned to zoom in on it, as
// a user reaches a small face: the zoom keeps the chamfer under the pointer (the measuring
// tool's hover takes the motion the camera's zoom centre follows), and the chamfer is picked.
TEST_F(FaceAngleGui, TheWheelZoomsInOnTheChamferAfterTheFirstPick)
{
    startOnFaces();
    if (HasFatalFailure())
        return;
    engine()->setFilter(15);
    for (int chamfer : {m_bodyChamfer, m_pinChamfer}) {
        SCOPED_TRACE(testing::Message() << "chamfer " << chamfer);
        zoomIn(chamfer);
        measureAngle(m_top, chamfer, "measuretool_face_angle_wheel_" + std::to_string(chamfer), [&] {
            const wxPoint at = screenOf(centreOf(chamfer));
            moveTo(at);
            ASSERT_TRUE(bvxtest::turnWheel(false, 6)) << "no XTest";
            guitest::pumpFor(300);
            const wxPoint now = screenOf(centreOf(chamfer));
            EXPECT_LE(std::abs(now.x - at.x) + std::abs(now.y - at.y), 4)
                << "the zoom moved the chamfer away";
        });
        engine()->clearAll();
    }
}

} // namespace
