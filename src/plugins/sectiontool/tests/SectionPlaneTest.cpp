// The plane store through the manipulator's commands: whatever the sequence of commands, every
// per-plane list of the clipping table stays as long as the plane list (the type list one
// longer only while a custom pick waits), the active plane is a plane or none, and there are
// never more than three planes. Also where new planes lie and what a stored section gives.
#include "SectionFixture.h"

#include "MultiClipManipulator.h"
#include "SectionPlane.h"

#include "math/PlaneUtils.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/InputCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using bvxsection::MultiClipManipulator;
using sectiontest::P3;

// The commands a sequence is made of, carried out by run(). FACE_START and FACE_PICK are the two
// halves of one face pick, and PENDING_CUSTOM edits the clipping table directly instead of going
// through the manipulator.
enum Step { XY, YZ, ZX, FACE_START, FACE_PICK, REFERENCE, STORED, REMOVE_ACTIVE, REMOVE_LAST, PENDING_CUSTOM,
            REBUILD, TOGGLE, ESCAPE };

struct Sequence
{
    const char* name;
    std::vector<Step> steps;
    size_t planes;  // at the end
};

class SectionPlaneTest : public ::testing::Test
{
protected:
    // Also called by hand in the sequence test to get a fresh scene and manipulator, so it must
    // replace both and leave nothing over from an earlier call.
    void SetUp() override
    {
        sectiontest::CubeOptions o;
        o.referencePlane = true;
        s = sectiontest::makeScene(o);
        m = std::make_shared<MultiClipManipulator>(s.doc, nullptr);
        m->init();
    }
    void run(Step step)
    {
        auto& c = *s.clipping;
        switch (step) {
        // Types 0, 1 and 2 are the standard planes. Adding one that is already there removes it,
        // which is why XY, XY ends with no plane.
        case XY: m->addPlane(0, L"XYPlane", nullptr); break;
        case YZ: m->addPlane(1, L"YZPlane", nullptr); break;
        case ZX: m->addPlane(2, L"ZXPlane", nullptr); break;
        // Type 3 with no stored section and no face selected starts face picking and adds no plane
        // yet.
        case FACE_START: m->addPlane(3, L"Custom", nullptr); break;
        case FACE_PICK:
            // The face selector's result: face +x of the cube picked.
            s.td.rt->selection.faces.insert(s.firstFace + 2);
            // Sides are added in the order +z, -z, +x, so +x is at offset 2 for both faces and
            // rows. The same addPlane call as in FACE_START now finds a selection and completes
            // the pick.
            s.td.rt->selection.meshRows.insert(s.firstRow + 2);
            m->addPlane(3, L"Custom", nullptr);
            break;
        case REFERENCE:
            // The reference plane is found through the selected mesh row, so the row has to be
            // selected before the command.
            s.td.rt->selection.meshRows.insert(s.referenceRow);
            m->addReferencePlane();
            break;
        case STORED: {
            auto section = std::make_shared<bvxsg::Section>();
            section->planePoint = P3(0, 0, 3);
            section->planeNormal = P3(0, 0, 2);  // not of unit length
            section->sectionFlag1 = 1;
            m->addPlane(3, L"Custom", section);
            break;
        }
        // On an empty store the active plane can be -1, so removePlane has to accept an index that
        // names no plane.
        case REMOVE_ACTIVE: m->sectionPlane()->removePlane(c.activePlane); break;
        // The size is cast to int before the subtraction, so an empty list gives -1 and not a huge
        // unsigned number.
        case REMOVE_LAST: m->sectionPlane()->removePlane(int(c.planes.size()) - 1); break;
        // Makes the type list one longer than the plane list, the state of a custom pick that
        // still waits for its face.
        case PENDING_CUSTOM: c.planeTypes.push_back(3); break;
        case REBUILD: m->rebuildPlanes(); break;
        case TOGGLE: m->toggleSection(); break;
        case ESCAPE: m->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0); break;
        }
    }
    // Checked after each step and not just at the end, so that a list that falls out of step is
    // reported where it happens, even if a later command would bring it back.
    void expectInvariant(const std::string& where)
    {
        SCOPED_TRACE(where);
        const auto& c = *s.clipping;
        const size_t n = c.planes.size();
        EXPECT_LE(n, 3u);
        EXPECT_EQ(c.planeObjects.size(), n);
        EXPECT_EQ(c.planeMatrices.size(), n);
        EXPECT_EQ(c.planePoints.size(), n);
        EXPECT_EQ(c.values.size(), n);
        EXPECT_EQ(c.planeRenderers.size(), n);
        EXPECT_EQ(c.outlineRenderers.size(), n);
        EXPECT_EQ(c.triadPlacements.size(), n);
        EXPECT_EQ(c.planeAxes.size(), n);
        // A fatal check leaves only this function; the calling test goes on with its next step.
        ASSERT_GE(c.planeTypes.size(), n);
        EXPECT_LE(c.planeTypes.size(), n + 1);
        // The one extra type allowed is a waiting custom one (3), and it must be last so that the
        // types before it still match their planes by index.
        if (c.planeTypes.size() == n + 1) {
            EXPECT_EQ(c.planeTypes.back(), 3);
        }
        // The sign is tested before the cast, because a negative index turned into size_t would
        // become a very large number.
        EXPECT_TRUE(c.activePlane == -1 || (c.activePlane >= 0 && size_t(c.activePlane) < n)) << c.activePlane;
    }

    // Declared before the manipulator, so it is destroyed after it.
    sectiontest::Scene s;
    std::shared_ptr<MultiClipManipulator> m;
};

