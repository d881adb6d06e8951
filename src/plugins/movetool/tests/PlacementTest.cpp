// The triad on the selected component, the components a motion moves, the drag functors of
// each handle, and the triad's render validator.
#include "MoveFixture.h"

#include "triadtools/AngularTranslator.h"
#include "triadtools/FreeTranslator.h"
#include "triadtools/LinearTranslator.h"

#include <typeinfo>

namespace {

using namespace movetest;

struct Placement : ::testing::Test
{
    void SetUp() override
    {
        sub = m.group(L"Sub", m.root, translation(10, 0, 0));
        a = m.part(L"A", sub, Vec3(0, 0, 0), Vec3(1, 1, 1));
        b = m.part(L"B", sub, Vec3(2, 0, 0), Vec3(3, 1, 1));
        c = m.part(L"C", m.root, Vec3(-3, 0, 0), Vec3(-2, 1, 1));
        m.done();
    }
    Model m;
    int sub = -1, a = -1, b = -1, c = -1;
};

TEST_F(Placement, TheTriadSitsOnTheCurrentComponentAndCtrlKeepsIt)
{
    m.moveMode({a});
    ASSERT_TRUE(m.triads->triad);
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(10.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(m.triads->triad->displayFlags & bvxgl::Triad::SHOWN);
    EXPECT_EQ(m.triads->highlightMode, 1);
    EXPECT_EQ(m.move()->movingNodes, std::set<int>{a});
    EXPECT_EQ(m.triads->triad->axisColors[1][1], 1.0f);

    // A second component with Ctrl held: the triad stays, both move.
    m.select({a, c});
    bvxmc::placeTriad(m.shared(), true);
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(10.5f, 0.5f, 0.5f)));
    EXPECT_EQ(m.move()->movingNodes, (std::set<int>{a, c}));
    // Without Ctrl the triad goes to the current component.
    m.move()->current = c;
    bvxmc::placeTriad(m.shared(), false);
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(-2.5f, 0.5f, 0.5f)));
}

TEST_F(Placement, ASnapPointWinsOverTheBoxCentre)
{
    m.triads->snapping.snapping = true;
    m.triads->snapping.point = Vec3(4, 5, 6);
    m.moveMode({b});
    EXPECT_TRUE(near(m.triads->triad->position, Vec3(4, 5, 6)));
    EXPECT_TRUE(m.triads->snapping.secondFlag);
}

TEST_F(Placement, TheRootAsCurrentMakesNoTriadButClearsTheGrabbedHandle)
{
    m.moveMode({m.root});
    EXPECT_FALSE(m.triads->triad);
    EXPECT_TRUE(m.move()->movingNodes.empty());
    m.triads->triad = std::make_shared<bvxgl::Triad>();
    m.triads->triad->markedHandle = 3;
    const auto before = m.triads->triad;
    bvxmc::placeTriad(m.shared(), false);
    EXPECT_EQ(m.triads->triad, before);
    EXPECT_EQ(m.triads->triad->markedHandle, bvxgl::Triad::NO_HANDLE);
}

TEST_F(Placement, ATriadOfTheSectioningToolIsReplacedAndOursIsReused)
{
    m.moveMode({a});
    const auto ours = m.triads->triad;
    ASSERT_EQ(m.move()->savedHandles.size(), 1u);
    ours->arrowPlacements[0] = translation(1, 2, 3);
    bvxmc::placeTriad(m.shared(), false);
    EXPECT_EQ(m.triads->triad, ours);
    EXPECT_TRUE(sameMatrix(ours->arrowPlacements[0], m.move()->savedHandles[0][0]));

    ours->restrictedAxis = 2;  // one axis only, as the sectioning tool leaves it
    bvxmc::placeTriad(m.shared(), false);
    EXPECT_NE(m.triads->triad, ours);
    EXPECT_EQ(m.triads->triad->restrictedAxis, -1);
    EXPECT_EQ(m.move()->savedHandles.size(), 2u);
}

TEST_F(Placement, ASelectedChildOfASelectedSubAssemblyIsNotMovedTwice)
{
    m.select({b, sub, c});
    m.move()->active = true;
    bvxmc::collectMovingNodes(m.shared());
    EXPECT_EQ(m.move()->movingNodes, (std::set<int>{sub, c}));
}

