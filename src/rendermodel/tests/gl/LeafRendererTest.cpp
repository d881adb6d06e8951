// Display-list and vertex-buffer leaf renderers draw the same pixels for the same geometry
// and leave the same GL state; the factory chooses between them by the OpenGL 1.4 flag.
#include "GLStateSnapshot.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "rendermodel/IndexedRenderers.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/MeshRenderers.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/VertexInfoRenderers.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <cmath>
#include <functional>

namespace {

using bvxmath::Tuple;

// A fan-shaped strip over most of the frame with varying normals, colours and texture
// coordinates: layout 0 VN, 1 VNC, 2 VNT.
std::shared_ptr<bvxsg::Mesh> makeMesh(int layout)
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    const int columns = 12;
    for (int i = 0; i <= columns; ++i) {
        const float t = float(i) / columns;
        for (int row = 0; row < 2; ++row) {
            const Tuple<float, 3> p(-0.9f + 1.8f * t, row ? 0.8f - 0.5f * t : -0.8f + 0.3f * t, 0.1f * t);
            Tuple<float, 3> n(std::sin(3 * t) * 0.5f, row ? 0.4f : -0.4f, 1.0f);
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            n = Tuple<float, 3>(n[0] / len, n[1] / len, n[2] / len);
            if (layout == 0)
                mesh->vertices.push_back({p, n});
            else if (layout == 1)
                mesh->colorVertices.push_back({p, n, Tuple<float, 4>(t, 1 - t, float(row), 1)});
            else
                mesh->textureVertices.push_back({p, n, Tuple<float, 2>(4 * t, float(row))});
        }
    }
    return mesh;
}

// An 8 x 8 checkerboard texture renderer, nearest filtering.
std::shared_ptr<bvxgl::TextureRenderer> makeChecker()
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned char v = ((x + y) & 1) ? 230 : 40;
            pixels.insert(pixels.end(), {v, static_cast<unsigned char>(255 - v), 128});
        }
    auto texture = std::make_shared<bvxgl::TextureRenderer>(8u, 8u, static_cast<unsigned char>(3), pixels.data());
    texture->setParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    texture->setParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

class LeafRendererTest : public bvxtest::GLTest
{
protected:
    // Lit scene state shared by every drawing: one white light, a plain grey material.
    void prepare()
    {
        clear(0.1f, 0.1f, 0.1f);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        bvxgl::MaterialRenderer grey(Tuple<float, 4>(0.7f, 0.7f, 0.7f, 1.0f), false);
    }

    // Draws with each renderer in turn and expects identical frames and identical state.
    void expectSameFrames(const std::string& name, const std::function<void()>& first,
                          const std::function<void()>& second, int minimumDrawn = 1000)
    {
        prepare();
        first();
        const auto pixelsFirst = pixels();
        const auto stateFirst = bvxtest::GLStateSnapshot::take();
        saveFrame(name);
        prepare();
        second();
        const auto pixelsSecond = pixels();
        const auto stateSecond = bvxtest::GLStateSnapshot::take();
        EXPECT_EQ(stateFirst, stateSecond) << name;
        int differing = 0;
        for (std::size_t i = 0; i < pixelsFirst.size(); ++i)
            differing += pixelsFirst[i] != pixelsSecond[i];
        EXPECT_EQ(differing, 0) << name;
        EXPECT_GT(countDiffering({25, 25, 25}), minimumDrawn) << name << ": the geometry covers much of the frame";
    }
};

TEST_F(LeafRendererTest, MeshRenderersDrawTheSameInEveryLayout)
{
    for (int layout = 0; layout < 3; ++layout) {
        const auto mesh = makeMesh(layout);
        const auto texture = makeChecker();
        bvxgl::MeshCLRenderer cl(mesh);
        bvxgl::MeshVBORenderer vbo(mesh);
        const auto draw = [&](const bvxgl::IRenderer& r) {
            if (layout == 2)
                texture->render();
            r.render();
        };
        expectSameFrames("mesh_layout" + std::to_string(layout), [&] { draw(cl); }, [&] { draw(vbo); });
        // A coloured mesh switches colour material on for itself only.
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL)) << layout;
        glDisable(GL_TEXTURE_2D);
    }
}