TEST_F(SectionPlaneTest, EveryCommandSequenceKeepsThePlaneListsInStep)
{
    // The final counts also pin down behaviour. In the toggle sequence 0 is reached only if the
    // toggles leave a single XY plane for the last command to remove, and in the escape sequence 2
    // means that the three escapes leave the XY plane in place.
    const Sequence sequences[] = {
        {"XY twice takes it away again", {XY, XY}, 0},
        {"a fourth plane is refused", {XY, YZ, ZX, REFERENCE}, 3},
        {"three standard planes, then a face plane", {XY, YZ, ZX, FACE_START, FACE_PICK}, 3},
        {"face plane", {FACE_START, FACE_PICK}, 1},
        {"face plane and reference plane", {XY, FACE_START, FACE_PICK, REFERENCE}, 3},
        {"a stored section replaces every plane", {XY, YZ, STORED}, 1},
        {"remove the active plane", {XY, YZ, REMOVE_ACTIVE}, 1},
        {"remove the last plane", {XY, REMOVE_LAST}, 0},
        {"remove on an empty store", {REMOVE_ACTIVE, REMOVE_LAST}, 0},
        {"rebuild with a custom type pending", {XY, YZ, PENDING_CUSTOM, REBUILD}, 2},
        {"a standard plane drops a pending custom type", {XY, PENDING_CUSTOM, ZX}, 2},
        {"section on, off, on; XY again takes it away", {TOGGLE, TOGGLE, TOGGLE, XY}, 0},
        {"escape cascade, then planes again", {XY, ESCAPE, ESCAPE, ESCAPE, YZ}, 2},
    };
    for (const Sequence& q : sequences) {
        SetUp();
        for (size_t i = 0; i < q.steps.size(); ++i) {
            run(q.steps[i]);
            expectInvariant(std::string(q.name) + ", step " + std::to_string(i));
        }
        EXPECT_EQ(s.clipping->planes.size(), q.planes) << q.name;
    }
}

TEST_F(SectionPlaneTest, NewPlanesPassThroughTheModelCentre)
{
    sectiontest::CubeOptions o;
    // Off the origin by a different amount on each axis, so a plane through the origin or a mix-up
    // of axes fails.
    o.centre = P3(40, -20, 7);
    s = sectiontest::makeScene(o);
    m = std::make_shared<MultiClipManipulator>(s.doc, nullptr);
    m->init();
    struct Case { int type; P3 normal; };
    // The planes add up from case to case: three different types just fit the limit of three, and
    // the newest is at the back of each list.
    for (const Case k : {Case{0, P3(0, 0, -1)}, Case{1, P3(-1, 0, 0)}, Case{2, P3(0, -1, 0)}}) {
        m->addPlane(k.type, L"plane", nullptr);
        const auto& p = s.clipping->planes.back();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], k.normal[i], 1e-6f) << k.type;
        EXPECT_NEAR(bvxmath::PlaneUtils::distance(p, o.centre), 0.0f, 1e-3f) << k.type;
        // The stored point has to be the centre itself, not merely some point on the plane.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s.clipping->values.back()[i], o.centre[i], 1e-3f) << k.type;
    }
}

