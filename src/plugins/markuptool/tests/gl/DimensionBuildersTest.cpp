// Dimension markups laid out for the pointer over the cube: the linear dimension's lines and
// arrows, the angle's arc inside and outside its legs, and stored dimensions dragged by their
// labels.
#include "MarkupScene.h"

#include "DimensionBuilders.h"
#include "DimensionRelayout.h"

#include "renderer/measure/LinearMeasure.h"
#include "framework/HintCodes.h"

#include "data/SCSceneTopo.h"
#include "data/TopologyRecords.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "rendertools/VecOps.h"

#include <functional>

using namespace bvxmarkup;
using namespace markuptest;
using namespace bvxglutils::vec;

// The cube's edge row made a circle of radius 0.02 about (0.05, 0.05, 0.1) or a line of 0.1 along
// x, and a markup of that type attached to it, in the plane z = 0.1.
MarkupPtr attachedToEdge(MarkupScene& scene, int edgeKind, bvxgl::MeasureRT::MType type)
{
    const int key = scene.d.td.rt->polyline.rowKeys3.getValue(scene.edgeRow);
    bvxsg::Edge e = scene.d.td.topo->edges.getValue(key);
    const bool circle = edgeKind == bvxsg::Edge::KIND_CIRCLE;
    e.kind = edgeKind;
    e.origin = circle ? V3(0.05f, 0.05f, 0.1f) : V3(0, 0.1f, 0.1f);
    e.direction = circle ? V3(0, 0, 1) : V3(1, 0, 0);
    e.extent = circle ? 0.02f : 0.1f;
    scene.d.td.topo->edges.setValue(key, e);
    auto m = std::make_shared<bvxgl::MeasureRT>(type, bvxgl::SAVE_MARKUP);
    m->plane = bvxmath::PlaneUtils::create(V3(0, 0, 0.1f), V3(0, 0, 1));
    fields::attachedEntities(*m).insert(makePick(PICK_EDGE, scene.edgeRow));
    return m;
}

class Dimensions : public MarkupScene
{
public:
    BuilderContext context()
    {
        BuilderContext c;
        c.document = d.doc;
        c.factory = bvxgl::createRendererFactory();
        c.font = tool->labelFont();
        return c;
    }
    MarkupPtr linear(const V3& a, const V3& b)
    {
        auto m = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
        m->value = distance(a, b);
        m->plane = bvxmath::PlaneUtils::create(a, V3(0, 0, 1));
        return m;
    }
    // Strips of a polyline as (first, count), empty ones left out.
    static std::vector<std::pair<int, int>> strips(const bvxsg::Polyline& p)
    {
        std::vector<std::pair<int, int>> out;
        for (std::size_t i = 0; i + 1 < p.starts.size(); ++i)
            if (p.starts[i + 1] > p.starts[i])
                out.push_back({p.starts[i], p.starts[i + 1] - p.starts[i]});
        return out;
    }
};

TEST_F(Dimensions, LinearLinesAndArrows)
{
    start();
    const V3 a(0.02f, 0.02f, 0.1f), b(0.08f, 0.02f, 0.1f);
    struct Case
    {
        V3 a, b;
        bool reversed;
    };
    // The marker size is r / 25 of the cube's sphere (about 0.0035): a 0.004 dimension is too
    // short for two arrows.
    const std::vector<Case> cases = {{a, b, false}, {a, V3(0.024f, 0.02f, 0.1f), true}};
    for (const Case& c : cases) {
        auto m = linear(c.a, c.b);
        int x, y;
        window(V3(0.05f, 0.06f, 0.1f), x, y);
        DimensionMarkupBuilder(context(), m, c.a, c.b).buildLinear(x, y, true);
        const auto s = strips(*m->m_polyline);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(s[0].second, 4);  // extension lines and dimension line
        const V3 p1o = m->m_polyline->points[1], p2o = m->m_polyline->points[2];
        // Offset to the pointer's side, parallel to the measured points.
        EXPECT_NEAR(p1o[1], 0.06f, 2e-3f);
        EXPECT_NEAR(p1o[0], c.a[0], 1e-5f);
        EXPECT_NEAR(p2o[0], c.b[0], 1e-5f);
        EXPECT_EQ(m->m_mesh->vertices.size(), 10u);  // two arrow heads
        // A reversed head opens away from the other end.
        const V3 wing = m->m_mesh->vertices[2].position;
        EXPECT_EQ(wing[0] < p1o[0], c.reversed);
        ASSERT_EQ(m->points.size(), 3u);
        EXPECT_EQ(std::wstring(m->m_texts.at(0).get()).find(L" m"), std::wstring(m->m_texts[0].get()).size() - 2);
    }
}

