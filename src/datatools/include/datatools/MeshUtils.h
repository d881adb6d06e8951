#pragma once
// Uniform access to the triangles of record meshes (one strip each) and of indexed
// primitives, their cuts with a plane and their hits by a pick ray.
#include <memory>

#include "datatools/datatools_export.h"
#include "math/Tuple.h"

namespace bvxmath {
class Ray;
}

namespace bvxsg {
class Mesh;
class Polyline;
class PrimitiveInfo;
class IndexInfo;
class VertexInfo;
class SCScene;
class SCSceneRes;
class SCSceneRT;
class SCPmi;
class IPairFunctor;
}

namespace bvxsgutils {

class DATATOOLS_API MeshUtils
{
public:
    // indices: the primitive's first index; count: its elements (segments or triangles).
    // Returns the index step per element (0 with count 0 for points, line loops and unknown
    // modes).
    static int getIndexInfo(const std::shared_ptr<bvxsg::IndexInfo>& info,
                            const bvxsg::PrimitiveInfo& primitive, int*& indices, int& count);
    // Pointers to the parts of vertex 0 that the layout has (null for the others); returns the
    // floats per vertex, -1 for an unknown layout.
    static int getVertexInfo(const std::shared_ptr<bvxsg::VertexInfo>& info, float*& position,
                             float*& normal, float*& color, float*& texCoord);

    // Cuts with plane (a, b, c, d), appending one two-point strip per cut triangle; the cut
    // points are carried to world coordinates by world.
    static void intersect(const bvxmath::Tuple<float, 3>& p1, const bvxmath::Tuple<float, 3>& p2,
                          const bvxmath::Tuple<float, 3>& p3,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline);
    static void intersect(const std::shared_ptr<bvxsg::Mesh>& mesh,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline);
    static void intersect(const bvxsg::PrimitiveInfo& primitive,
                          const std::shared_ptr<bvxsg::IndexInfo>& indices,
                          const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline);
    // Every mesh row the filter accepts (an empty filter accepts all); plane in world
    // coordinates. The PMI table is not used.
    static void intersect(const std::shared_ptr<bvxsg::SCScene>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const std::shared_ptr<bvxsg::SCPmi>& pmi,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline,
                          std::shared_ptr<bvxsg::IPairFunctor> filter);
    static void intersect(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const std::shared_ptr<bvxsg::SCPmi>& pmi,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline,
                          std::shared_ptr<bvxsg::IPairFunctor> filter);

    // The first hit of the call replaces distance whatever it was; later hits only when
    // nearer. True when any triangle updated the result.
    static bool intersectRay(const std::shared_ptr<bvxsg::Mesh>& mesh,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             bvxmath::Tuple<float, 3>& point, float& distance,
                             bvxmath::Tuple<float, 3>& normal);
    static bool intersectRay(const bvxsg::PrimitiveInfo& primitive,
                             const std::shared_ptr<bvxsg::IndexInfo>& indices,
                             const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             bvxmath::Tuple<float, 3>& point, float& distance,
                             bvxmath::Tuple<float, 3>& normal);

private:
    static bool intersectRay(const bvxmath::Tuple<float, 3>& p1,
                             const bvxmath::Tuple<float, 3>& p2,
                             const bvxmath::Tuple<float, 3>& p3,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             bvxmath::Tuple<float, 3>& point, float& distance,
                             bvxmath::Tuple<float, 3>& normal, bool& firstHit);
};

} // namespace bvxsgutils
