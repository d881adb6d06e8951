#include "datatools/ProfileUtils.h"

#include "data/IPairFunctor.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PrimitiveInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneRT.h"
#include "data/VertexInfo.h"
#include "math/MatrixUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using bvxsgutils::ProfileUtils;
typedef bvxmath::Tuple<float, 3> P;
typedef bvxmath::Tuple<float, 4> Plane;

class RejectAll : public bvxsg::IPairFunctor
{
public:
    bool apply(const int&) const override { return false; }
};

class ProfileUtilsTest : public testing::Test
{
protected:
    // Adds a mesh drawn as one strip through the given points and a row drawing it.
    int addStrip(const std::vector<P>& points)
    {
        auto mesh = std::make_shared<bvxsg::Mesh>();
        for (const P& p : points)
            mesh->vertices.push_back(bvxsg::VN{p, P(0, 0, 1)});
        return scene->meshes.insert(mesh);
    }
    void addRow(int mesh, const bvxmath::Tuple<float, 16>& world = bvxmath::MatrixUtils::createIdentity())
    {
        rt->mesh.rows.insert(bvxsg::RuntimeRow(world, mesh));
    }
    void cut(const Plane& plane, float tolerance,
             const std::shared_ptr<bvxsg::IPairFunctor>& filter = nullptr)
    {
        ProfileUtils::intersect(scene, rt, plane, tolerance, filter, coords, segs);
    }
    P point(int i) const { return P(coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]); }
    // The segments as pairs of points, for comparisons independent of numbering.
    std::set<std::pair<std::vector<float>, std::vector<float>>> segmentSet() const
    {
        std::set<std::pair<std::vector<float>, std::vector<float>>> out;
        for (size_t s = 0; s + 1 < segs.size(); s += 2) {
            std::vector<float> a(coords.begin() + 3 * segs[s], coords.begin() + 3 * segs[s] + 3);
            std::vector<float> b(coords.begin() + 3 * segs[s + 1], coords.begin() + 3 * segs[s + 1] + 3);
            out.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
        return out;
    }

    std::shared_ptr<bvxsg::SCScene> scene = std::make_shared<bvxsg::SCScene>();
    std::shared_ptr<bvxsg::SCSceneRT> rt = std::make_shared<bvxsg::SCSceneRT>();
    std::vector<float> coords;
    std::vector<int> segs;
};

const std::vector<P> kSquare{P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(1, 1, 0)};

TEST_F(ProfileUtilsTest, SquareStripWeldsTheSharedDiagonal)
{
    addRow(addStrip(kSquare));
    cut(Plane(1, 0, 0, -0.5f), 1e-4f);
    ASSERT_EQ(coords.size(), 9u);
    EXPECT_EQ(segs, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_FLOAT_EQ(point(1)[0], 0.5f);
    EXPECT_FLOAT_EQ(point(1)[1], 0.5f);
    EXPECT_FLOAT_EQ(point(2)[1], 1.0f);
}

TEST_F(ProfileUtilsTest, VertexOnThePlane)
{
    // The other two on one side: both cut points weld into the vertex, no segment.
    addRow(addStrip({P(0, 0, 0), P(1, 0, 0), P(1, 1, 0)}));
    cut(Plane(1, 0, 0, 0), 1e-4f);
    EXPECT_EQ(coords.size(), 3u);
    EXPECT_TRUE(segs.empty());

    // On opposite sides: one segment from the vertex to the opposite edge.
    rt->mesh.rows.clear();
    coords.clear();
    addRow(addStrip({P(0, 0, 0), P(-1, 1, 0), P(1, 1, 0)}));
    cut(Plane(1, 0, 0, 0), 1e-4f);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segmentSet(), (std::set<std::pair<std::vector<float>, std::vector<float>>>{
                                {{0, 0, 0}, {0, 1, 0}}}));
}

TEST_F(ProfileUtilsTest, TriangleInThePlaneGivesNothing)
{
    addRow(addStrip({P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)}));
    cut(Plane(0, 0, 1, 0), 1e-4f);
    EXPECT_TRUE(coords.empty());
    EXPECT_TRUE(segs.empty());
}

