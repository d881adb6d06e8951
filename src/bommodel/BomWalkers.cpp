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
    // An entry that stands for a part is the part's, not the first placement's: it carries
    // the part's own name.
    const auto part = topology->nodeParts.find(node);
    if (part != topology->nodeParts.end() && !part->second.empty() && bom->entryCount() == opened + 1)
        bom->entryNames.back() = part->second;
    if (node >= topology->nodePeers.size())
        return;
    // Every member of the group finds this entry first: the group's other members have no
    // entry of this build yet (else this node would have joined it).
    const bvxsg::PeerList peers = topology->nodePeers.getValue(node);
    if (peers.empty())
        return;
    if (m_groupEntry.empty())
        m_groupEntry.assign(static_cast<size_t>(topology->nodes.size()), -1);
    for (int member : peers) {
        if (member >= 0 && member < static_cast<int>(m_groupEntry.size()))
            m_groupEntry[static_cast<size_t>(member)] = opened;
    }
}

bool BomMerger::placesPart(int node) const
{
    return topology->nodeParts.count(node) != 0;
}

BomPART::BomPART(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom)
    : BomMerger(topology, bom)
{
}

// A node that places a part is one entry however many bodies it holds: the bodies below it
// are the part's, not parts of their own, and point at the part's entry (a body picked in
// the view finds its part's row), without being listed in it. Parts placed below a part
// still count.
void BomPART::pre(const int& key, const std::vector<int>& children)
{
    if (placesPart(key)) {
        merge(key);
        m_openParts.push_back(bom->entryOf(key));
    } else if (!m_openParts.empty()) {
        if (m_openParts.back() >= 0 && key < topology->nodes.size() && bom->entryOf(key) == -1)
            bom->nodeEntries.insert(key, m_openParts.back(), -1);
    } else if (children.empty()) {
        merge(key);
    }
}

void BomPART::post(const int& key, const std::vector<int>&)
{
    if (placesPart(key) && !m_openParts.empty())
        m_openParts.pop_back();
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

// A part's children are its bodies: a part is no sub-assembly.
void BomASSMB::pre(const int& key, const std::vector<int>& children)
{
    if (!children.empty() && key != rootKey && !placesPart(key))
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
