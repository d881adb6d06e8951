#pragma once
// Section profiles: the drawn meshes of a document cut by a plane, as a welded soup of line
// segments in world coordinates. Coincident end points (within the tolerance) are merged and no
// segment stands twice.
#include "datatools/datatools_export.h"

#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvxmath {
template <typename T, int N>
class TupleEqualTo;
}

namespace bvxkd {
template <typename T, int DIM>
struct Tree;
}

namespace bvxsg {
class IPairFunctor;
class Mesh;
class SCScene;
class SCSceneRes;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API ProfileUtils
{
public:
    // Cuts every mesh row of the runtime table that the filter accepts (a null filter accepts
    // all) with plane (a, b, c, d). Appends the welded points (x, y, z each) to coordinates and
    // two point indices per segment to segments; what the vectors held before stays and is not
    // welded with. The tolerance is the on-plane distance, the smallest usable edge-to-plane
    // angle (as a dot product) and the welding distance.
    static void intersect(const std::shared_ptr<bvxsg::SCScene>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const bvxmath::Tuple<float, 4>& plane, const float& tolerance,
                          const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                          std::vector<float>& coordinates, std::vector<int>& segments);
    static void intersect(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const bvxmath::Tuple<float, 4>& plane, const float& tolerance,
                          const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                          std::vector<float>& coordinates, std::vector<int>& segments);

    ProfileUtils& operator=(const ProfileUtils&) { return *this; }

private:
    typedef bvxkd::Tree<float, 3> PointTree;
    typedef bvxmath::TupleEqualTo<float, 3> PointEqualTo;

    static void intersect(const bvxsg::Mesh& mesh, const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane, const float& tolerance,
                          const PointEqualTo& equalTo, PointTree* tree,
                          std::vector<float>& coordinates, std::vector<int>& segments);
    static void intersect(const bvxmath::Tuple<float, 3>& a, const bvxmath::Tuple<float, 3>& b,
                          const bvxmath::Tuple<float, 3>& c,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane, const float& tolerance,
                          const PointEqualTo& equalTo, PointTree* tree,
                          std::vector<float>& coordinates, std::vector<int>& segments);
    // The point where the line through p and q meets the plane of normal n, p lying at signed
    // distance dp; false when the line runs within the tolerance of parallel to the plane.
    static bool getIntersectionPoint(const bvxmath::Tuple<float, 3>& p, float dp,
                                     const bvxmath::Tuple<float, 3>& q,
                                     const bvxmath::Tuple<float, 3>& n, float tolerance,
                                     bvxmath::Tuple<float, 3>& out);
};

} // namespace bvxsgutils
