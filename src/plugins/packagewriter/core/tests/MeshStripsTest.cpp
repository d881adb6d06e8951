/*
 * Runs indexed primitives through buildStripMeshes and joins strips with appendStrip, then
 * compares the written records with vertex ids. The helpers build a vertex block whose x
 * coordinate is the vertex number, so ids can turn records back into indices and the expectations
 * can be plain index lists. The tables fix the exact record order for each mode and layout and the
 * outcome for ranges that do not fit. The random grid is instead decoded back to triangles, which
 * leaves the strip order free.
 */
#include "StripDecoding.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/VertexInfo.h"
#include "plugins/packagewriter/core/MeshStrips.h"

#include <gtest/gtest.h>

#include <random>

using namespace bvxpkgtest;

namespace {

// A block of n vertices of a layout; vertex i lies at (i, 10 + i, 20 + i), has the normal
// (0, 0, 1), the texture coordinate (i / 10, i / 5) and the colour (1, 0, 0, 1).
std::shared_ptr<bvxsg::VertexInfo> block(int layout, int n)
{
    auto v = std::make_shared<bvxsg::VertexInfo>();
    v->type = static_cast<bvxsg::VertexInfo::CONTENTTYPE>(layout);
    v->count = n;
    // The stride has to cover what the loop gathers per vertex: 3 floats for layout 0, 6 for
    // layout 1, 10 for layout 2 and 8 for layout 3. A smaller one would let a vertex overwrite the
    // start of the next and the last one run past the array.
    const int stride = bvxsg::VertexInfo::floatsPerVertex(v->type);
    v->data.reset(new float[static_cast<std::size_t>(stride * n)]);
    for (int i = 0; i < n; ++i) {
        float* f = v->data.get() + i * stride;
        const float x = static_cast<float>(i);
        const std::vector<float> pos = {x, 10 + x, 20 + x}, nrm = {0, 0, 1}, tex = {x / 10, x / 5},
                                 col = {1, 0, 0, 1};
        // Within a vertex the colour or texture coordinate comes first, then the normal, and the
        // position is always last. Layout 0 has the position alone.
        std::vector<float> all;
        if (layout == 2)
            all.insert(all.end(), col.begin(), col.end());
        if (layout == 3)
            all.insert(all.end(), tex.begin(), tex.end());
        if (layout != 0)
            all.insert(all.end(), nrm.begin(), nrm.end());
        all.insert(all.end(), pos.begin(), pos.end());
        std::copy(all.begin(), all.end(), f);
    }
    return v;
}

std::shared_ptr<bvxsg::IndexInfo> indexBlock(const std::vector<int>& indices)
{
    auto b = std::make_shared<bvxsg::IndexInfo>();
    b->count = static_cast<int>(indices.size());
    b->data.reset(new int[indices.size()]);
    std::copy(indices.begin(), indices.end(), b->data.get());
    return b;
}

// Makes the whole index list one primitive starting at 0. The size check does not stop the test,
// so the mesh at key 0 is read in either case. The default of 8 vertices allows the indices 0 to
// 7.
std::shared_ptr<bvxsg::Mesh> convert(int layout, int mode, const std::vector<int>& indices, int vertices = 8)
{
    bvxsg::PrimitiveInfo p;
    p.mode = mode;
    p.first = 0;
    p.count = static_cast<int>(indices.size());
    auto result = bvxpkg::buildStripMeshes(block(layout, vertices), indexBlock(indices), p);
    EXPECT_EQ(result.size(), 1);
    return result.getValue(0);
}

void expectVec(const bvxmath::Tuple<float, 3>& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
}

// Relies on block() having set x to the vertex number, so it works for any record type with a
// position.
template <typename Record> std::vector<int> ids(const std::vector<Record>& records)
{
    std::vector<int> out;
    for (const Record& r : records)
        out.push_back(static_cast<int>(r.position[0]));
    return out;
}

} // namespace

