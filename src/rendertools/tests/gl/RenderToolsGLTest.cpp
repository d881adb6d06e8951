// Render utilities on a real context: matrix-stack accounting of the transform renderer and
// the row functors, GL clip-plane switching, capability tests, render-data building with the
// real renderer factory, and a drawn frame.
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/MatrixDraw.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/OverlayGeometry.h"
#include "rendertools/PairFunctors.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/TransformRenderer.h"

#include "../FakeFactory.h"

#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/Texture.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace bvxglutils;
typedef bvxmath::Tuple<float, 3> V3;

namespace {

class RenderToolsGL : public bvxtest::GLTest
{
protected:
    static int stackDepth()
    {
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        return depth;
    }
};

} // namespace

// One group with flags 1|2: one push before the first row, none between, one pop at the end.
TEST_F(RenderToolsGL, TransformRendererPushPopAccounting)
{
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    renderer->camera = std::make_shared<bvxgl::Camera>();
    auto callback = std::make_shared<fakes::TaggedCallback>("cb");
    const std::vector<TransformRenderer::Row> rows = {
        {bvxmath::MatrixUtils::createTranslation(V3(1, 0, 0)), 0},
        {bvxmath::MatrixUtils::createTranslation(V3(1, 0, 0)), 1},
        {bvxmath::MatrixUtils::createIdentity(), 2},
        {bvxmath::MatrixUtils::createIdentity(), 3}};
    const std::vector<unsigned char> flags = {3, 3, 2, 0};
    const std::vector<int> groups = {5, 5, 6, 6};
    glMatrixMode(GL_MODELVIEW);
    const int base = stackDepth();
    {
        TransformRenderer t(renderer, flags.begin(), rows.begin(), groups.begin(), nullptr, callback);
        EXPECT_EQ(t(0), 0);
        EXPECT_EQ(stackDepth(), base + 1);
        EXPECT_EQ(t(1), 1);
        EXPECT_EQ(stackDepth(), base + 1);   // same group, same flags: shared matrix
        EXPECT_EQ(t(2), 2);                  // new group without a matrix: popped, nothing pushed
        EXPECT_EQ(stackDepth(), base);
        EXPECT_EQ(t(3), -1);                 // not drawn
    }
    EXPECT_EQ(stackDepth(), base);
    EXPECT_EQ(callback->calls, (std::vector<std::string>{"post0", "pre0", "post1", "pre1", "post2", "pre2", "post-1"}));

    // Screen-parallel rows get a matrix each, translated to their anchor.
    std::vector<bvxsg::PrimitiveInfo> anchors(2);
    anchors[1].origin = V3(7, 8, 9);
    PrimitiveInfoParallelToScreenOrigin origins(anchors.begin());
    const std::vector<TransformRenderer::Row> rows2 = {{bvxmath::MatrixUtils::createIdentity(), 1},
                                                       {bvxmath::MatrixUtils::createIdentity(), 1}};
    const std::vector<unsigned char> flags2 = {2 | 4 | 8, 2 | 4 | 8};
    const std::vector<int> groups2 = {1, 1};
    callback->allow = false;
    {
        TransformRenderer t(renderer, flags2.begin(), rows2.begin(), groups2.begin(), &origins, callback);
        glLoadIdentity();
        t(0);
        EXPECT_EQ(stackDepth(), base + 1);
        bvxmath::Tuple<float, 16> m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        EXPECT_NEAR(m[12], 7.0f, 1e-5f);
        t(1);
        EXPECT_EQ(stackDepth(), base + 1);   // popped and pushed again
    }
    EXPECT_EQ(stackDepth(), base);
}

