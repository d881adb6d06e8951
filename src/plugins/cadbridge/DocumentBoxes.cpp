#include "DocumentBoxes.h"

#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/InfoUtils.h"

#include <memory>

namespace bvxcadbridge {

void finishBoxes(bvxsg::SCSceneRes& res, bvxsg::SCSceneTopo& topo, bvxsg::SCInfo& info)
{
    const int root = info.rootNode;
    if (root < 0 || root >= topo.nodes.size())
        return;
    std::shared_ptr<bvxsg::SCSceneRes> resPtr = bvxsg::borrowed(res);
    std::shared_ptr<bvxsg::SCSceneTopo> topoPtr = bvxsg::borrowed(topo);
    bvxsgutils::BBoxUtils::update(resPtr, topoPtr, root);
    const int boxKey = root < topo.nodeBox.size() ? topo.nodeBox.getValue(root) : -1;
    if (boxKey < 0 || boxKey >= res.boxes.size() || !res.boxes.getValue(boxKey).valid)
        return;
    bvxsg::BBox box = res.boxes.getValue(boxKey);
    const int t = root < topo.nodeTransform.size() ? topo.nodeTransform.getValue(root) : -1;
    if (t >= 0 && t < res.transforms.size() && res.transforms.getValue(t).isSet) {
        bvxsgutils::BBoxUtils::transform(res.transforms.getValue(t).matrix, box);
        const bool hasChildren = root < topo.nodeTree.size() && !topo.nodeTree.getValue(root).empty();
        const bool ownFaces = root < topo.nodeFaces.size() && !topo.nodeFaces.getValue(root).empty();
        if (hasChildren && !ownFaces)
            res.boxes.setValue(boxKey, box);
    }
    bvxmath::Tuple<float, 3> centre;
    float radius = 0;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    info.tolerance = bvxsgutils::InfoUtils::calculateTolerence(radius);
}

} // namespace bvxcadbridge
