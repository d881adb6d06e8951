#include "data/PeerGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

using bvxsg::PeerGroups;

namespace {

// The peers of every node as the links both ways between all nodes joined directly or through
// others give them (the closure a list of peers per node kept).
std::vector<std::set<int>> closure(int nodes, const std::vector<std::pair<int, int>>& joins)
{
    std::vector<std::set<int>> peers(static_cast<std::size_t>(nodes));
    for (const auto& [a, b] : joins) {
        if (a == b)
            continue;
        std::set<int> members = peers[static_cast<std::size_t>(a)];
        members.insert(peers[static_cast<std::size_t>(b)].begin(), peers[static_cast<std::size_t>(b)].end());
        members.insert(a);
        members.insert(b);
        for (int m : members) {
            peers[static_cast<std::size_t>(m)] = members;
            peers[static_cast<std::size_t>(m)].erase(m);
        }
    }
    return peers;
}

std::set<int> asSet(const bvxsg::PeerList& list) { return std::set<int>(list.begin(), list.end()); }

} // namespace

// Joins in any order (single nodes, groups into groups either way round, repeats) give every
// node the closure's peers, each once and never itself.
TEST(PeerGroups, JoinsGiveEveryNodeTheClosureOfItsLinks)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        const int nodes = 40;
        std::uniform_int_distribution<int> pick(0, nodes - 1);
        std::vector<std::pair<int, int>> joins;
        PeerGroups groups;
        groups.resizeToFitKey(nodes - 1);
        for (int i = 0; i < 30; ++i) {
            joins.emplace_back(pick(random), pick(random));
            groups.join(joins.back().first, joins.back().second);
        }
        const std::vector<std::set<int>> want = closure(nodes, joins);
        for (int n = 0; n < nodes; ++n) {
            const bvxsg::PeerList peers = groups.getValue(n);
            EXPECT_EQ(peers.size(), want[static_cast<std::size_t>(n)].size()) << "node " << n;
            EXPECT_EQ(asSet(peers), want[static_cast<std::size_t>(n)]) << "node " << n;
            EXPECT_EQ(groups.groupOf(n) >= 0, !want[static_cast<std::size_t>(n)].empty()) << "node " << n;
        }
    }
}

TEST(PeerGroups, KeysOutsideTheTableAndSelfJoinsMakeNoGroup)
{
    PeerGroups groups;
    groups.join(2, 2);
    groups.join(-1, 4);
    groups.join(-7, -3);
    groups.addChild(6, std::vector<int>());
    EXPECT_EQ(groups.size(), 7);
    for (int n : {-1, 2, 4, 6, 7, 100})
        EXPECT_EQ(groups.groupOf(n), -1) << n;
    EXPECT_TRUE(groups.getValue(100).empty());
    EXPECT_THROW(groups.resizeToFitKey(-2), std::length_error);

    // Peers come in the order they joined, the node left out.
    groups.addChild(3, std::vector<int>{5, 1});
    EXPECT_EQ(groups.getValue(3), (std::vector<int>{5, 1}));
    EXPECT_EQ(groups.getValue(5), (std::vector<int>{3, 1}));
    EXPECT_EQ(groups.getValue(1).toVector(), (std::vector<int>{3, 5}));
}

// A hundred thousand copies of one part are one group of that many entries; each copy reads
// the others in place.
TEST(PeerGroups, OneGroupOfManyCopiesHoldsEachCopyOnce)
{
    PeerGroups groups;
    const int n = 100000;
    for (int i = 2; i <= n; ++i)
        groups.join(1, i);
    const int group = groups.groupOf(n / 2);
    ASSERT_GE(group, 0);
    EXPECT_EQ(groups.members(group).size(), static_cast<std::size_t>(n));
    std::size_t seen = 0;
    for (int peer : groups.getValue(n / 2)) {
        EXPECT_NE(peer, n / 2);
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<std::size_t>(n - 1));
}
