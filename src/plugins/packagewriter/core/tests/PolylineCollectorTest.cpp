/*
 * Builds small documents, exports them or hands them straight to a PolylineCollector, and checks
 * which points, polylines and materials arrive in the target's tables. A randomized test first
 * holds PointIndex against a plain scan, because the export's point keys depend on finding the
 * same earlier point. The later tests compare literal keys, which follow from the order in which
 * the builder calls add things and the export visits them. The text tests share one outliner cache
 * between calls, as the outlines of one PMI do.
 */
#include "ExportFixtures.h"

#include "data/BBox.h"
#include "data/IndexInfo.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "framework/TextOutline.h"
#include "math/MatrixUtils.h"
#include "math/TupleEqualTo.h"
#include "plugins/packagewriter/core/PointIndex.h"
#include "plugins/packagewriter/core/PolylineCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using namespace bvxpkgtest;

namespace {

// A hierarchy can end before the last node, so a key past its end reads as an empty list instead
// of being looked up.
std::vector<int> list(const bvxsg::Hierarchy& h, int key)
{
    return key < h.size() ? h.getValue(key) : std::vector<int>();
}

// Adds an edge of the given kind with one polyline attached to it. The default kind 0 is the one
// whose ends the export lists as points; the tests pass 1 and -1 for edges that must give none.
int straightEdge(DocumentBuilder& b, int node, const std::vector<P3>& points, int kind = 0)
{
    const int edge = b.addEdge(node);
    bvxsg::Edge e;
    e.kind = kind;
    b.doc().topo->edges.setValue(edge, e);
    b.addPolyline(node, points, edge);
    return edge;
}

// The box starts at the first point rather than at zero, so the polyline must have at least one
// point; callers check the size first.
bvxsg::BBox boxOf(const bvxsg::Polyline& p)
{
    bvxsg::BBox box;
    box.min = box.max = p.points.front();
    for (const auto& q : p.points)
        for (unsigned char i = 0; i < 3; ++i) {
            box.min[i] = std::min(box.min[i], q[i]);
            box.max[i] = std::max(box.max[i], q[i]);
        }
    return box;
}

} // namespace

// ---------------------------------------------------------------- points

// The index answers what a scan from the first point with the tolerance comparison answers,
// on points crowded near zero with both zeros, NaN and infinities among them.
TEST(PointIndex, AnswersTheSameKeyAsALinearScan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float pool[] = {0.0f,      -0.0f,  1e-11f, -1e-11f, 5e-12f, 2e-11f, 3e-11f,
                          1e-12f,    1e-30f, nan,    inf,     -inf,   1.0f,   std::nextafter(1.0f, 2.0f),
                          0.999999f, 3.5f,   -2e8f,  1e-45f};
    // The fixed seed repeats the same points on every run, so a failing point number can be looked
    // at again.
    std::mt19937 random(99);
    // The range spans several times the tolerance of 1e-11, which puts many coordinates just
    // inside and just outside each other's reach.
    std::uniform_real_distribution<float> near(-6e-11f, 6e-11f);
    const bvxmath::TupleEqualTo<float, 3> same(1e-11f);
    for (int round = 0; round < 20; ++round) {
        bvxpkg::PointIndex index;
        std::vector<bvxmath::Tuple<float, 3>> points;
        for (int i = 0; i < 3000; ++i) {
            bvxmath::Tuple<float, 3> p;
            for (unsigned char k = 0; k < 3; ++k)
                p[k] = random() % 3 == 0 ? near(random) : pool[random() % (sizeof pool / sizeof pool[0])];
            int scanned = -1;
            // Stops at the first match, because comparing with a tolerance is not transitive:
            // 0.8e-11 is within reach of both 0 and 1.5e-11, which do not match each other. The
            // lowest key has to win.
            for (std::size_t j = 0; j < points.size() && scanned < 0; ++j)
                if (same(points[j], p))
                    scanned = static_cast<int>(j);
            ASSERT_EQ(index.find(p), scanned)
                << "point " << i << " (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
            // Every other point is kept even when it has a match, so equal points pile up.
            if (scanned < 0 || i % 2 == 0) {
                // The key is the point's position in the vector, so it is taken before push_back
                // makes the vector longer.
                index.insert(p, static_cast<int>(points.size()));
                points.push_back(p);
            }
        }
    }
}

