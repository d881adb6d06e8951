// The move manipulator driven by event scripts over a scripted pick canvas: hover, a press on a
// triad handle, drag steps, release, clicks with and without Ctrl, Escape and the wheel; and
// the snap point of an edge for each kind of edge.
#include "MoveFixture.h"

#include "rendermodel/PickNames.h"
#include "rendermodel/Settings.h"

namespace {

using namespace movetest;
using bvxgl::FrameStatus;

// Two small parts (inside the camera's unit sphere, so motions leave the view as it is), each
// with one straight edge along x on its bottom face z = 0.
struct Scripts : ::testing::Test
{
    void SetUp() override
    {
        p = m.part(L"P", m.root, Vec3(0.1f, 0, 0), Vec3(0.3f, 0.2f, 0.2f));
        q = m.part(L"Q", m.root, Vec3(-0.5f, 0, 0), Vec3(-0.3f, 0.2f, 0.2f));
        edgeP = edge(p, Vec3(0.1f, 0, 0), 0.24f, true);
        edgeQ = edge(q, Vec3(-0.5f, 0, 0), 0.24f, true);
        m.done();
        m.renderer->settings = std::make_shared<bvxgl::Settings>();
        m.renderer->settings->shadow = true;
        m.tool.manipulator()->init();
        manip = m.tool.manipulator();
    }
    // A straight edge from start along +x, with a planar face z = 0 when withFace.
    int edge(int node, const Vec3& start, float length, bool withFace)
    {
        const int face = withFace ? m.b.addPlanarFace(node, Vec3(0, 0, 0), Vec3(0, 0, 1)) : -1;
        if (face >= 0)  // the part's mesh tessellates the face, so it keeps its rows
            m.b.doc().topo->faceMeshes.addChild(face, m.b.doc().topo->nodeMeshes.getValue(node)[0]);
        const int e = m.b.addEdge(node, face);
        bvxsg::Edge rec;
        rec.kind = bvxsg::Edge::KIND_LINE;
        rec.origin = start;
        rec.direction = Vec3(1, 0, 0);
        rec.extent = length;
        m.b.doc().topo->edges.setValue(e, rec);
        m.b.addPolyline(node, {start, Vec3(start[0] + length, start[1], start[2])}, e, m.b.addLineMaterial(0, 0, 0));
        return e;
    }
    int rowOf(int e) const
    {
        const auto& rows = m.data.rt->polyline;
        for (int r = 0; r < rows.rows.size(); ++r)
            if (rows.rowKeys3.getValue(r) == e)
                return r;
        return -1;
    }
    unsigned nameOf(int e) const { return bvxgl::pickname::encode(bvxgl::pickname::POLYLINE, unsigned(rowOf(e))); }
    static int px(float x) { return int(std::lround((x + 1.0f) * 50.0f)); }
    static int py(float y) { return int(std::lround((1.0f - y) * 50.0f)); }
    // A click (press and release at one place) on the edge.
    FrameStatus click(int e, float x, unsigned flags = 0)
    {
        m.canvas->geometryNames = {nameOf(e)};
        manip->mouseButtonDown(bvxgl::NOT_CONSUMED, flags | bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, px(x), py(0));
        return manip->mouseButtonUp(bvxgl::NOT_CONSUMED, flags, bvxgl::BUTTON_LEFT, px(x), py(0));
    }

    Model m;
    std::shared_ptr<bvxmc::MoveCompManipulator> manip;
    int p = -1, q = -1, edgeP = -1, edgeQ = -1;
};

TEST_F(Scripts, AClickSelectsTheEdgesComponentAndPlacesTheTriadAtTheSnapPoint)
{
    m.tool.manipulator()->setActive(true);
    EXPECT_EQ(click(edgeP, 0.32f), bvxgl::CONSUMED);
    EXPECT_EQ(m.recorder.count(9), 1);
    EXPECT_EQ(m.move()->current, p);
    ASSERT_TRUE(m.triads->triad);
    // The end of the edge is the nearest of its start, end and middle.
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(0.34f, 0, 0)));
    EXPECT_FALSE(m.triads->snapping.snapping);  // the tool takes it once

    // Ctrl adds the other part; the first stays current and keeps the triad.
    EXPECT_EQ(click(edgeQ, -0.48f, bvxgl::KEYFLAG_CONTROL), bvxgl::CONSUMED);
    EXPECT_EQ(m.move()->current, p);
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(0.34f, 0, 0)));
    EXPECT_EQ(m.move()->movingNodes, (std::set<int>{p, q}));
    // Without Ctrl the selection is replaced.
    click(edgeQ, -0.48f);
    EXPECT_EQ(m.move()->current, q);
    EXPECT_EQ(m.move()->movingNodes, std::set<int>{q});
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(-0.5f, 0, 0)));

    // A click on nothing changes no selection.
    m.canvas->geometryNames.clear();
    manip->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 1, 1);
    EXPECT_EQ(manip->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 1, 1), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(m.move()->current, q);
}