TEST_F(SectionPlaneTest, AStoredSectionIsNormalisedCapsAndAZeroNormalAddsNothing)
{
    run(XY);
    run(STORED);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(s.clipping->planes.size(), 1u);
    const auto& p = s.clipping->planes.front();
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-5f);
    // Catches a normal that is scaled without its offset: normal (0, 0, 2) through z = 3 has an
    // offset of size 6, which must shrink to 3 along with the normal.
    EXPECT_NEAR(bvxmath::PlaneUtils::distance(p, P3(0, 0, 3)), 0.0f, 1e-4f);
    EXPECT_TRUE(s.clipping->cap);

    auto zero = std::make_shared<bvxsg::Section>();
    // A zero vector has no direction and cannot be scaled to unit length. The count of 1 below
    // shows that such a section does not clear the existing plane either, although a valid one
    // would replace it.
    zero->planeNormal = P3(0, 0, 0);
    m->addPlane(3, L"Custom", zero);
    EXPECT_EQ(s.clipping->planes.size(), 1u);
    expectInvariant("zero normal");
}

TEST_F(SectionPlaneTest, FacePickingLendsTheSelectionToolAndGivesItBack)
{
    const auto filterBefore = s.select->getCurrFilter();
    const auto selectorBefore = s.select->getCurrSelector();
    // Without this, the later comparisons could pass by finding null on both sides.
    ASSERT_TRUE(filterBefore && selectorBefore);
    run(FACE_START);
    EXPECT_TRUE(m->isFacePicking());
    EXPECT_TRUE(m->sectionPlane()->isPicking());
    EXPECT_EQ(s.select->getCurrSelector(), m->sectionPlane()->faceSelector());
    // A standard plane ends picking: the selection tool has its own filter and selector again.
    run(XY);
    EXPECT_FALSE(m->isFacePicking());
    EXPECT_EQ(s.select->getCurrFilter(), filterBefore);
    EXPECT_EQ(s.select->getCurrSelector(), selectorBefore);

    // Reference planes are shown only while picking.
    m->setPickMode(true, false);
    EXPECT_TRUE(m->isReferencePlanePicking());
    EXPECT_TRUE(s.td.rt->visibility.pmiVisible[size_t(s.referencePmi)]);
    // With both modes off, the reference plane is hidden again, as the fixture left it.
    m->setPickMode(false, false);
    EXPECT_FALSE(s.td.rt->visibility.pmiVisible[size_t(s.referencePmi)]);
}

TEST_F(SectionPlaneTest, AFacePlaneLiesOnThePickedFace)
{
    run(FACE_START);
    run(FACE_PICK);
    ASSERT_EQ(s.clipping->planes.size(), 1u);
    EXPECT_EQ(s.clipping->planeTypes.front(), 3);
    // (10, 0, 0) is the middle of face +x, the face that FACE_PICK selects.
    EXPECT_NEAR(bvxmath::PlaneUtils::distance(s.clipping->planes.front(), P3(10, 0, 0)), 0.0f, 1e-3f);
    // The pick is over: the selection tool has its own selector again.
    EXPECT_FALSE(m->sectionPlane()->isPicking());
    EXPECT_NE(s.select->getCurrSelector(), m->sectionPlane()->faceSelector());
}

TEST_F(SectionPlaneTest, AReferencePlaneLiesOnItsPmiInBothGeometryForms)
{
    // The geometry form is fixed when the document is built, so each pass needs a whole new scene
    // and manipulator.
    for (const auto form : {bvxtest::GeometryForm::Records, bvxtest::GeometryForm::Buffers}) {
        sectiontest::CubeOptions o;
        o.referencePlane = true;
        o.form = form;
        s = sectiontest::makeScene(o);
        m = std::make_shared<MultiClipManipulator>(s.doc, nullptr);
        m->init();
        run(REFERENCE);
        ASSERT_EQ(s.clipping->planes.size(), 1u) << int(form);
        // An off-centre point of the z = 5 mesh, so a plane parallel to it at another height
        // fails.
        EXPECT_NEAR(bvxmath::PlaneUtils::distance(s.clipping->planes.front(), P3(3, -4, 5)), 0.0f, 1e-3f) << int(form);
        expectInvariant("reference plane");
        // A selected row that draws no PMI adds nothing.
        s.td.rt->selection.meshRows.insert(s.firstRow);
        // The first row is the cube's +z side, which has no PMI key, so the store must still hold
        // just the one plane.
        m->addReferencePlane();
        EXPECT_EQ(s.clipping->planes.size(), 1u);
    }
}

} // namespace
