// The mesh builder on synthetic tessellations.
#include "GraphicsTables.h"
#include "MeshBuffers.h"
#include "MeshBuilder.h"
#include "PartGeometry.h"
#include "TestSupport.h"

#include "bvxcad/kit.h"
#include "data/PrimitiveInfo.h"
#include "math/MatrixUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using bvxcad::Tess3D;
using bvxcad::TessFace;
using bvxcadbridge::BuildResult;
using bvxcadbridge::KeyMode;
using bvxcadbridge::MeshBuffer;
using bvxcadbridge::MeshBuilder;
using bvxcadbridge::PartGeometry;

class MeshBuilderTest : public ::testing::Test {
protected:
    MeshBuilderTest() : tables(res)
    {
        in.res = res;
        in.topo = topo;
        in.info = info;
        in.loadMode = -33;   // no rebuilt edges unless a test asks
        in.currentMaterial = 0;
        in.lineMaterial = 0;
        in.tables = &tables;
        res->meshMaterials.insert(bvxsg::MMaterial());
        res->polylineMaterials.insert(bvxsg::PLMaterial());
        node = topo->nodes.insert(bvxsg::Node());
    }

    BuildResult build(const Tess3D& tess, MeshBuffer& buffer, bvx::IStatusManager* status = nullptr)
    {
        MeshBuilder builder(tess, in, MeshBuilder::modeFor(tess));
        return builder.build(node, record, buffer, status, bvxmath::MatrixUtils::createIdentity());
    }
    std::vector<int> indicesOf(const MeshBuffer& buffer, const bvxsg::PrimitiveInfo& p)
    {
        return std::vector<int>(buffer.indices.begin() + p.first, buffer.indices.begin() + p.first + p.count);
    }

    std::shared_ptr<bvxsg::SCSceneRes> res = std::make_shared<bvxsg::SCSceneRes>();
    std::shared_ptr<bvxsg::SCSceneTopo> topo = std::make_shared<bvxsg::SCSceneTopo>();
    std::shared_ptr<bvxsg::SCInfo> info = std::make_shared<bvxsg::SCInfo>();
    bvxcadbridge::GraphicsTables tables;
    bvxcadbridge::MeshInputs in;
    PartGeometry record;
    int node = 0;
};

