// The measure base: label orientation in an annotation plane, label placement, model bounds,
// dimension annotations made from committed results, and the measure tool base.
#include "MeasureFixture.h"

#include "renderer/measure/IMeasureManipulator.h"
#include "renderer/measure/LinearMeasure.h"
#include "renderer/measure/MeasureOverlay.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/PMI.h"
#include "data/PMIRecords.h"
#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "platform/Registry.h"
#include "testsupport/FreshProcess.h"
#include "rendertools/VecOps.h"

namespace {

using namespace measurefixture;
using namespace bvxglutils::vec;

// Opens the protected helpers of the base.
class Probe : public bvxgl::Measure
{
public:
    using Measure::Measure;
    using Measure::getAnnoPlaneMatrix;
    using Measure::getRootBounds;
    using Measure::getText;
    void measure(int, int, bool) override {}
};

class Tool : public bvxgl::IMeasureManipulator
{
public:
    using IMeasureManipulator::IMeasureManipulator;
    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus s, unsigned, bvxgl::MouseButton, int, int) override { return s; }
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus s, unsigned, bvxgl::MouseButton, int, int) override { return s; }
    bvxgl::FrameStatus mouseMotion(unsigned, int, int) override { return bvxgl::FrameStatus(0); }
    bvxgl::FrameStatus mouseWheel(unsigned, int) override { return bvxgl::FrameStatus(0); }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus s, unsigned, unsigned, unsigned) override { return s; }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus s, unsigned, unsigned, unsigned) override { return s; }
    bool setCursor() override { return false; }
    bvxgl::FrameStatus mouseButtonDblClk(bvxgl::FrameStatus s, unsigned, bvxgl::MouseButton, int, int) override { return s; }
    void setFilter(const short& f) override { m_filter = f; }
    void setMode(const short& m) override { m_mode = m; }
    void clearAll() override {}
};

V3 column(const bvxmath::Tuple<float, 16>& m, int c) { return V3(m[4 * c], m[4 * c + 1], m[4 * c + 2]); }

TEST(MeasureAnnoPlane, OrthonormalRightHandedAndFiniteForEveryNormalAndCamera)
{
    Fixture f;
    Probe probe(f.factory, f.doc, f.updater, f.font);
    const float s = 1.0f / std::sqrt(3.0f);
    const std::vector<V3> normals = {V3(1, 0, 0), V3(-1, 0, 0), V3(0, 1, 0), V3(0, -1, 0), V3(0, 0, 1),
                                     V3(0, 0, -1), V3(s, s, s), V3(0, 0, 0)};
    const std::vector<V3> directions = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0), V3(0.3f, -0.7f, 0.2f)};
    // Camera placements: fitted to the cube, turned about two axes, and at the world origin.
    const std::vector<std::function<void()>> cameras = {
        [&] { f.aim(); },
        [&] {
            f.aim();
            bvxgl::CameraHelper::setRotation(
                bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(normalized(V3(1, 2, 0.5f)), 0.9f)),
                f.renderer->camera);
        },
        [&] { bvxgl::CameraHelper::lookAt(V3(0, 0, 0), V3(0, 0, -1), V3(0, 1, 0), false, V3(0, 0, -1), f.renderer->camera); },
    };
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        cameras[c]();
        for (const V3& n : normals) {
            for (const V3& d : directions) {
                SCOPED_TRACE(::testing::Message() << "camera " << c << " normal " << n[0] << "," << n[1] << ","
                                                  << n[2] << " direction " << d[0] << "," << d[1] << "," << d[2]);
                const auto m = probe.getAnnoPlaneMatrix(d, n);
                for (int i = 0; i < 16; ++i)
                    ASSERT_TRUE(std::isfinite(m[i]));
                const V3 t = column(m, 0), u = column(m, 1), k = column(m, 2);
                EXPECT_NEAR(length(t), 1.0f, 1e-4f);
                EXPECT_NEAR(length(u), 1.0f, 1e-4f);
                EXPECT_NEAR(length(k), 1.0f, 1e-4f);
                EXPECT_NEAR(dot(t, u), 0.0f, 1e-4f);
                EXPECT_NEAR(dot(t, k), 0.0f, 1e-4f);
                EXPECT_TRUE(near(cross(t, u), k, 1e-4f));
                if (length(n) > 0.0f) {
                    EXPECT_NEAR(std::fabs(dot(k, n)), 1.0f, 1e-4f);
                }
                EXPECT_EQ(m[3], 0.0f);
                EXPECT_EQ(m[12], 0.0f);
                EXPECT_EQ(m[15], 1.0f);
            }
        }
    }
}

TEST(MeasureAnnoPlane, NormalTowardsTheViewerKeepsUpAlongTheCameraUp)
{
    Fixture f;
    Probe probe(f.factory, f.doc, f.updater, f.font);
    // The camera looks down -z: its backward axis is +z and its up axis +y.
    const auto m = probe.getAnnoPlaneMatrix(V3(1, 1, 0), V3(0, 0, -1));
    const V3 n = column(m, 2), u = column(m, 1), t = column(m, 0);
    EXPECT_TRUE(near(n, V3(0, 0, 1)));
    EXPECT_NEAR(dot(u, normalized(V3(1, 1, 0))), 0.0f, 1e-5f);
    EXPECT_GE(u[1], 0.0f);
    EXPECT_TRUE(near(t, cross(u, n)));
}

