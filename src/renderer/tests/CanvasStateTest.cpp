// When the canvases draw and when they do not, seen from the render context. The paths here
// make no OpenGL call; the frames themselves are tested on a GL context.
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/Canvas.h"
#include "renderer/ImageRenderer.h"
#include "renderer/PrintingCanvas.h"
#include "renderer/SCRenderInfra.h"
#include "RendererDoubles.h"

#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "framework/IDocument.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>

using namespace bvxgl;
using rdoubles::Log;

namespace {

// A document with a renderer table and, unless asked otherwise, no strip renderer table:
// every canvas then stops after activating its context.
std::shared_ptr<bvx::DocumentImpl> makeDocument(bool withRenderer = true)
{
    auto doc = std::make_shared<bvx::DocumentImpl>();
    doc->setSchema(bvxsg::SID_SCENE, std::make_shared<bvxsg::SCScene>());
    doc->setSchema(bvxsg::SID_PMI, std::make_shared<bvxsg::SCPmi>());
    doc->setSchema(bvxsg::SID_SCENE_RT, std::make_shared<bvxsg::SCSceneRT>());
    if (withRenderer)
        doc->setSchema(bvxsg::SID_RENDERER, std::make_shared<SCRenderer>());
    return doc;
}

std::shared_ptr<SCRenderer> rendererOf(const bvx::IDocument& doc)
{
    return bvx::schema<SCRenderer>(doc);
}

class TestPrintingCanvas : public PrintingCanvas
{
public:
    using PrintingCanvas::PrintingCanvas;
    void Invalidate() override {}
};

} // namespace

TEST(CanvasState, DrawsOnlyWhenInvalidatedAndEnabled)
{
    auto log = rdoubles::makeLog();
    auto doc = makeDocument();
    Canvas canvas(std::make_shared<rdoubles::RecordingContext>(log), doc);
    EXPECT_TRUE(canvas.OnCreate());
    canvas.OnDraw();
    EXPECT_TRUE(log->empty());          // never invalidated

    canvas.Invalidate();
    rendererOf(*doc)->drawEnabled = false;
    canvas.OnDraw();
    EXPECT_TRUE(log->empty());          // drawing suspended: the context is not touched
    EXPECT_TRUE(canvas.isInvalidated());

    rendererOf(*doc)->drawEnabled = true;
    canvas.OnDraw();
    // No strip renderer table: activated, nothing drawn, no swap, the frame stays due.
    EXPECT_EQ(*log, Log{"activate"});
    EXPECT_TRUE(canvas.isInvalidated());

    // Without any renderer table nothing happens at all.
    log->clear();
    Canvas bare(std::make_shared<rdoubles::RecordingContext>(log), makeDocument(false));
    bare.Invalidate();
    bare.OnDraw();
    bare.OnSize(0, 0, 100, 100);
    EmptyCanvas(std::make_shared<rdoubles::RecordingContext>(log), makeDocument(false)).OnDraw();
    EXPECT_TRUE(log->empty());
}

TEST(CanvasState, PrintingCanvasOwnsItsContextAndAlwaysEndsTheFrame)
{
    auto log = rdoubles::makeLog();
    auto doc = makeDocument();
    TestPrintingCanvas canvas(std::make_shared<rdoubles::RecordingContext>(log, false), doc);
    EXPECT_FALSE(canvas.OnCreate());    // the context's answer
    canvas.OnDraw();                    // strip renderer table missing: nothing drawn
    canvas.OnDestroy();
    EXPECT_EQ(*log, (Log{"create", "activate", "deactivate", "destroy"}));

    log->clear();
    rendererOf(*doc)->drawEnabled = false;
    canvas.OnDraw();
    EXPECT_TRUE(log->empty());
}

TEST(ImageRendererSetUp, SizesAndStatesWithoutDrawing)
{
    // No renderer table: 600 x 400 and never an image.
    auto plain = makeDocument(false);
    ImageRenderer none(plain, 0, 0, false);
    EXPECT_EQ(none.width(), 600u);
    EXPECT_EQ(none.height(), 400u);
    EXPECT_EQ(none.state(), ImageRenderer::NOT_DRAWABLE);
    EXPECT_FALSE(none.drawFrame());
    EXPECT_EQ(none.getSchema(bvxsg::SID_SCENE), plain->getSchema(bvxsg::SID_SCENE));   // shared

    // A canvas factory but no render context: not drawable, the view keeps drawing.
    auto doc = makeDocument();
    auto infra = std::make_shared<SCRenderInfra>();
    infra->canvasFactory = std::make_shared<rdoubles::FakeCanvasFactory>();
    doc->setSchema(bvxsg::SID_RENDER_INFRA, infra);
    {
        ImageRenderer image(doc, 32, 16, false);
        EXPECT_EQ(image.state(), ImageRenderer::NOT_DRAWABLE);
        EXPECT_TRUE(rendererOf(*doc)->drawEnabled);
        EXPECT_FALSE(image.drawFrame());
    }

    // No factory: the source's own tables are drawn directly (here through no reader).
    doc->setSchema(bvxsg::SID_RENDER_INFRA, nullptr);
    ImageRenderer direct(doc, 32, 16, false);
    EXPECT_EQ(direct.state(), ImageRenderer::DIRECT);
    EXPECT_EQ(direct.getSchema(bvxsg::SID_RENDERER), doc->getSchema(bvxsg::SID_RENDERER));
    EXPECT_EQ(direct.getSchema(bvxsg::SID_SCENE_RT), doc->getSchema(bvxsg::SID_SCENE_RT));
    EXPECT_FALSE(direct.drawFrame());
}