// A unit cube over its 8 corners, one normal per side, two triangles per side and kit face.
Tess3D cube()
{
    Tess3D t;
    for (int i = 0; i < 8; ++i)
        t.coords.insert(t.coords.end(), {double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    const int sides[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    const double normals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int f = 0; f < 6; ++f) {
        t.normals.insert(t.normals.end(), normals[f], normals[f] + 3);
        TessFace face;
        face.firstIndex = std::uint32_t(t.indices.size());
        face.sizes = {2};
        for (int k : {0, 1, 2, 0, 2, 3})
            t.indices.insert(t.indices.end(), {std::uint32_t(f), std::uint32_t(sides[f][k])});
        t.faces.push_back(face);
    }
    return t;
}

// n points along x, normal index i for point i.
Tess3D line(int n)
{
    Tess3D t;
    for (int i = 0; i < n; ++i) {
        t.coords.insert(t.coords.end(), {double(i), double(i % 2), 0.0});
        t.normals.insert(t.normals.end(), {0.0, 0.0, 1.0});
    }
    return t;
}

TEST_F(MeshBuilderTest, CubeWithOneNormalPerSideHas24Vertices)
{
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(cube(), buffer), BuildResult::Built);
    EXPECT_EQ(buffer.vertexCount(), 24);
    EXPECT_EQ(buffer.indexCount(), 36);
    EXPECT_EQ(record.faces.size(), 6u);
    ASSERT_EQ(record.meshes.size(), 6u);
    EXPECT_EQ(res->meshPrimitives.getValue(record.meshes[0]).mode, bvxsg::PrimitiveInfo::MODE_TRIANGLES);
    ASSERT_TRUE(record.box.valid);
    EXPECT_FLOAT_EQ(record.box.max[0], 1.0f);
    // Every vertex of the +z side carries that side's normal and lies at z = 1.
    const bvxsg::PrimitiveInfo& top = res->meshPrimitives.getValue(record.meshes[5]);
    for (int v : indicesOf(buffer, top)) {
        EXPECT_FLOAT_EQ(buffer.floats[std::size_t(v) * 6 + 2], 1.0f);
        EXPECT_FLOAT_EQ(buffer.floats[std::size_t(v) * 6 + 5], 1.0f);
    }
    // The face carries its primitive and the node's material.
    EXPECT_EQ(topo->faceMeshes.getValue(record.faces[5]), std::vector<int>{record.meshes[5]});
    EXPECT_EQ(topo->faceMaterial.getValue(record.faces[5]), 0);
}

TEST_F(MeshBuilderTest, RecomputedNormalsShareVerticesOnlyWithinOnePlane)
{
    // Flat-shaded triangles written in order: the two triangles of a planar quad share the
    // vertices of their common corners, triangles across a crease keep their own. Cases: the
    // cube's sides; a long planar strip that crosses the runs the vertices are numbered in; a
    // quad folded along its diagonal; a strip whose every quad is slightly twisted.
    const auto strip = [](std::uint32_t quads, double twist) {
        Tess3D t;
        for (std::uint32_t i = 0; i <= quads; ++i) {
            t.coords.insert(t.coords.end(), {double(i), 0.0, 0.0});
            t.coords.insert(t.coords.end(), {double(i), 1.0, i % 2 ? twist : 0.0});
        }
        TessFace face;
        face.sizes = {2 * quads};
        for (std::uint32_t i = 0; i < quads; ++i)
            for (std::uint32_t p : {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1})
                t.indices.insert(t.indices.end(), {0u, p});
        t.faces.push_back(face);
        return t;
    };
    struct Case {
        const char* name;
        Tess3D tess;
        int vertices;
    };
    std::vector<Case> cases;
    cases.push_back({"cube", cube(), 24});
    cases.push_back({"planar strip", strip(20000, 0.0), 80000});
    cases.push_back({"folded quad", strip(1, 0.5), 6});
    cases.push_back({"twisted strip", strip(50, 0.01), 300});
    for (Case& c : cases) {
        c.tess.recomputeNormals = true;
        record = PartGeometry();
        MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
        ASSERT_EQ(build(c.tess, buffer), BuildResult::Built) << c.name;
        EXPECT_EQ(buffer.vertexCount(), c.vertices) << c.name;
        // Every corner's vertex lies at its point and carries its own triangle's normal.
        std::size_t corner = 0;
        for (int mesh : record.meshes) {
            const std::vector<int> vertices = indicesOf(buffer, res->meshPrimitives.getValue(mesh));
            ASSERT_EQ(vertices.size() % 3, 0u);
            for (std::size_t k = 0; k < vertices.size(); k += 3, corner += 3) {
                double p[3][3];
                for (int j = 0; j < 3; ++j)
                    for (int a = 0; a < 3; ++a)
                        p[j][a] = c.tess.coords[std::size_t(c.tess.indices[2 * (corner + j) + 1]) * 3 + a];
                const double u[3] = {p[1][0] - p[2][0], p[1][1] - p[2][1], p[1][2] - p[2][2]};
                const double w[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
                const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (double& x : n)
                    x /= length;
                for (int j = 0; j < 3; ++j) {
                    const float* v = &buffer.floats[std::size_t(vertices[k + std::size_t(j)]) * 6];
                    for (int a = 0; a < 3; ++a) {
                        ASSERT_NEAR(v[a], n[a], 2e-5) << c.name << " corner " << corner + std::size_t(j);
                        ASSERT_EQ(v[3 + a], float(p[j][a])) << c.name << " corner " << corner + std::size_t(j);
                    }
                }
            }
        }
        EXPECT_EQ(corner, c.tess.indices.size() / 2) << c.name;
    }
    // The cube's first -x triangle points outwards.
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    Tess3D t = cube();
    t.recomputeNormals = true;
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    EXPECT_NEAR(buffer.floats[0], -1.0f, 1e-6);
}

TEST_F(MeshBuilderTest, StripsOfAFaceJoinIntoOneStrip)
{
    struct Case {
        int first;
        std::vector<int> expected;   // point numbers
    };
    const Case cases[] = {
        {4, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}},
        {5, {0, 1, 2, 3, 4, 4, 5, 5, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        record = PartGeometry();
        const int points = c.first + 4;
        Tess3D t = line(points);
        TessFace face;
        face.kinds = 0x0008;
        face.sizes = {2, std::uint32_t(c.first), 4};
        for (int p = 0; p < points; ++p)
            t.indices.insert(t.indices.end(), {std::uint32_t(p), std::uint32_t(p)});
        t.faces.push_back(face);
        MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
        ASSERT_EQ(build(t, buffer), BuildResult::Built);
        ASSERT_EQ(record.meshes.size(), 1u);
        const bvxsg::PrimitiveInfo& strip = res->meshPrimitives.getValue(record.meshes[0]);
        EXPECT_EQ(strip.mode, bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP);
        std::vector<int> got;
        for (int v : indicesOf(buffer, strip))
            got.push_back(int(std::lround(buffer.floats[std::size_t(v) * 6 + 3])));   // x = point number
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(MeshBuilderTest, WireSizeFlagsMakeOrSkipLineStrips)
{
    Tess3D t = line(16);
    TessFace face;
    face.sizes = {0};
    face.wireSizes = {0x4005, 0x8005, 0xC003, 3};
    for (std::uint32_t p = 0; p < 16; ++p)
        t.wireIndices.push_back(p);
    t.faces.push_back(face);
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    ASSERT_EQ(record.polylines.size(), 2u);
    ASSERT_EQ(record.edges.size(), 2u);
    const bvxsg::PrimitiveInfo& five = res->polylinePrimitives.getValue(record.polylines[0]);
    EXPECT_EQ(five.mode, bvxsg::PrimitiveInfo::MODE_LINE_STRIP);
    EXPECT_EQ(five.count, 5);
    // Points 5..9 after the five skipped, then 13..15 after three more.
    EXPECT_FLOAT_EQ(buffer.floats[std::size_t(buffer.indices[std::size_t(five.first)]) * 6 + 3], 5.0f);
    const bvxsg::PrimitiveInfo& three = res->polylinePrimitives.getValue(record.polylines[1]);
    EXPECT_EQ(three.count, 3);
    EXPECT_FLOAT_EQ(buffer.floats[std::size_t(buffer.indices[std::size_t(three.first)]) * 6 + 3], 13.0f);
    EXPECT_EQ(topo->edgePolylines.getValue(record.edges[0]), std::vector<int>{record.polylines[0]});
    EXPECT_EQ(res->polylineMaterial.getValue(record.polylines[0]), 0);
}

TEST_F(MeshBuilderTest, CancelBeforeTheFirstFaceWritesNoFace)
{
    cbtest::RecordingStatus status;
    status.cancelAfter = 0;
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    EXPECT_EQ(build(cube(), buffer, &status), BuildResult::Cancelled);
    EXPECT_EQ(topo->faces.size(), 0);
    EXPECT_TRUE(record.faces.empty());
}

TEST_F(MeshBuilderTest, ASecondTessellationNumbersItsVerticesAfterTheFirst)
{
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(cube(), buffer), BuildResult::Built);
    ASSERT_EQ(build(cube(), buffer), BuildResult::Built);
    EXPECT_EQ(buffer.vertexCount(), 48);
    const bvxsg::PrimitiveInfo& later = res->meshPrimitives.getValue(record.meshes[6]);
    for (int v : indicesOf(buffer, later))
        EXPECT_GE(v, 24);
}

// The items of one part share its buffers: 2,000 of them move the buffers' contents a few dozen
// times, not once an item (which made a compound of 8,000 solids take half a minute).
TEST_F(MeshBuilderTest, ManyTessellationsIntoOneBufferGrowItGeometrically)
{
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "normals recomputed" : "normals given");
        MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
        Tess3D tess = cube();
        if (flat)
            tess.normals.clear();
        int floatMoves = 0, indexMoves = 0;
        const float* floats = nullptr;
        const int* indices = nullptr;
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(build(tess, buffer), BuildResult::Built);
            floatMoves += buffer.floats.data() != floats;
            indexMoves += buffer.indices.data() != indices;
            floats = buffer.floats.data();
            indices = buffer.indices.data();
        }
        EXPECT_EQ(buffer.vertexCount(), 2000 * 24);
        EXPECT_LT(floatMoves, 40);
        EXPECT_LT(indexMoves, 40);
    }
}

TEST_F(MeshBuilderTest, CountsAndIndicesOutsideTheirArraysWriteNothing)
{
    const auto pointBeyond = [] {
        Tess3D t = cube();
        t.indices[1] = 8;
        return t;
    };
    const auto countBeyond = [] {
        Tess3D t = cube();
        t.faces[5].sizes = {3};
        return t;
    };
    const auto normalBeyond = [] {
        Tess3D t = cube();
        t.indices[0] = 6;
        return t;
    };
    const auto wireBeyond = [] {
        Tess3D t = cube();
        t.faces[0].wireSizes = {0x8004};
        t.wireIndices = {0, 1, 2};
        return t;
    };
    const auto missingSizes = [] {
        Tess3D t = cube();
        t.faces[2].kinds = 0x0002 | 0x0004;
        return t;
    };
    const auto lastPointBeyond = [] {
        Tess3D t = cube();
        t.indices.back() = 8;
        return t;
    };
    // With recomputed normals the normal words are not read; the rest is checked as before
    // (the triangle lists of flat-shaded vertices by a check of their own).
    struct Case {
        Tess3D (*make)();
        bool flatToo;
    };
    for (const Case& c : {Case{+pointBeyond, true}, Case{+countBeyond, true}, Case{+normalBeyond, false},
                          Case{+wireBeyond, true}, Case{+missingSizes, true}, Case{+lastPointBeyond, true}}) {
        for (bool flat : {false, true}) {
            if (flat && !c.flatToo)
                continue;
            Tess3D t = c.make();
            t.recomputeNormals = flat;
            MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
            EXPECT_EQ(build(t, buffer), BuildResult::BadData) << flat;
            EXPECT_EQ(buffer.indexCount(), 0);
            EXPECT_EQ(topo->faces.size(), 0);
            EXPECT_EQ(res->meshPrimitives.size(), 0);
        }
    }
}

TEST_F(MeshBuilderTest, TexturedFansKeepTheirTextureCoordinates)
{
    Tess3D t = line(4);
    t.uv = {0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0};
    TessFace face;
    face.kinds = 0x0400;
    face.sizes = {1, 4};
    for (std::uint32_t p = 0; p < 4; ++p)
        t.indices.insert(t.indices.end(), {p, p, p});
    t.faces.push_back(face);
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_TNV);
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    ASSERT_EQ(buffer.vertexCount(), 4);
    const bvxsg::PrimitiveInfo& fan = res->meshPrimitives.getValue(record.meshes[0]);
    EXPECT_EQ(fan.mode, bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN);
    for (int v : indicesOf(buffer, fan)) {
        const float* f = &buffer.floats[std::size_t(v) * 8];
        const int point = int(std::lround(f[5]));
        EXPECT_FLOAT_EQ(f[0], float(t.uv[std::size_t(point) * 2]));
        EXPECT_FLOAT_EQ(f[1], float(t.uv[std::size_t(point) * 2 + 1]));
    }
}

