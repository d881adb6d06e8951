// The clip manipulator on a built document of radius 100 (the size where a fixed inversion
// threshold used to break the drag): plane types, key and drag moves inside the bounding
// sphere, flipping, a stored section, a clipping schema emptied behind its back, and the
// section activator.
#include "renderer/manip/ClipManipulator.h"
#include "renderer/manip/ClipRenderers.h"
#include "renderer/manip/SectionActivator.h"
#include "ViewSetUp.h"

#include "data/PMIRecords.h"
#include "data/SCSceneRT.h"
#include "datatools/DataTools.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SchemaIds.h"
#include "rendermodel/FilterResult.h"
#include "data/SCPmi.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bvxgl;
using bvxtest::P3;

namespace {

class Clip : public ::testing::Test
{
protected:
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::DocumentImpl> doc = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<SCRenderer> renderer = std::make_shared<SCRenderer>();
    std::shared_ptr<SCClipping> clipping = std::make_shared<SCClipping>();
    std::shared_ptr<ClipManipulator> clip;

    void SetUp() override
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        b.setBox(root, P3(-100, -100, -100), P3(100, 100, 100));
        const int part = b.addNode(L"Part", root);
        b.setBox(part, P3(-100, -100, -100), P3(100, 100, 100));
        b.addTriangleStrip(part, {{-100, -100, 0}, {100, -100, 0}, {-100, 100, 0}, {100, 100, 0}});
        td = b.build();
        for (const auto& e : td.schemas)
            doc->setSchema(e.first, e.second);
        renderer->camera = std::make_shared<Camera>();
        viewsetup::aim(*renderer, viewsetup::box(-100, -100, -100, 100, 100, 100), 400, 400);
        doc->setSchema(bvxsg::SID_RENDERER, renderer);
        doc->setSchema(bvxsg::SID_CLIPPING, clipping);
        doc->setSchema(bvxsg::SID_MEASURE, std::make_shared<SCMeasure>());
        clip = std::make_shared<ClipManipulator>(doc, nullptr);
        clip->init();
    }
    const bvxmath::Tuple<float, 4>& plane() const { return clipping->planes.front(); }
};

} // namespace

TEST_F(Clip, PlaneTypesMakeOneAxisPlaneThroughTheCentre)
{
    struct Case { SCClipping::PLANETYPE type; float a, b, c; };
    for (const Case k : {Case{SCClipping::XY, 0, 0, -1}, Case{SCClipping::YZ, 1, 0, 0}, Case{SCClipping::ZX, 0, 1, 0}}) {
        clip->setClipType(k.type, nullptr);
        ASSERT_EQ(clipping->planes.size(), 1u);
        EXPECT_NEAR(plane()[0], k.a, 1e-6f);
        EXPECT_NEAR(plane()[1], k.b, 1e-6f);
        EXPECT_NEAR(plane()[2], k.c, 1e-6f);
        EXPECT_NEAR(plane()[3], 0.0f, 1e-4f);
        EXPECT_EQ(clipping->activePlane, 0);
        EXPECT_EQ(clipping->planeTypes.front(), static_cast<int>(k.type));
        EXPECT_EQ(clip->getClipType(), k.type);
        EXPECT_EQ(renderer->preRenderers.size(), 1u);
        EXPECT_EQ(renderer->postRenderers.size(), 1u);
    }
    clip->setClipType(SCClipping::NONE, nullptr);
    EXPECT_TRUE(clipping->planes.empty());
    EXPECT_TRUE(renderer->preRenderers.empty());
    EXPECT_TRUE(renderer->postRenderers.empty());
    EXPECT_FALSE(clip->isProfile());
}

