// Section frames on the headless context (8-bit stencil), drawn by the standard canvas (and the
// list canvas for the buffer form): a cube
// of half size 10 about the origin, seen down -z. One capped XY plane fills the cut in the cap
// colour; with three capped planes each cap is cut by the other planes only; a PMI solid is cut
// but never capped; the highlighted profile loop is drawn in the active outline colour only; a
// plane pick (on either pick canvas) makes that plane the active one. The GL state the renderers leave is checked too.
#include "../SectionFixture.h"

#include "MultiClipManipulator.h"
#include "MultiClipRenderers.h"
#include "SectionPlane.h"

#include "plugins/canvascommon/CanvasFactories.h"
#include "renderer/Canvas.h"
#include "renderer/manip/PickCanvas.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/tests/RendererDoubles.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCFactory.h"
#include "data/IActionFunctor.h"
#include "rendertools/RenderDataTools.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <array>

namespace {

using bvxsection::MultiClipManipulator;
using sectiontest::P3;

const int kSize = 96;

class SectionFrame : public bvxtest::GLTest
{
protected:
    SectionFrame() : GLTest(kSize, kSize) {}

    void load(const sectiontest::CubeOptions& o = sectiontest::CubeOptions())
    {
        s = sectiontest::makeScene(o);
        auto factory = bvxgl::createRendererFactory();
        viewsetup::aim(*s.renderer, viewsetup::box(-20, -20, -20, 20, 20, 20), kSize, kSize);
        s.renderer->cameraRenderer = factory->createCameraRenderer(s.renderer->camera);
        s.renderer->lightsRenderer = factory->createLightsRenderer(bvxglutils::RenderDataTools::createDefault());
        if (o.form == bvxtest::GeometryForm::Records) {
            s.strip = std::make_shared<bvxgl::SCStripRenderer>();
            bvxglutils::RenderDataTools::optimize(factory, s.td.scene, s.strip);
            s.doc->setSchema(s.strip->type(), s.strip);
        } else {
            // The buffer form is drawn by the list canvas from the list renderer table.
            m_lists.createOptimizer(bvxgl::createFactory(), s.doc)->execute(-1);
            m_listCanvas = true;
        }
        m = std::make_shared<MultiClipManipulator>(s.doc, nullptr);
        m->init();
    }
    void drawFrame()
    {
        const auto context = std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog());
        std::shared_ptr<bvxgl::ICanvas> canvas = m_listCanvas ? m_lists.createCanvas(context, s.doc)
                                                              : std::make_shared<bvxgl::Canvas>(context, s.doc);
        ASSERT_TRUE(canvas);
        canvas->OnSize(0, 0, kSize, kSize);
        canvas->Invalidate();
        canvas->OnDraw();
        glFinish();
    }
    // Pixel of a model point (x, y) on the view (the camera frames -20..20 in both directions).
    std::array<std::uint8_t, 4> at(float x, float y) const
    {
        return pixel(int((x + 20.0f) / 40.0f * kSize), int((y + 20.0f) / 40.0f * kSize));
    }
    // Whether a pixel within radius of the point's pixel passes test (lines are thin).
    template <class Test>
    bool near(float x, float y, Test test, int radius = 4) const
    {
        const int cx = int((x + 20.0f) / 40.0f * kSize), cy = int((y + 20.0f) / 40.0f * kSize);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (test(pixel(cx + dx, cy + dy)))
                    return true;
        return false;
    }
    static bool cap(const std::array<std::uint8_t, 4>& p)  // teal (0.1, 0.5, 0.5)
    {
        return p[1] > p[0] + 40 && p[2] > p[0] + 40 && std::abs(int(p[1]) - int(p[2])) < 30;
    }
    static std::string rgb(const std::array<std::uint8_t, 4>& p)
    {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }

    sectiontest::Scene s;
    std::shared_ptr<MultiClipManipulator> m;
    bvxgllist::VboCanvasFactory m_lists;
    bool m_listCanvas = false;
};

TEST_F(SectionFrame, OneCappedPlaneInTheBufferForm)
{
    sectiontest::CubeOptions o;
    o.form = bvxtest::GeometryForm::Buffers;
    load(o);
    m->addPlane(0, L"XYPlane", nullptr);
    m->toggleCap();
    drawFrame();
    saveFrame("section-capped-buffers");
    EXPECT_TRUE(cap(at(-3, -3))) << rgb(at(-3, -3));
    EXPECT_FALSE(cap(at(15, 15))) << rgb(at(15, 15));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(SectionFrame, OneCappedPlaneFillsTheCutAndLeavesTheStateAsItWas)
{
    load();
    m->addPlane(0, L"XYPlane", nullptr);
    drawFrame();
    saveFrame("section-open");
    EXPECT_FALSE(cap(at(-3, -3))) << rgb(at(-3, -3));

    m->toggleCap();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    drawFrame();
    saveFrame("section-capped");
    EXPECT_TRUE(cap(at(-3, -3))) << rgb(at(-3, -3));
    EXPECT_TRUE(cap(at(5, 5))) << rgb(at(5, 5));
    EXPECT_FALSE(cap(at(15, 15))) << rgb(at(15, 15));  // outside the cube
    // What later drawing sees.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(glIsEnabled(GLenum(GL_CLIP_PLANE0 + k))) << k;
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);

    // The pre-renderer alone: the clip planes stay on for the scene, culling as it was.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    m->sectionPlane()->preRenderer()->render();
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_FRONT);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

