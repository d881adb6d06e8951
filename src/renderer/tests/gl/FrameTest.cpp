// The frame of the standard canvas, the empty canvas and the printing canvas, seen through
// recording renderers on a GL context: exact draw order, one frame per invalidation,
// blending from the first transparent appearance, texts left out while the view moves, the
// text placement and the cull state around the text pass.
#include "renderer/Canvas.h"
#include "renderer/PrintingCanvas.h"
#include "../RendererDoubles.h"

#include "data/Materials.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <cmath>

using namespace bvxgl;
using rdoubles::Log;
using rdoubles::LogPtr;
using rdoubles::RecordingRenderer;

namespace {

std::string glFlag(GLenum cap) { return glIsEnabled(cap) ? "1" : "0"; }

// Adds one row to a row table: renderer r, no matrix.
template <typename Rows>
void addRow(Rows& rt, int r, unsigned char flags = 0)
{
    const int i = rt.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), r));
    rt.drawOrder.insert(i);
    rt.rowFlags.insert(i, flags, 0);
    rt.rowKeys1.insert(i, 0, 0);
}

class Frame : public bvxtest::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        log = rdoubles::makeLog();
        doc = std::make_shared<bvx::DocumentImpl>();
        scene = std::make_shared<bvxsg::SCScene>();
        bvxsg::MMaterial opaque, clear;
        clear.diffuse[3] = 0.5f;
        scene->meshMaterials.insert(opaque);
        scene->meshMaterials.insert(clear);
        scene->polylineMaterials.insert(bvxsg::PLMaterial());
        bvxsg::Text text;
        text.origin = bvxmath::Tuple<float, 3>(3, 4, 5);
        scene->texts.insert(text);

        rt = std::make_shared<bvxsg::SCSceneRT>();
        rt->appearance.materials.insert(0);
        rt->appearance.transparent.insert(0);
        rt->appearance.materials.insert(1);
        rt->appearance.transparent.insert(1);
        // Opaque, transparent, opaque in draw order.
        const int appearances[] = {0, 1, 0};
        for (int r = 0; r < 3; ++r) {
            addRow(rt->mesh, r);
            rt->mesh.rowKeys5.insert(r, appearances[r], 0);
        }
        addRow(rt->polyline, 0);
        rt->polyline.rowKeys5.insert(0, 0, 0);
        addRow(rt->text, 0, bvxsg::ROW_FACES_SCREEN | bvxsg::ROW_SCALES);
        rt->text.rowKeys4.insert(0, 0, 0);

        strip = std::make_shared<SCStripRenderer>();
        for (int r = 0; r < 3; ++r)
            strip->meshRenderers.push_back(std::make_shared<RecordingRenderer>(
                log, "mesh" + std::to_string(r), [] { return glFlag(GL_BLEND); }));
        strip->polylineRenderers.push_back(std::make_shared<RecordingRenderer>(log, "polyline"));
        strip->textRenderers.push_back(std::make_shared<RecordingRenderer>(log, "text", [this] {
            glGetFloatv(GL_MODELVIEW_MATRIX, textMatrix.data());
            return glFlag(GL_CULL_FACE);
        }));

        renderer = std::make_shared<SCRenderer>();
        renderer->camera = std::make_shared<Camera>();
        CameraHelper::init(bvxmath::Tuple<float, 3>(0, 0, 0), 10.0f, renderer->camera);
        CameraHelper::setViewport(128, 128, renderer->camera);
        renderer->backgroundRenderer = std::make_shared<RecordingRenderer>(log, "background");
        renderer->lightsRenderer = std::make_shared<RecordingRenderer>(log, "lights");
        renderer->cameraRenderer = std::make_shared<RecordingRenderer>(log, "camera");
        renderer->axesRenderer = std::make_shared<RecordingRenderer>(log, "axes");
        renderer->preRenderers.insert(std::make_shared<rdoubles::RecordingPre>(log, "pre5", 5));
        renderer->preRenderers.insert(std::make_shared<rdoubles::RecordingPre>(log, "pre10", 10));
        renderer->postRenderers.insert(std::make_shared<rdoubles::RecordingPost>(log, "post10", 10));
        renderer->postRenderers.insert(std::make_shared<rdoubles::RecordingPost>(log, "post5", 5));

        doc->setSchema(bvxsg::SID_SCENE, scene);
        doc->setSchema(bvxsg::SID_PMI, std::make_shared<bvxsg::SCPmi>());
        doc->setSchema(bvxsg::SID_SCENE_RT, rt);
        doc->setSchema(bvxsg::SID_RENDERER, renderer);
        doc->setSchema(bvxsg::SID_STRIP_RENDERER, strip);
        context = std::make_shared<rdoubles::RecordingContext>(log);
    }

    LogPtr log;
    std::shared_ptr<bvx::DocumentImpl> doc;
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<SCStripRenderer> strip;
    std::shared_ptr<SCRenderer> renderer;
    std::shared_ptr<rdoubles::RecordingContext> context;
    bvxmath::Tuple<float, 16> textMatrix;
};