TEST(MeasureText, BillboardForTextStyleOneOrSaveModeOneAtTheSamePosition)
{
    struct Case { int style; int save; bool billboard; };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        Fixture f;
        bvxgl::CameraHelper::setRotation(
            bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(V3(0, 1, 0), 0.5f)), f.renderer->camera);
        f.measure->m_settings->m_textStyle = c.style;
        f.measure->m_saveMode = c.save;
        Probe probe(f.factory, f.doc, f.updater, f.font);
        std::vector<bvxsg::Text> texts(3);
        const auto orientation = probe.getAnnoPlaneMatrix(V3(1, 0, 0), V3(0, 0, 1));
        probe.getText(L"12.500 mm", V3(1, 2, 3), orientation, 9.0f, 1.0f, texts);
        ASSERT_EQ(texts.size(), 1u);
        const auto& p = texts[0].placement;
        EXPECT_TRUE(near(V3(p[12], p[13], p[14]), V3(1, 2, 3)));
        EXPECT_EQ(texts[0].width, 9.0f);
        EXPECT_EQ(texts[0].height, 1.0f);
        EXPECT_STREQ(texts[0].get(), L"12.500 mm");
        bvxmath::Tuple<float, 16> billboard;
        bvxgl::CameraHelper::getBillboardRotation(f.renderer->camera, billboard);
        const bool matchesBillboard = near(column(p, 0), column(billboard, 0)) && near(column(p, 2), column(billboard, 2));
        EXPECT_EQ(matchesBillboard, c.billboard) << "style " << c.style << " save " << c.save;
    }
}