TEST_F(MeshBuilderTest, ColourBufferWritesEachFacesColours)
{
    // A face without vertex colours, then one with red, green, blue vertices.
    Tess3D t = line(6);
    TessFace plain;
    plain.sizes = {1};
    TessFace coloured;
    coloured.sizes = {1};
    coloured.firstIndex = 6;
    coloured.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    for (std::uint32_t p = 0; p < 6; ++p)
        t.indices.insert(t.indices.end(), {p, p});
    t.faces = {plain, coloured};
    bvxsg::MMaterial grey;
    grey.diffuse = bvxmath::Tuple<float, 4>(0.5f, 0.5f, 0.5f, 1.0f);
    in.currentMaterial = res->meshMaterials.insert(grey);
    ASSERT_EQ(MeshBuilder::modeFor(t), KeyMode::Colour);
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_CNV);
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    ASSERT_EQ(buffer.vertexCount(), 6);
    const auto colourOf = [&](int point) {
        for (int v = 0; v < buffer.vertexCount(); ++v)
            if (std::lround(buffer.floats[std::size_t(v) * 10 + 7]) == point)
                return bvxmath::Tuple<float, 3>(buffer.floats[std::size_t(v) * 10], buffer.floats[std::size_t(v) * 10 + 1],
                                                buffer.floats[std::size_t(v) * 10 + 2]);
        return bvxmath::Tuple<float, 3>(-1, -1, -1);
    };
    EXPECT_NEAR(colourOf(0)[0], 0.5f, 0.01f);   // the material's colour
    EXPECT_FLOAT_EQ(colourOf(3)[0], 1.0f);
    EXPECT_FLOAT_EQ(colourOf(4)[1], 1.0f);
    EXPECT_FLOAT_EQ(colourOf(5)[2], 1.0f);
    // The normal stays the kit's, not normal 0 read as a colour.
    EXPECT_FLOAT_EQ(buffer.floats[std::size_t(buffer.indices[3]) * 10 + 6], 1.0f);
}