TEST(NodePoints, StraightEdgeEndsAreListedOnceUnderTheFirstNode)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int other = b.addNode(L"Other", root);
    const int circles = b.addNode(L"Circles", root);
    // Two straight edges meeting at a corner: three points, not four.
    straightEdge(b, root, {P3(0, 0, 0), P3(0.5f, 0, 0), P3(1, 0, 0)});
    straightEdge(b, root, {P3(1, 0, 0), P3(1, 1, 0)});
    // A single-point edge adds nothing; the corner (1, 1) is already listed under the root.
    straightEdge(b, other, {P3(7, 7, 7)});
    straightEdge(b, other, {P3(1, 1, 0), P3(2, 2, 0)});
    // Edges of kind 1 and -1 are not straight: their four ends must not become points, which is
    // why the count below stays at 4.
    straightEdge(b, circles, {P3(5, 0, 0), P3(6, 0, 0)}, 1);
    straightEdge(b, circles, {P3(8, 0, 0), P3(9, 0, 0)}, -1);
    const Exported e = exportOf(b.build());
    // Keys follow first use: (0, 0, 0), (1, 0, 0) and (1, 1, 0) from the root's edges are 0, 1 and
    // 2, and (2, 2, 0) is 3. The inner point (0.5, 0, 0) is no end and gets no key.
    ASSERT_EQ(e.t.scene->points.size(), 4);
    EXPECT_EQ(list(e.t.topo->nodePoints, 0), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(list(e.t.topo->nodePoints, 1), std::vector<int>({3}));
    EXPECT_TRUE(list(e.t.topo->nodePoints, 2).empty());
    EXPECT_FLOAT_EQ(e.t.scene->points.getValue(1)[0], 1.0f);
    EXPECT_FLOAT_EQ(e.t.scene->points.getValue(3)[0], 2.0f);
}

// ---------------------------------------------------------------- polylines

TEST(PolylineRebuild, ModesGiveTheirParts)
{
    auto vertices = std::make_shared<bvxsg::VertexInfo>();
    vertices->type = bvxsg::VertexInfo::CONTENT_V;
    vertices->count = 6;
    vertices->data.reset(new float[18]);
    // The integer division gives all three coordinates of a vertex its own number: floats 6, 7 and
    // 8 are 2. Point k of a correct result therefore has x = k.
    for (int i = 0; i < 18; ++i)
        vertices->data[static_cast<std::size_t>(i)] = static_cast<float>(i / 3);
    auto indices = std::make_shared<bvxsg::IndexInfo>();
    indices->count = 6;
    indices->data.reset(new int[6]{0, 1, 2, 3, 4, 5});
    struct Case {
        const char* name;
        int mode;
        int count;
        // The bounds of the parts, closed by the number of points: {0, 2, 4, 6} means points 0-1,
        // 2-3 and 4-5. An empty list stands for a range that gives no polyline.
        std::vector<int> starts;
    };
    const std::vector<Case> cases = {
        {"a line strip of 5", 3, 5, {0, 5}},
        {"separate lines of 6", 1, 6, {0, 2, 4, 6}},
        {"a line loop", 2, 6, {}},
        {"triangles", 4, 6, {}},
        {"a range beyond the block", 3, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bvxsg::PrimitiveInfo p;
        p.mode = c.mode;
        p.count = c.count;
        // Modes that give no lines, and a count of 7 on a block of 6, still return an object, only
        // without points or starts.
        const auto line = bvxpkg::buildPolyline(vertices, indices, p);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->starts, c.starts);
        EXPECT_EQ(line->points.size(), c.starts.empty() ? 0u : static_cast<std::size_t>(c.starts.back()));
        for (std::size_t k = 0; k < line->points.size(); ++k)
            EXPECT_FLOAT_EQ(line->points[k][0], static_cast<float>(k));
    }
}

