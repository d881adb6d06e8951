// Release order and explode moves on documents of box parts, read back from the drawn rows.
#include "ExplodeFixture.h"

#include "math/MatrixUtils.h"

namespace {

using extest::Model;
using extest::Vec3;

const float kSqrt6 = 2.4494897f;

void expectAt(const Vec3& at, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(at[0], x, 1e-4f) << what;
    EXPECT_NEAR(at[1], y, 1e-4f) << what;
    EXPECT_NEAR(at[2], z, 1e-4f) << what;
}

// 2 x (width + offset), the offset being a quarter of the root box's diagonal.
float move(float width, float diagonal) { return 2.0f * (width + diagonal / 4.0f); }

TEST(ExplodeMoves, StackedPartsLeaveTheLowerOne)
{
    Model m;
    const int lower = m.part(L"Lower", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
    const int upper = m.part(L"Upper", -1, Vec3(0, 0, 1), Vec3(1, 1, 2));
    m.done();
    m.explode();
    ASSERT_TRUE(m.tool.graph);
    const auto& level = m.tool.graph->nodes[0]->children;
    ASSERT_TRUE(level);
    EXPECT_EQ(level->releaseOrder, (std::vector<int>{upper, lower}));
    EXPECT_EQ(level->findNode(upper)->connection->support, lower);
    EXPECT_EQ(level->findNode(lower)->connection->support, -1);
    expectAt(m.drawnAt(lower), 0, 0, 0, "lower");
    expectAt(m.drawnAt(upper), 0, 0, move(1, kSqrt6), "upper");
}

TEST(ExplodeMoves, ChainsCarryWhatRestsOnAMovedPart)
{
    struct Case
    {
        const char* name;
        bool middleHasTransform;
    };
    for (const Case& c : {Case{"every part placed", true}, Case{"middle part without a transform", false}}) {
        Model m;
        const int a = m.part(L"A", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
        const int b = m.part(L"B", -1, Vec3(0, 0, 1), Vec3(1, 1, 2), c.middleHasTransform);
        const int cc = m.part(L"C", -1, Vec3(0, 0, 2), Vec3(1, 1, 3));
        m.done();
        m.explode();
        const auto& level = m.tool.graph->nodes[0]->children;
        EXPECT_EQ(level->findNode(b)->connection->support, a) << c.name;
        EXPECT_EQ(level->findNode(cc)->connection->support, b) << c.name;
        const float step = move(1, std::sqrt(11.0f));
        expectAt(m.drawnAt(a), 0, 0, 0, c.name);
        expectAt(m.drawnAt(b), 0, 0, c.middleHasTransform ? step : 0, c.name);
        // Its own move and the one of the part it rests on.
        expectAt(m.drawnAt(cc), 0, 0, 2 * step, c.name);
    }
}

TEST(ExplodeMoves, SubAssemblyMovesWithItsPartsInOnePiece)
{
    // base, a middle plate on it, and a sub-assembly of one part on the plate: the part moves
    // exactly as its sub-assembly (carried once, through the hierarchy).
    Model m;
    m.part(L"Base", -1, Vec3(0, 0, 0), Vec3(4, 4, 1));
    const int plate = m.part(L"Plate", -1, Vec3(0, 0, 1), Vec3(4, 4, 2));
    const int sub = m.group(L"Sub", -1);
    const int pin = m.part(L"Pin", sub, Vec3(1, 1, 2), Vec3(2, 2, 3));
    m.done();
    m.explode();
    const float step = move(1, std::sqrt(41.0f));
    expectAt(m.drawnAt(plate), 0, 0, step, "plate");
    expectAt(m.drawnAt(pin), 0, 0, 2 * step, "pin");
    const auto subNode = m.tool.graph->findNode(sub);
    ASSERT_TRUE(subNode);
    EXPECT_EQ(subNode->connection->support, plate);
}

TEST(ExplodeMoves, EmptyLeafFarAwayChangesNothing)
{
    std::map<int, Vec3> plain, withLeaf;
    for (bool leaf : {false, true}) {
        Model m;
        m.part(L"Lower", -1, Vec3(50, 50, 50), Vec3(51, 51, 51));
        m.part(L"Upper", -1, Vec3(50, 50, 51), Vec3(51, 51, 52));
        if (leaf) {
            const auto far = extest::translation(-300, 20, 7);
            m.group(L"Unloaded", -1, &far);
        }
        m.done();
        m.explode();
        (leaf ? withLeaf : plain) = m.drawn();
        const auto& root = *m.tool.graph->nodes[0];
        EXPECT_NEAR(root.box.box.min[0], 50, 1e-4f) << "leaf " << leaf;
        EXPECT_NEAR(root.box.box.max[2], 52, 1e-4f) << "leaf " << leaf;
    }
    ASSERT_EQ(plain.size(), withLeaf.size());
    for (const auto& [node, at] : plain) {
        const Vec3& other = withLeaf[node];
        expectAt(other, at[0], at[1], at[2], "same place with the empty leaf");
    }
    EXPECT_GT(plain.rbegin()->second[2], 1.0f);   // the upper part moved
}

TEST(ExplodeMoves, ScaledComponentMovesAlongTheWorldDirection)
{
    Model m;
    m.part(L"Base", -1, Vec3(0, 0, 0), Vec3(1, 1, 1));
    bvxmath::Tuple<float, 16> scaled = bvxmath::MatrixUtils::createScaling(Vec3(0.01f, 0.01f, 0.01f));
    scaled[14] = 1.0f;
    const int small = m.part(L"Scaled", -1, Vec3(0, 0, 0), Vec3(100, 100, 100), true, &scaled);
    m.done();
    m.explode();
    expectAt(m.drawnAt(small), 0, 0, 1 + move(1, kSqrt6), "scaled part");
}

TEST(ExplodeMoves, CollectedBoxesOfTurnedParts)
{
    Model m;
    const auto quarter = bvxmath::MatrixUtils::createRotation(1.5707964f, Vec3(0, 0, 1));
    const auto eighth = bvxmath::MatrixUtils::createRotation(0.7853982f, Vec3(0, 0, 1));
    const int turned = m.part(L"Quarter", -1, Vec3(0, 0, 0), Vec3(1, 2, 3), true, &quarter);
    const int slanted = m.part(L"Eighth", -1, Vec3(-1, -1, -1), Vec3(1, 1, 1), true, &eighth);
    m.done();
    m.explode();
    const auto a = m.tool.graph->findNode(turned);
    ASSERT_TRUE(a);
    // The half axes keep the part's own lengths after the quarter turn.
    EXPECT_NEAR(extest::length(a->box.halfAxisU), 0.5f, 1e-4f);
    EXPECT_NEAR(extest::length(a->box.halfAxisV), 1.0f, 1e-4f);
    EXPECT_NEAR(extest::length(a->box.halfAxisW), 1.5f, 1e-4f);
    // The world box of the slanted cube holds all of its turned corners.
    const auto b = m.tool.graph->findNode(slanted);
    ASSERT_TRUE(b);
    const float r = std::sqrt(2.0f);
    EXPECT_NEAR(b->box.box.min[0], -r, 1e-4f);
    EXPECT_NEAR(b->box.box.max[0], r, 1e-4f);
    EXPECT_NEAR(b->box.box.min[1], -r, 1e-4f);
    EXPECT_NEAR(b->box.box.max[1], r, 1e-4f);
}

} // namespace
