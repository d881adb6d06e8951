// The shadow tool's hints: the check box entry and the controller's post-renderer follow the
// document's life; hints of other kinds change nothing.
#include "ShadowGeometry.h"
#include "ShadowPostRenderer.h"
#include "ShadowRenderer.h"
#include "ShadowTool.h"

#include "data/Mesh.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/IPreferenceUI.h"
#include "framework/SCApplication.h"
#include "framework/ui/Hint.h"
#include "data/SCView.h"
#include "renderer/manip/ViewState.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace bvxshadow {
namespace {

struct Doc
{
    Doc()
    {
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_APPLICATION, app);
        document->setSchema(bvxsg::SID_SCENE_RT, std::make_shared<bvxsg::SCSceneRT>());
    }
    void send(ShadowTool& tool, short code)
    {
        bvxui::Hint hint(code, document);
        tool.OnUpdate(&hint);
    }
    std::shared_ptr<bvx::IDocument> document = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvx::SCApplication> app = std::make_shared<bvx::SCApplication>();
};

TEST(ShadowTool, HintsMakeAndDropTheShadow)
{
    ShadowTool tool;
    Doc doc;
    EXPECT_EQ(tool.getName(), L"ShadowTool");
    for (short code : {short(2), short(4), short(6), short(7), short(5)}) {
        doc.send(tool, code);
        EXPECT_FALSE(doc.app->shadowUI) << code;
        EXPECT_FALSE(tool.controller()) << code;
    }
    doc.send(tool, 3);
    ASSERT_TRUE(doc.app->shadowUI);
    EXPECT_TRUE(doc.app->shadowUI->canShow());
    EXPECT_EQ(doc.app->shadowUI->getType(), bvx::IPreferenceUI::CHECKBOX);
    ASSERT_TRUE(tool.controller());
    ASSERT_EQ(doc.renderer->postRenderers.size(), 1u);
    // Hint 3 also built the geometry (an empty model box gives a degenerate rectangle).
    EXPECT_EQ(tool.controller()->geometry()->mesh()->vertices.size(), 4u);

    auto controller = tool.controller();
    doc.send(tool, 1);  // a second display keeps the first controller
    EXPECT_EQ(tool.controller(), controller);
    controller.reset();

    doc.send(tool, 5);
    EXPECT_FALSE(doc.app->shadowUI);
    EXPECT_FALSE(tool.controller());
    EXPECT_EQ(doc.renderer->postRenderers.size(), 0u);
}

TEST(ShadowTool, RebuildsOnlyOnItsHints)
{
    Doc doc;
    ShadowRenderer controller(doc.document);
    for (short code : {short(2), short(4), short(6), short(7)}) {
        bvxui::Hint hint(code, doc.document);
        controller.update(&hint);
        EXPECT_TRUE(controller.geometry()->mesh()->vertices.empty()) << code;
    }
    for (short code : {short(3), short(25), short(8), short(19), short(17807), short(10)}) {
        ShadowRenderer fresh(doc.document);
        bvxui::Hint hint(code, doc.document);
        fresh.update(&hint);
        EXPECT_EQ(fresh.geometry()->mesh()->vertices.size(), 4u) << code;
    }
}

// A model of one part whose box is (0,0,0)-(10,20,5), shown by a camera, with the shadow
// switched on in the settings and a clipping table.
struct ModelDoc : Doc
{
    ModelDoc()
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        const int part = b.addNode(L"Part", root);
        b.addTriangles(part, {{0, 0, 0}, {10, 0, 0}, {0, 20, 5}});
        b.setBox(part, {0, 0, 0}, {10, 20, 5});
        b.setBox(root, {0, 0, 0}, {10, 20, 5});
        const bvxtest::TestDocument model = b.build();
        for (const auto& [type, table] : model.schemas)
            if (type != bvxsg::SID_SCENE_RT)
                document->setSchema(type, table);
        renderer->camera = std::make_shared<bvxgl::Camera>();
        renderer->settings = std::make_shared<bvxgl::Settings>();
        renderer->settings->shadow = true;
        document->setSchema(bvxsg::SID_CLIPPING, clipping);
    }
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
};

TEST(ShadowTool, ConditionsOfAShownModel)
{
    ModelDoc doc;
    ShadowTool tool;
    doc.send(tool, 3);
    ASSERT_TRUE(tool.controller());
    // The rectangle lies under the model's box, not degenerate.
    const auto& corners = tool.controller()->geometry()->mesh()->vertices;
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_LT(corners[0].position[0], corners[1].position[0]);
    const ShadowPostRenderer& post = *tool.controller()->postRenderer();

    doc.clipping->clippingOn = true;
    DrawConditions c = post.conditions();
    EXPECT_TRUE(c.shadowOn);
    EXPECT_TRUE(c.facingViewer);   // the default camera looks down onto the XY plane
    EXPECT_TRUE(c.noClipPlane);
    EXPECT_TRUE(c.clippingOn);
    EXPECT_FALSE(c.animating);
    EXPECT_TRUE(shouldDraw(c));

    // Seen from below (turned half round the X axis), the shadow is not drawn.
    const bvxmath::Tuple<float, 16> flipped(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    bvxgl::CameraHelper::setRotation(flipped, doc.renderer->camera);
    c = post.conditions();
    EXPECT_FALSE(c.facingViewer);
    EXPECT_FALSE(shouldDraw(c));
    bvxgl::CameraHelper::setRotation(bvxmath::Tuple<float, 16>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), doc.renderer->camera);

    // A section plane in use, and the switch in the settings, are seen.
    doc.clipping->planes.push_back({0, 0, 1, 0});
    c = post.conditions();
    EXPECT_FALSE(c.noClipPlane);
    EXPECT_FALSE(shouldDraw(c));
    doc.clipping->planes.clear();
    doc.renderer->settings->shadow = false;
    EXPECT_FALSE(post.conditions().shadowOn);
}

// The home view's animation hides the shadow while it runs; once the camera has landed on the
// isometric view the shadow is back, without the model being turned.
TEST(ShadowTool, ShownAgainWhenTheHomeAnimationHasLanded)
{
    ModelDoc doc;
    doc.document->setSchema(bvxsg::SID_VIEW, std::make_shared<bvxsg::SCView>());
    ShadowTool tool;
    doc.send(tool, 3);
    ASSERT_TRUE(tool.controller());
    doc.clipping->clippingOn = true;
    const ShadowPostRenderer& post = *tool.controller()->postRenderer();
    auto state = std::make_shared<bvxgl::ViewState>(nullptr, doc.document, nullptr);
    doc.renderer->viewState = state;
    ASSERT_FALSE(post.conditions().animating);

    state->play(bvxsg::SCView::OR_ISOMETRIC, 5);
    ASSERT_NE(state->animateState(), bvxgl::ViewState::ANIMATE_NONE) << "the camera is already isometric";
    int ticks = 0;
    for (; ticks < 20 && state->stepsLeft() >= 0; ++ticks) {
        EXPECT_TRUE(post.conditions().animating) << "tick " << ticks;
        state->animate();
    }
    ASSERT_LT(state->stepsLeft(), 0) << "the animation did not land";
    EXPECT_FALSE(post.conditions().animating);
    EXPECT_TRUE(post.conditions().facingViewer);
    EXPECT_TRUE(shouldDraw(post.conditions()));
}

} // namespace
} // namespace bvxshadow