TEST_F(Clip, KeysMoveOnlyASelectedPlaneByOnePercentInsideTheSphere)
{
    clip->setClipType(SCClipping::XY, nullptr);
    EXPECT_EQ(clip->keyDown(NOT_CONSUMED, KEY_UP, 1, 0), NOT_CONSUMED);  // not picked yet
    renderer->clipPlanePicked = true;
    EXPECT_EQ(clip->keyDown(NOT_CONSUMED, 'A', 1, 0), CONSUMED);         // taken, not moved
    EXPECT_NEAR(plane()[3], 0.0f, 1e-4f);
    const float radius = std::sqrt(3.0f) * 100.0f;
    EXPECT_NEAR(clip->keyStep(), radius * 0.01f, 1e-3f);
    EXPECT_EQ(clip->keyDown(NOT_CONSUMED, KEY_UP, 1, 0), CONSUMED);
    // The XY plane (normal -Z) moves towards +Z for the up key: -z + d = 0 at z = step.
    EXPECT_NEAR(plane()[3], radius * 0.01f, 1e-3f);
    EXPECT_NEAR(clipping->planeMatrices.front()[14], radius * 0.01f, 1e-3f);
    clip->keyDown(NOT_CONSUMED, KEY_DOWN, 1, 0);
    EXPECT_NEAR(plane()[3], 0.0f, 1e-3f);
    // Never beyond the sphere: 200 steps down stop before the radius.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(clip->keyDown(NOT_CONSUMED, KEY_DOWN, 1, 0), CONSUMED);
    EXPECT_LT(std::fabs(plane()[3]), radius);
    EXPECT_GT(std::fabs(plane()[3]), radius * 0.9f);
}

TEST_F(Clip, DragMovesTheSelectedPlaneOnALargeModel)
{
    clip->setClipType(SCClipping::YZ, nullptr);
    renderer->clipPlanePicked = true;
    EXPECT_EQ(clip->mouseButtonDown(NOT_CONSUMED, KEYFLAG_LBUTTON, BUTTON_LEFT, 200, 200), NOT_CONSUMED);
    EXPECT_EQ(clip->mouseMotion(KEYFLAG_LBUTTON, 240, 200), CONSUMED);
    // 40 of 400 pixels across a view about 2 x 173 units wide: some 30 units along +X.
    const float x = -plane()[3] / plane()[0];
    EXPECT_GT(x, 10.0f);
    EXPECT_LT(x, 60.0f);
    EXPECT_EQ(clip->mouseButtonUp(NOT_CONSUMED, 0, BUTTON_LEFT, 240, 200), CONSUMED);
    // The right button does not drag.
    clip->mouseButtonDown(NOT_CONSUMED, KEYFLAG_RBUTTON, BUTTON_RIGHT, 200, 200);
    EXPECT_EQ(clip->mouseMotion(KEYFLAG_RBUTTON, 260, 200), NOT_CONSUMED);
}

TEST_F(Clip, FlipTwiceRestoresAndANewPlaneStartsUnflipped)
{
    clip->flip();  // no plane: nothing
    EXPECT_FALSE(clip->isFlipped());
    clip->setClipType(SCClipping::ZX, nullptr);
    const auto first = plane();
    clip->flip();
    EXPECT_TRUE(clip->isFlipped());
    EXPECT_NEAR(plane()[1], -1.0f, 1e-6f);
    clip->flip();
    EXPECT_FALSE(clip->isFlipped());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(plane()[i], first[i], 1e-5f);
    clip->flip();
    clip->setClipType(SCClipping::YZ, nullptr);
    EXPECT_FALSE(clip->isFlipped());
}

TEST_F(Clip, SectionRecordPlacesThePlaneAndSetsItsFlags)
{
    auto section = std::make_shared<bvxsg::Section>();
    section->planePoint = P3(30, 0, 0);
    section->planeNormal = P3(1, 0, 0);
    section->sectionFlag1 = 1;
    clip->setClipType(SCClipping::SECTION, section);
    EXPECT_NEAR(plane()[0] * 30.0f + plane()[3], 0.0f, 1e-3f);
    EXPECT_TRUE(clip->isCapped());
    EXPECT_FALSE(clip->isProfile());

    // The section activator: a key of the column places it, -1 and the count reset.
    td.pmi->sections.insert(section);
    renderer->manipulators.insert(clip);
    SectionActivator activator(renderer, td.pmi);
    EXPECT_TRUE(activator.execute(-1));
    EXPECT_EQ(clip->getClipType(), SCClipping::NONE);
    EXPECT_TRUE(activator.execute(0));
    EXPECT_EQ(clip->getClipType(), SCClipping::SECTION);
    EXPECT_TRUE(activator.execute(1));
    EXPECT_EQ(clip->getClipType(), SCClipping::NONE);
    EXPECT_FALSE(SectionActivator(nullptr, td.pmi).execute(0));
}

