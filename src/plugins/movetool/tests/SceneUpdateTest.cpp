// Motions applied to the moving components: about the triad under a turned parent, once per
// subtree, with the rows and the boxes above them, the camera sphere, both geometry forms,
// and components scaled far down.
#include "MoveFixture.h"

namespace {

using namespace movetest;

// Root > Arm (turned 90 degrees about z, at x 10) > Sub > Part (a unit cube), and a Base part.
struct Arm
{
    explicit Arm(bvxtest::GeometryForm form, const Matrix& partMatrix = MU::createIdentity()) : m(form)
    {
        arm = m.group(L"Arm", m.root, MU::multiply(translation(10, 0, 0), rotationZ(90)));
        sub = m.group(L"Sub", arm, translation(0, 2, 0));
        part = m.part(L"Part", sub, Vec3(0, 0, 0), Vec3(1, 1, 1), partMatrix);
        base = m.part(L"Base", m.root, Vec3(-1, -1, -1), Vec3(1, 1, 1));
        m.done();
    }
    Model m;
    int arm = -1, sub = -1, part = -1, base = -1;
};

class Forms : public ::testing::TestWithParam<bvxtest::GeometryForm>
{
};

TEST_P(Forms, ARotationActsAboutTheTriadUnderATurnedParent)
{
    Arm s(GetParam());
    s.m.moveMode({s.part});
    const Vec3 triad = s.m.triads->triad->position;
    const Matrix before = s.m.world(s.part);
    bvxmc::SceneUIUpdator(s.m.shared(), false).update(rotationZ(30));
    const Matrix expected =
        MU::multiply(MU::multiply(MU::createTranslation(triad), MU::multiply(rotationZ(30), MU::createTranslation(
                                                                                       Vec3(-triad[0], -triad[1], -triad[2])))),
                     before);
    EXPECT_TRUE(sameMatrix(s.m.world(s.part), expected));
    EXPECT_TRUE(near(s.m.centre(s.part), triad));
    // The rows draw the new world matrix and are marked for upload.
    EXPECT_TRUE(sameMatrix(s.m.drawn(s.part), expected));
    EXPECT_TRUE(s.m.data.rt->mesh.rowFlags.getValue(0) & bvxsg::ROW_TRANSFORMED);
    EXPECT_TRUE(s.m.move()->movedNodes.count(s.part));
    // The triad stays for a rotation.
    EXPECT_TRUE(near(s.m.triads->triad->position, triad));
}

TEST_P(Forms, ASubAssemblyMovesOnceWithItsSelectedChild)
{
    Arm s(GetParam());
    s.m.moveMode({s.sub, s.part});
    ASSERT_EQ(s.m.move()->movingNodes, std::set<int>{s.sub});
    const Vec3 c0 = s.m.centre(s.part);
    bvxmc::SceneUIUpdator(s.m.shared(), true).update(translation(0, 0, 5));
    EXPECT_TRUE(near(s.m.centre(s.part), Vec3(c0[0], c0[1], c0[2] + 5)));
    EXPECT_TRUE(sameMatrix(s.m.drawn(s.part), s.m.world(s.part)));
    EXPECT_NEAR(s.m.triads->triad->position[2], c0[2] + 5, 1e-4f);
}

TEST_P(Forms, AncestorBoxesGrowAndShrinkBackAndTheCameraSphereNeverNarrows)
{
    Arm s(GetParam());
    s.m.renderer->camera = std::make_shared<bvxgl::Camera>();
    const bvxsg::BBox home = s.m.boxOf(s.m.root), armHome = s.m.boxOf(s.arm);
    s.m.moveMode({s.part});
    bvxmc::SceneUIUpdator ui(s.m.shared(), true);
    ui.update(translation(0, 0, 100));
    const bvxsg::BBox far = s.m.boxOf(s.m.root);
    EXPECT_GT(far.max[2], 100.0f);
    const float wide = s.m.renderer->camera->radius();
    ui.update(translation(0, 0, -100));
    const bvxsg::BBox back = s.m.boxOf(s.m.root);
    EXPECT_TRUE(near(back.min, home.min) && near(back.max, home.max));
    EXPECT_TRUE(near(s.m.boxOf(s.arm).min, armHome.min) && near(s.m.boxOf(s.arm).max, armHome.max));
    EXPECT_GE(s.m.renderer->camera->radius(), wide);
}

INSTANTIATE_TEST_SUITE_P(MoveScene, Forms,
                         ::testing::Values(bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers));

TEST(MoveScene, AComponentScaledFarDownMovesWithoutJumping)
{
    const Matrix small = MU::createScaling(Vec3(0.05f, 0.05f, 0.05f));
    Arm s(bvxtest::GeometryForm::Buffers, small);
    s.m.moveMode({s.part});
    const Matrix before = s.m.world(s.part);
    bvxmc::SceneUIUpdator(s.m.shared(), true).update(translation(0.5f, 0, 0));
    EXPECT_TRUE(sameMatrix(s.m.world(s.part), MU::multiply(translation(0.5f, 0, 0), before)));
}

TEST(MoveScene, TheDragUpdatorKeepsThePlacementOfOneDrag)
{
    Arm s(bvxtest::GeometryForm::Records);
    s.m.moveMode({s.part});
    const Matrix before = s.m.world(s.part);
    bvxmc::SceneGAUpdator drag(s.m.shared());
    s.m.triads->triad->displayFlags |= bvxgl::Triad::MOVED;
    for (int i = 0; i < 4; ++i)
        drag.update(translation(0.25f, 0, 0));
    EXPECT_TRUE(sameMatrix(s.m.world(s.part), MU::multiply(translation(1, 0, 0), before)));
    EXPECT_TRUE(sameMatrix(s.m.drawn(s.part), s.m.world(s.part)));
    // A new selection during the drag's life takes a fresh placement.
    s.m.moveMode({s.base});
    drag.update(translation(0, 1, 0));
    EXPECT_TRUE(sameMatrix(s.m.world(s.base), translation(0, 1, 0)));
}

// Two levels of turned groups, a sub-assembly moving among siblings that carry parts and groups
// of their own.
struct Nested
{
    Nested()
    {
        const int a = m.group(L"A", m.root, MU::multiply(translation(1, 2, 0), rotationZ(30)));
        const int b = m.group(L"B", a, MU::multiply(translation(0, 1, 1), rotationZ(-70)));
        moving = m.group(L"Moving", b, translation(0.5f, 0, 0));
        m.part(L"M1", moving, Vec3(0, 0, 0), Vec3(1, 1, 1));
        const int inner = m.group(L"Inner", moving, rotationZ(45));
        m.part(L"M2", inner, Vec3(1, 0, 0), Vec3(2, 0.5f, 0.5f));
        m.part(L"B1", b, Vec3(-1, -1, 0), Vec3(0, 0, 1), rotationZ(10));
        const int side = m.group(L"Side", b, translation(3, 0, 0));
        m.part(L"S1", side, Vec3(0, 0, 0), Vec3(1, 2, 3));
        m.part(L"A1", a, Vec3(4, 4, 4), Vec3(5, 5, 5));
        m.part(L"R1", m.root, Vec3(-5, 0, 0), Vec3(-4, 1, 1));
        m.done();
        m.moveMode({moving});
        m.triads->triad->displayFlags |= bvxgl::Triad::MOVED;
    }
    Model m;
    int moving = -1;
};

TEST(MoveScene, ADragRefreshesTheBoxesAboveItAsTheWholeTreeUpdateDoes)
{
    Nested planned, full;
    bvxmc::SceneGAUpdator drag(planned.m.shared());
    const Matrix steps[] = {translation(0.3f, 0, 0), rotationZ(20), translation(0, -2, 0.5f), rotationZ(-35),
                            translation(7, 7, 0)};
    for (const Matrix& step : steps) {
        drag.update(step);
        bvxmc::SceneGAUpdator(full.m.shared()).update(step);  // a new drag each time: the whole tree
        ASSERT_EQ(planned.m.boxes().size(), full.m.boxes().size());
        for (int k = 0; k < planned.m.boxes().size(); ++k) {
            const bvxsg::BBox& p = planned.m.boxes().getValue(k);
            const bvxsg::BBox& f = full.m.boxes().getValue(k);
            EXPECT_EQ(p.valid, f.valid) << k;
            for (unsigned char i = 0; i < 3; ++i) {
                EXPECT_EQ(p.min[i], f.min[i]) << "box " << k;
                EXPECT_EQ(p.max[i], f.max[i]) << "box " << k;
            }
        }
        EXPECT_TRUE(sameMatrix(planned.m.drawn(planned.moving + 1), full.m.drawn(full.moving + 1), 0.0f));
    }
}

TEST(MoveScene, HomeRestoresEveryMovedSubtree)
{
    Arm s(bvxtest::GeometryForm::Records);
    const Matrix partHome = s.m.world(s.part);
    s.m.moveMode({s.part});
    bvxmc::SceneUIUpdator(s.m.shared(), true).update(translation(3, 0, 0));
    s.m.moveMode({s.base});
    bvxmc::SceneUIUpdator(s.m.shared(), true).update(translation(0, 3, 0));
    // The next motion moves only the base, yet the home state brings back the part as well.
    s.m.tool.manipulator()->init();
    EXPECT_TRUE(sameMatrix(s.m.world(s.part), partHome));
    EXPECT_TRUE(sameMatrix(s.m.drawn(s.part), partHome));
    EXPECT_TRUE(sameMatrix(s.m.drawn(s.base), MU::createIdentity()));
}

} // namespace