TEST_F(Dimensions, AngleInsideAndOutsideItsLegs)
{
    start();
    const V3 vertex(0.02f, 0.02f, 0.1f);
    struct Case
    {
        V3 pointer;
        int segments;
        float angle;
    };
    const std::vector<Case> cases = {{V3(0.05f, 0.04f, 0.1f), 20, 90.0f}, {V3(0.0f, 0.0f, 0.1f), 50, 270.0f}};
    for (const Case& c : cases) {
        auto m = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_ANGULAR, bvxgl::SAVE_MARKUP);
        m->points = {V3(0.08f, 0.02f, 0.1f), V3(0.02f, 0.08f, 0.1f), vertex};
        fields::annotationPlane(*d.markup) = bvxmath::PlaneUtils::create(vertex, V3(0, 0, 1));
        int x, y;
        window(c.pointer, x, y);
        AngleDimensionBuilder(context(), m, m->points[0], m->points[1]).buildAngular(x, y, true);
        const auto s = strips(*m->m_polyline);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0].second, 2);
        EXPECT_EQ(s[1].second, 2);
        EXPECT_EQ(s[2].second, c.segments + 1);
        EXPECT_NEAR(m->value, c.angle, 0.05f);
        EXPECT_EQ(m->points.size(), 3u);  // not appended again
        // The arc's ends lie on the two legs' directions.
        const auto& p = m->m_polyline->points;
        const V3 start = normalized(p[static_cast<std::size_t>(s[2].first)] - vertex);
        const V3 end = normalized(p.back() - vertex);
        EXPECT_NEAR(std::fabs(start[0]) + std::fabs(end[0]), 1.0f, 1e-3f);
        EXPECT_EQ(m->m_mesh->vertices.size(), 10u);
        EXPECT_NE(std::wstring(m->m_texts.at(0).get()).find(c.segments == 20 ? L"90.0" : L"270.0"), std::wstring::npos);
    }
}

TEST_F(Dimensions, StoredDimensionDraggedKeepsItsSizes)
{
    start();
    auto m = linear(V3(0.02f, 0.02f, 0.1f), V3(0.08f, 0.02f, 0.1f));
    m->points = {V3(0.02f, 0.02f, 0.1f), V3(0.08f, 0.02f, 0.1f)};
    d.markup->markups.push_back(m);
    pickStored(0);
    std::size_t lines = 0, fills = 0;
    for (int step = 0; step < 100; ++step) {
        move(V3(0.05f, 0.05f + 0.0003f * static_cast<float>(step), 0.1f));
        if (step == 0) {
            lines = m->m_polyline->points.size();
            fills = m->m_mesh->vertices.size();
            ASSERT_GT(lines, 0u);
        }
        EXPECT_EQ(m->m_polyline->points.size(), lines) << step;
        EXPECT_EQ(m->m_mesh->vertices.size(), fills) << step;
        EXPECT_EQ(m->points.size(), 3u) << step;
        EXPECT_EQ(m->m_texts.size(), 1u) << step;
    }
    EXPECT_NEAR(m->m_texts[0].placement[13], 0.05f + 0.0003f * 99, 2e-3f);
    click(V3(0.05f, 0.09f, 0.1f));
    EXPECT_EQ(m->points.size(), 3u);
    EXPECT_EQ(m->m_polyline->points.size(), lines);
    // Dropped: drawn with its label where the pointer let go.
    clear();
    bvxgl::createRendererFactory()->createCameraRenderer(d.renderer->camera)->render();
    tool->markupRenderer()->render();
    glFinish();
    EXPECT_GT(countDiffering({0, 0, 0}), 50);
    saveFrame("dimension_dragged");
}