TEST(MeshStrips, EveryModeAndLayoutGivesItsRecordsInStripOrder)
{
    struct Case {
        const char* name;
        int mode;
        std::vector<int> indices;
        std::vector<int> expected; // vertex ids of the written records
    };
    // P = 0 before the first corner (written three times) and 4 before the last (three times).
    const std::vector<int> oneTriangle = {0, 0, 0, 1, 2, 2, 2};
    // Two quads' worth of indices with a trailing incomplete group: the first quad's two
    // triangles make one strip (1, 2, 0, 3), its first corner thrice at an even start.
    const std::vector<int> quadStrip = {1, 1, 1, 2, 0, 3, 3};
    // In the two-triangle case the first piece fills positions 0 to 6. That count is odd, so 3 is
    // repeated only once, at position 7, and the triangle (3, 4, 5) starts at position 8. An odd
    // start would flip its winding. Modes that describe no triangles, and a fan too short for one,
    // expect an empty list.
    const std::vector<Case> cases = {
        {"one triangle", 4, {0, 1, 2}, oneTriangle},
        {"two separate triangles keep even starts",
         4,
         {0, 1, 2, 3, 4, 5},
         {0, 0, 0, 1, 2, 2, 2, 3, 3, 4, 5, 5, 5}},
        {"a triangle strip is copied as it is", 5, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"a fan", 6, {0, 1, 2, 3}, quadStrip},
        {"quads with a trailing group", 7, {0, 1, 2, 3, 4, 5}, quadStrip},
        {"a polygon", 9, {0, 1, 2, 3}, quadStrip},
        {"points", 0, {0, 1, 2}, {}},
        {"lines", 1, {0, 1, 2, 3}, {}},
        {"a line strip", 3, {0, 1, 2}, {}},
        {"a quad strip", 8, {0, 1, 2, 3}, {}},
        {"a fan of two indices", 6, {0, 1}, {}},
    };
    // Layout 3 fills textureVertices and the other three fill vertices. The colours of layout 2 do
    // not reach colorVertices, which stays empty throughout.
    for (int layout = 0; layout <= 3; ++layout)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", layout " << layout);
            const auto mesh = convert(layout, c.mode, c.indices);
            EXPECT_TRUE(mesh->colorVertices.empty());
            if (layout == 3) {
                // Texture coordinates are kept, strips included.
                EXPECT_TRUE(mesh->vertices.empty());
                EXPECT_EQ(ids(mesh->textureVertices), c.expected);
                // Each value is checked against the record's own x, so a texture coordinate paired
                // with another vertex's position fails even when the order of ids is right.
                for (const auto& r : mesh->textureVertices) {
                    EXPECT_FLOAT_EQ(r.texCoord[0], r.position[0] / 10);
                    EXPECT_FLOAT_EQ(r.texCoord[1], r.position[0] / 5);
                    expectVec(r.normal, 0, 0, 1);
                }
            } else {
                EXPECT_TRUE(mesh->textureVertices.empty());
                EXPECT_EQ(ids(mesh->vertices), c.expected);
                for (const auto& r : mesh->vertices) {
                    if (layout == 0)
                        expectVec(r.normal, 1, 0, 0); // the default normal
                    else
                        expectVec(r.normal, 0, 0, 1);
                    EXPECT_FLOAT_EQ(r.position[1], 10 + r.position[0]);
                    EXPECT_FLOAT_EQ(r.position[2], 20 + r.position[0]);
                }
            }
        }
}

