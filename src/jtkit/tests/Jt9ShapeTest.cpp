// Tri-strip set shapes of JT 9.5: topology streams to polygons, vertex records to strips, and
// broken or lying elements ending with their reason.
#include "Jt9ShapeBytes.h"

#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/Model.h"
#include "jtkit/reader/TriStripSet9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace bvxjt;
using namespace bvxjt::detail;
using jt9shape::ByteWriter;

namespace {

struct Strip {
    std::vector<float> v, n, c, t;
};

std::vector<Strip> strips(const JtkShape& shape)
{
    std::vector<Strip> out;
    for (int s = 0; s < shape.numOfSets(); ++s) {
        const float *v, *n, *c, *t;
        int nv, nn, nc, nt;
        shape.getInternal(s, v, nv, n, nn, c, nc, t, nt);
        out.push_back({std::vector<float>(v, v + nv * 3), std::vector<float>(n, n + nn * 3),
                       std::vector<float>(c, c + nc * 3), std::vector<float>(t, t + nt * 2)});
    }
    return out;
}

bool decode(const std::vector<std::uint8_t>& bytes, JtkTriStripSet& shape, std::string& error)
{
    return decodeShapeSegment9(bytes, false, 9, shape, error);
}

// Every prefix of a good element (with its length made to fit) ends with a message, and so
// does every one-byte change or decodes: nothing is read outside the bytes.
template <class Shape>
void expectPrefixesAndChangesEndWithAMessage(const std::vector<std::uint8_t>& good, int major)
{
    std::string error;
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        if (n >= 4)
            for (int k = 0; k < 4; ++k)
                cut[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((n - 4) >> (8 * k));
        Shape shape;
        // The last bytes are the set's own version, which the shape does not need.
        if (!decodeShapeSegment9(cut, false, major, shape, error))
            EXPECT_FALSE(error.empty()) << n;
        else
            EXPECT_GE(n, good.size() - (major >= 10 ? 1 : 2)) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i)
        for (std::uint8_t value : {std::uint8_t(0), std::uint8_t(0xff), std::uint8_t(good[i] + 1)}) {
            auto bytes = good;
            bytes[i] = value;
            Shape shape;
            error.clear();
            if (!decodeShapeSegment9(bytes, false, major, shape, error)) {
                EXPECT_FALSE(error.empty()) << i;
            }
        }
}

} // namespace

TEST(Jt9Shape, ATriangleWithItsHoleDecodesToItsCornersAndNormals)
{
    // JT 10 lays out the same data with its own packets, versions and float streams.
    for (const int major : {9, 10}) {
        JtkTriStripSet shape;
        std::string error;
        ASSERT_TRUE(
            decodeShapeSegment9(jt9shape::element(jt9shape::triangle(), major), false, major, shape, error))
            << major << ": " << error;
        const auto s = strips(shape);
        ASSERT_EQ(s.size(), 1u) << major;
        EXPECT_EQ(s[0].v, (std::vector<float>{0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f}))
            << major;
        EXPECT_EQ(s[0].n, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1})) << major;
    }
}

// The vertex colours and texture coordinates of JT 9 and 10 records, exact or quantised, RGB or
// HSV, go to the strip's corners; of several texture channels the first bound is kept.
TEST(Jt9Shape, VertexColoursAndTextureCoordinatesGoToTheirCorners)
{
    const std::vector<float> colours = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1}, uv2 = {1, 1, 0, 1, 1, 0};
    struct Case {
        const char* name;
        bool withColours;
        int colourBits;
        bool hsv;
        int uvBits;
        bool withUv, withUv2;
    };
    const Case cases[] = {
        {"exact colours", true, 0, false, 0, false, false},
        {"quantised colours", true, 8, false, 0, false, false},
        {"HSV colours", true, 2, true, 0, true, false},
        {"exact texture coordinates", false, 0, false, 0, true, false},
        {"quantised both", true, 4, false, 10, true, false},
        {"exact both", true, 0, false, 0, true, false},
        {"two texture channels", false, 0, false, 6, true, true},
        {"only the second texture channel", true, 0, false, 0, false, true},
    };
    for (const int major : {9, 10})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(major) + " " + c.name);
            auto mesh = jt9shape::triangle();
            if (c.withColours)
                mesh.colours = colours, mesh.colourBits = c.colourBits, mesh.hsv = c.hsv;
            if (c.withUv)
                mesh.uv = uv;
            if (c.withUv2)
                mesh.uv2 = uv2;
            mesh.uvBits = c.uvBits;
            JtkTriStripSet shape;
            std::string error;
            ASSERT_TRUE(decodeShapeSegment9(jt9shape::element(mesh, major), false, major, shape, error))
                << error;
            const auto s = strips(shape);
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].v, mesh.points);
            EXPECT_EQ(s[0].n, mesh.normals);
            EXPECT_EQ(s[0].c, c.withColours ? colours : std::vector<float>());
            EXPECT_EQ(s[0].t, c.withUv ? uv : c.withUv2 ? uv2 : std::vector<float>());
        }
}