TEST_F(RenderToolsGL, RowFunctorsRespectChainsAndBalanceTheStack)
{
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    rt->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0));
    rt->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 5));
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    std::shared_ptr<bvxsg::SCPmi> pmi;
    const int base = stackDepth();
    MeshPairRenderer draw(pmi, rt, strip);
    draw(0);   // empty list: nothing
    auto leaf = std::make_shared<fakes::TaggedRenderer>("mesh", nullptr);
    strip->meshRenderers.push_back(leaf);
    draw(0);
    EXPECT_EQ(leaf->renders, 1);
    EXPECT_THROW(draw(1), std::out_of_range);
    EXPECT_EQ(stackDepth(), base);

    struct Refuse : bvxsg::IPairFunctor { bool apply(const int&) const override { return false; } };
    rt->visibility.filter1.push_front(std::make_shared<Refuse>());
    draw(0);
    EXPECT_EQ(leaf->renders, 1);

    auto callback = std::make_shared<fakes::TaggedCallback>("cb");
    RenderDataTools::render(rt->mesh.rows.getValue(0), strip->meshRenderers.cbegin(), callback);
    RenderDataTools::render(rt->mesh.rows.getValue(0), strip->meshRenderers.cbegin(), nullptr);
    EXPECT_EQ(leaf->renders, 3);
    EXPECT_EQ(callback->calls, (std::vector<std::string>{"pre0", "post0"}));
    EXPECT_EQ(stackDepth(), base);
}

// The renderer sees the row's matrix on top of the model-view matrix, and only while it draws;
// without a matrix it sees the model-view matrix as it stands; the callback pairs up even when
// there is no renderer to draw.
TEST_F(RenderToolsGL, DrawUnderMatrixAppliesTheMatrixOnlyWhileDrawing)
{
    struct SeesMatrix : bvxgl::IRenderer
    {
        mutable std::vector<float> seen;
        void render() const override
        {
            GLfloat m[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            seen.push_back(m[12]);
        }
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 0.0f, 0.0f);
    bvxmath::Tuple<float, 16> shift = bvxmath::MatrixUtils::createIdentity();
    shift[12] = 5.0f;
    SeesMatrix leaf;
    auto callback = std::make_shared<fakes::TaggedCallback>("cb");
    const int base = stackDepth();
    drawUnderMatrix(&shift, &leaf, callback, 3);
    EXPECT_EQ(stackDepth(), base);
    drawUnderMatrix(nullptr, &leaf);
    drawUnderMatrix(&shift, nullptr, callback, 4);
    EXPECT_EQ(stackDepth(), base);
    ASSERT_EQ(leaf.seen.size(), 2u);
    EXPECT_FLOAT_EQ(leaf.seen[0], 6.0f);
    EXPECT_FLOAT_EQ(leaf.seen[1], 1.0f);
    EXPECT_EQ(callback->calls, (std::vector<std::string>{"pre3", "post3", "pre4", "post4"}));
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_FLOAT_EQ(after[12], 1.0f);
}

TEST_F(RenderToolsGL, ClipPlaneSwitching)
{
    auto clipping = std::make_shared<bvxgl::SCClipping>();
    clipping->planeRenderers.resize(2);
    ClipplaneUtils::enableClipPlanes(clipping);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE2));
    clipping->clippingOn = false;
    ClipplaneUtils::disableClipPlanes(clipping);   // clipping off: untouched
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    ClipplaneUtils::toggleClipPlaneState(clipping, 1);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
    clipping->clippingOn = true;
    clipping->planeRenderers.resize(5);   // more planes than GL planes held: only three switched
    ClipplaneUtils::disableClipPlanes(clipping);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderToolsGL, CapabilitiesOfTheDriver)
{
    EXPECT_TRUE(RenderDataTools::hasGLSLSupport());
    EXPECT_TRUE(RenderDataTools::isFBOSupported());
    EXPECT_TRUE(RenderDataTools::isPBOSupported());
}

TEST_F(RenderToolsGL, ScreenAndWorldPointsRoundTrip)
{
    auto camera = std::make_shared<bvxgl::Camera>();
    bvxgl::CameraHelper::init(V3(0, 0, 0), 10.0f, camera);
    bvxgl::CameraHelper::setViewport(200, 100, camera);
    const V3 w(1, 2, 3);
    const V3 s = MeasureUtils::screenPoint(w, camera);
    const V3 back = MeasureUtils::worldPoint(s, camera);
    EXPECT_NEAR(back[0], 1.0f, 1e-3f);
    EXPECT_NEAR(back[1], 2.0f, 1e-3f);
    EXPECT_NEAR(back[2], 3.0f, 1e-3f);
}