TEST(PmiPolylines, PolylinesThenTextOutlinesByOptionAndKind)
{
    // Both ways of holding the geometry must lead to the same keys and counts.
    for (GeometryForm form : {GeometryForm::Records, GeometryForm::Buffers}) {
        SCOPED_TRACE(form == GeometryForm::Records ? "records" : "buffers");
        DocumentBuilder b(form);
        const int root = b.addNode(L"Root");
        const int note = b.addNote(root, L"note");
        b.addPmiPolyline(note, {P3(0, 0, 0), P3(1, 0, 0)});
        b.addPmiPolyline(note, {P3(0, 1, 0), P3(1, 1, 0), P3(2, 1, 0)});
        const int text = b.addText(root, L"A");
        // The same text hangs on the exported note and on the skipped PMI, yet its outline may be
        // made only once, for the note.
        b.doc().pmi->pmiTexts.addChild(note, text);
        // A kind the package leaves out, with a polyline and a text of its own.
        const int skipped =
            b.doc().pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(14)));
        b.doc().pmi->nodePmis.addChild(root, skipped);
        b.addPmiPolyline(skipped, {P3(5, 5, 5), P3(6, 6, 6)});
        b.doc().pmi->pmiTexts.addChild(skipped, text);
        const int curve = b.addCurve(root);
        const int curveLine = b.addPolyline(root, {P3(0, 0, 1), P3(0, 0, 2)});
        b.doc().topo->curvePolylines.addChild(curve, curveLine);
        const auto doc = b.build();

        const Exported e = exportOf(doc);
        // The note's own polylines take keys 0 and 1 and the outline of its text follows as 2. The
        // curve's line gets 3, so PMI lines are numbered before curve lines, although the skipped
        // PMI's line was added in between.
        EXPECT_EQ(list(e.t.pmi->pmiPolylines, note), std::vector<int>({0, 1, 2}));
        EXPECT_TRUE(list(e.t.pmi->pmiPolylines, skipped).empty());
        EXPECT_EQ(list(e.t.topo->curvePolylines, curve), std::vector<int>({3}));
        ASSERT_EQ(e.t.scene->polylines.size(), 4);
        EXPECT_EQ(e.t.scene->polylines.getValue(1)->points.size(), 3u);
        EXPECT_GT(e.t.scene->polylines.getValue(2)->points.size(), 3u); // the outline of "A"
        // The material column keeps one entry for each polyline, text outlines and curve lines
        // included.
        EXPECT_EQ(e.t.scene->polylineMaterial.size(), 4);

        bvxpkg::ExportOptions noPmi;
        noPmi.exportPmi = false;
        const Exported off = exportOf(doc, noPmi);
        // Switching PMI off may leave lists in the hierarchy, but none of them may name a
        // polyline.
        for (const auto& lines : off.t.pmi->pmiPolylines)
            EXPECT_TRUE(lines.empty());
        EXPECT_EQ(off.t.scene->polylines.size(), 1); // the curve's only
    }
}

TEST(PmiPolylines, BlockPolylinesBeyondTheMaterialColumnShareOneDefaultMaterial)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addLineMaterial(1, 0, 0, 3.0f);
    const int note = b.addNote(root, L"note");
    b.addPmiPolyline(note, {P3(0, 0, 0), P3(1, 0, 0)});
    b.addPmiPolyline(note, {P3(0, 1, 0), P3(1, 1, 0)});
    auto doc = b.build();
    // With the column emptied, both of the note's polylines lie beyond its end.
    doc.res->polylineMaterial.clear();
    const Exported e = exportOf(doc);
    // One line material was added, so a single shared default brings the count to two and has key
    // 1. A default made anew for each polyline would give three.
    ASSERT_EQ(e.t.scene->polylineMaterials.size(), 2);
    EXPECT_EQ(e.t.scene->polylineMaterial.getValue(0), 1);
    EXPECT_EQ(e.t.scene->polylineMaterial.getValue(1), 1);
}

TEST(PmiPolylines, ASourceWithoutSceneTablesGivesEmptyPolylines)
{
    DocumentBuilder b(GeometryForm::Records);
    b.addNode(L"Root");
    auto source = documentOf(b.build());
    // The scene is taken out before the builder and the collector see the source, so both have to
    // cope with its absence.
    source->setSchema(bvxsg::SID_SCENE, nullptr);
    bvxpkg::ExportDocumentBuilder builder(source, {});
    auto target = builder.build();
    bvxpkg::PolylineCollector collector(source, target, {});
    int material = -1;
    std::shared_ptr<bvxsg::Polyline> polyline;
    // Success with an empty polyline, not failure and not a null pointer: a caller may use the
    // result without a check of its own. The material stays at -1, for none.
    EXPECT_TRUE(collector.getPolyline(0, material, polyline));
    ASSERT_TRUE(polyline);
    EXPECT_TRUE(polyline->points.empty());
    EXPECT_EQ(material, -1);
}

// ---------------------------------------------------------------- text outlines

namespace {

// An outliner whose outline is a flat line from (0, 0) to (4, 0): its box has no height.
class FlatOutliner : public bvx::IText2Polyline {
public:
    // Ignores the string, so the result depends only on the scaling and placing done by the
    // collector.
    int generate(const wchar_t*, std::shared_ptr<bvxsg::Polyline>& polyline, bvxsg::BBox& box) override
    {
        polyline = std::make_shared<bvxsg::Polyline>();
        polyline->points = {P3(0, 0, 0), P3(4, 0, 0)};
        polyline->starts = {0, 2};
        box.min = P3(0, 0, 0);
        box.max = P3(4, 0, 0);
        box.valid = true;
        return 2;
    }
};

// One text with its size and placement, and where its outline must end up. The first two cases
// differ only in the flag: the same origin (5, 6, 7) is ignored without bit 0 and moves the box
// with it.
struct TextCase {
    const char* name;
    std::wstring text;
    float width, height;
    P3 origin;
    std::uint16_t flags;
    P3 translation;
    P3 expectedMin; // of the outline's box; its size is width x height
};

} // namespace