class Printing : public PrintingCanvas
{
public:
    using PrintingCanvas::PrintingCanvas;
    void Invalidate() override {}
};

} // namespace

TEST_F(Frame, DrawsEveryPhaseInOrderOncePerInvalidation)
{
    Canvas canvas(context, doc);
    canvas.Invalidate();
    canvas.OnDraw();
    const Log expected = {"activate", "background", "lights", "camera", "pre10", "pre5", "polyline", "text:1",
                          "mesh0:0", "mesh1:1", "mesh2:1", "post5", "post10", "axes", "deactivate"};
    EXPECT_EQ(*log, expected);
    // Blending was on from the transparent appearance to the end of the pass, and is off
    // again; multisampling is off after the frame, culling as it was before.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // A second paint without a change draws nothing.
    log->clear();
    canvas.OnDraw();
    EXPECT_TRUE(log->empty());

    // Rows the visibility chain refuses are not drawn; the frame goes on.
    struct Refuse : bvxsg::IPairFunctor { bool apply(const int& key) const override { return key != 1; } };
    rt->visibility.filter1.push_front(std::make_shared<Refuse>());
    canvas.Invalidate();
    canvas.OnDraw();
    EXPECT_EQ(std::count(log->begin(), log->end(), "mesh1:1"), 0);
    EXPECT_EQ(std::count(log->begin(), log->end(), "mesh2:1"), 1);   // blending came on all the same
}

TEST_F(Frame, TextIsAnchoredScaledAndTurnedToTheScreen)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    Canvas canvas(context, doc);
    canvas.Invalidate();
    canvas.OnDraw();
    // The camera renderer is a recorder: the model-view at the text is anchor x zoom x billboard.
    EXPECT_NEAR(textMatrix[12], 3.0f, 1e-4f);
    EXPECT_NEAR(textMatrix[13], 4.0f, 1e-4f);
    EXPECT_NEAR(textMatrix[14], 5.0f, 1e-4f);
    const float zoom = renderer->camera->zoomFactor();
    for (int c = 0; c < 3; ++c) {
        const float* col = textMatrix.data() + 4 * c;
        EXPECT_NEAR(std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]), zoom, 1e-4f);
    }
    GLint mode = 0, winding = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(mode, GL_FRONT);
    EXPECT_EQ(winding, GL_CW);
}

TEST_F(Frame, PolylinesAndTextsWaitWhileTheViewMoves)
{
    Canvas canvas(context, doc);
    struct Case { int mode; bool drawn; };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}, Case{-1, false}}) {
        renderer->viewMoving = true;
        renderer->renderMode = c.mode;
        log->clear();
        canvas.Invalidate();
        canvas.OnDraw();
        EXPECT_EQ(std::count(log->begin(), log->end(), "polyline"), c.drawn ? 1 : 0) << c.mode;
        EXPECT_EQ(std::count(log->begin(), log->end(), "text:1"), c.drawn ? 1 : 0) << c.mode;
        EXPECT_EQ(std::count(log->begin(), log->end(), "mesh0:0"), 1) << c.mode;
    }
}

