#pragma once
// The path to a target key (as ParentNodeFinder) and the product of the transforms along it:
// the world matrix of the target (include-target set) or of its parent, relative to the start
// key's parent. The output matrix is written only when the target is met.
#include <vector>

#include "datatools/Visitor.h"
#include "math/Tuple.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class Transform;
}

namespace bvxsgutils {

class DATATOOLS_API ParentNodeTransfFinder : public Visitor
{
public:
    // The path is kept in the caller's vector.
    ParentNodeTransfFinder(const bvxsg::Container<int, bvxsg::Transform>& transforms,
                           const bvxsg::Container<int, int>& nodeTransform,
                           std::vector<int>& path, bvxmath::Tuple<float, 16>& output,
                           int target, bool includeTarget);
    // The path is kept in the finder's own vector.
    ParentNodeTransfFinder(const bvxsg::Container<int, bvxsg::Transform>& transforms,
                           const bvxsg::Container<int, int>& nodeTransform, const int& target,
                           bvxmath::Tuple<float, 16>& output, bool includeTarget);
    ParentNodeTransfFinder(const ParentNodeTransfFinder& other);

    bool pre(const int& key) override;
    bool post(const int& key) override;

private:
    ParentNodeTransfFinder& operator=(const ParentNodeTransfFinder&) = delete;

    const bvxsg::Container<int, bvxsg::Transform>& m_transforms;
    const bvxsg::Container<int, int>& m_nodeTransform;
    std::vector<int>* m_path;
    bvxmath::Tuple<float, 16>& m_output;
    int m_target;
    bool m_includeTarget;
    std::vector<int> m_ownPath;
};

} // namespace bvxsgutils