TEST(TextOutlines, OutlinesFillTheTextsBoxAtTheirPlacement)
{
    const std::vector<TextCase> cases = {
        {"width 10 and height 2", L"Hello", 10, 2, P3(5, 6, 7), 0, P3(), P3(0, 0, 0)},
        {"the anchor added with flag bit 0", L"Hello", 10, 2, P3(5, 6, 7), 1, P3(), P3(5, 6, 7)},
        {"placed by the matrix", L"gy", 3, 4, P3(), 0, P3(100, 0, -1), P3(100, 0, -1)},
    };
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int material = b.addLineMaterial(0, 1, 0);
    std::vector<int> keys;
    for (const TextCase& c : cases) {
        const int key = b.addText(root, c.text, c.origin);
        // The size, flags and placement are changed on a local copy, which takes effect only
        // through setValue below.
        bvxsg::Text t = b.doc().scene->texts.getValue(key);
        t.width = c.width;
        t.height = c.height;
        t.flags = c.flags;
        t.placement = bvxmath::MatrixUtils::createTranslation(c.translation);
        b.doc().scene->texts.setValue(key, t);
        b.doc().scene->textMaterial.insert(key, material, -1);
        keys.push_back(key);
    }
    // An empty text with a material of its own, kept out of the loop because it has no box to
    // measure.
    const int empty = b.addText(root, L"");
    b.doc().scene->textMaterial.insert(empty, material, -1);
    auto source = documentOf(b.build());
    bvxpkg::ExportDocumentBuilder builder(source, {});
    bvxpkg::PolylineCollector collector(source, builder.build(), {});

    bvxpkg::PolylineCollector::OutlinerCache cache;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TextCase& c = cases[i];
        SCOPED_TRACE(c.name);
        int m = -1;
        std::shared_ptr<bvxsg::Polyline> outline;
        ASSERT_TRUE(collector.textToPolyline(keys[i], cache, m, outline));
        EXPECT_EQ(m, material);
        ASSERT_TRUE(outline);
        // More than four points rules out a bare rectangle standing in for the letters.
        ASSERT_GT(outline->points.size(), 4u);
        EXPECT_EQ(outline->starts.back(), static_cast<int>(outline->points.size()));
        const bvxsg::BBox box = boxOf(*outline);
        // The corner and the size are checked apart, so a wrong shift and a wrong scale show up as
        // different failures. The tolerance leaves room for float rounding in the scaling and in
        // the shift by 100.
        for (unsigned char k = 0; k < 3; ++k)
            EXPECT_NEAR(box.min[k], c.expectedMin[k], 1e-4f) << int(k);
        EXPECT_NEAR(box.max[0] - box.min[0], c.width, 1e-4f);
        EXPECT_NEAR(box.max[1] - box.min[1], c.height, 1e-4f);
        EXPECT_NEAR(box.max[2] - box.min[2], 0.0f, 1e-6f);
    }
    EXPECT_EQ(cache.size(), 1u); // one font: one outliner for all texts of the PMI

    int m = -1;
    std::shared_ptr<bvxsg::Polyline> outline;
    // Without any letters the call still succeeds and reports the material; only the points are
    // missing.
    ASSERT_TRUE(collector.textToPolyline(empty, cache, m, outline));
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->points.empty());
    EXPECT_EQ(m, material);

    // A flat outline keeps scale 1 across, instead of dividing by its zero height.
    bvxpkg::PolylineCollector::OutlinerCache flat;
    // The cache is filled beforehand under the key of the texts' font, so the collector finds this
    // outliner and does not create a real one.
    flat[0] = std::make_shared<FlatOutliner>();
    ASSERT_TRUE(collector.textToPolyline(keys[0], flat, m, outline));
    ASSERT_EQ(outline->points.size(), 2u);
    // The outline is 4 wide and the text 10, so the scale along x is 2.5 and the end point 4 lands
    // on 10.
    EXPECT_FLOAT_EQ(outline->points[1][0], 10.0f);
    EXPECT_FLOAT_EQ(outline->points[1][1], 0.0f);
    // Dividing the height 2 by 0 would give infinity, and infinity times y = 0 is NaN.
    EXPECT_FALSE(std::isnan(outline->points[0][1]));

    EXPECT_FALSE(collector.textToPolyline(99, cache, m, outline)); // no such text
}
