/*
 * Turns the node tree of a document into a list of entries. A build picks one walker by the
 * table's strategy and sends it depth first through the tree; the walker decides in pre and post
 * which nodes count and writes them through the entry helpers here. Those helpers take no lock
 * themselves, so the table's lock is taken once, before the walk, and held until it ends.
 */
#include "bommodel/BOMUtils.h"

#include "data/SCInfo.h"

#include "bommodel/BomWalkers.h"
#include "bommodel/SCBom.h"
#include "data/Hierarchy.h"
#include "data/SCSceneTopo.h"

#include <stdexcept>

namespace bvxsgutils {

NodeTraverser::~NodeTraverser() = default;
void NodeTraverser::pre(const int&, const std::vector<int>&) {}
void NodeTraverser::post(const int&, const std::vector<int>&) {}

namespace {

// Null for a strategy outside the five, which build takes as nothing to do: after a rebuild with
// such a value the table is left empty.
std::shared_ptr<NodeTraverser> makeWalker(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                                          std::shared_ptr<bvxsg::SCBom>& bom, const int& rootKey)
{
    switch (bom->strategy) {
    case bvxsg::PART: return std::make_shared<BomPART>(topology, bom);
    case bvxsg::TOP: return std::make_shared<BomTOP>(topology, bom, rootKey);
    case bvxsg::ASSMB: return std::make_shared<BomASSMB>(topology, bom, rootKey);
    case bvxsg::PRODUCTSTRUCT: return std::make_shared<BomPRODUCTSTRUCT>(topology, bom, rootKey);
    case bvxsg::ALL: return std::make_shared<BomALL>(topology, bom);
    default: return nullptr;
    }
}

// The build itself; the caller holds the table's lock.
void build(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom,
           const int& rootKey)
{
    std::shared_ptr<NodeTraverser> walker = makeWalker(topology, bom, rootKey);
    if (walker)
        BOMUtils::traverse(topology->nodeTree, rootKey, walker);
}

} // namespace

void BOMUtils::createBOM(std::shared_ptr<bvxsg::SCSceneTopo> topology, std::shared_ptr<bvxsg::SCBom> bom,
                         const int& rootKey)
{
    if (!topology || !bom)
        return;
    auto guard = bom->lock();
    build(topology, bom, rootKey);
}

void BOMUtils::rebuild(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                       const std::shared_ptr<bvxsg::SCBom>& bom, int rootKey, int strategy)
{
    if (!bom)
        return;
    // The walkers bind to a non-const handle, so a second handle to the same table is made here;
    // it outlives the walker, which dies inside build.
    std::shared_ptr<bvxsg::SCBom> table = bom;
    auto guard = table->lock();
    table->strategy = strategy;
    table->clearEntries();
    // Without a topology the table still takes the new strategy and ends up empty.
    if (topology)
        build(topology, table, rootKey);
}

// Uses its own stack instead of recursion, so a deep tree cannot exhaust the call stack. With 0 ->
// {1, 2} and both 1 and 2 -> {3}, the order is pre 0, 1, 3, post 3, 1, pre 2, 3, post 3, 2, 0:
// node 3 is met once per parent.
void BOMUtils::traverse(const bvxsg::Hierarchy& tree, const int& key, std::shared_ptr<NodeTraverser> walker)
{
    if (!walker || key < 0)
        return;
    struct Frame
    {
        int key;
        std::vector<int> children;
        size_t next;
    };
    auto childrenOf = [&tree](int k) {
        // A key past the end of the tree counts as a leaf: it gets its pre and post with an empty
        // list.
        return k < tree.size() ? tree.getValue(k) : std::vector<int>();
    };
    // Marks only the nodes now on the stack, not all those visited, so a shared child is walked
    // again but a cycle is cut.
    std::vector<char> onPath(static_cast<size_t>(tree.size()), 0);
    auto mark = [&onPath](int k, char v) {
        if (k < static_cast<int>(onPath.size()))
            onPath[static_cast<size_t>(k)] = v;
    };

    std::vector<Frame> stack;
    stack.push_back(Frame{key, childrenOf(key), 0});
    mark(key, 1);
    walker->pre(stack.back().key, stack.back().children);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            // The index moves on before the push below, which may reallocate the stack and leave
            // top dangling; after it only stack.back() is used.
            const int child = top.children[top.next++];
            if (child < 0 || (child < static_cast<int>(onPath.size()) && onPath[static_cast<size_t>(child)]))
                continue;
            stack.push_back(Frame{child, childrenOf(child), 0});
            mark(child, 1);
            walker->pre(stack.back().key, stack.back().children);
        } else {
            // Runs before the pop, because key and children are references into the frame.
            walker->post(top.key, top.children);
            mark(top.key, 0);
            stack.pop_back();
        }
    }
}