TEST_F(MeshBuilderTest, RebuiltEdgesOfAMeshWithoutWires)
{
    // A disc of 32 triangles around the origin, radius 5: its rim is one closed loop.
    Tess3D t;
    t.coords = {0, 0, 0};
    const int n = 32;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        t.coords.insert(t.coords.end(), {5 * std::cos(a), 5 * std::sin(a), 0.0});
    }
    t.normals = {0, 0, 1};
    TessFace face;
    face.sizes = {std::uint32_t(n)};
    for (int i = 0; i < n; ++i)
        for (int p : {0, 1 + i, 1 + (i + 1) % n})
            t.indices.insert(t.indices.end(), {0u, std::uint32_t(p)});
    t.faces.push_back(face);
    in.loadMode = -1;
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    ASSERT_FALSE(record.edges.empty());
    const bvxsg::Edge& rim = topo->edges.getValue(record.edges[0]);
    EXPECT_EQ(rim.kind, bvxsg::Edge::KIND_CIRCLE);
    EXPECT_NEAR(rim.extent, 5.0f, 1e-3);

    // Bit 0x20 of the load mode off: no rebuilt edges.
    record = PartGeometry();
    in.loadMode = -33;
    MeshBuffer other(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(t, other), BuildResult::Built);
    EXPECT_TRUE(record.edges.empty());
}

