#pragma once
// Axis-aligned bounding boxes: from points, union, transformation, sphere, outline, and the
// boxes of subtrees, faces and mesh primitives of a document.
#include <memory>

#include "datatools/datatools_export.h"
#include "math/Tuple.h"

namespace bvxsg {
template <typename K, typename T> class Container;
class BBox;
class Polyline;
class SCScene;
class SCSceneRes;
class SCSceneTopo;
class SCPmi;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API BBoxUtils
{
public:
    // The box of count points, point i starting at values[i * stride]. Throws
    // std::invalid_argument for a null array, a count of 0 or a stride of 0.
    static bvxsg::BBox calculate(const float* values, const unsigned& count,
                                 const unsigned& stride);
    // The union of the corners of both boxes, valid (their own valid flags are not looked at).
    static bvxsg::BBox expand(const bvxsg::BBox& a, const bvxsg::BBox& b);
    static void updateWithPoint(bvxsg::BBox& box, const bvxmath::Tuple<float, 3>& point);
    static void initWithPoints(bvxsg::BBox& box, const bvxmath::Tuple<float, 3>& min,
                               const bvxmath::Tuple<float, 3>& max);
    // The box of the eight transformed corners.
    static bvxsg::BBox transform(const bvxmath::Tuple<float, 16>& matrix, const bvxsg::BBox& box);
    static void transform(const bvxmath::Tuple<float, 16>& matrix, bvxsg::BBox& box);
    static void getSphere(const bvxsg::BBox& box, bvxmath::Tuple<float, 3>& centre,
                          float& radius);
    // Pulls a camera distance in by 12 percent.
    static void updateCameraPosition(float& distance);
    // The stored box of node, or an empty box when it has none.
    static const bvxsg::BBox& getRootBounds(const int& node,
                                            const bvxsg::Container<int, bvxsg::BBox>& boxes,
                                            const bvxsg::Container<int, int>& nodeBox);
    // The twelve edges of a valid box as four strips of 17 points; null for an empty box.
    static std::shared_ptr<bvxsg::Polyline> getPolyline(const bvxsg::BBox& box);

    // The box of the subtree of start in the coordinates of start's parent.
    static bvxsg::BBox get(std::shared_ptr<bvxsg::SCScene>& scene,
                           std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                           bool includePmi, bool visibleOnly);
    static bvxsg::BBox get(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                           std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                           bool includePmi, bool visibleOnly);
    // Fills the empty stored boxes of the subtree's nodes from their children.
    static void update(std::shared_ptr<bvxsg::SCScene>& scene,
                       std::shared_ptr<bvxsg::SCSceneTopo>& topo, const int& start);
    static void update(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                       std::shared_ptr<bvxsg::SCSceneTopo>& topo, const int& start);
    // Fills the empty stored boxes of childless nodes from their meshes.
    static void updateLeafNodes(std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                std::shared_ptr<bvxsg::SCScene> scene);
    static bvxsg::BBox getFaceBoundingBox(std::shared_ptr<bvxsg::SCScene> scene,
                                          std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                          const int& face);
    static bvxsg::BBox getFaceBoundingBox(std::shared_ptr<bvxsg::SCSceneRes> scene,
                                          std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                          const int& face);
    static bvxsg::BBox getMeshBoundingBox(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                          const int& mesh);
};

} // namespace bvxsgutils
