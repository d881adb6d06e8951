// Builds the bill of materials of a document's assembly tree into its SCBom.
#pragma once

#include "bommodel/bommodel_export.h"

#include <memory>
#include <vector>

namespace bvxsg {
class Hierarchy;
class SCBom;
class SCInfo;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxsgutils {

// What a walk of the node tree calls for every node it reaches: pre before the node's
// children, post after them, both with the node's child list.
class BOMMODEL_API NodeTraverser
{
public:
    NodeTraverser() = default;
    NodeTraverser(const NodeTraverser&) = default;
    NodeTraverser& operator=(const NodeTraverser&) = default;
    virtual ~NodeTraverser();

    virtual void pre(const int& key, const std::vector<int>& children);
    virtual void post(const int& key, const std::vector<int>& children);
};

// Static operations; every node key read from the topology is checked against the column it
// indexes, and keys outside it are passed over.
class BOMMODEL_API BOMUtils
{
public:
    BOMUtils& operator=(const BOMUtils&) { return *this; }

    // Appends the entries below rootKey that the table's strategy selects (0 PART ... 4 ALL;
    // any other value builds nothing). Holds the table's lock; never clears what is there.
    static void createBOM(std::shared_ptr<bvxsg::SCSceneTopo> topology,
                          std::shared_ptr<bvxsg::SCBom> bom, const int& rootKey);
    // Sets the strategy, empties the entries and builds them again, all under one hold of the
    // table's lock, so that a snapshot taken meanwhile sees the old list or the new one.
    static void rebuild(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                        const std::shared_ptr<bvxsg::SCBom>& bom, int rootKey, int strategy);

    // Depth first from key: pre, the children in stored order, post. A child that is already
    // on the path from key (a cycle in broken data) is not entered again.
    static void traverse(const bvxsg::Hierarchy& tree, const int& key,
                         std::shared_ptr<NodeTraverser> walker);

    // 1 when another member of the node's instance group already has an entry (its index in
    // entry), else 0.
    static int find(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                    const std::shared_ptr<bvxsg::SCBom>& bom, const int& node, int& entry);
    // Opens entry number `entry` (the current entry count) for the node, named after it.
    static void addNewBomEntry(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                               const std::shared_ptr<bvxsg::SCBom>& bom, const int& node,
                               const int& entry);
    // Adds the node to an existing entry; std::out_of_range for an entry beyond the list.
    static void modifyBomEntry(const std::shared_ptr<bvxsg::SCBom>& bom, const int& node,
                               const int& entry);

    // True when the document is an assembly that has a bill of materials: by the model kind,
    // or by its tree where the import left the kind unset (a root with children).
    static bool offersBom(const bvxsg::SCInfo* info, const bvxsg::SCSceneTopo* topology);

    // Adds to count the number of level columns of an assembly-structure table: the level of
    // its deepest row (a child of key 0 is level 0, its children level 1, ...), at least 1
    // when key 0 has children; nothing for a null topology or an empty tree. scratch is used
    // as the walk's work list.
    static void getLevelofTree(int& count, std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                               std::vector<int>& scratch);
};

} // namespace bvxsgutils
