// Geometry of measurements, dimensions and markups, and where an annotation belongs in the
// scene: arrow heads, cones, circles, crosses, polyline extents, screen and world points,
// annotation planes and points, face areas and perimeters, model bounds.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/BBox.h"
#include "data/EntityType.h"
#include "data/PairT.h"
#include "math/Ray.h"
#include "math/Tuple.h"

#include <memory>
#include <set>
#include <vector>

namespace bvxsg {
class Mesh;
class Polyline;
class SCInfo;
class SCPmi;
class SCScene;
class SCSceneRes;
class SCSceneRT;
class SCSceneTopo;
}
namespace bvxgl {
class Camera;
class MeasureRT;
class SCMeasure;
class SCRenderer;
}

namespace bvxglutils {

class RENDERTOOLS_API MeasureUtils
{
public:
    typedef bvxmath::Tuple<float, 3> Vec3;
    typedef bvxmath::Tuple<float, 4> Plane;
    typedef bvxmath::Tuple<float, 16> Matrix;

    // ---- geometry builders ----
    // Two points at `length` from a, 30 degrees either side of b - a.
    static void GenerateSupportPoints(const Vec3& a, const Vec3& b, Vec3& first, Vec3& second, float length);
    static void createCrossAt(const Vec3& centre, const Vec3& toward, const float& size, const Vec3& normal,
                              std::shared_ptr<bvxsg::Polyline> polyline);
    // Filled arrow head as strip vertices (tip, tip, p1, p2, p2).
    static void generateArrowHead(const Vec3& tip, const Vec3& toward, const Vec3& normal,
                                  std::shared_ptr<bvxsg::Mesh> mesh, float size, bool reversed);
    // Open arrow head of lines; reversed also draws a shaft. The boundary list must already end
    // with the start of the first new strip.
    static void generateArrowHead(const Vec3& tip, const Vec3& toward, const Vec3& normal,
                                  std::shared_ptr<bvxsg::Polyline> polyline, float size, bool reversed);
    // Appends tip, p1, p2 of the filled head to points; the mesh is not changed.
    static void generateFilledArrowHead(const Vec3& tip, const Vec3& toward, const Vec3& normal,
                                        std::shared_ptr<bvxsg::Mesh> mesh, float size, bool reversed,
                                        std::vector<Vec3>& points);
    static void generateConeMesh(std::shared_ptr<bvxsg::Mesh> mesh, const Vec3& apex, std::vector<Vec3>& base);
    static void getCirclePolyline(const Vec3& u, const Vec3& v, const Vec3& centre, float radius,
                                  unsigned short segments, std::shared_ptr<bvxsg::Polyline>& polyline,
                                  std::vector<Vec3>& points);
    // A solid cone with its apex at b pointing away from a, sized by the model.
    static void generate3DArrowHead(const Vec3& a, const Vec3& b, std::shared_ptr<bvxsg::Mesh>& mesh, float factor,
                                    std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                                    std::shared_ptr<bvxsg::SCInfo> info, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                    std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt);
    static void getPolylineExtents(const std::shared_ptr<bvxsg::SCScene>& scene, const Matrix& m, const int& key,
                                   const bool& withLength, Vec3& first, Vec3& last, float& length);
    static void getPolylineExtents(const std::shared_ptr<bvxsg::SCSceneRes>& res, const Matrix& m, const int& key,
                                   const bool& withLength, Vec3& first, Vec3& last, float& length);
    // input: p0, p1, q0, q1; appends the nearest pair of end points (segment 1 first). Fewer
    // than four points append nothing.
    static void getPointsForActualDistance(const std::vector<Vec3>& input, std::vector<Vec3>& out);
    static int isPointBetween(const Vec3& a, const Vec3& b, const Vec3& p);
    static int shouldCreateDelta(const float& dx, const float& dy, const float& dz);
    static int isDeltaMeasurement(const std::shared_ptr<bvxgl::MeasureRT>& result);
    static bool isMeasureRTPresent(std::shared_ptr<bvxgl::SCMeasure> schema, const unsigned& id);
    // Window coordinates (y from the bottom) of a world point, and back.
    static Vec3 screenPoint(const Vec3& world, const std::shared_ptr<bvxgl::Camera>& camera);
    static Vec3 worldPoint(const Vec3& window, std::shared_ptr<bvxgl::Camera> camera);

    // ---- annotation placement and face measures ----
    typedef bvxsg::PairT<bvxsg::EntityType, int> Picked;
    // Reads GL_VIEWPORT: needs the view's context.
    static void getAnnoPlane(int x, int y, std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                             std::shared_ptr<bvxsg::SCSceneRT> rt, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                             std::shared_ptr<bvxgl::SCRenderer> renderer, const Picked& picked, Vec3& point,
                             Plane& plane);
    // The same with the pick ray given.
    static void getAnnoPlane(const bvxmath::Ray& ray, std::shared_ptr<bvxsg::SCScene> scene,
                             std::shared_ptr<bvxsg::SCSceneRes> res, std::shared_ptr<bvxsg::SCSceneRT> rt,
                             std::shared_ptr<bvxsg::SCSceneTopo> topo, const Picked& picked, Vec3& point, Plane& plane);
    static Vec3 getAnnoPoint(bvxmath::Ray ray, std::shared_ptr<bvxgl::SCRenderer> renderer);
    static Plane getPlane(bvxmath::Ray ray, std::shared_ptr<bvxgl::SCRenderer> renderer);
    static Vec3 getIntersectionAtEdge(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                                      std::shared_ptr<bvxsg::SCSceneRT> rt, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                      const int& key, const bvxmath::Ray& ray, const Plane& plane, Vec3 point);
    // Adds the face's area (model units, untransformed): the exact surface's where the reader
    // gave it, else the sum of the face's triangles.
    static void getFaceArea(const int& face, const std::shared_ptr<bvxsg::SCScene>& scene,
                            const std::shared_ptr<bvxsg::SCSceneRes>& res,
                            const std::shared_ptr<bvxsg::SCSceneTopo>& topo, float& area);
    // Adds the areas of the distinct faces of the measured mesh rows.
    static void getFaceParameter(const std::shared_ptr<bvxsg::SCScene>& scene,
                                 const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                 const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                 const std::shared_ptr<bvxsg::SCSceneRT>& rt, std::shared_ptr<bvxgl::SCMeasure> measure,
                                 float& area);
    // Adds the face's new edges and takes away the edges already in `edges`, so that over
    // several faces the result is the outline of their union. An edge's exact length is taken
    // where the reader gave it.
    static void getFacePerimeter(const int& face, const std::shared_ptr<bvxsg::SCScene>& scene,
                                 const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                 const std::shared_ptr<bvxsg::SCSceneTopo>& topo, std::set<int>& edges, float& perimeter);
    static bvxsg::BBox getRootBounds(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                                     std::shared_ptr<bvxsg::SCInfo> info, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                     std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt);

    MeasureUtils& operator=(const MeasureUtils&) { return *this; }
};

} // namespace bvxglutils
