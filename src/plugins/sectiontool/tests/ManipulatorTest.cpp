// The section manipulator's input and the triad drag's updators: a drag step that would take
// the plane out of the model's bounding sphere is refused and the way back is taken; a ring
// drag turns only the third ring; the Escape cascade; arrow steps bounded by the sphere, Up
// then Down the way the triad's arrow points; Delete; a right press never drags; a left drag off the triad
// moves the plane along its normal; the cursor of the active plane's type.
#include "SectionFixture.h"

#include "ClipUpdators.h"
#include "MultiClipManipulator.h"
#include "SectionPlane.h"
#include "SectionTriad.h"

#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "renderer/RenderHost.h"
#include "renderer/manip/InputFlags.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/InputCodes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using bvxmath::MatrixUtils;
using bvxsection::MultiClipManipulator;
using sectiontest::P3;
typedef bvxmath::Tuple<float, 16> Matrix;

class ManipulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s = sectiontest::makeScene();
        m = std::make_shared<MultiClipManipulator>(s.doc, cursors);
        m->init();
    }
    // The active plane's signed distance from the model centre along its normal.
    float offset() const
    {
        return bvxmath::PlaneUtils::distance(s.clipping->planes[size_t(s.clipping->activePlane)], P3(0, 0, 0));
    }
    bvxgl::FrameStatus key(unsigned int code) { return m->keyDown(bvxgl::NOT_CONSUMED, code, 1, 0); }
    void validate()
    {
        ASSERT_TRUE(s.triad->triad);
        s.triad->triad->validator = std::make_shared<bvxsection::ClipTriadValidator>(s.doc);
    }

    std::shared_ptr<bvxgl::Cursor> cursors = std::make_shared<bvxgl::Cursor>();
    sectiontest::Scene s;
    std::shared_ptr<MultiClipManipulator> m;
};

TEST_F(ManipulatorTest, ADragPastTheBoundingSphereIsRefusedAndTheWayBackTaken)
{
    m->addPlane(0, L"XYPlane", nullptr);
    validate();
    s.triad->triad->displayFlags |= bvxgl::Triad::MOVED;
    bvxsection::ClipLinearUpdator updator(s.doc);
    const float radius = std::sqrt(300.0f);  // of the cube's box
    struct Step { float dz; bool accepted; float offsetAfter; };
    // XY's normal is -z: the plane through z = dz lies dz from the centre on its kept side.
    const Step steps[] = {{5, true, 5}, {radius, false, 5}, {-3, true, 2}, {-radius - 3, false, 2}};
    for (const Step& st : steps) {
        const P3 before = s.triad->triad->position;
        EXPECT_EQ(updator.update(MatrixUtils::createTranslation(P3(0, 0, st.dz))), st.accepted) << st.dz;
        EXPECT_NEAR(offset(), st.offsetAfter, 1e-3f) << st.dz;
        const float moved = s.triad->triad->position[2] - before[2];
        EXPECT_NEAR(moved, st.accepted ? st.dz : 0.0f, 1e-3f) << st.dz;
        EXPECT_NEAR(s.clipping->values.front()[2], s.triad->triad->position[2], 1e-4f);
    }
}

TEST_F(ManipulatorTest, ARingDragLeavesTheDraggedAndTheOwnAxisRingUnturned)
{
    m->addPlane(0, L"XYPlane", nullptr);  // axis 2: ring 5 is the own axis ring
    validate();
    auto& t = *s.triad->triad;
    t.displayFlags |= bvxgl::Triad::MOVED;
    t.markedHandle = 3;
    const Matrix ring3 = t.ringPlacements[0], ring4 = t.ringPlacements[1], ring5 = t.ringPlacements[2];
    const Matrix turn = MatrixUtils::createRotation(0.2f, P3(1, 0, 0));
    bvxsection::ClipAngularUpdator updator(s.doc);
    ASSERT_TRUE(updator.update(turn));
    EXPECT_TRUE(sectiontest::same(t.ringPlacements[0], ring3));
    EXPECT_TRUE(sectiontest::same(t.ringPlacements[2], ring5));
    EXPECT_TRUE(sectiontest::same(t.ringPlacements[1], MatrixUtils::multiply(turn, ring4)));
    // The status gives the turn in degrees (0.2 rad), not a length.
    const std::wstring status = s.app->statusText();
    EXPECT_NE(status.find(L"11.46\u00b0"), std::wstring::npos) << std::string(status.begin(), status.end());
    // The plane's axes turned with it, and its handle matrices were recorded.
    EXPECT_NEAR(s.clipping->planeAxes.front()[1][2], std::sin(0.2f), 1e-5f);
    EXPECT_EQ(s.clipping->triadPlacements.front().size(), 3u);
}