TEST_F(MeshBuilderTest, RebuiltEdgesHoldEachCreaseOnce)
{
    // A cube with one normal a side: the hard-edge walk meets each of its twelve creases from
    // both faces; the document holds each once, as one edge joining two corners of the cube.
    in.loadMode = -1;
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(cube(), buffer), BuildResult::Built);
    ASSERT_EQ(record.edges.size(), 12u);
    ASSERT_EQ(record.polylines.size(), 12u);
    std::set<std::pair<std::vector<float>, std::vector<float>>> creases;
    for (std::size_t i = 0; i < 12; ++i) {
        const std::vector<int> vertices =
            indicesOf(buffer, res->polylinePrimitives.getValue(record.polylines[i]));
        ASSERT_EQ(vertices.size(), 2u) << i;
        std::vector<float> ends[2];
        for (int k = 0; k < 2; ++k) {
            const float* p = &buffer.floats[std::size_t(vertices[std::size_t(k)]) * 6 + 3];
            ends[k].assign(p, p + 3);
        }
        EXPECT_NEAR(topo->edges.getValue(record.edges[i]).extent, 1.0f, 1e-6) << i;
        creases.insert(std::minmax(ends[0], ends[1]));
    }
    EXPECT_EQ(creases.size(), 12u);
}

// Separate unit squares of two triangles each, a hundred a row two units apart, in one face.
Tess3D separateSquares(std::uint32_t squares, bool recompute)
{
    Tess3D t;
    TessFace face;
    face.sizes = {2 * squares};
    t.normals = {0, 0, 1};
    for (std::uint32_t q = 0; q < squares; ++q) {
        const double x = 2.0 * (q % 100), y = 2.0 * (q / 100);
        for (const double* c : {(const double[]){0, 0}, (const double[]){1, 0}, (const double[]){1, 1},
                                (const double[]){0, 1}})
            t.coords.insert(t.coords.end(), {x + c[0], y + c[1], 0.0});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            t.indices.insert(t.indices.end(), {0u, 4 * q + k});
    }
    t.faces.push_back(face);
    t.recomputeNormals = recompute;
    return t;
}