TEST_F(Placement, DragFunctorsOfEachHandle)
{
    m.moveMode({a});
    const char* const kinds[8] = {"linear", "linear", "linear", "angular", "angular", "angular", "free", nullptr};
    for (unsigned char h = 0; h < 8; ++h) {
        m.triads->moveFunctor.reset();
        m.triads->updateFunctor.reset();
        bvxmc::createDragFunctors(m.shared(), m.triads, h);
        const auto* f = m.triads->moveFunctor.get();
        const char* kind = !f                                                          ? nullptr
                           : dynamic_cast<const bvxglutils::LinearTranslator*>(f)   ? "linear"
                           : dynamic_cast<const bvxglutils::AngularTranslator*>(f)  ? "angular"
                           : dynamic_cast<const bvxglutils::FreeTranslator*>(f)     ? "free"
                                                                                      : "other";
        EXPECT_STREQ(kind, kinds[h]) << int(h);
        EXPECT_EQ(bool(dynamic_cast<bvxmc::SceneGAUpdator*>(m.triads->updateFunctor.get())), h < 7) << int(h);
        EXPECT_EQ(m.triads->triad->markedHandle, h);
    }
    bvxmc::resetDrag(m.move(), m.triads);
    EXPECT_FALSE(m.triads->moveFunctor);
    EXPECT_FALSE(m.move()->active);
    EXPECT_TRUE(m.move()->movingNodes.empty());
}

TEST_F(Placement, TheValidatorDrawsTheTriadOnlyForAPlacedVisibleComponentInMoveMode)
{
    m.moveMode({a});
    bvxmc::MoveTriadValidator validator(m.shared());
    ASSERT_TRUE(validator.isValid());
    struct Case
    {
        const char* name;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"mode off", [&] { m.move()->active = false; }, [&] { m.move()->active = true; }},
        {"no selection", [&] { m.select({}); }, [&] { m.select({a}); }},
        {"hidden", [&] { m.data.rt->visibility.nodeVisible[size_t(a)] = false; },
         [&] { m.data.rt->visibility.nodeVisible[size_t(a)] = true; }},
        {"root current", [&] { m.move()->current = m.root; }, [&] { m.move()->current = a; }},
        {"not placed", [&] { m.triads->triad->displayFlags = 0; },
         [&] { m.triads->triad->displayFlags = bvxgl::Triad::SHOWN; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_FALSE(validator.isValid()) << c.name;
        c.undo();
        EXPECT_TRUE(validator.isValid()) << c.name;
    }
    EXPECT_FALSE(bvxmc::MoveTriadValidator(nullptr).isValid());
}

TEST(MoveSchema, HomeStateComesFromTheResourceSceneAndCleanupKeepsTheColour)
{
    Model m(bvxtest::GeometryForm::Buffers);
    const int p = m.part(L"P", m.root, Vec3(0, 0, 0), Vec3(1, 1, 1), translation(1, 2, 3));
    m.done();
    const auto move = m.move();
    ASSERT_TRUE(move);
    ASSERT_EQ(move->homeTransforms.size(), m.transforms().size());
    EXPECT_TRUE(sameMatrix(move->homeTransforms.getValue(m.data.topo->nodeTransform.getValue(p)).matrix,
                           translation(1, 2, 3)));
    ASSERT_LT(p, move->meshRows.size());
    EXPECT_EQ(move->meshRows.getValue(p).size(), 1u);
    move->colour = bvxmc::Colour(0, 1, 1, 1);
    move->savedHandles.push_back({});
    move->cleanup();
    EXPECT_TRUE(move->homeTransforms.empty() && move->meshRows.empty() && move->savedHandles.empty());
    EXPECT_EQ(move->current, -1);
    EXPECT_EQ(move->colour[1], 1.0f);
}

TEST(MoveSchema, NoRowMapsWithoutARuntimeTable)
{
    Model m;
    m.part(L"P", m.root, Vec3(0, 0, 0), Vec3(1, 1, 1));
    m.done(true, false);
    m.document->setSchema(bvxsg::SID_SCENE_RT, nullptr);
    m.document->setSchema(bvxmc::SCMoveComp::TYPE, std::make_shared<bvxmc::SCMoveComp>());
    bvxmc::recordHomeState(m.shared());
    EXPECT_TRUE(m.move()->meshRows.empty());
    EXPECT_FALSE(m.move()->homeTransforms.empty());
}

} // namespace