// A label keeps its size on the screen: sized at one zoom and drawn at another, it is scaled by
// their ratio about its anchor.
TEST(MeasureText, LabelsKeepTheirScreenSizeAtAnotherZoom)
{
    Fixture f;
    Probe probe(f.factory, f.doc, f.updater, f.font);
    bvxgl::MeasureRT result(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
    bvxgl::CameraHelper::zoomBy(-0.5f, f.renderer->camera);
    const float sizedAt = bvxgl::labelZoomFor(f.renderer->camera->zoomFactor());
    ASSERT_GT(sizedAt, 0.0f);
    ASSERT_LT(sizedAt, 1.0f);
    probe.getText(L"12.500 mm", V3(1, 2, 3), probe.getAnnoPlaneMatrix(V3(1, 0, 0), V3(0, 0, 1)), 9.0f, 1.0f,
                  result);
    EXPECT_EQ(result.labelZoom, sizedAt);
    const bvxsg::Text& label = result.m_texts.at(0);
    const struct {
        float sizedAt, viewZoom, scale;
    } cases[] = {{sizedAt, sizedAt, 1.0f},
                 {sizedAt, sizedAt / 20.0f, 1.0f / 20.0f},
                 {0.05f, 1.0f, 20.0f},
                 {0.0f, 0.5f, 1.0f},
                 {sizedAt, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizedAt << " -> " << c.viewZoom);
        const bvxsg::Text drawn = bvxgl::overlay::labelForView(label, c.sizedAt, c.viewZoom);
        EXPECT_FLOAT_EQ(drawn.width, 9.0f * c.scale);
        EXPECT_FLOAT_EQ(drawn.height, 1.0f * c.scale);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(drawn.placement[i], label.placement[i]);
    }
    // Bigger than the default zoom counts as the default: labels stop shrinking there.
    EXPECT_EQ(bvxgl::labelZoomFor(3.0f), 1.0f);
}

TEST(MeasureBounds, DocumentWithoutSceneDataHasAnEmptyBox)
{
    Fixture f;
    auto doc = std::make_shared<bvx::DocumentImpl>();
    doc->setSchema(f.measure->type(), f.measure);
    Probe probe(f.factory, doc, nullptr, f.font);
    EXPECT_FALSE(probe.getRootBounds().valid);
    Probe withModel(f.factory, f.doc, nullptr, f.font);
    const bvxsg::BBox box = withModel.getRootBounds();
    EXPECT_TRUE(box.valid);
    EXPECT_TRUE(near(box.max, V3(0.1f, 0.1f, 0.1f)));
}

TEST(MeasureTool, NewToolReportsFilterAndModeZeroAndOrder200)
{
    Tool tool(nullptr, nullptr, nullptr);
    tool.setFilter(15);
    tool.setMode(27);
    tool.init();
    EXPECT_EQ(tool.getFilter(), 0);
    EXPECT_EQ(tool.getMode(), 0);
    EXPECT_EQ(tool.order(), 200);
    EXPECT_EQ(tool.pressedButton(), -1);
}

// Commits a 12.5 mm linear dimension in save mode 1 on the given pick.
std::shared_ptr<bvxgl::MeasureRT> commitMarkup(Fixture& f, const Pick& entity)
{
    f.measure->m_saveMode = bvxgl::SAVE_MARKUP;
    f.measure->m_selected.clear();
    f.measure->m_selected.insert(entity);
    auto r = f.result(bvxgl::MeasureRT::MT_LINEAR, 0.0125f, V3(0, 0, 0.1f));
    bvxgl::LinearMeasure m(f.factory, f.doc, f.updater, f.font, r, V3(0, 0, 0.1f), V3(0.0125f, 0, 0.1f));
    int x, y;
    f.window(V3(0.006f, 0.03f, 0.1f), x, y);
    m.measure(x, y, false);
    return r;
}

TEST(MeasureMarkup, CommittedDimensionBecomesANamedAnnotationInANewView)
{
    Fixture f;
    auto tool = std::make_shared<Tool>(f.doc, nullptr, f.updater);
    tool->setMode(27);
    f.renderer->manipulators.insert(tool);
    const int faceRow = f.faceRow;
    ASSERT_NE(faceRow, -1);
    const int pmisBefore = f.td.pmi->pmis.size();
    auto r = commitMarkup(f, pick(bvxgl::MEASURE_PICK_FACE, faceRow));

    ASSERT_EQ(f.markup->markups.size(), 1u);
    EXPECT_EQ(f.markup->markups[0], r);
    ASSERT_EQ(f.td.pmi->pmis.size(), pmisBefore + 1);
    const int k = pmisBefore;
    EXPECT_EQ(f.td.pmi->pmis.getValue(k)->type(), bvxsg::PMI::PMI_MEASURE);
    EXPECT_EQ(std::wstring(f.td.pmi->pmis.getValue(k)->name()), L"Dimension");
    ASSERT_GT(f.td.pmi->pmiFaces.size(), k);
    EXPECT_EQ(f.td.pmi->pmiFaces.getValue(k), std::vector<int>{f.face});
    EXPECT_EQ(f.td.pmi->pmiNode.getValue(k), f.root);
    const auto& rootPmis = f.td.pmi->nodePmis.getValue(f.root);
    EXPECT_NE(std::find(rootPmis.begin(), rootPmis.end(), k), rootPmis.end());
    EXPECT_EQ(f.markup->markupsByPmi.at(k), r);
    EXPECT_EQ(f.td.pmi->map1.at(k), 0);
    // A document without views gets "View_0", made current.
    ASSERT_EQ(f.td.pmi->views.size(), 1);
    EXPECT_EQ(std::wstring(f.td.pmi->views.getValue(0)->name()), L"View_0");
    EXPECT_EQ(f.td.view->viewValue2, 0);
    EXPECT_EQ(f.updater->types, std::vector<short>{bvx::HINT_PMI_FROM_MARKUP});
    EXPECT_EQ(f.updater->documents[0], f.doc);
    EXPECT_EQ(tool->getMode(), 0);
    // A markup is not counted as a stored measurement.
    EXPECT_TRUE(f.measure->resultList.empty());

    // The second annotation joins the current view, without a new one.
    commitMarkup(f, pick(bvxgl::MEASURE_PICK_EDGE, f.edgeRow));
    ASSERT_EQ(f.td.pmi->pmis.size(), pmisBefore + 2);
    EXPECT_EQ(std::wstring(f.td.pmi->pmis.getValue(k + 1)->name()), L"Dimension");
    EXPECT_EQ(f.td.pmi->pmiEdges.getValue(k + 1), std::vector<int>{f.edge});
    EXPECT_EQ(f.td.pmi->views.size(), 1);
    const auto& shown = f.td.pmi->viewPmis.getValue(0);
    EXPECT_NE(std::find(shown.begin(), shown.end(), k + 1), shown.end());
    EXPECT_EQ(f.updater->types.size(), 2u);
}

TEST(MeasureMarkup, FacePickWithoutTopologyFaceStillGivesANamedAnnotation)
{
    Fixture f;
    const int bare = f.bareRow;
    const int k = f.td.pmi->pmis.size();
    commitMarkup(f, pick(bvxgl::MEASURE_PICK_FACE, bare));
    ASSERT_EQ(f.td.pmi->pmis.size(), k + 1);
    EXPECT_EQ(std::wstring(f.td.pmi->pmis.getValue(k)->name()), L"Dimension");
    EXPECT_TRUE(f.td.pmi->pmiFaces.size() <= k || f.td.pmi->pmiFaces.getValue(k).empty());
    EXPECT_EQ(f.td.pmi->pmiNode.getValue(k), f.root);
}

TEST(MeasureMarkup, GermanInterfaceNamesTheAnnotationBemassung)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", true);
        ASSERT_TRUE(key.writeText(L"Lang", L"de"));
        ASSERT_FALSE(bvxsgutils::ResourceLoader::getString(L"librenderer.so", 104).empty());
        Fixture f;
        const int k = f.td.pmi->pmis.size();
        commitMarkup(f, pick(bvxgl::MEASURE_PICK_FACE, -1));
        ASSERT_EQ(f.td.pmi->pmis.size(), k + 1);
        EXPECT_EQ(std::wstring(f.td.pmi->pmis.getValue(k)->name()), L"Bema\u00DFung");
    });
}

} // namespace
