#include "bommodel/BomWalkers.h"

#include "bommodel/SCBom.h"
#include "data/SCSceneTopo.h"

namespace bvxsgutils {

BomMerger::BomMerger(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom)
    : topology(topology), bom(bom)
{
}

void BomMerger::merge(int node)
{
    if (node < 0 || node >= topology->nodes.size())
        return;
    int entry = node < static_cast<int>(m_groupEntry.size()) ? m_groupEntry[static_cast<size_t>(node)] : -1;
    if (entry != -1 || BOMUtils::find(topology, bom, node, entry) == 1) {
        BOMUtils::modifyBomEntry(bom, node, entry);
        return;
    }
    const int opened = bom->entryCount();
    BOMUtils::addNewBomEntry(topology, bom, node, opened);
    if (node >= topology->nodePeers.size())
        return;
    // Every member of the group finds this entry first: the group's other members have no
    // entry of this build yet (else this node would have joined it).
    const std::vector<int>& peers = topology->nodePeers.getValue(node);
    if (peers.empty())
        return;
    if (m_groupEntry.empty())
        m_groupEntry.assign(static_cast<size_t>(topology->nodes.size()), -1);
    for (int member : peers) {
        if (member >= 0 && member < static_cast<int>(m_groupEntry.size()))
            m_groupEntry[static_cast<size_t>(member)] = opened;
    }
}

BomPART::BomPART(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom)
    : BomMerger(topology, bom)
{
}

void BomPART::pre(const int& key, const std::vector<int>& children)
{
    if (children.empty())
        merge(key);
}

BomTOP::BomTOP(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom,
               const int& root)
    : BomMerger(topology, bom), rootKey(root)
{
}

void BomTOP::pre(const int& key, const std::vector<int>& children)
{
    if (key != rootKey)
        return;
    for (int child : children)
        merge(child);
}

BomASSMB::BomASSMB(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom,
                   const int& root)
    : BomMerger(topology, bom), rootKey(root)
{
}

void BomASSMB::pre(const int& key, const std::vector<int>& children)
{
    if (!children.empty() && key != rootKey)
        merge(key);
}

BomPRODUCTSTRUCT::BomPRODUCTSTRUCT(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                                   std::shared_ptr<bvxsg::SCBom>& bom, const int& root)
    : topology(topology), bom(bom), rootKey(root)
{
}

void BomPRODUCTSTRUCT::pre(const int& key, const std::vector<int>& children)
{
    (void)children;
    if (key == rootKey || key < 0 || key >= topology->nodes.size())
        return;
    if (added.empty())
        added.assign(static_cast<size_t>(topology->nodes.size()), 0);
    if (added[static_cast<size_t>(key)])
        return;
    BOMUtils::addNewBomEntry(topology, bom, key, bom->entryCount());
    added[static_cast<size_t>(key)] = 1;
}

BomALL::BomALL(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom)
    : BomMerger(topology, bom)
{
}

void BomALL::pre(const int&, const std::vector<int>& children)
{
    for (int child : children)
        merge(child);
}

} // namespace bvxsgutils
