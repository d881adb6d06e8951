// The readers' mesh builder: welding by position and crease angle, and strip output that
// decodes back to the input triangles.
#include "MeshBuilder.h"
#include "plugins/meshformats/TriangleStripifier.h"

#include "data/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using bvxmesh::MeshInput;
typedef bvxmath::Tuple<float, 3> P3;

struct Decoded {
    std::vector<std::array<P3, 3>> triangles;   // non-degenerate, in a normal orientation
    std::size_t vertices = 0;
};

bool samePoint(const P3& a, const P3& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Reads the meshes as the renderer does: elements 2 .. count - 2 as one strip.
Decoded decode(const std::vector<std::shared_ptr<bvxsg::Mesh>>& meshes)
{
    Decoded d;
    for (const auto& m : meshes) {
        const auto& v = m->vertices;
        d.vertices += v.size();
        for (std::size_t i = 2; i + 2 < v.size() && i + 2 <= v.size() - 1; ++i) {
            if (i + 2 > v.size() - 2)
                break;
            P3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
            if (samePoint(a, b) || samePoint(b, c) || samePoint(a, c))
                continue;
            if ((i - 2) % 2)
                std::swap(a, b);
            d.triangles.push_back({a, b, c});
        }
    }
    return d;
}

std::vector<std::shared_ptr<bvxsg::Mesh>> build(const std::vector<P3>& positions, const std::vector<int>& indices)
{
    MeshInput input;
    input.positions = &positions;
    input.indices = &indices;
    return bvxmesh::buildMeshes(input);
}

// Welded vertex count: distinct (position, normal) pairs in the output.
std::size_t distinctVertices(const std::vector<std::shared_ptr<bvxsg::Mesh>>& meshes)
{
    std::vector<std::array<float, 6>> seen;
    for (const auto& m : meshes)
        for (const auto& v : m->vertices) {
            const std::array<float, 6> key = {v.position[0], v.position[1], v.position[2],
                                              std::fabs(v.normal[0]), std::fabs(v.normal[1]), std::fabs(v.normal[2])};
            if (std::find(seen.begin(), seen.end(), key) == seen.end())
                seen.push_back(key);
        }
    return seen.size();
}

TEST(MeshBuilder, EmptyInputGivesOneEmptyStripMesh)
{
    const auto meshes = build({}, {});
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_TRUE(meshes[0]->vertices.empty());
}

TEST(MeshBuilder, WeldingByPositionAndCrease)
{
    const float s = std::sin(0.5235988f), c = std::cos(0.5235988f);   // 30 degrees
    struct Case {
        const char* name;
        std::vector<P3> positions;
        std::vector<int> indices;
        std::size_t welded;
    };
    const std::vector<Case> cases = {
        {"flat square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, 4},
        {"cube edge at 90 degrees", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}},
         {0, 1, 2, 1, 0, 3, 1, 3, 4}, 7},
        {"fold of 30 degrees", {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -c, s}}, {0, 1, 2, 1, 0, 3}, 4},
        {"corners 0.0005 apart", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.0005f, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5}, 4},
        {"corners 0.002 apart", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.002f, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5}, 5},
    };
    for (const Case& k : cases) {
        const auto meshes = build(k.positions, k.indices);
        EXPECT_EQ(distinctVertices(meshes), k.welded) << k.name;
        EXPECT_EQ(decode(meshes).triangles.size(), k.indices.size() / 3) << k.name;
    }
}

TEST(MeshBuilder, StripsDecodeToTheInputTrianglesWithTheirNormals)
{
    // A 5 x 5 grid of quads: 50 triangles, all facing +z.
    std::vector<P3> positions;
    std::vector<int> indices;
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 5; ++x)
            positions.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int a = y * 6 + x, b = a + 1, d = a + 6, e = d + 1;
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
    indices.insert(indices.end(), {0, 1, 99});   // an index outside the positions: left out
    const auto meshes = build(positions, indices);
    const Decoded d = decode(meshes);
    ASSERT_EQ(d.triangles.size(), 50u);
    for (const auto& t : d.triangles) {
        const float cross = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
        EXPECT_GT(cross, 0.0f);
    }
    for (const auto& m : meshes)
        for (const auto& v : m->vertices)
            EXPECT_FLOAT_EQ(std::fabs(v.normal[2]), 1.0f);
    EXPECT_LT(d.vertices, 50u * 3u);   // strips share vertices
}

TEST(TriangleStripifier, CoversEveryTriangleOnce)
{
    const std::vector<int> indices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 7, 8, 9};
    bvxmesh::TriangleStripifier s(indices);
    s.setCacheSize(0);
    std::vector<bvxmesh::PrimitiveGroup> groups;
    s.strip(groups);
    std::size_t triangles = 0;
    for (const auto& g : groups) {
        EXPECT_EQ(g.type, bvxmesh::PrimitiveGroup::STRIP);
        triangles += g.indices.size() - 2;
    }
    EXPECT_EQ(triangles, 4u);
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].indices, (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace
