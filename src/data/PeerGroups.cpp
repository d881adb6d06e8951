#include "data/PeerGroups.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace bvxsg {

bool operator==(const PeerList& a, const std::vector<int>& b)
{
    return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
}

void PeerGroups::resizeToFitKey(int key)
{
    if (key == -1)
        return;
    if (key < -1 || key == INT_MAX)
        throw std::length_error("vector<T> too long");
    if (m_groupOf.size() < static_cast<std::size_t>(key) + 1)
        m_groupOf.resize(static_cast<std::size_t>(key) + 1, -1);
}

PeerList PeerGroups::getValue(int node) const
{
    const int group = groupOf(node);
    return group < 0 ? PeerList() : PeerList(&m_members[static_cast<std::size_t>(group)], node);
}

int PeerGroups::groupOf(int node) const
{
    return node >= 0 && node < size() ? m_groupOf[static_cast<std::size_t>(node)] : -1;
}

int PeerGroups::ensureGroup(int node)
{
    int& group = m_groupOf[static_cast<std::size_t>(node)];
    if (group < 0) {
        if (m_members.size() >= static_cast<std::size_t>(INT_MAX))
            throw std::length_error("vector<T> too long");
        group = static_cast<int>(m_members.size());
        m_members.emplace_back(1, node);
    }
    return group;
}

void PeerGroups::join(int a, int b)
{
    resizeToFitKey(std::max({a, b, -1}));
    if (a < 0 || b < 0 || a == b)
        return;
    int into = ensureGroup(a);
    int from = m_groupOf[static_cast<std::size_t>(b)];
    if (from == into)
        return;
    if (from < 0) {
        m_groupOf[static_cast<std::size_t>(b)] = into;
        m_members[static_cast<std::size_t>(into)].push_back(b);
        return;
    }
    // The smaller group moves: a node moves at most log n times.
    if (m_members[static_cast<std::size_t>(from)].size() > m_members[static_cast<std::size_t>(into)].size())
        std::swap(from, into);
    std::vector<int>& target = m_members[static_cast<std::size_t>(into)];
    std::vector<int>& moved = m_members[static_cast<std::size_t>(from)];
    for (int node : moved)
        m_groupOf[static_cast<std::size_t>(node)] = into;
    target.insert(target.end(), moved.begin(), moved.end());
    std::vector<int>().swap(moved);
}

void PeerGroups::join(const std::vector<int>& nodes)
{
    int first = -1;
    for (int node : nodes) {
        if (node < 0)
            continue;
        if (first < 0)
            first = node;
        join(first, node);
    }
}

void PeerGroups::addChild(int a, const std::vector<int>& others)
{
    resizeToFitKey(a);
    if (a < 0)
        return;
    for (int other : others)
        join(a, other);
}

void PeerGroups::clear()
{
    m_groupOf.clear();
    m_members.clear();
}

} // namespace bvxsg
