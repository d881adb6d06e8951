#include "datatools/CullingInfoUpdater.h"

#include "data/BBox.h"
#include "data/SCSceneRT.h"
#include "datatools/BBoxUtils.h"
#include "datatools/KeyLookup.h"
#include "math/TupleUtils.h"

namespace bvxsgutils {

CullingInfoUpdater::CullingInfoUpdater(const bvxsg::Container<int, bvxsg::BBox>& boxes,
                                       const bvxsg::Container<int, int>& nodeBox,
                                       std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : m_boxes(boxes), m_nodeBox(nodeBox), m_runtime(std::move(runtime))
{
}

CullingInfoUpdater::CullingInfoUpdater(const CullingInfoUpdater& other) = default;

CullingInfoUpdater::~CullingInfoUpdater() = default;

bool CullingInfoUpdater::useWorldTransf()
{
    return true;
}

void CullingInfoUpdater::post(const int&, const bvxmath::Tuple<float, 16>&) {}

void CullingInfoUpdater::pre(const int& key, const bvxmath::Tuple<float, 16>& matrix)
{
    const int b = keys::valueOr(m_nodeBox, key);
    if (!keys::inside(m_boxes, b) || !m_boxes.getValue(b).valid)
        return;
    const bvxsg::BBox world = BBoxUtils::transform(matrix, m_boxes.getValue(b));
    if (keys::inside(m_runtime->nodeSize, key))
        m_runtime->nodeSize.setValue(
            key, 0.5f * bvxmath::TupleUtils<float, 3>::distance(world.min, world.max));
}

} // namespace bvxsgutils
