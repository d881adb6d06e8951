#include "datatools/ChildNodeFinder.h"

namespace bvxsgutils {

ChildNodeFinder::ChildNodeFinder(std::vector<int>& result, int start, bool includeStart)
    : m_result(result), m_start(start), m_includeStart(includeStart)
{
}

bool ChildNodeFinder::pre(const int& key)
{
    if (key != m_start || m_includeStart)
        m_result.push_back(key);
    return false;
}

} // namespace bvxsgutils