TEST_F(Clip, AClippingSchemaEmptiedElsewhereLeavesNoPlaneBehind)
{
    clip->setClipType(SCClipping::XY, nullptr);
    renderer->clipPlanePicked = true;
    clipping->cleanup();  // a stored view without a section was applied
    EXPECT_EQ(clip->keyDown(NOT_CONSUMED, KEY_UP, 1, 0), NOT_CONSUMED);
    EXPECT_EQ(clip->getClipType(), SCClipping::NONE);
    EXPECT_FALSE(renderer->clipPlanePicked);
    EXPECT_TRUE(renderer->preRenderers.empty());
    clip->mouseButtonDown(NOT_CONSUMED, KEYFLAG_LBUTTON, BUTTON_LEFT, 1, 1);
    EXPECT_EQ(clip->mouseMotion(KEYFLAG_LBUTTON, 5, 5), NOT_CONSUMED);
}

TEST_F(Clip, PostRendererChoosesThePlaneAndTheFirstHitProfile)
{
    clip->setClipType(SCClipping::XY, nullptr);
    auto post = clip->postClipRenderer();
    FilterResult hit;
    hit.objects = {post->planePickName()};
    post->choose(hit);
    EXPECT_TRUE(renderer->clipPlanePicked);
    post->choose(FilterResult());
    EXPECT_FALSE(renderer->clipPlanePicked);
}

// The basic profiler through the shared builder, on both geometry forms: a plane through the
// quad gets one loop of the cut's segments, a plane beside it empty lists at its own index;
// without mesh rows the old profile stays.
TEST(BasicClipProfiler, GivesOneLoopPerCutPlaneAndKeepsThePlanesAligned)
{
    for (const auto form : {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers}) {
        SCOPED_TRACE(form == bvxtest::GeometryForm::Records ? "records" : "buffers");
        bvxtest::DocumentBuilder b(form);
        const int root = b.addNode(L"Root");
        const int part = b.addNode(L"Part", root);
        b.addTriangleStrip(part, {{-100, -100, 0}, {100, -100, 0}, {-100, 100, 0}, {100, 100, 0}}, -1,
                           b.addMaterial(0.5f, 0.5f, 0.5f));
        bvxtest::TestDocument td = b.build();
        if (td.scene)
            bvxsgutils::DataTools::populateRuntime(td.scene, td.topo, td.pmi, td.rt, td.info->rootNode, -1);
        else
            bvxsgutils::DataTools::populateRuntime(td.res, td.topo, td.pmi, td.rt, td.info->rootNode, -1);
        auto doc = std::make_shared<bvx::DocumentImpl>();
        for (const auto& e : td.schemas)
            doc->setSchema(e.first, e.second);
        auto clipping = std::make_shared<SCClipping>();
        doc->setSchema(bvxsg::SID_CLIPPING, clipping);
        clipping->planes = {bvxmath::Tuple<float, 4>(1, 0, 0, 500), bvxmath::Tuple<float, 4>(1, 0, 0, 0)};

        BasicClipProfiler profiler(doc, 0.001f);
        ASSERT_TRUE(profiler.create(nullptr));
        ASSERT_EQ(clipping->profilePoints.size(), 2u);
        ASSERT_EQ(clipping->profileSegments.size(), 2u);
        EXPECT_TRUE(clipping->profilePoints[0].empty());
        // The cut of the quad's two triangles: two segments meeting on the diagonal.
        EXPECT_EQ(clipping->profilePoints[1].size(), 9u);
        EXPECT_EQ(clipping->profileSegments[1].size(), 4u);
        ASSERT_EQ(clipping->profilePrimitives.size(), 1);
        EXPECT_EQ(clipping->profiledPlanes.getValue(0), 1);
        EXPECT_EQ(clipping->profilePrimitives.getValue(0).first, 0);
        EXPECT_EQ(clipping->profilePrimitives.getValue(0).count,
                  static_cast<int>(clipping->profileSegments[1].size()));
        ASSERT_GE(clipping->planeHierarchy.size(), 2);
        EXPECT_EQ(clipping->planeHierarchy.getValue(1), (std::vector<int>{0}));

        td.rt->mesh.rows.clear();
        EXPECT_FALSE(profiler.create(nullptr));
        EXPECT_EQ(clipping->profilePoints.size(), 2u);
        EXPECT_EQ(clipping->profilePrimitives.size(), 1);
    }
}
