#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/VertexInfo.h"
#include "datatools/MeshUtils.h"
#include "math/MatrixUtils.h"
#include "math/Ray.h"

using bvxmath::MatrixUtils;
using bvxsgutils::MeshUtils;
typedef bvxmath::Tuple<float, 3> P3;
typedef bvxmath::Tuple<float, 4> Plane;

namespace {

std::shared_ptr<bvxsg::IndexInfo> indexBlock(const std::vector<int>& indices)
{
    auto info = std::make_shared<bvxsg::IndexInfo>();
    info->count = static_cast<int>(indices.size());
    info->data.reset(new int[indices.size()]);
    std::copy(indices.begin(), indices.end(), info->data.get());
    return info;
}

// Positions only (CONTENT_V).
std::shared_ptr<bvxsg::VertexInfo> vertexBlock(const std::vector<P3>& points)
{
    auto info = std::make_shared<bvxsg::VertexInfo>();
    info->type = bvxsg::VertexInfo::CONTENT_V;
    info->count = static_cast<int>(points.size());
    info->data.reset(new float[points.size() * 3]);
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int c = 0; c < 3; ++c)
            info->data[i * 3 + c] = points[i][static_cast<unsigned char>(c)];
    return info;
}

bvxsg::PrimitiveInfo primitive(int mode, int first, int count)
{
    bvxsg::PrimitiveInfo p;
    p.mode = mode;
    p.first = first;
    p.count = count;
    return p;
}

std::shared_ptr<bvxsg::Mesh> strip(const std::vector<P3>& points)
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    for (const P3& p : points) {
        bvxsg::VN v;
        v.position = p;
        mesh->vertices.push_back(v);
    }
    return mesh;
}

const Plane kXPlane(1, 0, 0, -0.5f);   // x = 0.5

} // namespace

TEST(MeshUtils, IndexInfoByMode)
{
    auto block = indexBlock({0, 1, 2, 3, 4, 5, 6, 7, 8});
    struct Case
    {
        int mode, count, step, elements;
    } cases[] = {{5, 7, 1, 5}, {4, 7, 3, 2}, {6, 5, 1, 3}, {1, 7, 2, 3},
                 {3, 4, 1, 3}, {2, 5, 0, 0}, {0, 5, 0, 0}};
    for (const Case& c : cases) {
        int* indices = nullptr;
        int n = -1;
        EXPECT_EQ(MeshUtils::getIndexInfo(block, primitive(c.mode, 2, c.count), indices, n), c.step)
            << c.mode;
        EXPECT_EQ(n, c.elements) << c.mode;
        EXPECT_EQ(indices, block->data.get() + 2);
    }
}

TEST(MeshUtils, VertexInfoByLayout)
{
    auto info = std::make_shared<bvxsg::VertexInfo>();
    info->data.reset(new float[10]);
    float* base = info->data.get();
    float *position, *normal, *color, *tex;
    info->type = bvxsg::VertexInfo::CONTENT_CNV;
    EXPECT_EQ(MeshUtils::getVertexInfo(info, position, normal, color, tex), 10);
    EXPECT_EQ(position, base + 7);
    EXPECT_EQ(normal, base + 4);
    EXPECT_EQ(color, base);
    EXPECT_EQ(tex, nullptr);
    info->type = bvxsg::VertexInfo::CONTENT_TNV;
    EXPECT_EQ(MeshUtils::getVertexInfo(info, position, normal, color, tex), 8);
    EXPECT_EQ(position, base + 5);
    EXPECT_EQ(tex, base);
    EXPECT_EQ(color, nullptr);
    info->type = static_cast<bvxsg::VertexInfo::CONTENTTYPE>(4);
    EXPECT_EQ(MeshUtils::getVertexInfo(info, position, normal, color, tex), -1);
    EXPECT_TRUE(!position && !normal && !color && !tex);
}

TEST(MeshUtils, TriangleCuts)
{
    const bvxmath::Tuple<float, 16> world = MatrixUtils::createTranslation(P3(0, 0, 10));
    struct Case
    {
        P3 a, b, c;
        std::size_t points;
    } cases[] = {
        {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), 2},        // crosses the plane
        {P3(2, 0, 0), P3(3, 0, 0), P3(2, 1, 0), 0},        // entirely on one side
        {P3(0.5f, 1, 0), P3(0, 0, 0), P3(1, 0, 0), 0},     // corner on it, others on both sides
        {P3(0.5f, 0, 0), P3(1, 0, 0), P3(1, 1, 0), 2},     // corner on it, others on one side
        // Degenerate strip triangles (a repeated vertex): the zero-length edge gives no usable
        // point, and no NaN point is ever kept.
        {P3(0.5f, 0, 0), P3(0.5f, 0, 0), P3(1, 1, 0), 0},  // repeated corner on the plane
        {P3(0.5f, 0, 0), P3(0.5f, 0, 0), P3(0.5f, 0, 0), 0},
        {P3(0, 0, 0), P3(0, 0, 0), P3(1, 0, 0), 2},        // repeated corner off it: one point twice
    };
    for (const Case& c : cases) {
        auto line = std::make_shared<bvxsg::Polyline>();
        MeshUtils::intersect(c.a, c.b, c.c, world, kXPlane, line);
        EXPECT_EQ(line->points.size(), c.points);
        EXPECT_EQ(line->starts.size(), c.points / 2);
        for (const P3& p : line->points) {
            EXPECT_NEAR(p[0], 0.5f, 1e-6f);
            EXPECT_NEAR(p[2], 10.0f, 1e-6f);
        }
    }
}