TEST_F(LeafRendererTest, EmptyMeshDrawsNothingInEitherForm)
{
    const auto mesh = std::make_shared<bvxsg::Mesh>();
    bvxgl::MeshCLRenderer cl(mesh);
    bvxgl::MeshVBORenderer vbo(mesh);
    prepare();
    cl.render();
    vbo.render();
    EXPECT_EQ(countDiffering({25, 25, 25}), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LeafRendererTest, PolylineRenderersDrawTheSameStrips)
{
    auto polyline = std::make_shared<bvxsg::Polyline>();
    for (int i = 0; i < 20; ++i)
        polyline->points.emplace_back(-0.9f + 0.09f * i, std::sin(0.5f * i) * 0.7f, 0.0f);
    polyline->starts = {0, 7, 12, 20};
    bvxgl::PolylineCLRenderer cl(polyline);
    bvxgl::PolylineVBORenderer vbo(polyline);
    const auto draw = [](const bvxgl::IRenderer& r) {
        bvxgl::PLMaterialRenderer yellow(Tuple<float, 4>(1, 1, 0, 1), false);
        glLineWidth(3.0f);
        r.render();
    };
    prepare();
    draw(cl);
    const int drawn = countDiffering({25, 25, 25});
    EXPECT_GT(drawn, 300);
    expectSameFrames("polyline", [&] { draw(cl); }, [&] { draw(vbo); }, 300);

    // Starts past the points or with fewer than two entries draw nothing (and read nothing).
    auto broken = std::make_shared<bvxsg::Polyline>(*polyline);
    broken->starts = {15, 400};
    auto single = std::make_shared<bvxsg::Polyline>(*polyline);
    single->starts = {0};
    bvxgl::PolylineCLRenderer brokenCL(broken), singleCL(single);
    bvxgl::PolylineVBORenderer brokenVBO(broken), singleVBO(single);
    prepare();
    for (const bvxgl::IRenderer* r : std::initializer_list<const bvxgl::IRenderer*>{&brokenCL, &singleCL, &brokenVBO, &singleVBO})
        r->render();
    EXPECT_EQ(countDiffering({25, 25, 25}), 0);
}

// List-form resources: one NV vertex block and one index block holding two triangle ranges,
// a line range and a point range.
struct ListScene
{
    std::shared_ptr<bvxsg::SCSceneRes> res = std::make_shared<bvxsg::SCSceneRes>();
    std::shared_ptr<bvxgl::SCListRenderer> lists = std::make_shared<bvxgl::SCListRenderer>();

    ListScene()
    {
        auto block = std::make_shared<bvxsg::VertexInfo>();
        block->type = bvxsg::VertexInfo::CONTENT_NV;
        const float grid[][2] = {{-0.9f, -0.9f}, {0.0f, -0.9f}, {-0.9f, 0.0f}, {0.0f, 0.0f},
                                 {0.9f, 0.1f},   {0.9f, 0.9f},  {0.1f, 0.9f},  {0.5f, -0.5f}};
        block->count = 8;
        block->data.reset(new float[8 * 6]);
        for (int i = 0; i < 8; ++i) {
            const float v[6] = {0.2f * float(i % 3), 0.1f, 1.0f, grid[i][0], grid[i][1], 0.0f};
            std::copy(v, v + 6, block->data.get() + 6 * i);
        }
        res->vertexBuffers.insert(block);
        auto indices = std::make_shared<bvxsg::IndexInfo>();
        const int values[] = {0, 1, 2, 1, 3, 2, /* second range */ 4, 5, 6, /* line */ 0, 5, /* point */ 7};
        indices->count = 12;
        indices->data.reset(new int[12]);
        std::copy(values, values + 12, indices->data.get());
        res->indexBuffers.insert(indices);
        res->indexBufferVertices.insert(0);
        addPrimitive(res->meshPrimitives, res->meshIndexBuffer, GL_TRIANGLES, 0, 6);
        addPrimitive(res->meshPrimitives, res->meshIndexBuffer, GL_TRIANGLES, 6, 3);
        addPrimitive(res->polylinePrimitives, res->polylineIndexBuffer, GL_LINES, 9, 2);
        addPrimitive(res->pointPrimitives, res->pointIndexBuffer, GL_POINTS, 11, 1);
    }
    static void addPrimitive(bvxsg::Container<int, bvxsg::PrimitiveInfo>& column, bvxsg::Container<int, int>& blocks,
                             int mode, int first, int count)
    {
        bvxsg::PrimitiveInfo p;
        p.mode = mode;
        p.first = first;
        p.count = count;
        column.insert(p);
        blocks.insert(0);
    }

    // Builds the renderers through the factory (VBO or CL by the GLEW flag) and draws them
    // as the list canvas does: callback pre, primitive, callback post.
    void build(bvxgl::IRendererFactory& factory)
    {
        lists->vertexInfoRenderers.push_back(factory.createVIRenderer(res->vertexBuffers.getValue(0)));
        lists->indexInfoRenderers.push_back(factory.createIIRenderer(res->indexBuffers.getValue(0)));
        for (int i = 0; i < res->meshPrimitives.size(); ++i)
            lists->triangleRenderers.push_back(factory.createTLRenderer(i, res->meshPrimitives.getValue(i), res, lists));
        lists->lineRenderers.push_back(factory.createLLRenderer(0, res->polylinePrimitives.getValue(0), res, lists));
        lists->pointRenderers.push_back(factory.createPTRenderer(0, res->pointPrimitives.getValue(0), res, lists));
        lists->triangleCallback = factory.createTLRenderCallback(res, lists);
        lists->lineCallback = factory.createLLRenderCallback(res, lists);
        lists->pointCallback = factory.createPTRenderCallback(res, lists);
    }
    void draw() const
    {
        const auto pass = [](const bvxgl::RendererList& renderers, const bvxgl::IRenderCallback& callback) {
            for (int i = 0; i < static_cast<int>(renderers.size()); ++i) {
                callback.pre(i);
                renderers[static_cast<std::size_t>(i)]->render();
                callback.post(i);
            }
        };
        pass(lists->triangleRenderers, *lists->triangleCallback);
        bvxgl::PLMaterialRenderer white(Tuple<float, 4>(1, 1, 1, 1), false);
        glPointSize(9.0f);
        glLineWidth(2.0f);
        pass(lists->lineRenderers, *lists->lineCallback);
        pass(lists->pointRenderers, *lists->pointCallback);
    }
};

// Switches GLEW's OpenGL 1.4 flag for the life of the object.
struct Gl14Flag
{
    GLboolean saved = __GLEW_VERSION_1_4;
    explicit Gl14Flag(bool on)
    {
        __GLEW_VERSION_1_4 = on ? GL_TRUE : GL_FALSE;
        bvxgl::RFactory::setBuffersOnSoftware(on);
    }
    ~Gl14Flag()
    {
        __GLEW_VERSION_1_4 = saved;
        bvxgl::RFactory::setBuffersOnSoftware(false);
    }
};

TEST_F(LeafRendererTest, ListFormRenderersDrawTheSameThroughTheFactory)
{
    bvxgl::RFactory factory;
    ListScene vboScene, clScene;
    {
        Gl14Flag on(true);
        vboScene.build(factory);
    }
    {
        Gl14Flag off(false);
        clScene.build(factory);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::TLVBORenderer>(vboScene.lists->triangleRenderers[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::TLCLRenderer>(clScene.lists->triangleRenderers[0]));
    expectSameFrames("list_form", [&] { vboScene.draw(); }, [&] { clScene.draw(); });
    // Client arrays draw the same after something else left buffer objects bound.
    GLuint stray[2] = {0, 0};
    glGenBuffers(2, stray);
    expectSameFrames("list_form_after_bound_buffers", [&] { vboScene.draw(); },
                     [&] {
                         glBindBuffer(GL_ARRAY_BUFFER, stray[0]);
                         glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
                         glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stray[1]);
                         glBufferData(GL_ELEMENT_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
                         clScene.draw();
                     });
    glDeleteBuffers(2, stray);
    // post leaves no array on and no buffer bound.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint element = -1, array = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(array, 0);
}

TEST_F(LeafRendererTest, CallbacksSkipBrokenKeysAndCompareIndexBlocks)
{
    ListScene scene;
    bvxsg::PrimitiveInfo other;
    other.mode = GL_TRIANGLES;
    other.count = 3;
    scene.res->meshPrimitives.insert(other);
    scene.res->meshIndexBuffer.insert(7);   // no such index block
    bvxgl::RFactory factory;
    scene.build(factory);
    const auto& callback = *scene.lists->triangleCallback;
    EXPECT_FALSE(callback.canCall(0, 1));   // same index block
    EXPECT_TRUE(callback.canCall(0, 2));
    EXPECT_TRUE(callback.canCall(0, 99));   // out of range counts as no block
    // Pre of a primitive without a usable block sets up no array.
    callback.pre(2);
    callback.pre(-5);
    callback.pre(1000);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // A client-array primitive whose range lies outside its block draws nothing.
    bvxsg::PrimitiveInfo outside;
    outside.mode = GL_TRIANGLES;
    outside.first = 10;
    outside.count = 30;
    scene.res->meshPrimitives.insert(outside);
    scene.res->meshIndexBuffer.insert(0);
    bvxgl::TLCLRenderer renderer(3, outside, scene.res, scene.lists);
    prepare();
    scene.lists->vertexInfoRenderers[0]->render();
    renderer.render();
    callback.post(3);
    // A buffer-object primitive drawn with no element buffer bound draws nothing.
    bvxgl::TLVBORenderer unbound(0, scene.res->meshPrimitives.getValue(0), scene.res, scene.lists);
    scene.lists->vertexInfoRenderers[0]->render();
    unbound.render();
    callback.post(0);
    EXPECT_EQ(countDiffering({25, 25, 25}), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A software rasteriser keeps buffer objects in the memory the document's arrays are in: the
// factory draws from those arrays there, unless asked for buffer objects.
TEST_F(LeafRendererTest, ASoftwareRasteriserDrawsFromTheDocumentsArrays)
{
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find("llvmpipe") == std::string::npos && renderer.find("softpipe") == std::string::npos)
        GTEST_SKIP() << "not a software rasteriser: " << renderer;
    ASSERT_TRUE(GLEW_VERSION_1_4);
    EXPECT_FALSE(bvxgl::RFactory::usesVertexBuffers());
    auto block = std::make_shared<bvxsg::VertexInfo>();
    bvxgl::RFactory factory;
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VINVCLRenderer>(factory.createVIRenderer(block)));
    bvxgl::RFactory::setBuffersOnSoftware(true);
    EXPECT_TRUE(bvxgl::RFactory::usesVertexBuffers());
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VINVVBORenderer>(factory.createVIRenderer(block)));
    bvxgl::RFactory::setBuffersOnSoftware(false);
}

TEST_F(LeafRendererTest, FactoryMakesOneClassPerSlotAndFlag)
{
    bvxgl::RFactory factory;
    auto block = std::make_shared<bvxsg::VertexInfo>();
    block->count = 0;
    const auto kindOf = [&](bvxsg::VertexInfo::CONTENTTYPE type) {
        block->type = type;
        return factory.createVIRenderer(block);
    };
    for (bool on : {true, false}) {
        Gl14Flag flag(on);
        EXPECT_EQ(bvxgl::RFactory::usesVertexBuffers(), on);
        const auto v = kindOf(bvxsg::VertexInfo::CONTENT_V), nv = kindOf(bvxsg::VertexInfo::CONTENT_NV),
                   cnv = kindOf(bvxsg::VertexInfo::CONTENT_CNV), tnv = kindOf(bvxsg::VertexInfo::CONTENT_TNV);
        if (on) {
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VIVVBORenderer>(v));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VINVVBORenderer>(nv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VICNVVBORenderer>(cnv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VITNVVBORenderer>(tnv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::MeshVBORenderer>(factory.createMeshRenderer(makeMesh(0))));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::PolylineVBORenderer>(
                factory.createPolylineRenderer(std::make_shared<bvxsg::Polyline>())));
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VIVCLRenderer>(v));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VINVCLRenderer>(nv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VICNVCLRenderer>(cnv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VITNVCLRenderer>(tnv));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::MeshCLRenderer>(factory.createMeshRenderer(makeMesh(0))));
            EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::PolylineCLRenderer>(
                factory.createPolylineRenderer(std::make_shared<bvxsg::Polyline>())));
        }
        EXPECT_FALSE(kindOf(static_cast<bvxsg::VertexInfo::CONTENTTYPE>(4)));
        EXPECT_FALSE(kindOf(static_cast<bvxsg::VertexInfo::CONTENTTYPE>(-1)));
        // The same class either way.
        EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::VertexRenderer>(factory.createVertexRenderer({0, 0, 0})));
        EXPECT_TRUE(std::dynamic_pointer_cast<bvxgl::TextureRenderer>(factory.createTextureRenderer(0u)));
    }
}

