#pragma once
// Moving assembly nodes and putting them back: the first move keeps the document's placements
// as home transforms in the animation table, a move is applied on top of the node's home
// transform, and the world matrices of the runtime rows below a changed node follow at once.
// The transform column is the scene table's when there is one, else the resource table's.
#include <memory>

#include "datatools/datatools_export.h"
#include "math/Tuple.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class Hierarchy;
class Transform;
class SCScene;
class SCSceneRes;
class SCSceneRT;
class SCInfo;
class SCAnimation;
}

namespace bvxsgutils {

class DATATOOLS_API MovementUtils
{
public:
    // Places node at home placement x local (local alone when its home transform is not set).
    // A node without a transform (key -1 or outside the transform columns) is not moved.
    static void setLocalTransform(const int& node, const bvxmath::Tuple<float, 16>& local,
                                  const bvxsg::Hierarchy& tree,
                                  const bvxsg::Container<int, int>& nodeTransform,
                                  const std::shared_ptr<bvxsg::SCScene>& scene,
                                  const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                  const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                  const std::shared_ptr<bvxsg::SCInfo>& info,
                                  const std::shared_ptr<bvxsg::SCAnimation>& animation);
    // Puts one node back to its home placement (nothing when nothing was ever moved). Its rows
    // follow its ancestors' current placements, so it stays attached to a parent still moved.
    static void setEntityHomeTransform(const int& node, const bvxsg::Hierarchy& tree,
                                       const bvxsg::Container<int, int>& nodeTransform,
                                       const std::shared_ptr<bvxsg::SCScene>& scene,
                                       const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                       const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                       const std::shared_ptr<bvxsg::SCInfo>& info,
                                       const std::shared_ptr<bvxsg::SCAnimation>& animation);
    // Puts every moved node back, in ascending key order.
    static void resetTransform(const bvxsg::Hierarchy& tree,
                               const bvxsg::Container<int, int>& nodeTransform,
                               const std::shared_ptr<bvxsg::SCScene>& scene,
                               const std::shared_ptr<bvxsg::SCSceneRes>& res,
                               const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                               const std::shared_ptr<bvxsg::SCInfo>& info,
                               const std::shared_ptr<bvxsg::SCAnimation>& animation);
    // Recomputes the world matrices of the mesh, polyline and text rows of node's subtree;
    // parent is the world matrix of node's parent. Every recomputed row gets bit 0x01.
    static void recalculateRuntimeTransf(const int& node, const bvxmath::Tuple<float, 16>& parent,
                                         const bvxsg::Hierarchy& tree,
                                         const bvxsg::Container<int, int>& nodeTransform,
                                         const std::shared_ptr<bvxsg::SCScene>& scene,
                                         const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                         const std::shared_ptr<bvxsg::SCSceneRT>& runtime);
    // Brings home (destination) up to date with the transforms (source): a copy when empty,
    // otherwise the entries past its end are appended; existing entries are never changed.
    static void copyTransf(bvxsg::Container<int, bvxsg::Transform>& source,
                           bvxsg::Container<int, bvxsg::Transform>& destination);
};

} // namespace bvxsgutils