TEST_F(SectionFrame, ThreeCappedPlanesCutEachCapByTheOthersOnly)
{
    load();
    for (int type : {0, 1, 2})
        m->addPlane(type, L"plane", nullptr);
    m->toggleCap();
    drawFrame();
    saveFrame("section-three-capped");
    // What is left is the octant x, y, z <= 0: the XY cap shows there and nowhere else.
    EXPECT_TRUE(cap(at(-5, -5))) << rgb(at(-5, -5));
    for (const auto& p : {std::array<float, 2>{5, 5}, std::array<float, 2>{5, -5}, std::array<float, 2>{-5, 5}})
        EXPECT_FALSE(cap(at(p[0], p[1]))) << p[0] << " " << p[1] << ": " << rgb(at(p[0], p[1]));
}

TEST_F(SectionFrame, APmiSolidIsCutButNeverCapped)
{
    sectiontest::CubeOptions o;
    o.faces = false;  // a mesh of the model that is PMI: every row of the cube draws PMI 0
    load(o);
    auto plane = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(15));
    const int pmi = s.td.pmi->pmis.insert(plane);
    auto& rows = s.td.rt->mesh;
    for (int r = 0; r < rows.rows.size(); ++r)
        rows.rowKeys2.insert(r, pmi, -1);
    s.td.rt->visibility.pmiVisible.assign(size_t(pmi) + 1, true);
    m->addPlane(0, L"XYPlane", nullptr);
    m->toggleCap();
    drawFrame();
    saveFrame("section-pmi-cut");
    const auto inside = at(-3, -3);
    EXPECT_FALSE(cap(inside)) << rgb(inside);
    // The cut PMI solid is still drawn (its back faces), unlike the empty background outside.
    const auto outside = at(15, 15);
    EXPECT_NE(rgb(inside), rgb(outside));
}

TEST_F(SectionFrame, TheHighlightedLoopIsDrawnInTheActiveOutlineColourOnly)
{
    load();
    m->addPlane(0, L"XYPlane", nullptr);
    auto& c = *s.clipping;
    // Two square loops on plane 0, as a profile builder leaves them.
    c.profilePoints = {{-8, -8, 0, -2, -8, 0, -2, -2, 0, -8, -2, 0, 2, 2, 0, 8, 2, 0, 8, 8, 0, 2, 8, 0}};
    c.profileSegments = {{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}};
    bvxsg::PrimitiveInfo first, second;
    first.first = 0;
    first.count = 8;
    second.first = 8;
    second.count = 8;
    c.profilePrimitives.insert(first);
    c.profilePrimitives.insert(second);
    c.planeHierarchy.addChild(0, std::vector<int>{0, 1});
    c.profiledPlanes.insert(0);
    c.profiledPlanes.insert(0);
    c.profile = true;
    c.selectedProfile = 1;
    s.renderer->settings->profileLineWidth = 3.0f;
    drawFrame();
    saveFrame("section-loops");
    const auto orange = [](const std::array<std::uint8_t, 4>& p) { return p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 80; };
    const auto navy = [](const std::array<std::uint8_t, 4>& p) { return p[0] < 40 && p[1] < 40 && p[2] > 90 && p[2] < 170; };
    // The loops lie on the plane itself (z = 0), seen in perspective: about 3/4 of their size.
    EXPECT_TRUE(near(3.75f, 1.5f, orange));  // the highlighted loop
    EXPECT_FALSE(near(3.75f, 1.5f, navy));
    EXPECT_TRUE(near(-3.75f, -6.0f, navy));  // the other one
    EXPECT_FALSE(near(-3.75f, -6.0f, orange));

    // A loop whose indices run past its plane's points is left out, not read.
    c.profileSegments[0][3] = 99;
    drawFrame();
    EXPECT_TRUE(near(3.75f, 1.5f, orange));
}

TEST_F(SectionFrame, APickOnAPlaneQuadMakesItActiveAndAMissResetsIt)
{
    load();
    m->addPlane(0, L"XYPlane", nullptr);
    m->addPlane(1, L"YZPlane", nullptr);
    const auto post = m->sectionPlane()->postRenderer();
    post->pick(std::make_shared<bvxgl::NamesInitializer>(), nullptr);
    ASSERT_EQ(post->planeNames().size(), 2u);
    bvxgl::FilterResult hit;
    hit.objects = {int(post->planeNames()[0])};
    post->choose(hit);
    EXPECT_EQ(s.clipping->activePlane, 0);
    post->choose(bvxgl::FilterResult());
    EXPECT_EQ(s.clipping->activePlane, -1);
    EXPECT_EQ(s.clipping->selectedProfile, -1);
}

// A real pick through the view's selection tool on either pick canvas.
template <class Canvas>
void pickThePlane(sectiontest::Scene& s, MultiClipManipulator& m)
{
    m.addPlane(0, L"XYPlane", nullptr);
    s.clipping->activePlane = -1;
    auto canvas = std::make_shared<Canvas>(nullptr, s.doc);
    canvas->OnSize(0, 0, kSize, kSize);
    canvas->Invalidate();
    s.renderer->pickCanvas = canvas;
    const auto filter = s.select->getCurrFilter();
    const auto selector = s.select->getCurrSelector();
    // Window pixels from the top-left corner: the middle lies on the plane's quad.
    bvxgl::PickingHelper::pick(canvas, filter, selector, 0, kSize / 2, kSize / 2, 5);
    EXPECT_EQ(s.clipping->activePlane, 0);
    canvas->Invalidate();
    bvxgl::PickingHelper::pick(canvas, filter, selector, 0, 2, 2, 5);
    EXPECT_EQ(s.clipping->activePlane, -1);
    canvas->OnDestroy();
}

TEST_F(SectionFrame, APickOnTheQuadWithEitherPickCanvasMakesItActive)
{
    load();
    pickThePlane<bvxgl::PickCanvas>(s, *m);
    load();
    pickThePlane<bvxgl::PBOPickCanvas>(s, *m);
}

} // namespace