// A colour array that cannot be read leaves the shape its corners and its material's colour.
TEST(Jt9Shape, UnreadableColoursLeaveTheShapeItsCorners)
{
    for (const int major : {9, 10}) {
        auto mesh = jt9shape::triangle();
        mesh.colours = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        mesh.colourBits = 12; // four channels of 12 bits do not pack into the codes of JT 10
        mesh.uv = {0, 0, 1, 0, 0, 1};
        auto bytes = jt9shape::element(mesh, major);
        if (major < 10) {
            // A red code past its 12 bits.
            mesh.colours[0] = 2;
            bytes = jt9shape::element(mesh, major);
        }
        JtkTriStripSet shape;
        std::string error;
        ASSERT_TRUE(decodeShapeSegment9(bytes, false, major, shape, error)) << major << ": " << error;
        const auto s = strips(shape);
        ASSERT_EQ(s.size(), 1u) << major;
        EXPECT_EQ(s[0].v, mesh.points) << major;
        EXPECT_TRUE(s[0].c.empty() && s[0].t.empty()) << major;
    }
}

TEST(Jt9Shape, TrianglesSharingAnEdgeMakeOneStripOfTheirWinding)
{
    JtkTriStripSet shape;
    std::string error;
    ASSERT_TRUE(decode(jt9shape::element(jt9shape::square()), shape, error)) << error;
    const auto s = strips(shape);
    ASSERT_EQ(s.size(), 1u);
    // Corners 1 2 0 3: triangles (1 2 0) and, turned, (0 2 3).
    EXPECT_EQ(s[0].v,
              (std::vector<float>{1.5f, 0.5f, 0.5f, 1.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f}));
    EXPECT_EQ(s[0].n.size(), 12u);
}

