#pragma once
// Collects the keys of a subtree in pre-order and the PMI attached to each of them (nodePmis,
// in stored order, repeats kept). The start key's PMI are collected even when the start key
// itself is left out.
#include <memory>
#include <vector>

#include "datatools/Visitor.h"

namespace bvxsg {
class SCPmi;
}

namespace bvxsgutils {

class DATATOOLS_API ChildNodeAndPMIFinder : public Visitor
{
public:
    ChildNodeAndPMIFinder(std::shared_ptr<bvxsg::SCPmi> pmi, int start, bool includeStart);
    bool pre(const int& key) override;

    const std::vector<int>& nodes() const { return m_nodes; }
    const std::vector<int>& pmis() const { return m_pmis; }

private:
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::vector<int> m_nodes;
    std::vector<int> m_pmis;
    int m_start;
    bool m_includeStart;
};

} // namespace bvxsgutils
