// Where strokes and notes land (against a known camera, also on a 10 km model) and what the
// manipulator does with each sequence of pointer events.
#include "TouchGeometry.h"
#include "TouchTestDoc.h"

#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "framework/HintCodes.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"
#include "renderer/manip/ScreenRay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace touchtest;
using bvxtouch::MODE_BRUSH;
using bvxtouch::MODE_NOTE;

namespace {

struct Scale
{
    const char* name;
    float size;
};

const Scale kScales[] = {{"cube of 0.1 m", 0.1f}, {"10 km model", 10000.0f}};

} // namespace

TEST(TouchGeometry, StrokePointsLieOnTheFarCornersPlaneUnderThePointer)
{
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(scale.name);
        Doc d = makeDoc(bvxtest::GeometryForm::Records, scale.size);
        for (const auto& pixel : {std::pair<int, int>{200, 150}, {20, 30}, {390, 280}}) {
            V3 p;
            ASSERT_TRUE(bvxtouch::strokePoint(d.doc, pixel.first, pixel.second, p));
            // The camera looks down -z: the drawing plane is z = the box's maximum.
            EXPECT_NEAR(p[2], scale.size, scale.size * 1e-3f);
            const V3 s = d.screenOf(p);
            EXPECT_NEAR(s[0], pixel.first, 0.5f);
            EXPECT_NEAR(s[1], pixel.second, 0.5f);
        }
    }
}

TEST(TouchGeometry, RootBoxGoesThroughTheNodeToBoxColumn)
{
    // The root's box is box key 1 (the part's box was stored first): reading the box column at
    // the root's node key would take the part's.
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    b.setBox(part, V3(0, 0, 0), V3(1, 1, 1));
    b.setBox(root, V3(0, 0, 0), V3(5, 5, 5));
    bvxtest::TestDocument td = b.build();
    auto doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : td.schemas)
        doc->setSchema(entry.first, entry.second);
    EXPECT_FLOAT_EQ(bvxtouch::rootBox(doc).max[0], 5.0f);
    // A root key outside the node-to-box column: an empty box, no read outside.
    td.info->rootNode = 999;
    EXPECT_FLOAT_EQ(bvxtouch::rootBox(doc).max[0], 0.0f);
    EXPECT_FALSE(bvxtouch::rootBox(doc).valid);
}

TEST(TouchGeometry, NotePlacementIsOnTheSightLineNearestTheOriginFacingTheViewer)
{
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(scale.name);
        Doc d = makeDoc(bvxtest::GeometryForm::Records, scale.size);
        // Turn the model so the rotation part is not the identity.
        bvxgl::CameraHelper::rotate(40, 25, d.renderer->camera);
        bvxtouch::NotePlacement placement;
        ASSERT_TRUE(bvxtouch::computeNotePlacement(120, 90, *d.renderer, placement));
        bvxmath::Ray ray(V3(), V3(0, 0, -1));
        ASSERT_TRUE(bvxgl::manip::screenRay(d.renderer->camera, 120, 90, ray));
        const float along = bvxmath::TupleUtils<float, 3>::dot(placement.anchor, ray.direction());
        EXPECT_NEAR(along, 0.0f, scale.size * 1e-3f) << "not the point nearest the origin";
        const V3 s = d.screenOf(placement.anchor);
        EXPECT_NEAR(s[0], 120.0f, 0.5f);
        EXPECT_NEAR(s[1], 90.0f, 0.5f);
        EXPECT_NEAR(placement.placement[12], placement.anchor[0], scale.size * 1e-5f);
        // The note's axes, turned by the model's rotation, are the screen's axes again.
        const auto& r = d.renderer->camera->modelRotation();
        const auto m = bvxmath::MatrixUtils::multiply(r, placement.placement);
        for (int i : {0, 5, 10})
            EXPECT_NEAR(m[i], 1.0f, 1e-4f);
    }
}

namespace {

enum Kind { DOWN, MOVE, UP };

struct Event
{
    Kind kind;
    bvxgl::MouseButton button;
    int x, y;
    int expected;  // the status the manipulator answers
};

struct Sequence
{
    const char* name;
    bool active;
    int mode;
    std::vector<Event> events;
    std::size_t strokes;       // finished strokes afterwards
    std::size_t firstPoints;   // points of the first stroke
    std::size_t pending;       // pending points afterwards
    int modeAfter;
    int notes;                 // dialogs opened
};

const bvxgl::MouseButton L = bvxgl::BUTTON_LEFT;
const bvxgl::MouseButton M = bvxgl::BUTTON_MIDDLE;
const bvxgl::MouseButton R = bvxgl::BUTTON_RIGHT;

} // namespace

