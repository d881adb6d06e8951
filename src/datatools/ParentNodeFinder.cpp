/*
 * Records the path from the start of a walk to the target in the caller's vector, pushing on entry
 * and popping on leaving.
 */
#include "datatools/ParentNodeFinder.h"

namespace bvxsgutils {

ParentNodeFinder::ParentNodeFinder(std::vector<int>& path, int target, bool includeTarget)
    : m_path(path), m_target(target), m_includeTarget(includeTarget)
{
}

bool ParentNodeFinder::pre(const int& key)
{
    if (key != m_target) {
        m_path.push_back(key);
        return false;
    }
    if (m_includeTarget)
        m_path.push_back(key);
    // Ending the walk here skips the pending post calls, so the path survives.
    return true;
}

bool ParentNodeFinder::post(const int& key)
{
    if ((key != m_target || m_includeTarget) && !m_path.empty())
        m_path.pop_back();
    return false;
}

} // namespace bvxsgutils