TEST_F(ProfileUtilsTest, RowsFilterAndEarlierOutput)
{
    const int mesh = addStrip(kSquare);
    addRow(mesh);
    addRow(mesh);   // the same mesh under the same matrix: each segment once
    cut(Plane(1, 0, 0, -0.5f), 1e-4f);
    EXPECT_EQ(coords.size(), 9u);
    EXPECT_EQ(segs.size(), 4u);

    // A filter that rejects every row leaves the output alone.
    const auto before = std::make_pair(coords, segs);
    cut(Plane(1, 0, 0, -0.5f), 1e-4f, std::make_shared<RejectAll>());
    EXPECT_EQ(std::make_pair(coords, segs), before);

    // Points from before the call are never welded with: a second call appends anew.
    cut(Plane(1, 0, 0, -0.5f), 1e-4f);
    EXPECT_EQ(coords.size(), 18u);
    EXPECT_EQ(segs, (std::vector<int>{0, 1, 1, 2, 3, 4, 4, 5}));
}

TEST_F(ProfileUtilsTest, WorldMatrixCarriesPlaneAndPoints)
{
    addRow(addStrip(kSquare), bvxmath::MatrixUtils::createTranslation(P(10, 0, 5)));
    cut(Plane(1, 0, 0, -10.25f), 1e-4f);
    ASSERT_EQ(coords.size(), 9u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(point(i)[0], 10.25f);
        EXPECT_FLOAT_EQ(point(i)[2], 5.0f);
    }

    // Rows and meshes that do not exist are passed over.
    addRow(99);
    coords.clear();
    segs.clear();
    cut(Plane(1, 0, 0, -10.25f), 1e-4f);
    EXPECT_EQ(segs.size(), 4u);
    ProfileUtils::intersect(std::shared_ptr<bvxsg::SCScene>(), rt, Plane(1, 0, 0, 0), 1e-4f,
                            nullptr, coords, segs);
}

TEST(ProfileUtilsRes, IndexedTrianglesAndFans)
{
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    // One vertex buffer (NV layout: normal, position) with the unit square.
    auto vb = std::make_shared<bvxsg::VertexInfo>();
    vb->type = bvxsg::VertexInfo::CONTENT_NV;
    vb->count = 4;
    vb->data.reset(new float[24]);
    for (int v = 0; v < 4; ++v) {
        const float n[3] = {0, 0, 1};
        for (int k = 0; k < 3; ++k) {
            vb->data[6 * v + k] = n[k];
            vb->data[6 * v + 3 + k] = kSquare[v][k];
        }
    }
    res->vertexBuffers.insert(vb);
    // Index buffer: a triangle list (0 1 2, 1 3 2) then a fan (0 1 3 2).
    auto ib = std::make_shared<bvxsg::IndexInfo>();
    const int idx[] = {0, 1, 2, 1, 3, 2, 0, 1, 3, 2};
    ib->count = 10;
    ib->data.reset(new int[10]);
    std::copy(idx, idx + 10, ib->data.get());
    res->indexBuffers.insert(ib);
    res->indexBufferVertices.insert(0);

    bvxsg::PrimitiveInfo list;
    list.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLES;
    list.first = 0;
    list.count = 6;
    bvxsg::PrimitiveInfo fan;
    fan.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN;
    fan.first = 6;
    fan.count = 4;
    for (const auto& prim : {list, fan}) {
        res->meshPrimitives.insert(prim);
        res->meshIndexBuffer.insert(0);
    }
    const auto identity = bvxmath::MatrixUtils::createIdentity();

    for (int mesh = 0; mesh < 2; ++mesh) {
        rt->mesh.rows.clear();
        rt->mesh.rows.insert(bvxsg::RuntimeRow(identity, mesh));
        std::vector<float> coords;
        std::vector<int> segs;
        ProfileUtils::intersect(res, rt, Plane(0, 1, 0, -0.5f), 1e-4f, nullptr, coords, segs);
        // y = 0.5 crosses both triangles of the square: 3 welded points, 2 segments.
        EXPECT_EQ(coords.size(), 9u) << mesh;
        EXPECT_EQ(segs.size(), 4u) << mesh;
    }
}

} // namespace
