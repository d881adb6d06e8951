#include "twinedge/RepeatedLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Lines {
    std::vector<int> points, starts, counts;
};

Lines of(const std::vector<std::vector<int>>& lines)
{
    Lines out;
    for (const std::vector<int>& l : lines) {
        out.starts.push_back(static_cast<int>(out.points.size()));
        out.counts.push_back(static_cast<int>(l.size()));
        out.points.insert(out.points.end(), l.begin(), l.end());
    }
    return out;
}

std::vector<std::vector<int>> linesOf(const Lines& in)
{
    std::vector<std::vector<int>> out;
    for (std::size_t l = 0; l < in.starts.size(); ++l)
        out.emplace_back(in.points.begin() + in.starts[l], in.points.begin() + in.starts[l] + in.counts[l]);
    return out;
}

TEST(RepeatedLines, TheFirstOfTheSamePointsEitherWayRoundStays)
{
    using L = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        L lines, left;
    };
    const Case cases[] = {
        {"a side and its reverse", {{1, 2}, {5, 6}, {2, 1}}, {{1, 2}, {5, 6}}},
        {"the same direction twice", {{3, 4, 5}, {3, 4, 5}}, {{3, 4, 5}}},
        {"three copies", {{7, 8}, {8, 7}, {7, 8}}, {{7, 8}}},
        {"a polyline and its reverse", {{1, 2, 3, 4}, {9, 9}, {4, 3, 2, 1}}, {{1, 2, 3, 4}, {9, 9}}},
        {"a loop and its reverse", {{1, 2, 3, 1}, {1, 3, 2, 1}}, {{1, 2, 3, 1}}},
        {"the same ends, other points", {{1, 5, 2}, {2, 6, 1}, {1, 2}}, {{1, 5, 2}, {2, 6, 1}, {1, 2}}},
        {"the same ends, more points", {{1, 2}, {2, 3, 1}, {1, 3, 2}}, {{1, 2}, {2, 3, 1}}},
        {"a loop through the same points from another start",
         {{1, 2, 3, 1}, {2, 3, 1, 2}},
         {{1, 2, 3, 1}, {2, 3, 1, 2}}},
        {"nothing repeated", {{0, 1}, {1, 2}, {2, 0}}, {{0, 1}, {1, 2}, {2, 0}}},
        {"a single point twice", {{4}, {4}, {5}}, {{4}, {5}}},
        // The lines are bucketed by their smaller end modulo the bucket count (1,024 here):
        // lines whose smaller ends share a bucket are still told apart.
        {"smaller ends a bucket count apart",
         {{3, 5000}, {1027, 5000}, {5000, 3}},
         {{3, 5000}, {1027, 5000}}},
        {"smaller ends a bucket count apart, the same point between",
         {{3, 9, 5000}, {5000, 9, 1027}},
         {{3, 9, 5000}, {5000, 9, 1027}}},
    };
    for (const Case& c : cases) {
        Lines in = of(c.lines);
        const std::vector<int> points = in.points;
        EXPECT_EQ(bvxheutils::removeRepeatedLines(in.points, in.starts, in.counts),
                  c.lines.size() - c.left.size())
            << c.name;
        EXPECT_EQ(linesOf(in), c.left) << c.name;
        EXPECT_EQ(in.points, points) << c.name;
    }
}

TEST(RepeatedLines, ALineOutsideThePointsIsKeptAndMatchesNothing)
{
    Lines in = of({{1, 2}, {2, 1}});
    in.starts.push_back(3); // reaches one point past the end
    in.counts.push_back(2);
    in.starts.push_back(-1);
    in.counts.push_back(2);
    EXPECT_EQ(bvxheutils::removeRepeatedLines(in.points, in.starts, in.counts), 1u);
    EXPECT_EQ(in.starts, (std::vector<int>{0, 3, -1}));
    EXPECT_EQ(in.counts, (std::vector<int>{2, 2, 2}));
}

TEST(RepeatedLines, ManyLinesOnSeveralThreadsLeaveTheFirstOfEach)
{
    // 300,000 sides of a path, each given once forwards and, for most, again backwards a little
    // further on (as the walk of a creased mesh gives them): the forward ones stay, in their order.
    std::vector<std::vector<int>> lines, expected;
    const int n = 300000;
    for (int i = 0; i < n; ++i) {
        lines.push_back({i, i + 1});
        expected.push_back({i, i + 1});
        if (i >= 3 && i % 7 != 3)
            lines.push_back({i - 2, i - 3}); // side i - 3 backwards
    }
    Lines in = of(lines);
    const std::size_t removed = bvxheutils::removeRepeatedLines(in.points, in.starts, in.counts);
    EXPECT_EQ(removed, lines.size() - expected.size());
    EXPECT_EQ(linesOf(in), expected);
}

TEST(RepeatedLines, TheSpokesOfAFanAreToldApart)
{
    // 5,000 lines from the hub 0 (more than a few share a bucket): each spoke, a two-segment
    // spoke through another point, a spoke given back to the hub, and a loop through the hub
    // and its reverse; the first of each set of the same points stays.
    std::vector<std::vector<int>> lines, expected;
    for (int k = 1; k <= 1000; ++k) {
        lines.push_back({0, k});
        expected.push_back({0, k});
        lines.push_back({0, k + 5000, k});
        expected.push_back({0, k + 5000, k});
        lines.push_back({k, 0});
        lines.push_back({0, k, k + 1, 0});
        expected.push_back({0, k, k + 1, 0});
        lines.push_back({0, k + 1, k, 0});
    }
    Lines in = of(lines);
    EXPECT_EQ(bvxheutils::removeRepeatedLines(in.points, in.starts, in.counts),
              lines.size() - expected.size());
    EXPECT_EQ(linesOf(in), expected);
}

} // namespace