TEST_F(Scripts, HoverPressDragAndReleaseMoveTheComponent)
{
    m.moveMode({p});
    ASSERT_TRUE(m.triads->triad);
    const Vec3 start = m.triads->triad->position;
    // Hovering over an edge marks its snap point; the triad pick leaves no handle highlighted
    // here (no handle names are drawn without a view).
    m.canvas->geometryNames = {nameOf(edgeP)};
    EXPECT_EQ(manip->mouseMotion(0, px(0.12f), py(0)), bvxgl::CONSUMED);
    EXPECT_TRUE(m.triads->snapping.marker);
    EXPECT_EQ(m.triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE);
    m.canvas->geometryNames.clear();
    EXPECT_EQ(manip->mouseMotion(0, px(0.5f), py(0.5f)), bvxgl::NOT_CONSUMED);
    EXPECT_FALSE(m.triads->snapping.marker);

    // The pick has highlighted the x arrow: a press grabs it.
    m.triads->triad->activeHandle = 0;
    EXPECT_EQ(manip->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 50, 50),
              bvxgl::CONSUMED);
    EXPECT_EQ(m.triads->triad->markedHandle, 0);
    ASSERT_TRUE(m.triads->moveFunctor && m.triads->updateFunctor);
    const int hints = m.recorder.count(bvxmc::kComponentMoved);
    EXPECT_EQ(manip->mouseMotion(bvxgl::KEYFLAG_LBUTTON, 60, 50), bvxgl::CONSUMED);
    EXPECT_EQ(manip->mouseMotion(bvxgl::KEYFLAG_LBUTTON, 65, 40), bvxgl::CONSUMED);
    EXPECT_EQ(m.recorder.count(bvxmc::kComponentMoved), hints + 2);
    EXPECT_FALSE(m.renderer->settings->shadow);
    // 15 pixels along x are 0.3; the upward part of the drag is off the arrow.
    EXPECT_TRUE(sameMatrix(m.drawn(p), translation(0.3f, 0, 0)));
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(start[0] + 0.3f, start[1], start[2])));
    EXPECT_EQ(manip->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 65, 40), bvxgl::CONSUMED);
    EXPECT_EQ(m.triads->triad->markedHandle, bvxgl::Triad::NO_HANDLE);
    EXPECT_FALSE(m.triads->moveFunctor);
    EXPECT_TRUE(m.renderer->settings->shadow);
}

TEST_F(Scripts, APressOnAHandleWithoutMotionIsAClickAndATakenReleaseChangesNothing)
{
    m.moveMode({p});
    m.triads->triad->activeHandle = 3;
    manip->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 50, 50);
    m.canvas->geometryNames.clear();
    EXPECT_EQ(manip->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 50, 50), bvxgl::NOT_CONSUMED);
    EXPECT_TRUE(m.triads->moveFunctor);  // stays until the next drag end or reset
    EXPECT_EQ(m.triads->triad->markedHandle, 3);

    const int selected = m.data.rt->selection.nodes.size();
    m.canvas->geometryNames = {nameOf(edgeQ)};
    EXPECT_EQ(manip->mouseButtonUp(bvxgl::CONSUMED, 0, bvxgl::BUTTON_LEFT, px(-0.4f), py(0)), bvxgl::CONSUMED);
    EXPECT_EQ(m.data.rt->selection.nodes.size(), selected);
    EXPECT_EQ(m.move()->current, p);
}