// A range or index that does not fit still yields one mesh, just without vertices, so callers can
// read key 0 in each of these cases.
TEST(MeshStrips, APrimitiveOutsideItsBlocksGivesAnEmptyMesh)
{
    struct Case {
        const char* name;
        int first;
        int count;
        std::vector<int> indices;
    };
    // The block has 8 vertices, so 8 is the first index past its end. In the third case first 2
    // and count 3 ask for index positions 2 to 4 of a list that has only 0 to 2.
    const std::vector<Case> cases = {
        {"an index beyond the vertex block", 0, 3, {0, 1, 8}},
        {"a negative index", 0, 3, {0, -1, 2}},
        {"a range beyond the index block", 2, 3, {0, 1, 2}},
        {"a negative first index", -1, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bvxsg::PrimitiveInfo p;
        p.mode = 4;
        p.first = c.first;
        p.count = c.count;
        auto result = bvxpkg::buildStripMeshes(block(1, 8), indexBlock(c.indices), p);
        ASSERT_EQ(result.size(), 1);
        EXPECT_TRUE(result.getValue(0)->vertices.empty());
    }
    bvxsg::PrimitiveInfo p;
    p.mode = 4;
    p.count = 3;
    EXPECT_TRUE(bvxpkg::buildStripMeshes(nullptr, indexBlock({0, 1, 2}), p).getValue(0)->vertices.empty());
    EXPECT_TRUE(bvxpkg::buildStripMeshes(block(1, 8), nullptr, p).getValue(0)->vertices.empty());
}

// The joined strip of a random grid decodes to the grid's triangles with their winding: every
// piece starts at an even position.
TEST(MeshStrips, AConvertedMeshDecodesToTheInputTriangles)
{
    // The fixed seed gives the same grid on each run. Skipping about one cell in five leaves
    // holes, so the strips break off and have to be joined.
    std::mt19937 random(7);
    const int w = 9, h = 7;
    std::vector<int> list;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (random() % 5 == 0)
                continue;
            // Rows are w + 1 = 10 vertices apart, so the first cell has a = 0, b = 1, c = 11 and d
            // = 10. Its two triangles share the diagonal from a to c. The last cell's c is 79, the
            // highest of the 80 vertices passed to convert.
            const int a = y * (w + 1) + x, b = a + 1, c = a + w + 2, d = a + w + 1;
            list.insert(list.end(), {a, b, c, a, c, d});
        }
    const auto mesh = convert(1, 4, list, (w + 1) * (h + 1));
    std::vector<Tri> decoded;
    stripTriangles(ids(mesh->vertices), decoded);
    // Strips need not visit the triangles in list order, so the decoded ones are sorted first.
    // Comparing whole vectors also catches a triangle that is lost or written twice.
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, listTriangles(std::vector<std::uint32_t>(list.begin(), list.end())));
}

// Each array is joined by its own parity. Onto an empty array, 4 vertices become 2 + 4 + 1 = 7 and
// 3 become 2 + 3 + 1 = 6. On the second call the 7 is odd and gains 1 + 4 + 1, giving 13, while
// the 6 is even and gains 2 + 3 + 1, giving 12.
TEST(MeshStrips, AppendStripJoinsEveryArrayOntoItsOwnLayout)
{
    bvxsg::Mesh source;
    source.vertices.resize(4);
    source.textureVertices.resize(3);
    for (int i = 0; i < 4; ++i)
        source.vertices[static_cast<std::size_t>(i)].position[0] = static_cast<float>(i);
    bvxsg::Mesh target;
    bvxpkg::appendStrip(target, source);
    EXPECT_EQ(ids(target.vertices), std::vector<int>({0, 0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(target.textureVertices.size(), 6u);
    EXPECT_TRUE(target.colorVertices.empty());
    // An odd count: the first vertex once more only.
    bvxpkg::appendStrip(target, source);
    EXPECT_EQ(ids(target.vertices), std::vector<int>({0, 0, 0, 1, 2, 3, 3, 0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(target.textureVertices.size(), 6u + 3 + 3);
    // An empty source adds no joining records either, so the count stays at 13.
    bvxpkg::appendStrip(target, bvxsg::Mesh());
    EXPECT_EQ(target.vertices.size(), 13u);
}