TEST(Jt9Shape, TopologyOfTwoTrianglesAndTheirBorder)
{
    // A quad of two triangles (0 1 2) and (3 0 2) on the diagonal 0-2, its border a hole of
    // four corners: the hole is reached across corner 1, the second triangle across corner
    // 3, which the hole brings in; the rings of 0 and 2 then close over known edges.
    const TopologySymbols s = jt9shape::square().symbols;
    TopologyResult t;
    std::string error;
    ASSERT_TRUE(decodeTopology(s, t, error)) << error;
    ASSERT_EQ(t.offsets, (std::vector<std::size_t>{0, 3, 6}));
    std::vector<std::int32_t> corners;
    for (const auto& c : t.corners)
        corners.push_back(c.vertex);
    EXPECT_EQ(corners, (std::vector<std::int32_t>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(t.vertexCount, 4);
}

// Ring searches cost the square of a ring's size: mesh vertices of tens of thousands of
// polygons each end the decode with its reason.
TEST(Jt9Shape, RingsTooLargeToDecodeEndWithTheirReason)
{
    TopologySymbols s;
    s.valences = {3};
    s.degrees[1] = {60000};
    s.degrees[2] = {60000, 60000}; // the context of faces above the regular degree
    s.degrees[7].assign(6000, 0);  // symbols enough for the corners
    TopologyResult t;
    std::string error;
    EXPECT_FALSE(decodeTopology(s, t, error));
    EXPECT_EQ(error, "broken shape data: polygons or mesh vertices of too many corners to decode");
}

TEST(Jt9Shape, BrokenAndLyingElementsEndWithTheirReason)
{
    using Mesh = jt9shape::Mesh;
    struct Case {
        const char* name;
        std::function<void(Mesh&)> change;
        std::function<void(std::vector<std::uint8_t>&)> patch;
        std::string reason;
    };
    const Case cases[] = {
        {"a polygon without corners", [](Mesh& m) { m.symbols.valences[0] = 0; }, nullptr,
         "broken shape data: polygon corner count out of range"},
        {"the hole polygon missing", [](Mesh& m) { m.symbols.valences = {3}; }, nullptr,
         "broken shape data: the polygon stream ends inside the mesh"},
        {"a mesh vertex missing", [](Mesh& m) { m.symbols.degrees[0] = {2}; }, nullptr,
         "broken shape data: the mesh vertex stream ends inside the mesh"},
        {"a split with nothing active",
         [](Mesh& m) {
             m.symbols.degrees[1] = {0};
             m.symbols.splitFaces = {1};
         },
         nullptr, "broken shape data: split mesh vertex outside the active list"},
        {"a corner without coordinates", [](Mesh& m) { m.points.resize(6); }, nullptr,
         "broken shape data: polygon corner without vertex coordinates"},
        {"more attributes than corners", [](Mesh& m) { m.symbols.attrMasks[0][1] = 7; }, nullptr,
         "broken shape data: more attributes than corners at a mesh vertex"},
        {"an element longer than the segment", nullptr, [](std::vector<std::uint8_t>& b) { b[1] = 0x10; },
         "broken shape segment: element length past the segment"},
        {"a lying value count", nullptr, [](std::vector<std::uint8_t>& b) { b[48] = 0x7f; },
         "broken compressed data: value count"},
        {"a polyline set", nullptr,
         [](std::vector<std::uint8_t>& b) { std::memcpy(&b[4], guids::PolylineSetShapeLOD.b, 16); },
         "shape segment holds no tri-strip set"},
    };
    for (const auto& c : cases) {
        Mesh m = jt9shape::triangle();
        if (c.change)
            c.change(m);
        auto bytes = jt9shape::element(m);
        if (c.patch)
            c.patch(bytes);
        JtkTriStripSet shape;
        std::string error;
        EXPECT_FALSE(decode(bytes, shape, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

// The polylines of a JT 9 or 10 polyline set go to a line-strip shape with the coordinates
// their vertex records stand on, and the normals and colours of the records; a polyline
// of one point draws nothing and is left out.
TEST(Jt9Shape, PolylinesDecodeToThePointsOfTheirVertexRecords)
{
    const std::vector<float> abc = {0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f, 1.5f, 0.5f};
    const std::vector<float> da = {0.5f, 1.5f, 1.5f, 0.5f, 0.5f, 0.5f};
    for (const int major : {9, 10})
        for (const bool attributes : {false, true}) {
            SCOPED_TRACE(std::to_string(major) + (attributes ? " with normals and colours" : ""));
            auto p = jt9shape::polylines();
            if (attributes) {
                // Record k has the normal and the colour (k, 0, 1) / 4.
                for (int k = 0; k < 5; ++k)
                    for (const float f : {k / 4.0f, 0.0f, 0.25f})
                        p.normals.push_back(f), p.colours.push_back(f);
            }
            JtkLineStripSet shape;
            std::string error;
            ASSERT_TRUE(decodeShapeSegment9(jt9shape::polylineElement(p, major), false, major, shape, error))
                << error;
            const auto s = strips(shape);
            ASSERT_EQ(s.size(), 2u);
            EXPECT_EQ(s[0].v, abc);
            EXPECT_EQ(s[1].v, da);
            if (!attributes) {
                EXPECT_TRUE(s[0].n.empty() && s[0].c.empty());
                continue;
            }
            const std::vector<float> records03 = {0, 0, 0.25f, 0.5f, 0, 0.25f, 0.75f, 0, 0.25f};
            EXPECT_EQ(s[0].n, records03);
            EXPECT_EQ(s[1].n, (std::vector<float>{1, 0, 0.25f, 0.25f, 0, 0.25f}));
            EXPECT_EQ(s[0].c, records03);
        }
}

// Lying counts and indices of a polyline set end with their reason (its loader then leaves the
// shape no lines); so do
// its prefixes and changed bytes, or they decode: nothing is read outside the bytes.
TEST(Jt9Shape, BrokenAndLyingPolylineSetsEndWithTheirReason)
{
    using P = jt9shape::Polylines;
    struct Case {
        const char* name;
        std::function<void(P&)> change;
        std::string reason;
    };
    const Case cases[] = {
        {"a corner past the records", [](P& p) { p.corners[1] = 5; },
         "broken shape data: polyline corner without a vertex record"},
        {"a negative corner", [](P& p) { p.corners[1] = -1; },
         "broken shape data: polyline corner without a vertex record"},
        {"a polyline past the corners", [](P& p) { p.starts[2] = 7; },
         "broken shape data: polyline past its corner list"},
        {"a polyline ending before it starts", [](P& p) { p.starts[1] = 0, p.starts[0] = 3; },
         "broken shape data: polyline past its corner list"},
        {"lengths summing to more than the records",
         [](P& p) {
             p.lengths = {2, 1, 1, 1, 0};
         },
         "broken shape data: vertex coordinates differ from the unique vertex list"},
        {"a negative length",
         [](P& p) {
             p.lengths = {3, -1, 2, 1};
         },
         "broken shape data: unique vertex list differs from the vertex records"},
        {"corners without records", [](P& p) { p.lengths.clear(); },
         "broken shape data: polyline corner without a vertex record"},
        {"a coordinate missing", [](P& p) { p.points.resize(9); },
         "broken shape data: vertex coordinates differ from the unique vertex list"},
    };
    for (const int major : {9, 10})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(major) + " " + c.name);
            auto p = jt9shape::polylines();
            c.change(p);
            JtkLineStripSet shape;
            std::string error;
            EXPECT_FALSE(
                decodeShapeSegment9(jt9shape::polylineElement(p, major), false, major, shape, error));
            EXPECT_EQ(error, c.reason);
        }
    // A list count that differs from its list, and one that claims more values than the bytes.
    for (const int major : {9, 10}) {
        auto bytes = jt9shape::polylineElement(jt9shape::polylines(), major);
        const std::size_t counts = major >= 10 ? 4 + 16 + 1 + 4 + 1 + 1 + 8 + 4 + 16 + 1 + 4 + 1 + 4 + 1
                                               : 4 + 16 + 1 + 4 + 2 + 2 + 8 + 2 + 4 + 2;
        for (const auto& [at, value, reason] :
             {std::tuple{counts + 4, 9, "broken shape data: polyline index list differs from its count"},
              std::tuple{counts + 12, 0x7f,
                         major >= 10 ? "broken compressed data: uncoded values differ from the value count"
                                     : "broken compressed data: fewer values than the value count"}}) {
            auto b = bytes;
            b[at] = static_cast<std::uint8_t>(value);
            JtkLineStripSet shape;
            std::string error;
            EXPECT_FALSE(decodeShapeSegment9(b, false, major, shape, error)) << major << " " << at;
            EXPECT_EQ(error, reason) << major << " " << at;
        }
        // A tri-strip set where a polyline set belongs.
        JtkLineStripSet lines;
        std::string error;
        EXPECT_FALSE(
            decodeShapeSegment9(jt9shape::element(jt9shape::triangle(), major), false, major, lines, error));
        EXPECT_EQ(error, "shape segment holds no line-strip set");
        expectPrefixesAndChangesEndWithAMessage<JtkLineStripSet>(bytes, major);
    }
}

// A few bytes of code can stand for millions of values: a shape's packets together hold no
// more values than its bytes reasonably can.
TEST(Jt9Shape, AShapeOfFewBytesClaimingMillionsOfValuesIsRefused)
{
    auto bytes = jt9shape::element(jt9shape::triangle());
    // The first packet (degrees of context 0, uncoded {2, 2}: 17 bytes from offset 45) becomes
    // sixteen million values of one fixed-width code: tag 0, bounds of 3 bits, both 2.
    ByteWriter w;
    w.i32(1 << 24);
    w.u8(1);
    w.i32(19);
    w.u32(0b0'000011'000011'010'010u << 13);
    bytes.erase(bytes.begin() + 45, bytes.begin() + 62);
    bytes.insert(bytes.begin() + 45, w.bytes().begin(), w.bytes().end());
    for (int k = 0; k < 4; ++k)
        bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((bytes.size() - 4) >> (8 * k));
    JtkTriStripSet shape;
    std::string error;
    EXPECT_FALSE(decode(bytes, shape, error));
    EXPECT_EQ(error, "broken compressed data: more values than the shape's data can hold");
}

// The tri-strip element of JT 9 and of JT 10, cut or changed anywhere.
TEST(Jt9Shape, PrefixesAndChangedBytesEndWithAMessage)
{
    for (const int major : {9, 10})
        expectPrefixesAndChangesEndWithAMessage<JtkTriStripSet>(
            jt9shape::element(jt9shape::triangle(), major), major);
}

namespace {

// Real JT 9.5 files of another writer (see data/real/SOURCES.md).
std::string fixture(const char* name) { return std::string(BVX_TEST_DATA_DIR) + "/real/" + name; }

// What one level of detail of the distinct parts holds.
struct LevelTally {
    long triangles = 0;
    long misturned = 0; // triangles whose winding disagrees with their corner normals
    float axial = 1;    // the least largest component of a normal (1: all along an axis)
    float box[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
};

struct Tally {
    int placements = 0; // paths from the root to a part
    std::set<JtkPart*> parts;
    std::vector<LevelTally> levels;
    std::vector<std::string> errors;
};

void tallyStrip(const Strip& strip, LevelTally& t)
{
    const std::size_t n = strip.v.size() / 3;
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            t.box[k] = std::min(t.box[k], strip.v[i * 3 + static_cast<std::size_t>(k)]);
            t.box[k + 3] = std::max(t.box[k + 3], strip.v[i * 3 + static_cast<std::size_t>(k)]);
        }
    for (std::size_t i = 0; i < strip.n.size(); i += 3)
        t.axial = std::min(
            t.axial, std::max({std::fabs(strip.n[i]), std::fabs(strip.n[i + 1]), std::fabs(strip.n[i + 2])}));
    for (std::size_t i = 0; i + 2 < n; ++i) {
        ++t.triangles;
        const float* a = &strip.v[i * 3];
        float u[3], w[3];
        for (int k = 0; k < 3; ++k)
            u[k] = a[k + 3] - a[k], w[k] = a[k + 6] - a[k];
        const float c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float sign = i % 2 ? -1.0f : 1.0f;
        for (std::size_t q = i; q < i + 3 && !strip.n.empty(); ++q)
            if (sign * (c[0] * strip.n[q * 3] + c[1] * strip.n[q * 3 + 1] + c[2] * strip.n[q * 3 + 2]) <= 0) {
                ++t.misturned;
                break;
            }
    }
}

void tally(JtkHierarchy* h, Tally& t)
{
    if (auto* part = dynamic_cast<JtkPart*>(h)) {
        ++t.placements;
        if (!t.parts.insert(part).second)
            return;
        t.levels.resize(std::max(t.levels.size(), static_cast<std::size_t>(part->numPolyLODs())));
        for (int l = 0; l < part->numPolyLODs(); ++l)
            for (int s = 0; s < part->numPolyShapes(l); ++s) {
                const JtkShape* shape = part->getPolyShape(l, s);
                if (!shape->loadError().empty())
                    t.errors.push_back(shape->loadError());
                for (const auto& strip : strips(*shape))
                    tallyStrip(strip, t.levels[static_cast<std::size_t>(l)]);
            }
    }
    for (int i = 0; i < h->numChildren(); ++i)
        tally(h->getChild(i), t);
    if (auto* inst = dynamic_cast<JtkInstance*>(h))
        tally(inst->getOriginal(), t);
}

} // namespace

TEST(Jt9Shape, RealFilesOfAnotherWriterDecodeToTheirTriangles)
{
    struct Case {
        const char* file;
        int placements;
        long triangles;
        float box[6];
    };
    const Case cases[] = {
        // A plate of 200 x 200 x 10 as one part of 12 triangles.
        {"quader-9.5.jt", 1, 12, {0, 0, 0, 200, 200, 10}},
        // A cube of 100 as a part placed a thousand times.
        {"grid-10x10x10-9.5.jt", 1000, 12, {0, 0, 0, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        const std::string path = fixture(c.file);
        std::string error;
        JtkHandle<JtkHierarchy> root(importJtFile(path, ImportOptions(), error));
        ASSERT_TRUE(root) << c.file << ": " << error;
        Tally t;
        tally(root.get(), t);
        EXPECT_EQ(t.errors, std::vector<std::string>()) << c.file;
        EXPECT_EQ(t.placements, c.placements) << c.file;
        EXPECT_EQ(t.parts.size(), 1u) << c.file;
        // Three levels: exact values, then 17-bit coordinates with 6-bit normals, then 9-bit
        // coordinates with 3-bit normals, whose codes reach both ends of their ranges.
        ASSERT_EQ(t.levels.size(), 3u) << c.file;
        for (std::size_t l = 0; l < 3; ++l) {
            const LevelTally& level = t.levels[l];
            EXPECT_EQ(level.triangles, c.triangles) << c.file << " level " << l;
            EXPECT_EQ(level.misturned, 0) << c.file << " level " << l;
            // A box's faces have their normals along the axes, however coarsely coded.
            EXPECT_NEAR(level.axial, 1.0f, 1e-5) << c.file << " level " << l;
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(level.box[k], c.box[k], 1e-4) << c.file << " level " << l << " box " << k;
        }
    }
}
