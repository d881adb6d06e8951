// The pooled line renderers draw what the factory's per-primitive renderers draw, from client
// memory and from an element buffer, for every line mode and for ranges outside their block;
// they keep the resources alive and continue where the list ends.
#include "../LineRangeRenderers.h"
#include "ContextTest.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

class LineRangeRenderers : public listscene::ContextTest
{
protected:
    void SetUp() override
    {
        ContextTest::SetUp();
        if (IsSkipped())
            return;
        context->activate();
        glewInit();
        res = std::make_shared<bvxsg::SCSceneRes>();
        auto info = std::make_shared<bvxsg::IndexInfo>();
        const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 3, 0};
        info->count = static_cast<int>(indices.size());
        info->data = std::shared_ptr<int[]>(new int[indices.size()]);
        for (std::size_t i = 0; i < indices.size(); ++i)
            info->data[i] = indices[i];
        res->indexBuffers.insert(info);
        add(bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 4, 0);
        add(2, 2, 4, 0);                                      // a loop
        add(bvxsg::PrimitiveInfo::MODE_LINES, 4, 4, 0);
        add(bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 8, 5, 0);   // past the end of its block
        add(bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 3, 4);   // no such block
        add(999, 0, 4, 0);                                     // no such mode
        add(bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 1, 2, 0);   // one segment, as most hard edges
        add(bvxsg::PrimitiveInfo::MODE_LINES, 5, 2, 0);
        add(bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 9, 2, 0);   // a segment past the end
    }
    void TearDown() override
    {
        bvxgl::RFactory::setBuffersOnSoftware(false);
    }

    void add(int mode, int first, int count, int block)
    {
        bvxsg::PrimitiveInfo p;
        p.mode = mode;
        p.first = first;
        p.count = count;
        const int key = res->polylinePrimitives.insert(p);
        res->polylineIndexBuffer.insert(key, block, -1);
    }

    // The pixels of one renderer's lines over eight vertices spread across the view.
    std::vector<unsigned char> draw(const bvxgl::IRenderer& renderer)
    {
        static const float points[8][3] = {{-0.9f, -0.9f, 0}, {0.9f, -0.8f, 0}, {0.8f, 0.9f, 0}, {-0.7f, 0.6f, 0},
                                           {0.1f, -0.5f, 0},  {-0.4f, 0.3f, 0}, {0.5f, 0.2f, 0}, {0.0f, 0.8f, 0}};
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points);
        renderer.render();
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static int lit(const std::vector<unsigned char>& pixels)
    {
        int n = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            n += pixels[i] > 128;
        return n;
    }

    std::shared_ptr<bvxsg::SCSceneRes> res;
};

TEST_F(LineRangeRenderers, DrawLikeTheFactoryRenderersFromMemoryAndFromABuffer)
{
    for (const bool buffer : {false, true}) {
        SCOPED_TRACE(buffer ? "element buffer" : "client memory");
        bvxgl::RFactory::setBuffersOnSoftware(buffer);
        if (buffer && !bvxgl::RFactory::usesVertexBuffers())
            continue;
        auto list = std::make_shared<bvxgl::SCListRenderer>();
        bvxgllist::appendLineRenderers(res, *list, buffer);
        ASSERT_EQ(list->lineRenderers.size(), std::size_t(res->polylinePrimitives.size()));
        bvxgl::RFactory factory;
        GLuint elements = 0;
        if (buffer) {
            const auto& info = res->indexBuffers.getValue(0);
            glGenBuffers(1, &elements);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, info->count * 4, info->data.get(), GL_STATIC_DRAW);
        }
        for (int key = 0; key < res->polylinePrimitives.size(); ++key) {
            const auto own = factory.createLLRenderer(key, res->polylinePrimitives.getValue(key), res, list);
            const std::vector<unsigned char> want = draw(*own);
            EXPECT_EQ(draw(*list->lineRenderers[std::size_t(key)]), want) << "primitive " << key;
            if (key < 3 || key == 6 || key == 7) {
                EXPECT_GT(lit(want), key < 3 ? 40 : 10) << "primitive " << key << " draws lines";
            } else if (!buffer) {
                EXPECT_EQ(lit(want), 0) << "primitive " << key << " draws nothing";
            }
        }
        if (buffer) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDeleteBuffers(1, &elements);
            // Without a bound element buffer an offset draws nothing.
            EXPECT_EQ(lit(draw(*list->lineRenderers[0])), 0);
        }
    }
}

TEST_F(LineRangeRenderers, ContinueWhereTheListEndsAndKeepTheResourcesAlive)
{
    bvxgl::SCListRenderer list;
    std::shared_ptr<bvxgl::IRenderer> kept = std::make_shared<bvxgl::RFactory>()->createLLRenderer(
        0, res->polylinePrimitives.getValue(0), res, nullptr);
    list.lineRenderers.push_back(kept);
    bvxgllist::appendLineRenderers(res, list, false);
    ASSERT_EQ(list.lineRenderers.size(), std::size_t(res->polylinePrimitives.size()));
    EXPECT_EQ(list.lineRenderers[0], kept);
    bvxgllist::appendLineRenderers(res, list, false);
    EXPECT_EQ(list.lineRenderers.size(), std::size_t(res->polylinePrimitives.size()));

    const std::vector<unsigned char> before = draw(*list.lineRenderers[2]);
    std::weak_ptr<bvxsg::SCSceneRes> watch = res;
    res.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(draw(*list.lineRenderers[2]), before);
    kept.reset();
    list.lineRenderers.clear();
    EXPECT_TRUE(watch.expired());
}

// Made a range at a time on several threads, from the middle of a list, the renderers are the
// ones made in one pass: the same kinds in the same order, drawing the same pixels.
TEST_F(LineRangeRenderers, MadeOnSeveralThreadsAsInOnePass)
{
    const int kinds = res->polylinePrimitives.size();
    for (int copy = 0; copy < 40; ++copy)
        for (int key = 0; key < kinds; ++key) {
            const bvxsg::PrimitiveInfo p = res->polylinePrimitives.getValue(key);
            add(p.mode, p.first, p.count, res->polylineIndexBuffer.getValue(key));
        }
    for (const bool buffer : {false, true}) {
        SCOPED_TRACE(buffer ? "element buffer" : "client memory");
        bvxgl::SCListRenderer one, threaded;
        bvxgllist::appendLineRenderers(res, one, buffer, std::size_t(1) << 30);
        threaded.lineRenderers.push_back(one.lineRenderers[0]);
        bvxgllist::appendLineRenderers(res, threaded, buffer, 5);
        ASSERT_EQ(threaded.lineRenderers.size(), one.lineRenderers.size());
        EXPECT_EQ(threaded.lineRenderers[0], one.lineRenderers[0]);
        for (std::size_t key = 0; key < one.lineRenderers.size(); ++key) {
            const bvxgl::IRenderer& a = *one.lineRenderers[key];
            const bvxgl::IRenderer& b = *threaded.lineRenderers[key];
            ASSERT_EQ(typeid(a), typeid(b)) << "primitive " << key;
            if (!buffer) {
                EXPECT_EQ(draw(b), draw(a)) << "primitive " << key;
            }
        }
    }
}

} // namespace
