// Section-plane helpers: the plane quad through a box, GL clip-plane switching, the profile
// reset, the status text of a moved plane.
#pragma once

#include "rendertools/rendertools_export.h"

#include "math/Tuple.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxsg {
class BBox;
class Mesh;
class Polyline;
class SCSceneTopo;
}
namespace bvxgl {
class SCClipping;
class SCMeasure;
}

namespace bvxglutils {

typedef bvxmath::Tuple<float, 3> Vec3f;

// How large a plane quad must be to cover a box.
class RENDERTOOLS_API ClipBBoxUtils
{
public:
    // The box must outlive this object.
    explicit ClipBBoxUtils(const bvxsg::BBox& box);

    // Appends to dimensions the half extents along v and u of the box's corners projected onto
    // the plane through centre with the normal; with withMargin, margin becomes 2 % of the
    // box's space diagonal.
    void getMeshDimension(const Vec3f& normal, const Vec3f& v, const Vec3f& u, const Vec3f& centre,
                          std::vector<float>& dimensions, float& margin, bool withMargin) const;
    // normalise((b - a) x (c - a))
    static Vec3f getNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

    float diagonal() const { return m_diagonal; }

private:
    float m_diagonal;
    const bvxsg::BBox* m_box;
};

class RENDERTOOLS_API ClipplaneUtils
{
public:
    // The plane through the box's centre with the normal; appends its quad and outline.
    static bvxmath::Tuple<float, 4> createClipPlane(const bvxsg::BBox& box, const Vec3f& normal,
                                                    std::shared_ptr<bvxsg::Mesh> mesh,
                                                    std::shared_ptr<bvxsg::Polyline> polyline);
    // The plane after the transform: appends the new quad and outline and writes their centre.
    static bvxmath::Tuple<float, 4> updateClipPlane(const bvxsg::BBox& box, const bvxmath::Tuple<float, 16>& matrix,
                                                    const Vec3f& point, const Vec3f& normal, const Vec3f& v,
                                                    const Vec3f& u, std::shared_ptr<bvxsg::Mesh> mesh,
                                                    std::shared_ptr<bvxsg::Polyline> polyline, Vec3f& centre);

    // glEnable / glDisable of the GL plane of every plane while clipping is on.
    static void enableClipPlanes(std::shared_ptr<bvxgl::SCClipping> clipping);
    static void disableClipPlanes(std::shared_ptr<bvxgl::SCClipping> clipping);
    // Plane index off, all others on, whatever the clipping switch.
    static void toggleClipPlaneState(std::shared_ptr<bvxgl::SCClipping> clipping, const int& index);

    static void clearProfileData(std::shared_ptr<bvxgl::SCClipping> clipping);
    // The profile's lists only: the selected profile and the first pick name stay.
    static void clearProfileLists(bvxgl::SCClipping& clipping);

    // "Active <plane> is moved by <distance> <unit>" for the active plane; text unchanged when
    // there is none.
    static void getOffsetDist(std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCClipping> clipping,
                              std::wstring& text);

    // The rotation that turns the axes s1, s2, s3 onto t1, t2, t3.
    static void getClipPlaneOrthoRotation(const Vec3f& t1, const Vec3f& t2, const Vec3f& t3, const Vec3f& s1,
                                          const Vec3f& s2, const Vec3f& s3, bvxmath::Tuple<float, 16>& rotation);

    // True when the topology has a planar face.
    static bool isPlanerFacePresent(std::shared_ptr<bvxsg::SCSceneTopo> topo);

private:
    static void setClipPlaneMesh(const Vec3f& centre, const Vec3f& normal, const Vec3f& v, const Vec3f& u,
                                 std::shared_ptr<bvxsg::Mesh> mesh, std::shared_ptr<bvxsg::Polyline> polyline);
};

} // namespace bvxglutils