TEST_F(ManipulatorTest, EscapeDeselectsThenEndsPickingThenSwitchesClippingOff)
{
    m->addPlane(0, L"XYPlane", nullptr);
    m->addPlane(3, L"Custom", nullptr);  // face picking starts
    ASSERT_TRUE(m->isFacePicking());
    struct Expect { bvxgl::FrameStatus status; int active; bool picking; bool on; };
    const Expect cascade[] = {{bvxgl::CONSUMED, -1, true, true},
                              {bvxgl::CONSUMED, -1, false, true},
                              {bvxgl::CONSUMED, -1, false, false},
                              {bvxgl::NOT_CONSUMED, -1, false, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(key(bvxgl::KEY_ESCAPE), cascade[i].status) << i;
        EXPECT_EQ(s.clipping->activePlane, cascade[i].active) << i;
        EXPECT_EQ(m->isFacePicking(), cascade[i].picking) << i;
        EXPECT_EQ(s.clipping->clippingOn, cascade[i].on) << i;
    }
}

TEST_F(ManipulatorTest, ArrowKeysMoveThePlaneTheWayTheTriadsArrowPointsAndStayInsideTheSphere)
{
    const float step = std::sqrt(300.0f) * 0.01f;
    // Each standard plane: Up takes the plane (and the triad's point on it) one step the way
    // the arrow points, whichever way its normal points; Down brings it back and one further;
    // the status says which way, with its sign.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        SetUp();
        m->addPlane(type, L"Plane", nullptr);
        const P3 arrow = bvxsection::activeArrow(s.doc);
        ASSERT_NEAR(bvxglutils::vec::length(arrow), 1.0f, 1e-5f);
        const P3 start = s.clipping->values.front();
        const auto along = [&] {
            using namespace bvxglutils::vec;
            return dot(s.clipping->values.front() - start, arrow);
        };
        struct Press {
            unsigned int key;
            float along;
            wchar_t sign;
        };
        for (const Press& p : {Press{bvxgl::KEY_UP, step, L'+'}, Press{bvxgl::KEY_DOWN, 0.0f, L'+'},
                               Press{bvxgl::KEY_DOWN, -step, L'-'}}) {
            EXPECT_EQ(key(p.key), bvxgl::CONSUMED);
            EXPECT_NEAR(along(), p.along, 1e-4f);
            EXPECT_NEAR(bvxmath::PlaneUtils::distance(s.clipping->planes.front(), s.clipping->values.front()),
                        0.0f, 1e-4f)
                << "the triad left the plane";
            EXPECT_EQ(m->keyUp(bvxgl::NOT_CONSUMED, p.key, 1, 0), bvxgl::CONSUMED); // offset shown
            const std::wstring status = s.app->statusText();
            if (p.along != 0.0f) {
                EXPECT_NE(status.find(p.sign), std::wstring::npos)
                    << std::string(status.begin(), status.end());
            }
        }
    }
    // Held down: the plane stops before it leaves the sphere, and the triad with it.
    SetUp();
    m->addPlane(1, L"YZPlane", nullptr);
    for (int i = 0; i < 300; ++i)
        key(bvxgl::KEY_DOWN);
    EXPECT_LT(std::fabs(offset()), std::sqrt(300.0f));
    EXPECT_GT(std::fabs(offset()), std::sqrt(300.0f) - 2 * step);
    EXPECT_NEAR(std::fabs(s.clipping->values.front()[0]), std::fabs(offset()),
                1e-3f); // the triad went with it
}