TEST_F(Dimensions, AStoredDimensionOfEachKindDraggedShowsOneLabel)
{
    start();
    struct Case
    {
        const char* what;
        std::function<MarkupPtr()> make;
        const wchar_t* labelStart;
    };
    const V3 a(0.02f, 0.02f, 0.1f), b(0.08f, 0.02f, 0.1f);
    const std::vector<Case> cases = {
        // A radius of the cube's circular edge (the edge made a circle for the test).
        {"radius",
         [&] { return attachedToEdge(*this, bvxsg::Edge::KIND_CIRCLE, bvxgl::MeasureRT::MT_RADIAL); }, L"R "},
        {"edge length",
         [&] { return attachedToEdge(*this, bvxsg::Edge::KIND_LINE, bvxgl::MeasureRT::MT_LINEAR); }, nullptr},
        {"point to point",
         [&] {
             auto m = linear(a, b);
             m->points = {a, b};
             return m;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        d.markup->markups.clear();
        auto m = c.make();
        int x, y;
        window(V3(0.09f, 0.09f, 0.1f), x, y);
        if (!fields::attachedEntities(*m).empty()) {
            ASSERT_TRUE(relayoutSingle(context(), m, x, y, false)) << c.what;
        }
        d.markup->markups.push_back(m);
        pickStored(0);
        // While the pointer carries it the markup renderer draws it re-shaped, facing the
        // viewer; a preview left in the measure table would be drawn by the measuring renderer
        // as a second label (for a radius, in the plane of the circle).
        for (int step = 0; step < 5; ++step) {
            move(V3(0.09f, 0.08f - 0.005f * static_cast<float>(step), 0.1f));
            ASSERT_EQ(m->m_texts.size(), 1u) << c.what << " step " << step;
            if (c.labelStart) {
                EXPECT_EQ(std::wstring(m->m_texts[0].get()).rfind(c.labelStart, 0), 0u) << c.what;
            }
            for (const auto& r : d.measure->tmpRenderers)
                EXPECT_FALSE(r) << "a measuring preview beside the dragged " << c.what << ", step " << step;
            EXPECT_FALSE(d.measure->tmpResult) << c.what;
            EXPECT_FALSE(d.markup->tmpRenderers[2]) << "a markup preview label beside the dragged " << c.what;
        }
        const float value = m->value;
        click(V3(0.09f, 0.06f, 0.1f));
        EXPECT_TRUE(fields::pickedEntities(*d.markup).empty()) << c.what;
        EXPECT_NEAR(m->value, value, 1e-5f) << c.what;
        EXPECT_EQ(m->m_texts.size(), 1u) << c.what;
    }
}

TEST_F(Dimensions, CoincidentPointsAbortTheDrag)
{
    start();
    auto m = linear(V3(0.02f, 0.02f, 0.1f), V3(0.0205f, 0.02f, 0.1f));
    m->points = {V3(0.02f, 0.02f, 0.1f), V3(0.0205f, 0.02f, 0.1f)};
    d.markup->markups.push_back(m);
    pickStored(0);
    fields::leaderPoints(*d.markup).push_back(V3());
    move(V3(0.05f, 0.05f, 0.1f));
    EXPECT_TRUE(fields::pickedEntities(*d.markup).empty());
    EXPECT_TRUE(fields::leaderPoints(*d.markup).empty());
    EXPECT_TRUE(m->m_polyline->points.empty());
}

class PairRelayout : public Dimensions
{
public:
    // The cube's top front edge made a straight edge along dir from origin.
    void setEdge(const V3& origin, const V3& dir)
    {
        const int key = d.td.rt->polyline.rowKeys3.getValue(edgeRow);
        bvxsg::Edge e = d.td.topo->edges.getValue(key);
        e.kind = bvxsg::Edge::KIND_LINE;
        e.origin = origin;
        e.direction = dir;
        e.extent = 0.1f;
        d.td.topo->edges.setValue(key, e);
    }
    MarkupPtr attached(const Pick& a, const Pick& b, const V3& point)
    {
        auto m = linear(point, point + V3(0.01f, 0, 0));
        m->points = {point};
        m->value = 0.0f;
        m->m_polyline->points = {V3(), V3(1, 1, 1)};
        m->m_polyline->starts = {0, 2};
        fields::attachedEntities(*m).insert(a);
        fields::attachedEntities(*m).insert(b);
        return m;
    }
};

TEST_F(PairRelayout, PointAndEdgeTable)
{
    start();
    struct Case
    {
        const char* what;
        V3 point;
        bool redrawn;
        float value;
    };
    const std::vector<Case> cases = {
        {"on the edge's line", V3(0.05f, 0.1f, 0.1f), false, 0.0f},
        {"off the line", V3(0.05f, 0.04f, 0.1f), true, 0.06f},
    };
    for (const Case& c : cases) {
        setEdge(V3(0, 0.1f, 0.1f), V3(1, 0, 0));
        auto m = attached(makePick(PICK_POINT, 0), makePick(PICK_EDGE, edgeRow), c.point);
        int x, y;
        window(V3(0.09f, 0.07f, 0.1f), x, y);
        EXPECT_EQ(relayoutPair(context(), 15, m, x, y, true), Relayout::PointEdge) << c.what;
        EXPECT_NEAR(m->value, c.value, 1e-4f) << c.what;
        // Not redrawn: the old lines stay as they were.
        EXPECT_EQ(m->m_polyline->points.size() != 2u, c.redrawn) << c.what;
    }
}

TEST_F(PairRelayout, FaceAndEdgeRedrawnOnlyWhenParallel)
{
    start();
    struct Case
    {
        const char* what;
        V3 origin, dir;
        bool redrawn;
    };
    const std::vector<Case> cases = {
        {"parallel above the face", V3(0, 0.1f, 0.13f), V3(1, 0, 0), true},
        {"across the face", V3(0, 0.1f, 0.1f), V3(0, 0, 1), false},
    };
    for (const Case& c : cases) {
        setEdge(c.origin, c.dir);
        fields::measuredValue(*d.markup) = 0;
        auto m = attached(makePick(PICK_FACE, frontRow), makePick(PICK_EDGE, edgeRow), V3(0.05f, 0.05f, 0.1f));
        m->points.clear();
        int x, y;
        window(V3(0.09f, 0.07f, 0.1f), x, y);
        EXPECT_EQ(relayoutPair(context(), 15, m, x, y, true), Relayout::FaceEdge) << c.what;
        EXPECT_EQ(m->m_polyline->points.size() != 2u, c.redrawn) << c.what;
        if (c.redrawn) {
            EXPECT_NEAR(m->value, 0.03f, 1e-4f) << c.what;
        }
    }
}

TEST_F(PairRelayout, SameEdgeTwiceAborts)
{
    start();
    setEdge(V3(0, 0.1f, 0.1f), V3(1, 0, 0));
    auto m = attached(makePick(PICK_EDGE, edgeRow), makePick(PICK_EDGE, edgeRow), V3());
    fields::pickedEntities(*d.markup).insert(makePick(PICK_NAMED, 5));
    EXPECT_EQ(relayoutPair(context(), 15, m, 10, 10, true), Relayout::Edges);
    EXPECT_TRUE(fields::pickedEntities(*d.markup).empty());
    EXPECT_EQ(m->m_polyline->points.size(), 2u);
}

TEST_F(PairRelayout, OneAttachedEdgeTable)
{
    start();
    struct Case
    {
        const char* what;
        int kind;
        const wchar_t* labelStart;
        float value;
    };
    const std::vector<Case> cases = {
        {"a circle: its radius", bvxsg::Edge::KIND_CIRCLE, L"R ", 0.02f},
        {"a straight edge: between its ends", bvxsg::Edge::KIND_LINE, L"0.100", 0.1f},
    };
    for (const Case& c : cases) {
        auto m = attachedToEdge(*this, c.kind, bvxgl::MeasureRT::MT_LINEAR);
        int x, y;
        window(V3(0.09f, 0.09f, 0.1f), x, y);
        ASSERT_TRUE(relayoutSingle(context(), m, x, y, false)) << c.what;
        EXPECT_NEAR(m->value, c.value, 1e-5f) << c.what;
        ASSERT_FALSE(m->m_texts.empty()) << c.what;
        EXPECT_EQ(std::wstring(m->m_texts[0].get()).rfind(c.labelStart, 0), 0u) << c.what;
        EXPECT_FALSE(m->m_polyline->points.empty()) << c.what;
        // Laid out again, it does not grow.
        const std::size_t lines = m->m_polyline->points.size();
        relayoutSingle(context(), m, x, y, false);
        EXPECT_EQ(m->m_polyline->points.size(), lines) << c.what;
    }
}

TEST_F(PairRelayout, OneAttachedCurveTakesItsLengthInThePlaneOfItsFace)
{
    start();
    // The edge taken for a curve of another kind, its record's origin off the model, and the face
    // beside it not planar: the dimension is its drawn length, in the plane through its first
    // point along the face's measuring direction.
    const int key = d.td.rt->polyline.rowKeys3.getValue(edgeRow);
    bvxsg::Edge e = d.td.topo->edges.getValue(key);
    e.kind = 7;
    e.origin = V3(0.05f, 0.05f, 0.3f);
    e.direction = V3(1, 0, 0);
    e.extent = 0.5f;
    d.td.topo->edges.setValue(key, e);
    bvxsg::Face f = d.td.topo->faces.getValue(d.front);
    f.planar = false;
    d.td.topo->faces.setValue(d.front, f);
    auto m = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    fields::attachedEntities(*m).insert(makePick(PICK_EDGE, edgeRow));
    int x, y;
    window(V3(0.09f, 0.09f, 0.1f), x, y);
    ASSERT_TRUE(relayoutSingle(context(), m, x, y, false));
    EXPECT_NEAR(m->value, 0.1f, 1e-5f);
    EXPECT_NEAR(std::fabs(m->plane[2]), 1.0f, 1e-5f);
    const V3 first(0, 0.1f, 0.1f);
    EXPECT_NEAR(m->plane[0] * first[0] + m->plane[1] * first[1] + m->plane[2] * first[2] + m->plane[3], 0.0f, 1e-5f);
    ASSERT_FALSE(m->m_texts.empty());
    EXPECT_EQ(std::wstring(m->m_texts[0].get()).rfind(L"0.100", 0), 0u);
}

TEST_F(PairRelayout, ParallelFacesMeasureFromTheLargerFace)
{
    // A second, smaller face parallel to the cube's front, 0.03 in front of it.
    start(bvxtest::GeometryForm::Buffers);
    // The front face (0.1 wide) and a copy shrunk to 0.02 moved to z = 0.13: rows of one face
    // kind, told apart by their boxes.
    const int key = d.td.rt->mesh.rowKeys3.getValue(frontRow);
    bvxsg::Face face = d.td.topo->faces.getValue(key);
    ASSERT_TRUE(face.planar);
    const int small = d.td.topo->faces.insert(face);
    bvxsg::Face moved = face;
    moved.origin = V3(0, 0, 0.13f);
    d.td.topo->faces.setValue(small, moved);
    auto row = d.td.rt->mesh.rows.getValue(frontRow);
    Matrix shrink = bvxmath::MatrixUtils::createIdentity();
    shrink[0] = shrink[5] = 0.2f;
    shrink[12] = 0.04f;
    shrink[13] = 0.04f;
    shrink[14] = 0.03f;
    row.first = bvxmath::MatrixUtils::multiply(shrink, row.first);
    const int smallRow = d.td.rt->mesh.rows.insert(row);
    d.td.rt->mesh.rowKeys3.insert(smallRow, small, -1);
    auto m = attached(makePick(PICK_FACE, smallRow), makePick(PICK_FACE, frontRow), V3());
    int x, y;
    window(V3(0.09f, 0.09f, 0.1f), x, y);
    EXPECT_EQ(relayoutPair(context(), 15, m, x, y, false), Relayout::Faces);
    EXPECT_NEAR(m->value, 0.03f, 1e-4f);
    ASSERT_EQ(m->points.size(), 3u);
    // From the base (the larger front face) to the small face's centre.
    EXPECT_NEAR(m->points[0][2], 0.1f, 1e-4f);
    EXPECT_NEAR(m->points[1][2], 0.13f, 1e-4f);
    EXPECT_NEAR(m->points[1][0], 0.05f, 1e-4f);
    // The same face twice: dropped from the picks, not redrawn.
    fields::pickedEntities(*d.markup).insert(makePick(PICK_NAMED, 1));
    auto same = attached(makePick(PICK_FACE, frontRow), makePick(PICK_FACE, frontRow), V3());
    relayoutPair(context(), 15, same, x, y, false);
    EXPECT_TRUE(fields::pickedEntities(*d.markup).empty());
    EXPECT_EQ(same->m_polyline->points.size(), 2u);
}

TEST_F(Dimensions, MeasuredDistanceBecomesADimensionThatIsDragged)
{
    start();
    // The measuring tool with its results turned into markups (the Dimension command's switch).
    d.measure->m_saveMode = bvxgl::SAVE_MARKUP;
    const V3 a(0.02f, 0.02f, 0.1f), b(0.08f, 0.02f, 0.1f);
    auto r = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    r->value = distance(a, b);
    r->plane = bvxmath::PlaneUtils::create(a, V3(0, 0, 1));
    d.measure->plane = r->plane;
    int x, y;
    window(V3(0.05f, 0.05f, 0.1f), x, y);
    bvxgl::LinearMeasure(bvxgl::createRendererFactory(), d.doc, hints, tool->labelFont(), r, a, b).measure(x, y, false);
    ASSERT_EQ(d.markup->markups.size(), 1u);
    ASSERT_EQ(d.markup->markupsByPmi.size(), 1u);
    EXPECT_EQ(hints->codes, std::vector<short>{bvx::HINT_PMI_FROM_MARKUP});
    const std::wstring label = d.markup->markups[0]->m_texts.at(0).get();

    pickStored(0);
    for (int step = 0; step < 10; ++step)
        move(V3(0.05f, 0.06f + 0.002f * static_cast<float>(step), 0.1f));
    click(V3(0.05f, 0.08f, 0.1f));
    auto m = d.markup->markups[0];
    ASSERT_EQ(m->points.size(), 3u);
    EXPECT_NEAR(m->points[2][1], 0.08f, 2e-3f);  // the label where the pointer let go
    EXPECT_NEAR(m->m_texts[0].placement[13], 0.08f, 2e-3f);
    EXPECT_EQ(std::wstring(m->m_texts[0].get()), label);
    EXPECT_EQ(strips(*m->m_polyline).size(), 4u);
}
