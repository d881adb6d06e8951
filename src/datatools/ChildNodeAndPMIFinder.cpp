#include "datatools/ChildNodeAndPMIFinder.h"

#include "data/SCPmi.h"

namespace bvxsgutils {

ChildNodeAndPMIFinder::ChildNodeAndPMIFinder(std::shared_ptr<bvxsg::SCPmi> pmi, int start,
                                             bool includeStart)
    : m_pmi(std::move(pmi)), m_start(start), m_includeStart(includeStart)
{
}

bool ChildNodeAndPMIFinder::pre(const int& key)
{
    if (key != m_start || m_includeStart)
        m_nodes.push_back(key);
    if (m_pmi && key >= 0 && key < m_pmi->nodePmis.size()) {
        const std::vector<int>& pmis = m_pmi->nodePmis.getValue(key);
        m_pmis.insert(m_pmis.end(), pmis.begin(), pmis.end());
    }
    return false;
}

} // namespace bvxsgutils