TEST_F(MeshBuilderTest, RebuiltEdgesOfManySquaresAreLinkedInEveryTable)
{
    // 12000 separate unit squares of two triangles each, with given and with recomputed normals:
    // each side of a square is an edge (the rim breaks at its corners). Every edge, its polyline
    // and their lists agree, in line order, and each polyline joins two corners of one square.
    // The 48000 lines are more than one thread's share, so the edges are made on several.
    const std::uint32_t squares = 12000;
    for (bool recompute : {false, true}) {
        const Tess3D t = separateSquares(squares, recompute);
        record = PartGeometry();
        in.loadMode = -1;
        const int owner = topo->nodes.insert(bvxsg::Node());
        MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
        MeshBuilder builder(t, in, MeshBuilder::modeFor(t));
        ASSERT_EQ(builder.build(owner, record, buffer, nullptr, bvxmath::MatrixUtils::createIdentity()),
                  BuildResult::Built);
        const std::size_t lines = 4 * std::size_t(squares);
        ASSERT_EQ(record.edges.size(), lines) << recompute;
        ASSERT_EQ(record.polylines.size(), lines) << recompute;
        // The lines run over the triangles' own vertices: four a square.
        EXPECT_EQ(buffer.vertexCount(), int(4 * squares)) << recompute;
        EXPECT_EQ(topo->nodeEdges.getValue(owner), record.edges) << recompute;
        EXPECT_EQ(topo->nodePolylines.getValue(owner), record.polylines) << recompute;
        std::vector<int> sides(squares, 0);
        for (std::size_t i = 0; i < lines; ++i) {
            const int edge = record.edges[i], polyline = record.polylines[i];
            ASSERT_EQ(topo->edgePolylines.getValue(edge), std::vector<int>{polyline}) << i;
            ASSERT_EQ(topo->edgeNodes.getValue(edge), std::vector<int>{owner}) << i;
            ASSERT_EQ(res->polylineMaterial.getValue(polyline), 0) << i;
            ASSERT_EQ(res->polylineIndexBuffer.getValue(polyline), res->polylineIndexBuffer.getValue(record.polylines[0]));
            const bvxsg::Edge& shape = topo->edges.getValue(edge);
            EXPECT_EQ(shape.kind, bvxsg::Edge::KIND_LINE) << i;
            const bvxsg::PrimitiveInfo& line = res->polylinePrimitives.getValue(polyline);
            ASSERT_EQ(line.mode, bvxsg::PrimitiveInfo::MODE_LINE_STRIP);
            ASSERT_EQ(line.count, 2) << i;
            // The square is the one whose corners the line joins; its first point is the edge's origin.
            const std::vector<int> vertices = indicesOf(buffer, line);
            const float* first = &buffer.floats[std::size_t(vertices[0]) * 6 + 3];
            const std::size_t q = std::size_t(first[1] / 2) * 100 + std::size_t(first[0] / 2);
            ASSERT_LT(q, std::size_t(squares));
            ++sides[q];
            EXPECT_EQ(shape.origin[0], first[0]) << i;
            EXPECT_EQ(shape.origin[1], first[1]) << i;
            for (int v : vertices) {
                const float* p = &buffer.floats[std::size_t(v) * 6 + 3];
                EXPECT_EQ(std::size_t(p[1] / 2) * 100 + std::size_t(p[0] / 2), q) << i;
            }
            EXPECT_NEAR(shape.extent, 1.0f, 1e-6) << i;
            // The shape is the one of this line: from its first point along it to its last.
            const float* last = &buffer.floats[std::size_t(vertices.back()) * 6 + 3];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(shape.origin[k] + shape.direction[k] * shape.extent, last[k], 1e-6) << i;
        }
        EXPECT_EQ(std::count(sides.begin(), sides.end(), 4), std::ptrdiff_t(squares)) << recompute;
    }
}