TEST_F(Scripts, EscapeEndsTheModeAndClearsTheSelectionWheelAndKeyUpPass)
{
    m.moveMode({p});
    EXPECT_EQ(manip->mouseWheel(0, 120), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(manip->keyUp(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(manip->keyDown(bvxgl::NOT_CONSUMED, 'A', 1, 0), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(manip->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0), bvxgl::CONSUMED);
    EXPECT_FALSE(m.move()->active);
    EXPECT_TRUE(m.data.rt->selection.nodes.empty());
    EXPECT_EQ(manip->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0), bvxgl::NOT_CONSUMED);
    // With the mode off, motions and clicks do nothing.
    m.canvas->geometryNames = {nameOf(edgeP)};
    EXPECT_EQ(manip->mouseMotion(0, px(0.12f), py(0)), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(click(edgeP, 0.12f), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(m.recorder.count(9), 0);
}

// The triad schema is shared with the section tool, whose manipulator comes first: a press it
// took, or any press while the move mode is off, leaves its drag functions in place.
TEST_F(Scripts, APressTakenEarlierOrOutsideTheModeGrabsNothing)
{
    m.moveMode({p});
    ASSERT_TRUE(m.triads->triad);
    m.triads->triad->activeHandle = 0;
    EXPECT_EQ(manip->mouseButtonDown(bvxgl::CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 50, 50),
              bvxgl::CONSUMED);
    EXPECT_FALSE(m.triads->moveFunctor) << "a press another tool took";
    EXPECT_EQ(m.triads->triad->markedHandle, bvxgl::Triad::NO_HANDLE);
    manip->mouseButtonUp(bvxgl::CONSUMED, 0, bvxgl::BUTTON_LEFT, 50, 50);

    manip->setActive(false);
    m.triads->triad->activeHandle = 0;
    EXPECT_EQ(manip->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 50, 50),
              bvxgl::NOT_CONSUMED);
    EXPECT_FALSE(m.triads->moveFunctor) << "a press with the move mode off";
    EXPECT_EQ(m.triads->triad->markedHandle, bvxgl::Triad::NO_HANDLE);
}

struct Snap : Scripts
{
};

TEST_F(Snap, PointsOfEachKindOfEdge)
{
    const auto& topo = m.data.topo;
    const int row = rowOf(edgeP);
    Vec3 point;
    struct Case
    {
        const char* name;
        float x;
        std::function<void(bvxsg::Edge&)> edge;
        std::function<void()> faces;
        bool found;
        Vec3 expected;
    };
    const int face = topo->edgeFaces.getValue(edgeP)[0];
    const Case cases[] = {
        {"nearest start", 0.12f, nullptr, nullptr, true, Vec3(0.1f, 0, 0)},
        {"nearest middle", 0.24f, nullptr, nullptr, true, Vec3(0.22f, 0, 0)},
        {"nearest end", 0.36f, nullptr, nullptr, true, Vec3(0.34f, 0, 0)},
        {"start beats middle on a tie", 0.16f, nullptr, nullptr, true, Vec3(0.1f, 0, 0)},
        {"end beats middle on a tie", 0.28f, nullptr, nullptr, true, Vec3(0.34f, 0, 0)},
        {"no faces: the view plane", 0.32f, nullptr, [&] { topo->edgeFaces.setValue(edgeP, {}); }, true,
         Vec3(0.34f, 0, 0)},
        {"faces without planes", 0.29f, nullptr,
         [&] {
             bvxsg::Face f = topo->faces.getValue(face);
             f.planar = false;
             topo->faces.setValue(face, f);
         },
         false, Vec3()},
        {"a circle snaps to its centre", 0.9f, [](bvxsg::Edge& e) { e.kind = bvxsg::Edge::KIND_CIRCLE; }, nullptr,
         true, Vec3(0.1f, 0, 0)},
        {"unclassified", 0.29f, [](bvxsg::Edge& e) { e.kind = bvxsg::Edge::KIND_NONE; }, nullptr, false, Vec3()},
    };
    const bvxsg::Edge saved = topo->edges.getValue(edgeP);
    const std::vector<int> savedFaces = topo->edgeFaces.getValue(edgeP).toVector();
    const bvxsg::Face savedFace = topo->faces.getValue(face);
    for (const Case& c : cases) {
        bvxsg::Edge e = saved;
        if (c.edge)
            c.edge(e);
        topo->edges.setValue(edgeP, e);
        if (c.faces)
            c.faces();
        EXPECT_EQ(manip->findSnapPoint(px(c.x), py(0), row, point), c.found) << c.name;
        if (c.found) {
            EXPECT_TRUE(near(point, c.expected, 2e-3f)) << c.name << ": " << point[0];
        }
        topo->edgeFaces.setValue(edgeP, savedFaces);
        topo->faces.setValue(face, savedFace);
    }
    EXPECT_FALSE(manip->findSnapPoint(50, 50, -1, point));
    EXPECT_FALSE(manip->findSnapPoint(50, 50, 1000, point));
}

TEST_F(Snap, AHugeModelStillGetsItsRay)
{
    // The model-to-screen matrix of a model a hundred kilometres wide has a tiny determinant.
    bvxgl::CameraHelper::init(Vec3(0, 0, 0), 1.0e5f, m.renderer->camera);
    Vec3 point;
    EXPECT_TRUE(manip->findSnapPoint(50, 50, rowOf(edgeP), point));
}

} // namespace
