/*
 * Finds the accumulated transform at a target node during a NodeUtils::visit walk. pre and post
 * keep the path of keys above the current node, and on reaching the target pre multiplies the set
 * transforms along it into the output. If the walk never meets the target the output stays
 * untouched, so the caller must initialise it.
 */
#include "datatools/ParentNodeTransfFinder.h"

#include "data/Container.h"
#include "data/Transform.h"
#include "datatools/NodeUtils.h"
#include "math/MatrixUtils.h"

namespace bvxsgutils {

ParentNodeTransfFinder::ParentNodeTransfFinder(
    const bvxsg::Container<int, bvxsg::Transform>& transforms,
    const bvxsg::Container<int, int>& nodeTransform, std::vector<int>& path,
    bvxmath::Tuple<float, 16>& output, int target, bool includeTarget)
    : m_transforms(transforms), m_nodeTransform(nodeTransform), m_path(&path),
      m_output(output), m_target(target), m_includeTarget(includeTarget)
{
}

ParentNodeTransfFinder::ParentNodeTransfFinder(
    const bvxsg::Container<int, bvxsg::Transform>& transforms,
    const bvxsg::Container<int, int>& nodeTransform, const int& target,
    bvxmath::Tuple<float, 16>& output, bool includeTarget)
    : m_transforms(transforms), m_nodeTransform(nodeTransform), m_path(&m_ownPath),
      m_output(output), m_target(target), m_includeTarget(includeTarget)
{
}

// A finder that uses its own path must point to its own vector after copying, not to the source's.
// A path given by the caller stays shared, as does the output.
ParentNodeTransfFinder::ParentNodeTransfFinder(const ParentNodeTransfFinder& other)
    : Visitor(other), m_transforms(other.m_transforms), m_nodeTransform(other.m_nodeTransform),
      m_path(other.m_path == &other.m_ownPath ? &m_ownPath : other.m_path),
      m_output(other.m_output), m_target(other.m_target),
      m_includeTarget(other.m_includeTarget), m_ownPath(other.m_ownPath)
{
}

bool ParentNodeTransfFinder::pre(const int& key)
{
    if (key != m_target) {
        m_path->push_back(key);
        return false;
    }
    if (m_includeTarget)
        m_path->push_back(key);
    m_output = bvxmath::MatrixUtils::createIdentity();
    // The path runs from the top down, so keys r, s give T(r) * T(s); nodes without a set
    // transform are passed over.
    for (int k : *m_path)
        if (const bvxmath::Tuple<float, 16>* t =
                NodeUtils::transformOf(m_transforms, m_nodeTransform, k))
            m_output = bvxmath::MatrixUtils::multiply(m_output, *t);
    return true;
}

bool ParentNodeTransfFinder::post(const int& key)
{
    if ((key != m_target || m_includeTarget) && !m_path->empty())
        m_path->pop_back();
    return false;
}

} // namespace bvxsgutils