TEST_F(MeshBuilderTest, RebuiltEdgesFillThePolylineColumnsAsOneLineAtATime)
{
    // The rebuilt lines' columns are filled a range at a time: whatever the tables held before,
    // they end as addPrimitive and Hierarchy::addChild would leave them line after line. Each
    // case starts from tables in another state; 5000 squares give 20000 lines, more than one
    // block of lines.
    struct Case {
        const char* name;
        int primitivesBefore;   // polyline primitives there before, with no material
        int materialKeys;       // entries of the material column before (may pass the primitives)
        int listedBefore;       // polylines already listed under the buffer's index buffer
    };
    const Case cases[] = {
        {"empty tables", 0, 0, 0},
        {"primitives without materials", 3, 0, 0},
        {"materials past the primitives", 2, 9, 0},
        {"a list already under the index buffer", 4, 4, 2},
    };
    for (const Case& c : cases) {
        res = std::make_shared<bvxsg::SCSceneRes>();
        topo = std::make_shared<bvxsg::SCSceneTopo>();
        in.res = res;
        in.topo = topo;
        res->polylineMaterials.insert(bvxsg::PLMaterial());
        res->polylineMaterials.insert(bvxsg::PLMaterial());
        in.lineMaterial = 1;
        in.loadMode = -1;
        node = topo->nodes.insert(bvxsg::Node());
        MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
        for (int k = 0; k < c.primitivesBefore; ++k)
            res->polylinePrimitives.insert(bvxsg::PrimitiveInfo());
        for (int k = 0; k < c.materialKeys; ++k)
            res->polylineMaterial.insert(k, 0, -1);
        const int indexKey = buffer.indexKey(*res);
        for (int k = 0; k < c.listedBefore; ++k)
            res->indexBufferPolylines.addChild(indexKey, k);
        record = PartGeometry();
        ASSERT_EQ(build(separateSquares(5000, true), buffer), BuildResult::Built) << c.name;
        const int first = c.primitivesBefore, lines = 20000;
        ASSERT_EQ(res->polylinePrimitives.size(), first + lines) << c.name;
        ASSERT_EQ(record.polylines.size(), std::size_t(lines)) << c.name;
        std::vector<int> listed;
        for (int k = 0; k < c.listedBefore; ++k)
            listed.push_back(k);
        int nextIndex = res->polylinePrimitives.getValue(first).first;
        for (int i = 0; i < lines; ++i) {
            const int key = first + i;
            ASSERT_EQ(record.polylines[std::size_t(i)], key) << c.name;
            const bvxsg::PrimitiveInfo& p = res->polylinePrimitives.getValue(key);
            ASSERT_EQ(p.first, nextIndex) << c.name << " " << i;
            ASSERT_EQ(p.count, 2) << c.name << " " << i;
            nextIndex += p.count;
            listed.push_back(key);
        }
        EXPECT_EQ(nextIndex, buffer.indexCount()) << c.name;
        // Keys before the lines: a material where one was given, -1 for the others.
        ASSERT_EQ(res->polylineMaterial.size(), first + lines) << c.name;
        ASSERT_EQ(res->polylineIndexBuffer.size(), first + lines) << c.name;
        for (int key = 0; key < first + lines; ++key) {
            const int material = key >= first ? 1 : key < c.materialKeys ? 0 : -1;
            ASSERT_EQ(res->polylineMaterial.getValue(key), material) << c.name << " " << key;
            ASSERT_EQ(res->polylineIndexBuffer.getValue(key), key >= first ? indexKey : -1) << c.name << " " << key;
        }
        EXPECT_EQ(res->indexBufferPolylines.getValue(indexKey), listed) << c.name;
        EXPECT_EQ(topo->nodePolylines.getValue(node), record.polylines) << c.name;
        EXPECT_EQ(topo->nodeEdges.getValue(node), record.edges) << c.name;
    }
}

