#pragma once
// Stores, for every walked node with a valid box, half the diagonal of its world-space box in
// the runtime table's nodeSize column (the size that culling compares).
#include <memory>

#include "datatools/Traverser.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class BBox;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API CullingInfoUpdater : public Traverser
{
public:
    CullingInfoUpdater(const bvxsg::Container<int, bvxsg::BBox>& boxes,
                       const bvxsg::Container<int, int>& nodeBox,
                       std::shared_ptr<bvxsg::SCSceneRT> runtime);
    CullingInfoUpdater(const CullingInfoUpdater& other);
    ~CullingInfoUpdater() override;

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    bool useWorldTransf() override;

private:
    CullingInfoUpdater& operator=(const CullingInfoUpdater&) = delete;

    const bvxsg::Container<int, bvxsg::BBox>& m_boxes;
    const bvxsg::Container<int, int>& m_nodeBox;
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
};

} // namespace bvxsgutils