int BOMUtils::find(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, const std::shared_ptr<bvxsg::SCBom>& bom,
                   const int& node, int& entry)
{
    if (!topology || !bom || node < 0 || node >= topology->nodePeers.size())
        return 0;
    for (int member : topology->nodePeers.getValue(node)) {
        if (member < 0 || member >= bom->nodeEntries.size())
            continue;
        // Overwritten for each member looked at, so entry can be -1 after a return of 0.
        entry = bom->nodeEntries.getValue(member);
        if (entry != -1)
            return 1;
    }
    return 0;
}

// Names, node lists and the node's slot grow together; entry is not checked, so a number other
// than the current count would point the node at the wrong row.
void BOMUtils::addNewBomEntry(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                              const std::shared_ptr<bvxsg::SCBom>& bom, const int& node, const int& entry)
{
    if (!topology || !bom || node < 0 || node >= topology->nodes.size())
        return;
    bom->entryNames.push_back(topology->nodes.getValue(node).name());
    bom->entryNodes.push_back(std::vector<int>{node});
    bom->nodeEntries.insert(node, entry, -1);
}

void BOMUtils::modifyBomEntry(const std::shared_ptr<bvxsg::SCBom>& bom, const int& node, const int& entry)
{
    if (!bom)
        return;
    // Tested before the node, so a bad entry throws even when the node is negative.
    if (entry < 0 || entry >= bom->entryCount())
        throw std::out_of_range("bill of materials: no entry " + std::to_string(entry));
    if (node < 0)
        return;
    // No check for duplicates: adding the same node twice lists it twice.
    bom->entryNodes[static_cast<size_t>(entry)].push_back(node);
    bom->nodeEntries.insert(node, entry, -1);
}

void BOMUtils::getLevelofTree(int& count, std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::vector<int>& scratch)
{
    if (!topology || topology->nodeTree.empty())
        return;
    const bvxsg::Hierarchy& tree = topology->nodeTree;
    if (tree.getValue(0).empty())
        return;
    // Walk from key 0 with each node's level (key 0: -1, its children 0, ...); a key is
    // entered once, so broken data with cycles ends.
    std::vector<char> seen(static_cast<size_t>(tree.size()), 0);
    std::vector<int> levels;
    // scratch and levels are pushed and popped in step, so their last elements belong to the same
    // key.
    scratch.assign(1, 0);
    levels.assign(1, -1);
    seen[0] = 1;
    int deepest = 0;
    while (!scratch.empty()) {
        const int key = scratch.back();
        const int level = levels.back();
        scratch.pop_back();
        levels.pop_back();
        if (level > deepest)
            deepest = level;
        // A key beyond the tree has counted for the depth above but has no children to follow.
        if (key >= tree.size())
            continue;
        for (int child : tree.getValue(key)) {
            if (child < 0 || (child < tree.size() && seen[static_cast<size_t>(child)]))
                continue;
            if (child < tree.size())
                seen[static_cast<size_t>(child)] = 1;
            scratch.push_back(child);
            levels.push_back(level + 1);
        }
    }
    // For the chain 0 -> 1 -> 2 -> 3 the levels are -1, 0, 1, 2 and 2 is added; for 0 -> 1 alone
    // deepest stays 0 and 1 is added.
    count += deepest < 1 ? 1 : deepest;
}

bool BOMUtils::offersBom(const bvxsg::SCInfo* info, const bvxsg::SCSceneTopo* topology)
{
    if (!info)
        return false;
    // The kind alone is enough, even with a null topology.
    if (info->infoValue1 == 1)
        return true;
    const int root = info->rootNode;
    return topology && root >= 0 && root < topology->nodeTree.size() && !topology->nodeTree.getValue(root).empty();
}

} // namespace bvxsgutils