TEST_F(Frame, PmiLinesAndTextsAreNotCutBySectionPlanes)
{
    // A section plane on from the pre-renderers; a model edge beside a PMI line, and a PMI text.
    struct PlaneOn : rdoubles::RecordingPre {
        using rdoubles::RecordingPre::RecordingPre;
        void render() const override { glEnable(GL_CLIP_PLANE0); }
    };
    renderer->preRenderers.insert(std::make_shared<PlaneOn>(log, "plane", 600));
    const auto clip = [] { return glFlag(GL_CLIP_PLANE0); };
    strip->polylineRenderers = {std::make_shared<RecordingRenderer>(log, "note line", clip),
                                std::make_shared<RecordingRenderer>(log, "edge", clip)};
    strip->textRenderers = {std::make_shared<RecordingRenderer>(log, "note text", clip)};
    addRow(rt->polyline, 1);
    rt->polyline.rowKeys5.insert(1, 0, 0);
    rt->polyline.rowKeys2.insert(0, 0, -1); // the note's line
    rt->polyline.rowKeys2.insert(1, -1, -1);
    rt->text.rowKeys2.insert(0, 0, -1);
    Canvas canvas(context, doc);
    canvas.Invalidate();
    canvas.OnDraw();
    for (const char* drawn : {"edge:1", "note line:0", "note text:0"})
        EXPECT_EQ(std::count(log->begin(), log->end(), drawn), 1) << drawn;
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0)) << "the plane is on again for the meshes";
    // Each row drawn once: the drawn bits are as the pass found them.
    EXPECT_EQ(std::count(log->begin(), log->end(), "note line:1"), 0);
    EXPECT_TRUE(rt->polyline.rowFlags.getValue(0) & bvxsg::ROW_DRAWN);
    EXPECT_TRUE(rt->polyline.rowFlags.getValue(1) & bvxsg::ROW_DRAWN);
    glDisable(GL_CLIP_PLANE0);
}

TEST_F(Frame, EmptyAndPrintingCanvasesDrawTheirOwnPhases)
{
    EmptyCanvas empty(context, doc);
    empty.Invalidate();
    empty.OnDraw();
    empty.OnDraw();   // on every call
    const Log once = {"activate", "background", "lights", "camera", "axes", "deactivate"};
    Log twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(*log, twice);

    // Printing: no background, texts or axes; meshes before polylines; white clear. It
    // draws the rows the last view frame marked drawn.
    for (int i = 0; i < 3; ++i)
        rt->mesh.rowFlags.setValue(i, bvxsg::ROW_DRAWN);
    rt->polyline.rowFlags.setValue(0, bvxsg::ROW_DRAWN);
    log->clear();
    Printing printing(context, doc);
    printing.OnDraw();
    EXPECT_EQ(*log, (Log{"activate", "lights", "camera", "pre10", "pre5", "mesh0:0", "mesh1:1", "mesh2:1",
                         "polyline", "post5", "post10", "deactivate"}));
    EXPECT_EQ(pixel(5, 5), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));

    // Without mesh renderers the printing pass still runs (and unbinds the texture).
    strip->meshRenderers.clear();
    log->clear();
    printing.OnDraw();
    EXPECT_EQ(std::count(log->begin(), log->end(), "polyline"), 1);
}

TEST_F(Frame, SizeSetsViewportAndCameraButNotForZero)
{
    Canvas canvas(context, doc);
    canvas.OnSize(0, 0, 0, 50);
    EXPECT_EQ(renderer->camera->width(), 128u);
    canvas.OnSize(0, 0, 64, 32);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    EXPECT_EQ(renderer->camera->width(), 64u);
    EXPECT_EQ(renderer->camera->height(), 32u);
    EXPECT_FALSE(canvas.isInvalidated());
    EXPECT_TRUE(log->empty());
}