// The real factory: textures (one unreadable) and a mesh, drawn into a frame that is saved.
TEST_F(RenderToolsGL, BuildsAndDrawsWithTheRendererFactory)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::vector<unsigned char> px(8 * 4 * 4, 255);
    ASSERT_TRUE(ImageWriter().write(4, 4, px.data(), (folder / "white.png").wstring()));
    auto scene = std::make_shared<bvxsg::SCScene>();
    for (const char* name : {"white.png", "nothing.png", "white.png"}) {
        auto t = std::make_shared<bvxsg::Texture>();
        t->path = std::wstring(name, name + std::strlen(name));
        scene->textures.insert(t);
    }
    scene->meshes.insert(BackgroundUtils::createMesh({0.2f, 0.4f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1}));
    std::shared_ptr<bvxgl::IRendererFactory> factory = std::make_shared<bvxgl::RFactory>();
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    RenderDataTools::optimize(factory, scene, renderer, folder.wstring());
    RenderDataTools::optimize(factory, scene, strip);
    ASSERT_EQ(renderer->textureRenderers.size(), 3u);
    EXPECT_FALSE(RenderDataTools::isMissingTexture(renderer->textureRenderers[0]));
    EXPECT_TRUE(RenderDataTools::isMissingTexture(renderer->textureRenderers[1]));
    EXPECT_FALSE(RenderDataTools::isMissingTexture(renderer->textureRenderers[2]));
    ASSERT_EQ(strip->meshRenderers.size(), 1u);
    ASSERT_TRUE(strip->meshRenderers[0]);

    clear(0, 0, 0, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    RenderDataTools::render(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0),
                            strip->meshRenderers.cbegin(), nullptr);
    saveFrame(testName());
    const auto top = pixel(64, 120), bottom = pixel(64, 4);
    EXPECT_LT(top[0], 90);      // blue-ish at the top
    EXPECT_GT(top[2], 180);
    EXPECT_GT(bottom[0], 180);  // light grey at the bottom
}

TEST_F(RenderToolsGL, TexturesAboveTheDriverLimitBecomePlaceholders)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    if (maxSize >= 65535)
        GTEST_SKIP() << "driver takes every size this reader allows";
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const unsigned w = static_cast<unsigned>(maxSize) + 1;
    std::vector<unsigned char> px(static_cast<size_t>((w + 4) / 4 * 4) * 4, 128);
    ASSERT_TRUE(ImageWriter().write(w, 1, px.data(), (folder / "wide.png").wstring()));
    auto scene = std::make_shared<bvxsg::SCScene>();
    auto t = std::make_shared<bvxsg::Texture>();
    t->path = (folder / "wide.png").wstring();
    scene->textures.insert(t);
    std::shared_ptr<bvxgl::IRendererFactory> factory = std::make_shared<bvxgl::RFactory>();
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    RenderDataTools::optimize(factory, scene, renderer);
    ASSERT_EQ(renderer->textureRenderers.size(), 1u);
    EXPECT_TRUE(RenderDataTools::isMissingTexture(renderer->textureRenderers[0]));
    renderer->textureRenderers[0]->render();   // binds no texture, raises no GL error
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderToolsGL, AppearanceAppliesMaterialAndSkipsBadIndices)
{
    bvxsg::Container<int, bvxsg::MMaterial> materials;
    bvxsg::MMaterial red;
    red.diffuse = {1, 0, 0, 1};
    materials.insert(red);
    bvxsg::Container<int, std::shared_ptr<bvxsg::Texture>> textures;
    bvxsg::MeshRT meshRows;
    bvxsg::AppearanceRT appearance;
    appearance.materials.insert(0);
    appearance.textures.insert(-1);
    appearance.materials.insert(7);   // names no material
    appearance.textures.insert(3);    // names no texture renderer
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxgl::SCStripRenderer> strip;
    MeshPairRenderer functor(pmi, rt, strip);
    ApperanceRenderer<MeshPairRenderer> apply(materials, textures, meshRows, appearance, renderer, functor);
    apply(0);
    GLfloat diffuse[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[1], 0.0f);
    apply(1);
    apply(5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