TEST(TouchManipulator, EventSequences)
{
    const std::vector<Sequence> table = {
        {"a press, three motions and a release give five points", true, MODE_BRUSH,
         {{DOWN, L, 100, 100, 1}, {MOVE, L, 110, 100, 1}, {MOVE, L, 120, 105, 1}, {MOVE, L, 130, 110, 1},
          {UP, L, 140, 110, 1}},
         1, 5, 0, MODE_BRUSH, 0},
        {"a brush tap leaves nothing pending", true, MODE_BRUSH,
         {{DOWN, L, 100, 100, 1}, {UP, L, 100, 100, 0}, {DOWN, L, 200, 100, 1}, {MOVE, L, 210, 100, 1},
          {UP, L, 220, 100, 1}},
         1, 3, 0, MODE_BRUSH, 0},
        {"the right button passes through", true, MODE_BRUSH,
         {{DOWN, R, 100, 100, 0}, {MOVE, R, 110, 100, 0}, {UP, R, 120, 100, 0}}, 0, 0, 0, MODE_BRUSH, 0},
        {"the middle button passes through", true, MODE_BRUSH,
         {{DOWN, M, 100, 100, 0}, {MOVE, M, 110, 100, 0}, {UP, M, 120, 100, 0}}, 0, 0, 0, MODE_BRUSH, 0},
        {"in note mode a drag places nothing", true, MODE_NOTE,
         {{DOWN, L, 100, 100, 0}, {MOVE, L, 110, 100, 0}, {UP, L, 120, 100, 0}}, 0, 0, 0, MODE_NOTE, 0},
        {"in note mode a tap places a note and ends note mode", true, MODE_NOTE,
         {{DOWN, L, 100, 100, 0}, {UP, L, 100, 100, 1}, {DOWN, L, 150, 120, 0}, {UP, L, 150, 120, 0}}, 0, 0, 0,
         bvxtouch::MODE_NONE, 1},
        {"in note mode a tap that shakes by a few pixels still places a note", true, MODE_NOTE,
         {{DOWN, L, 100, 100, 0}, {MOVE, L, 101, 100, 0}, {MOVE, L, 102, 98, 0}, {UP, L, 101, 99, 1}}, 0, 0, 0,
         bvxtouch::MODE_NONE, 1},
        {"in note mode a drag that comes back to its start places nothing", true, MODE_NOTE,
         {{DOWN, L, 100, 100, 0}, {MOVE, L, 140, 100, 0}, {UP, L, 100, 100, 0}}, 0, 0, 0, MODE_NOTE, 0},
        {"touch mode off passes every event", false, MODE_BRUSH,
         {{DOWN, L, 100, 100, 0}, {MOVE, L, 110, 100, 0}, {UP, L, 120, 100, 0}}, 0, 0, 0, MODE_BRUSH, 0},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.name);
        Doc d = makeDoc();
        d.dialog->ok(L"Bore");
        auto m = d.manipulator();
        d.markup->active = s.active;
        d.markup->mode = s.mode;
        for (const Event& e : s.events) {
            const unsigned int flags = e.kind == UP ? 0u : (e.button == L ? 1u : e.button == R ? 2u : 0x10u);
            int status = -1;
            switch (e.kind) {
            case DOWN: status = m->mouseButtonDown(bvxgl::NOT_CONSUMED, flags, e.button, e.x, e.y); break;
            case MOVE: status = m->mouseMotion(flags, e.x, e.y); break;
            case UP: status = m->mouseButtonUp(bvxgl::NOT_CONSUMED, flags, e.button, e.x, e.y); break;
            }
            EXPECT_EQ(status, e.expected) << "event at " << e.x << ", " << e.y;
        }
        ASSERT_EQ(d.markup->strokes.size(), s.strokes);
        if (s.strokes) {
            const auto& line = d.markup->strokes[0].polylines.at(0);
            EXPECT_EQ(line->points.size(), s.firstPoints);
            EXPECT_EQ(line->starts, (std::vector<int>{0, int(s.firstPoints)}));
        }
        EXPECT_EQ(d.markup->pendingPoints.size(), s.pending);
        EXPECT_EQ(d.markup->mode, s.modeAfter);
        EXPECT_EQ(int(d.dialog->proposals.size()), s.notes);
        // Every finished stroke was announced.
        EXPECT_EQ(std::count(d.app->updater->codes.begin(), d.app->updater->codes.end(), bvx::HINT_TOUCH_MARKUP),
                  long(s.strokes));
    }
}

TEST(TouchManipulator, StrokeKeepsTheBrushItWasFinishedWith)
{
    Doc d = makeDoc();
    auto m = d.manipulator();
    d.markup->active = true;
    d.markup->mode = MODE_BRUSH;
    d.markup->color = bvxmath::Tuple<float, 4>(0, 0, 1, 1);
    d.markup->lineWidth = 7.0f;
    m->mouseButtonDown(bvxgl::NOT_CONSUMED, 1, L, 10, 10);
    m->mouseMotion(1, 20, 20);
    m->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, L, 30, 30);
    d.markup->color = bvxmath::Tuple<float, 4>(1, 0, 0, 1);
    d.markup->lineWidth = 3.0f;
    ASSERT_EQ(d.markup->strokes.size(), 1u);
    EXPECT_FLOAT_EQ(d.markup->strokes[0].color[2], 1.0f);
    EXPECT_FLOAT_EQ(d.markup->strokes[0].lineWidth, 7.0f);
}

TEST(TouchManipulator, NoteFontsAreRegisteredInTheDocumentsTable)
{
    for (auto form : {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers}) {
        Doc d = makeDoc(form);
        auto m = d.manipulator();
        const auto& fonts = d.td.res ? d.td.res->fonts : d.td.scene->fonts;
        ASSERT_GE(m->noteFont(), 0);
        ASSERT_LT(m->secondFont(), fonts.size());
        EXPECT_EQ(std::wstring(fonts.getValue(m->noteFont()).name()), L"Arial Unicode MS");
        EXPECT_EQ(std::wstring(fonts.getValue(m->secondFont()).name()), L"Myriad CAD");
        EXPECT_EQ(fonts.getValue(m->noteFont()).size, 10);
    }
}