TEST_F(ManipulatorTest, DeleteRemovesTheActivePlaneAndOtherKeysNeedOne)
{
    m->addPlane(0, L"XYPlane", nullptr);
    m->addPlane(1, L"YZPlane", nullptr);
    EXPECT_EQ(key(bvxgl::KEY_DELETE), bvxgl::CONSUMED);
    ASSERT_EQ(s.clipping->planes.size(), 1u);
    EXPECT_EQ(s.clipping->planeTypes.front(), 0);
    EXPECT_EQ(s.clipping->activePlane, 0);
    s.clipping->activePlane = -1;
    EXPECT_EQ(key(bvxgl::KEY_UP), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(key(bvxgl::KEY_DELETE), bvxgl::NOT_CONSUMED);
}

TEST_F(ManipulatorTest, ARightPressNeverDragsAndALeftDragOffTheTriadMovesAlongTheNormalUnlessAFaceIsPicked)
{
    m->addPlane(1, L"YZPlane", nullptr);  // normal -x: a horizontal drag moves it
    validate();
    const auto start = s.clipping->planes.front();
    // While a face is being picked, the press is left to the selection tool (a plane in
    // force must not swallow the click on the face).
    struct Script {
        bvxgl::MouseButton button;
        unsigned int flags;
        bool picking;
        bool moves;
    };
    for (const Script sc : {Script{bvxgl::BUTTON_RIGHT, bvxgl::KEYFLAG_RBUTTON, false, false},
                            Script{bvxgl::BUTTON_LEFT, bvxgl::KEYFLAG_LBUTTON, false, true},
                            Script{bvxgl::BUTTON_LEFT, bvxgl::KEYFLAG_LBUTTON, true, false}}) {
        if (sc.picking) {
            m->addPlane(3, L"Custom", nullptr);
            ASSERT_TRUE(m->isFacePicking());
        }
        s.clipping->planes.front() = start;
        const bvxgl::FrameStatus pressed =
            m->mouseButtonDown(bvxgl::NOT_CONSUMED, sc.flags, sc.button, 100, 100);
        m->mouseMotion(sc.flags, 120, 100);
        m->mouseMotion(sc.flags, 140, 100);
        const auto moved = s.clipping->planes.front();
        m->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, sc.button, 140, 100);
        if (sc.moves) {
            EXPECT_GT(std::fabs(moved[3] - start[3]), 1.0f);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(moved[i], start[i], 1e-5f);  // along its own normal only
        } else {
            EXPECT_TRUE(sectiontest::same(moved, start));
        }
        if (sc.picking) {
            EXPECT_EQ(pressed, bvxgl::NOT_CONSUMED) << "the click on the face went to the plane";
        }
        EXPECT_FALSE(m->moving());
        EXPECT_EQ(s.triad->moveFunctor, nullptr);  // the drag's functors end with it
    }
}

// The view the cursor is shown on.
class Host : public bvxgl::IViewHost
{
public:
    void requestRedraw() override {}
    void startTimer(unsigned int, unsigned int) override {}
    void stopTimer(unsigned int) override {}
    void setCursor(bvxgl::CursorHandle cursor) override { shown = cursor; }
    bvxgl::CursorHandle shown = nullptr;
};

TEST_F(ManipulatorTest, TheCursorIsThatOfTheActivePlanesTypeOrOfPicking)
{
    // A cursor of its own for each type, to tell them apart.
    static char marks[4];
    for (short id = 0; id <= 3; ++id)
        cursors->add(id, reinterpret_cast<bvxgl::CursorHandle>(&marks[id]));
    Host host;
    bvxgl::CursorService::setTarget(&host);
    EXPECT_FALSE(m->setCursor());  // no plane, no picking: the view's own cursor
    m->addPlane(1, L"YZPlane", nullptr);
    EXPECT_TRUE(m->setCursor());
    EXPECT_EQ(host.shown, reinterpret_cast<bvxgl::CursorHandle>(&marks[1]));
    s.clipping->activePlane = -1;
    EXPECT_FALSE(m->setCursor());
    m->addPlane(3, L"Custom", nullptr);  // face picking
    s.clipping->activePlane = -1;
    EXPECT_TRUE(m->setCursor());
    EXPECT_EQ(host.shown, reinterpret_cast<bvxgl::CursorHandle>(&marks[3]));
    bvxgl::CursorService::setTarget(nullptr);
}

} // namespace