TEST(MeshUtils, DocumentCutWithoutRowsOnlyStarts)
{
    auto scene = std::make_shared<bvxsg::SCScene>();
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    auto line = std::make_shared<bvxsg::Polyline>();
    MeshUtils::intersect(scene, rt, nullptr, kXPlane, line, nullptr);
    EXPECT_EQ(line->starts, std::vector<int>{0});

    // One row placed at x + 10: the world plane x = 10.5 cuts the local square at x = 0.5.
    scene->meshes.insert(strip({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)}));
    rt->mesh.rows.insert(bvxsg::RuntimeRow(MatrixUtils::createTranslation(P3(10, 0, 0)), 0));
    MeshUtils::intersect(scene, rt, nullptr, Plane(1, 0, 0, -10.5f), line, nullptr);
    EXPECT_EQ(line->points.size(), 4u);
    EXPECT_EQ(line->starts, (std::vector<int>{0, 0, 2, 4}));
    EXPECT_NEAR(line->points[0][0], 10.5f, 1e-5f);
}

TEST(MeshUtils, RayHitsTheNearerTriangle)
{
    // Both strip triangles lie under the ray: the first farther (z = -1.8 there), the second
    // nearer (z = 0).
    auto mesh = strip({P3(0, 0, -3), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 0)});
    const bvxmath::Ray ray(P3(0.2f, 0.2f, 10), P3(0, 0, -1));
    P3 point, normal;
    float distance = 0.5f;   // smaller than both hits: the first hit still replaces it
    ASSERT_TRUE(MeshUtils::intersectRay(mesh, MatrixUtils::createIdentity(), ray, point, distance,
                                        normal));
    EXPECT_NEAR(distance, 10.0f, 1e-4f);
    EXPECT_NEAR(point[2], 0.0f, 1e-5f);
    const bvxmath::Ray miss(P3(5, 5, 10), P3(0, 0, -1));
    EXPECT_FALSE(MeshUtils::intersectRay(mesh, MatrixUtils::createIdentity(), miss, point,
                                         distance, normal));
}

// Strips alternate their winding, so a hit on an odd strip triangle turns the normal; lists
// and fans keep the normal of the triangle as it is wound.
TEST(MeshUtils, OddTriangleNormalTurnsOnlyInStrips)
{
    // Two triangles of a square, indices chosen so that the strip's second triangle and the
    // list's second triangle are the same corners in the same order.
    const std::vector<P3> corners = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)};
    auto vertices = vertexBlock(corners);
    const bvxmath::Ray ray(P3(0.8f, 0.8f, 5), P3(0, 0, -1));   // hits triangle 1 only
    struct Case
    {
        int mode;
        std::vector<int> indices;
    } cases[] = {
        {bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP, {0, 1, 2, 3}},   // 1: (1, 2, 3)
        {bvxsg::PrimitiveInfo::MODE_TRIANGLES, {0, 1, 2, 1, 2, 3}},  // 1: (1, 2, 3)
    };
    float normalZ[2];
    for (int i = 0; i < 2; ++i) {
        auto indices = indexBlock(cases[i].indices);
        P3 point, normal;
        float distance = 100.0f;
        ASSERT_TRUE(MeshUtils::intersectRay(primitive(cases[i].mode, 0, indices->count), indices,
                                            vertices, MatrixUtils::createIdentity(), ray, point,
                                            distance, normal));
        normalZ[i] = normal[2];
    }
    EXPECT_NE(normalZ[1], 0.0f);
    EXPECT_FLOAT_EQ(normalZ[0], -normalZ[1]);
}

TEST(MeshUtils, FanTrianglesShareTheFirstIndex)
{
    // A fan of 5 indices around the origin: (0,1,2), (0,2,3), (0,3,4). Cut by x = 0.5 only
    // the first triangle, which reaches x = 1.
    auto vertices = vertexBlock({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(-1, 0, 0), P3(0, -1, 0)});
    auto indices = indexBlock({0, 1, 2, 3, 4});
    auto line = std::make_shared<bvxsg::Polyline>();
    MeshUtils::intersect(primitive(bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN, 0, 5), indices,
                         vertices, MatrixUtils::createIdentity(), kXPlane, line);
    EXPECT_EQ(line->points.size(), 2u);
    // A primitive whose range lies outside its index block is ignored, not read.
    auto none = std::make_shared<bvxsg::Polyline>();
    MeshUtils::intersect(primitive(bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN, 3, 5), indices,
                         vertices, MatrixUtils::createIdentity(), kXPlane, none);
    EXPECT_TRUE(none->points.empty());
}