TEST_F(LeafRendererTest, VertexInfoRenderersLeaveTheirArraysAndMaterialOn)
{
    auto block = std::make_shared<bvxsg::VertexInfo>();
    block->type = bvxsg::VertexInfo::CONTENT_TNV;
    block->count = 3;
    block->data.reset(new float[3 * 8]());
    for (bool on : {true, false}) {
        Gl14Flag flag(on);
        bvxgl::RFactory factory;
        factory.createVIRenderer(block)->render();
        GLint size = 0, stride = 0;
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &stride);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(stride, 32);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        bvxgl::TLCLRenderCallback(nullptr, nullptr).post(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_TEXTURE_2D);
    }
    block->type = bvxsg::VertexInfo::CONTENT_CNV;
    block->count = 3;
    block->data.reset(new float[3 * 10]());
    glColorMaterial(GL_FRONT, GL_EMISSION);
    Gl14Flag off(false);
    bvxgl::RFactory().createVIRenderer(block)->render();
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint parameter = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
}

} // namespace

#include "rendermodel/GLRelease.h"

#include <thread>

namespace {

TEST_F(LeafRendererTest, ObjectsFreedOnAnotherThreadAreDeletedWhenTheDrawingThreadDrains)
{
    unsigned char pixel[3] = {1, 2, 3};
    auto texture = std::make_shared<bvxgl::TextureRenderer>(1u, 1u, static_cast<unsigned char>(3), pixel);
    const GLuint name = texture->texture();
    ASSERT_TRUE(glIsTexture(name));
    // The last reference goes on a thread without the context: nothing is deleted there.
    std::thread([t = std::move(texture)]() mutable { t.reset(); }).join();
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(bvxgl::pendingReleases(), 1u);
    bvxgl::drainReleases();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(bvxgl::pendingReleases(), 0u);
    // On the drawing thread the name goes at once.
    {
        bvxgl::TextureRenderer here(1u, 1u, static_cast<unsigned char>(3), pixel);
        ASSERT_TRUE(glIsTexture(here.texture()));
    }
    EXPECT_EQ(bvxgl::pendingReleases(), 0u);
}

} // namespace
