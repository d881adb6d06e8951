// Contacts between parts of one level: candidates, face coverage, confirmation and the
// candidate sweep against the plain comparison of every pair.
#include "ExplodeFixture.h"

#include "math/MatrixUtils.h"

#include <random>

namespace {

using bvxex::ExplosionGraph;
using extest::partOf;
using extest::Vec3;

const bvxex::ContactInfo* contactOf(const ExplosionGraph& g, int key, int neighbour)
{
    auto n = g.findNode(key);
    if (!n)
        return nullptr;
    const int i = n->connection->neighbourIndex(neighbour);
    if (i < 0 || n->connection->confirmed[size_t(i)] != 1)
        return nullptr;
    return n->connection->contacts[size_t(i)].get();
}

bool same(const Vec3& a, const Vec3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool near(const Vec3& a, const Vec3& b) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-4f; }

TEST(Contacts, ConfirmedPairsWithCodesAndDirections)
{
    struct Case
    {
        const char* name;
        std::vector<bvxex::PartBox> a, b;   // mesh boxes of parts 1 and 2
        int codeA, codeB;
        Vec3 directionA;
    };
    using extest::boxOf;
    const std::vector<Case> cases = {
        {"stacked cubes", {boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1))}, {boxOf(Vec3(0, 0, 1), Vec3(1, 1, 2))}, 4, 4,
         Vec3(0, 0, -1)},
        {"small cube on a wide slab", {boxOf(Vec3(0, 0, 0), Vec3(4, 4, 1))}, {boxOf(Vec3(1, 1, 1), Vec3(2, 2, 2))}, 4, 4,
         Vec3(0, 0, -1)},
        {"pin through a plate", {boxOf(Vec3(0.4f, 0.4f, -1), Vec3(0.6f, 0.6f, 2))},
         {boxOf(Vec3(0, 0, 0), Vec3(1, 1, 0.2f))}, 1, 2, Vec3(0, 0, 1)},
        {"cubes meeting along an edge", {boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1))}, {boxOf(Vec3(1, 1, 0), Vec3(2, 2, 1))}, 4, 4,
         Vec3(0, -1, 0)},
        {"cubes meeting along an edge, shifted", {boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1))},
         {boxOf(Vec3(0.5f, 1, 1), Vec3(1.5f, 2, 2))}, 4, 4, Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        ExplosionGraph g;
        g.addNode(partOf(1, c.a), -1);
        g.addNode(partOf(2, c.b), -1);
        extest::runStages(g);
        const bvxex::ContactInfo* a = contactOf(g, 1, 2);
        const bvxex::ContactInfo* b = contactOf(g, 2, 1);
        ASSERT_TRUE(a && b) << c.name;
        EXPECT_EQ(a->status, 0) << c.name;
        EXPECT_EQ(a->code, c.codeA) << c.name;
        EXPECT_EQ(b->code, c.codeB) << c.name;
        EXPECT_TRUE(near(a->direction, c.directionA)) << c.name;
        EXPECT_TRUE(near(b->direction, Vec3(-c.directionA[0], -c.directionA[1], -c.directionA[2]))) << c.name;
    }
}

