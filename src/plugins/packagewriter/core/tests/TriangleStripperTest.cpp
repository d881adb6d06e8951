#include "StripDecoding.h"

#include "plugins/packagewriter/core/TriangleStripper.h"

#include <gtest/gtest.h>

#include <random>

using bvxpkg::PrimitiveGroup;
using bvxpkg::TriangleStripper;
using namespace bvxpkgtest;

namespace {

struct Group {
    int type;
    std::vector<std::uint32_t> indices;
};

struct StripCase {
    const char* name;
    std::vector<std::uint32_t> input;
    std::vector<Group> expected;
};

std::vector<PrimitiveGroup> stripOf(const std::vector<std::uint32_t>& input)
{
    TriangleStripper s(input);
    std::vector<PrimitiveGroup> out;
    out.resize(3); // strip replaces whatever the list held
    s.strip(out);
    return out;
}

} // namespace

TEST(TriangleStripper, SmallInputsGiveTheExpectedGroups)
{
    const std::vector<StripCase> cases = {
        {"fewer than three indices", {0, 1}, {}},
        {"nothing", {}, {}},
        {"a single triangle", {0, 1, 2}, {{4, {0, 1, 2}}}},
        {"two triangles sharing an edge in opposite directions", {0, 1, 2, 2, 1, 3}, {{5, {0, 1, 2, 3}}}},
        {"two triangles sharing an edge in the same direction",
         {0, 1, 2, 1, 2, 3},
         {{4, {0, 1, 2, 1, 2, 3}}}},
        {"a seventh index is ignored", {0, 1, 2, 2, 1, 3, 9}, {{5, {0, 1, 2, 3}}}},
        {"strips first, the left-over list last",
         {7, 8, 9, 0, 1, 2, 2, 1, 3},
         {{5, {0, 1, 2, 3}}, {4, {7, 8, 9}}}},
        {"a strip may start in another corner order", {1, 2, 0, 2, 1, 3}, {{5, {0, 1, 2, 3}}}},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PrimitiveGroup> out = stripOf(c.input);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].type, c.expected[i].type) << "group " << i;
            EXPECT_EQ(out[i].indices, c.expected[i].indices) << "group " << i;
        }
    }
}

// Random closed and open manifold grids with shuffled triangles and rotated corners: the
// decoded triangles of the groups are exactly the input's, with their winding.
TEST(TriangleStripper, StripsOfRandomManifoldMeshesDecodeToTheirInput)
{
    std::mt19937 random(20261227);
    for (int round = 0; round < 40; ++round) {
        const std::uint32_t w = 2 + random() % 12, h = 2 + random() % 12;
        const bool closed = round % 2 == 0; // a torus, else an open sheet with holes
        std::vector<std::uint32_t> input;
        const std::uint32_t cols = closed ? w : w + 1;
        const auto vertex = [&](std::uint32_t x, std::uint32_t y) {
            return closed ? (y % h) * w + (x % w) : y * cols + x;
        };
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                if (!closed && random() % 7 == 0)
                    continue;
                const std::uint32_t a = vertex(x, y), b = vertex(x + 1, y), c = vertex(x + 1, y + 1),
                                    d = vertex(x, y + 1);
                input.insert(input.end(), {a, b, c, a, c, d});
            }
        // Shuffle triangles and rotate their corners (winding unchanged).
        const std::size_t n = input.size() / 3;
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::uint32_t> shuffled;
        for (std::size_t i : order) {
            const std::uint32_t r = random() % 3;
            for (std::uint32_t k = 0; k < 3; ++k)
                shuffled.push_back(input[3 * i + (k + r) % 3]);
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << w << " x " << h);
        const std::vector<PrimitiveGroup> out = stripOf(shuffled);
        EXPECT_EQ(groupTriangles(out), listTriangles(shuffled));
        int lists = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].type == PrimitiveGroup::TRIANGLES) {
                ++lists;
                EXPECT_EQ(i + 1, out.size()) << "the list comes last";
            } else {
                EXPECT_GE(out[i].indices.size(), 4u) << "strips hold two triangles or more";
            }
        }
        EXPECT_LE(lists, 1);
        // Strips are worth having: far fewer indices than the list.
        std::size_t written = 0;
        for (const auto& g : out)
            written += g.indices.size();
        if (n > 20) {
            EXPECT_LT(written, shuffled.size() * 3 / 4);
        }
    }
}

TEST(TriangleStripper, TheSameInputGivesTheSameStripsAnEdgeOfThreeTrianglesIncluded)
{
    // Three triangles on the edge 1-2 (one reversed), plus neighbours: equal edge entries.
    const std::vector<std::uint32_t> input = {0, 1, 2, 2, 1, 3, 2, 1, 4, 1, 2, 5, 3, 1, 6};
    const auto a = stripOf(input);
    const auto b = stripOf(input);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].indices, b[i].indices);
    EXPECT_EQ(groupTriangles(a), listTriangles(input));
}
