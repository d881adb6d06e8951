#include "AnnotationModel.h"

#include "data/PMI.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"

#include <algorithm>
#include <cstddef>

namespace bvxpmi {

namespace {

const std::vector<int> kNone;

unsigned char stateOf(const std::vector<int>& pmis, const std::vector<bool>& bits)
{
    unsigned char s = 0;
    for (int k : pmis)
        if (k >= 0 && std::size_t(k) < bits.size())
            s |= bits[std::size_t(k)] ? 1 : 2;
    return s;
}

int boxOfState(unsigned char s)
{
    if (s == 1)
        return BOX_VISIBLE;
    if (s == 2)
        return BOX_HIDDEN;
    return BOX_MIXED;
}

} // namespace

void AnnotationModel::clear()
{
    m_children.clear();
    m_nodeGroups.clear();
    m_listed.clear();
    m_groups.clear();
    m_nodeStates.clear();
    m_groupStates.clear();
    m_root = 0;
}

void AnnotationModel::build(const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi& pmi, int root)
{
    clear();
    const int nodes = topo.nodes.size();
    if (root < 0 || root >= nodes)
        return;
    m_root = root;
    m_children.assign(std::size_t(nodes), {});
    m_nodeGroups.assign(std::size_t(nodes), {});
    m_listed.assign(std::size_t(nodes), 0);
    // Walk the tree from the root once (a node met again is not walked again).
    std::vector<char> seen(std::size_t(nodes), 0);
    std::vector<int> order;
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (seen[std::size_t(n)])
            continue;
        seen[std::size_t(n)] = 1;
        order.push_back(n);
        if (n < topo.nodeTree.size())
            for (int c : topo.nodeTree.getValue(n))
                if (c >= 0 && c < nodes && !seen[std::size_t(c)]) {
                    m_children[std::size_t(n)].push_back(c);
                    stack.push_back(c);
                }
    }
    for (int n : order) {
        std::vector<std::pair<int, int>> typed;
        if (n < pmi.nodePmis.size())
            for (int k : pmi.nodePmis.getValue(n))
                if (k >= 0 && k < pmi.pmis.size() && pmi.pmis.getValue(k))
                    typed.emplace_back(k, int(pmi.pmis.getValue(k)->type()));
        for (AnnotationGroup& g : groupByKind(typed)) {
            m_nodeGroups[std::size_t(n)].push_back(int(m_groups.size()));
            m_groups.push_back(std::move(g));
        }
    }
    // Listed: some PMI in the subtree (children come after their parent in the walk).
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        char l = !m_nodeGroups[std::size_t(*it)].empty();
        for (int c : m_children[std::size_t(*it)])
            l = l || m_listed[std::size_t(c)];
        m_listed[std::size_t(*it)] = l;
    }
    m_nodeStates.assign(std::size_t(nodes), 0);
    m_groupStates.assign(m_groups.size(), 0);
}

bool AnnotationModel::listed(int node) const
{
    return node >= 0 && std::size_t(node) < m_listed.size() && m_listed[std::size_t(node)];
}

std::vector<int> AnnotationModel::listedChildren(int node) const
{
    std::vector<int> out;
    if (node >= 0 && std::size_t(node) < m_children.size())
        for (int c : m_children[std::size_t(node)])
            if (listed(c))
                out.push_back(c);
    return out;
}

const std::vector<int>& AnnotationModel::groupsOf(int node) const
{
    return node >= 0 && std::size_t(node) < m_nodeGroups.size() ? m_nodeGroups[std::size_t(node)] : kNone;
}

std::vector<int> AnnotationModel::pmisBelow(ItemKind kind, int key) const
{
    std::vector<int> out;
    if (kind == ItemKind::Pmi) {
        out.push_back(key);
    } else if (kind == ItemKind::Group) {
        if (key >= 0 && key < groupCount())
            out = m_groups[std::size_t(key)].pmis;
    } else if (listed(key)) {
        for (int g : groupsOf(key))
            out.insert(out.end(), m_groups[std::size_t(g)].pmis.begin(), m_groups[std::size_t(g)].pmis.end());
        for (int c : listedChildren(key)) {
            const std::vector<int> below = pmisBelow(ItemKind::Node, c);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

unsigned char AnnotationModel::computeNode(int node, const std::vector<bool>& pmiVisible)
{
    unsigned char s = 0;
    for (int g : groupsOf(node)) {
        m_groupStates[std::size_t(g)] = stateOf(m_groups[std::size_t(g)].pmis, pmiVisible);
        s |= m_groupStates[std::size_t(g)];
    }
    for (int c : listedChildren(node))
        s |= computeNode(c, pmiVisible);
    m_nodeStates[std::size_t(node)] = s;
    return s;
}

void AnnotationModel::computeStates(const std::vector<bool>& pmiVisible)
{
    if (listed(m_root))
        computeNode(m_root, pmiVisible);
}

int AnnotationModel::boxOf(ItemKind kind, int key, const std::vector<bool>& pmiVisible) const
{
    switch (kind) {
    case ItemKind::Pmi:
        return key >= 0 && std::size_t(key) < pmiVisible.size() && pmiVisible[std::size_t(key)] ? BOX_VISIBLE
                                                                                                 : BOX_HIDDEN;
    case ItemKind::Group:
        return key >= 0 && std::size_t(key) < m_groupStates.size() ? boxOfState(m_groupStates[std::size_t(key)])
                                                                   : BOX_MIXED;
    case ItemKind::Node:
        return key >= 0 && std::size_t(key) < m_nodeStates.size() ? boxOfState(m_nodeStates[std::size_t(key)])
                                                                  : BOX_MIXED;
    }
    return BOX_NONE;
}

BoxChange boxClick(const AnnotationModel& model, ItemKind kind, int key, const std::vector<bool>& pmiVisible,
                   const std::vector<int>& selectedPmis)
{
    BoxChange change;
    change.visible = model.boxOf(kind, key, pmiVisible) != BOX_VISIBLE;
    if (kind == ItemKind::Pmi && std::find(selectedPmis.begin(), selectedPmis.end(), key) != selectedPmis.end())
        change.pmis = selectedPmis;
    else
        change.pmis = model.pmisBelow(kind, key);
    return change;
}

void applyVisibility(std::vector<bool>& pmiVisible, const BoxChange& change)
{
    for (int k : change.pmis)
        if (k >= 0 && std::size_t(k) < pmiVisible.size())
            pmiVisible[std::size_t(k)] = change.visible;
}

} // namespace bvxpmi
