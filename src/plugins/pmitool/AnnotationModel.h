// The annotation tree's model without windows: the assembly nodes that carry PMI in their
// subtree, each node's groups of PMI by kind, the check-box states computed from the live PMI
// visibility, and what a click on a box changes.
#pragma once

#include "AnnotationGroups.h"

#include <memory>
#include <vector>

namespace bvxsg {
class SCPmi;
class SCSceneTopo;
}

namespace bvxpmi {

// What a tree item stands for: its kind and its key (a node, group or PMI key, unrestricted).
enum class ItemKind { Node, Group, Pmi };

// Check-box images: 0 none, 1 empty (hidden), 2 ticked (visible), 3 filled (mixed).
enum : int { BOX_NONE = 0, BOX_HIDDEN = 1, BOX_VISIBLE = 2, BOX_MIXED = 3 };

class AnnotationModel {
public:
    // Reads the assembly tree below root and the PMI of each node; keys out of the tables'
    // ranges are skipped.
    void build(const bvxsg::SCSceneTopo& topo, const bvxsg::SCPmi& pmi, int root);
    void clear();
    bool empty() const { return m_nodeGroups.empty(); }

    int root() const { return m_root; }
    // Child nodes of node that are listed (some PMI in their subtree), in tree order.
    std::vector<int> listedChildren(int node) const;
    bool listed(int node) const;
    const std::vector<int>& groupsOf(int node) const;
    const AnnotationGroup& group(int key) const { return m_groups[std::size_t(key)]; }
    int groupCount() const { return int(m_groups.size()); }
    // Every PMI in the node's subtree, or of the group.
    std::vector<int> pmisBelow(ItemKind kind, int key) const;

    // The states from the visibility bits (1 some visible, 2 some hidden), from the root down.
    void computeStates(const std::vector<bool>& pmiVisible);
    // The box image of an item (PMI straight from the bits).
    int boxOf(ItemKind kind, int key, const std::vector<bool>& pmiVisible) const;

private:
    unsigned char computeNode(int node, const std::vector<bool>& pmiVisible);

    int m_root = 0;
    std::vector<std::vector<int>> m_children;     // node -> child nodes
    std::vector<std::vector<int>> m_nodeGroups;   // node -> group keys
    std::vector<char> m_listed;                   // node -> some PMI below
    std::vector<AnnotationGroup> m_groups;
    std::vector<unsigned char> m_nodeStates, m_groupStates;
};

// A click on the box of an item: the PMI whose visibility changes and the new visibility (shown
// unless the box was ticked). A PMI that is part of the selection takes the whole selection
// with it.
struct BoxChange {
    std::vector<int> pmis;
    bool visible = false;
};
BoxChange boxClick(const AnnotationModel& model, ItemKind kind, int key, const std::vector<bool>& pmiVisible,
                   const std::vector<int>& selectedPmis);
// Sets the bits of the keys that are within them.
void applyVisibility(std::vector<bool>& pmiVisible, const BoxChange& change);

} // namespace bvxpmi