TEST(Contacts, RejectedPairsKeepNoMeshLists)
{
    using extest::boxOf;
    struct Case
    {
        const char* name;
        std::vector<bvxex::PartBox> a, b;
    };
    // Part 1 of the last case: three sheets (bottom, middle, top) spanning a cube; part 2 two
    // smaller sheets, the lower lying on part 1's middle one, its box inside part 1's.
    const std::vector<Case> cases = {
        {"cubes meeting at one corner", {boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1))}, {boxOf(Vec3(1, 1, 1), Vec3(2, 2, 2))}},
        {"flat meshes inside one another",
         {boxOf(Vec3(0, 0, 0), Vec3(10, 10, 0)), boxOf(Vec3(0, 0, 5), Vec3(10, 10, 5)),
          boxOf(Vec3(0, 0, 10), Vec3(10, 10, 10))},
         {boxOf(Vec3(2, 2, 5), Vec3(8, 8, 5)), boxOf(Vec3(2, 2, 6), Vec3(8, 8, 6))}},
    };
    for (const Case& c : cases) {
        ExplosionGraph g;
        g.addNode(partOf(1, c.a), -1);
        g.addNode(partOf(2, c.b), -1);
        extest::runStages(g);
        auto a = g.findNode(1)->connection;
        auto b = g.findNode(2)->connection;
        ASSERT_EQ(a->neighbourIndex(2), 0) << c.name << ": not a candidate";
        EXPECT_EQ(a->confirmed[0], 0) << c.name;
        EXPECT_TRUE(a->contactMeshes[0].empty()) << c.name;
        EXPECT_TRUE(b->contactMeshes[0].empty()) << c.name;
        EXPECT_NE(a->contacts[0]->status, 0) << c.name;
        EXPECT_EQ(g.findNode(1)->connection->support, -1) << c.name;
    }
}

TEST(Contacts, NeighbourColumnsFollowTheAscendingKeys)
{
    // The middle part meets neighbours of a higher key first, then of a lower one.
    ExplosionGraph g;
    g.addNode(partOf(5, Vec3(0, 0, 1), Vec3(1, 1, 2)), -1);
    g.addNode(partOf(9, Vec3(0, 0, 2), Vec3(1, 1, 3)), -1);
    g.addNode(partOf(2, Vec3(0, 0, 0), Vec3(1, 1, 1)), -1);
    extest::runStages(g);
    auto middle = g.findNode(5)->connection;
    EXPECT_EQ(std::vector<int>(middle->neighbours.begin(), middle->neighbours.end()), (std::vector<int>{2, 9}));
    ASSERT_EQ(middle->contacts.size(), 2u);
    EXPECT_TRUE(near(middle->contacts[0]->direction, Vec3(0, 0, 1)));    // away from 2 below
    EXPECT_TRUE(near(middle->contacts[1]->direction, Vec3(0, 0, -1)));   // away from 9 above
}

TEST(Contacts, FaceCoverageBetweenMeshesOfOnePart)
{
    using extest::boxOf;
    struct Case
    {
        const char* name;
        bvxex::PartBox target, other;
        int face, coverage;
    };
    const std::vector<Case> cases = {
        {"same-size faces", boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1)), boxOf(Vec3(0, 0, 1), Vec3(1, 1, 2)), 0, 2},
        {"small face inside a large face", boxOf(Vec3(1, 1, 1), Vec3(2, 2, 2)), boxOf(Vec3(0, 0, 0), Vec3(4, 4, 1)), 1, 1},
        {"corner only", boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1)), boxOf(Vec3(1, 1, 1), Vec3(2, 2, 2)), 4, 0},
        {"a flat sibling marks nothing", boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1)), boxOf(Vec3(0, 0, 1), Vec3(1, 1, 1)), 0, 0},
    };
    for (const Case& c : cases) {
        bvxex::ContactFormationInfo f;
        bvxex::markFaceCoverage(c.target, c.other, 0.001f, f);
        EXPECT_EQ(f.faceCoverage[c.face], c.coverage) << c.name;
    }
}