TEST_F(MeshBuilderTest, ReusedFacesCarryTheCachedPrimitives)
{
    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    const Tess3D t = cube();
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    const int other = topo->nodes.insert(bvxsg::Node());
    MeshBuilder builder(t, in, KeyMode::Normal);
    builder.reuseFaces(other, record);
    ASSERT_EQ(topo->nodeFaces.getValue(other).size(), 6u);
    const int copy = topo->nodeFaces.getValue(other)[2];
    EXPECT_EQ(topo->faceMeshes.getValue(copy), topo->faceMeshes.getValue(record.faces[2]));
    EXPECT_EQ(buffer.vertexCount(), 24);
}

TEST_F(MeshBuilderTest, FlatShadedVerticesMatchTheirCornersAcrossBatchesAndFans)
{
    // A long strip (more triangles than one batch of flat-shaded vertices), a fan face in
    // between, then a small triangle face: every vertex must sit at its corner's point, with
    // the unit normal of its triangle, and the box must hold exactly the points used.
    Tess3D t;
    const std::uint32_t columns = 70001;
    for (std::uint32_t i = 0; i <= columns; ++i) {
        t.coords.insert(t.coords.end(), {double(i), 0.0, 0.0});
        t.coords.insert(t.coords.end(), {double(i), 1.0, double(i % 7) * 0.25});
    }
    t.recomputeNormals = true;
    const auto addCorner = [&t](std::uint32_t point) { t.indices.insert(t.indices.end(), {0u, point}); };
    TessFace strip;
    strip.sizes = {2 * columns};
    for (std::uint32_t i = 0; i < columns; ++i) {
        for (std::uint32_t p : {2 * i, 2 * i + 2, 2 * i + 3})
            addCorner(p);
        for (std::uint32_t p : {2 * i, 2 * i + 3, 2 * i + 1})
            addCorner(p);
    }
    t.faces.push_back(strip);
    TessFace fan;
    fan.kinds = 0x0004;
    fan.firstIndex = std::uint32_t(t.indices.size());
    fan.sizes = {1, 4};
    for (std::uint32_t p : {0u, 2u, 3u, 1u})
        addCorner(p);
    t.faces.push_back(fan);
    TessFace tail;
    tail.firstIndex = std::uint32_t(t.indices.size());
    tail.sizes = {1};
    for (std::uint32_t p : {4u, 6u, 7u})
        addCorner(p);
    t.faces.push_back(tail);

    MeshBuffer buffer(bvxsg::VertexInfo::CONTENT_NV);
    ASSERT_EQ(build(t, buffer), BuildResult::Built);
    ASSERT_EQ(record.meshes.size(), 3u);
    const auto pointOf = [&t](std::size_t corner) { return t.indices[2 * corner + 1]; };
    std::size_t corner = 0;
    for (int mesh : record.meshes) {
        const std::vector<int> vertices = indicesOf(buffer, res->meshPrimitives.getValue(mesh));
        for (std::size_t k = 0; k < vertices.size(); ++k, ++corner) {
            const float* v = &buffer.floats[std::size_t(vertices[k]) * 6];
            const double* c = &t.coords[std::size_t(pointOf(corner)) * 3];
            ASSERT_EQ(v[3], float(c[0])) << "corner " << corner;
            ASSERT_EQ(v[4], float(c[1])) << "corner " << corner;
            ASSERT_EQ(v[5], float(c[2])) << "corner " << corner;
            ASSERT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, 1e-5) << "corner " << corner;
        }
    }
    EXPECT_EQ(corner, t.indices.size() / 2);
    ASSERT_TRUE(record.box.valid);
    const float low[3] = {0, 0, 0}, high[3] = {float(columns), 1, 1.5f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(record.box.min[k], low[k]) << k;
        EXPECT_EQ(record.box.max[k], high[k]) << k;
    }
}

} // namespace