// Random levels of boxes on a coarse grid (so that many touch exactly), some turned by a
// quarter turn, some by a random angle.
void randomLevel(ExplosionGraph& g, std::mt19937& rng, int count)
{
    if (count < 0) {
        // A flat grid of unit cubes touching at faces, edges and corners, as a flat assembly
        // of equal parts gives; a few of them moved by half a cell so that faces meet in part.
        std::uniform_int_distribution<int> shift(0, 5);
        for (int k = 0; k < -count; ++k) {
            Vec3 lo(float(k % 4), float((k / 4) % 4), float(k / 16));
            if (shift(rng) == 0)
                lo[0] += 0.5f;
            g.addNode(partOf(k, lo, Vec3(lo[0] + 1, lo[1] + 1, lo[2] + 1)), -1);
        }
        return;
    }
    std::uniform_int_distribution<int> cell(0, 6), size(1, 3), kind(0, 9);
    std::uniform_real_distribution<float> angle(0.0f, 3.14159f);
    for (int k = 0; k < count; ++k) {
        const Vec3 lo(float(cell(rng)), float(cell(rng)), float(cell(rng)));
        const Vec3 hi(lo[0] + float(size(rng)), lo[1] + float(size(rng)), lo[2] + float(size(rng)));
        auto n = partOf(k, lo, hi);
        const int how = kind(rng);
        if (how >= 7) {
            // Turn the box about z through its centre.
            const float a = how == 9 ? angle(rng) : 1.5707964f;
            const float c = std::cos(a), s = std::sin(a);
            for (bvxex::PartBox* b : {&n->box, &n->connection->meshBoxes[0]}) {
                const Vec3 u = b->halfAxisU, v = b->halfAxisV;
                b->halfAxisU = Vec3(c * u[0] - s * u[1], s * u[0] + c * u[1], u[2]);
                b->halfAxisV = Vec3(c * v[0] - s * v[1], s * v[0] + c * v[1], v[2]);
            }
        }
        g.addNode(n, -1);
    }
}

TEST(Contacts, SweepFindsWhatEveryPairFinds)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 a(seed), b(seed);
        ExplosionGraph swept, plain;
        const int count = seed > 8 ? -48 : 40;
        randomLevel(swept, a, count);
        randomLevel(plain, b, count);
        extest::runStages(swept, false);
        extest::runStages(plain, true);
        ASSERT_EQ(swept.releaseOrder, plain.releaseOrder) << "seed " << seed;
        size_t contacts = 0;
        for (size_t i = 0; i < plain.nodes.size(); ++i) {
            const auto& p = *plain.nodes[i]->connection;
            const auto& s = *swept.nodes[i]->connection;
            ASSERT_EQ(s.neighbours, p.neighbours) << "seed " << seed << " node " << i;
            EXPECT_EQ(s.contactMeshes, p.contactMeshes) << "seed " << seed << " node " << i;
            EXPECT_EQ(s.confirmed, p.confirmed) << "seed " << seed << " node " << i;
            EXPECT_EQ(s.support, p.support) << "seed " << seed << " node " << i;
            for (size_t j = 0; j < p.contacts.size(); ++j) {
                EXPECT_EQ(s.contacts[j]->status, p.contacts[j]->status);
                EXPECT_EQ(s.contacts[j]->code, p.contacts[j]->code);
                EXPECT_TRUE(near(s.contacts[j]->direction, p.contacts[j]->direction));
                contacts += p.contacts[j]->status == 0;
            }
        }
        EXPECT_GT(contacts, 0u) << "seed " << seed << ": the level should hold touching parts";
        // The early answer for lying faces gives what the full edge search gives.
        for (size_t i = 0; i < plain.nodes.size(); ++i)
            for (size_t j = 0; j < plain.nodes.size(); ++j) {
                if (i == j)
                    continue;
                const bvxex::PartBox& x = plain.nodes[i]->box;
                const bvxex::PartBox& y = plain.nodes[j]->box;
                const auto quick = bvxex::classifyPair(x, y, 1e-7f);
                const auto full = bvxex::classifyByPiercings(x, y, 1e-7f);
                EXPECT_EQ(quick.codeA, full.codeA) << "seed " << seed << " pair " << i << ", " << j;
                EXPECT_EQ(quick.codeB, full.codeB) << "seed " << seed << " pair " << i << ", " << j;
                EXPECT_TRUE(same(quick.directionA, full.directionA)) << "seed " << seed << " pair " << i << ", " << j;
                EXPECT_TRUE(same(quick.directionB, full.directionB)) << "seed " << seed << " pair " << i << ", " << j;
            }
    }
}

} // namespace
