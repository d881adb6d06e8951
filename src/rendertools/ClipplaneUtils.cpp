/*
 * Builds the visible quad and outline of a clip plane, switches the matching GL clip planes and
 * words the active plane's offset. Creating and updating a plane follow the same path: the box's
 * corners are projected onto the plane to get half extents along two axes, a margin is added, and
 * setClipPlaneMesh turns centre and scaled axes into corners. The remaining functions work on the
 * shared SCClipping state, whose plane count, clipping flag and profile lists decide what they
 * touch. The GL functions need a current GL context.
 */
#include "rendertools/ClipplaneUtils.h"

#include "rendertools/GeometryAppend.h"
#include "rendertools/RenderToolsModule.h"
#include "rendertools/VecOps.h"

#include "data/BBox.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "datatools/ResourceLoader.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/TupleUtils.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <cwchar>

namespace bvxglutils {

using namespace vec;
using bvxmath::MatrixUtils;
using bvxmath::PlaneUtils;
typedef bvxmath::Tuple<float, 4> Plane;
typedef bvxmath::Tuple<float, 16> Matrix;

// ClipBBoxUtils ------------------------------------------------------------------------------

ClipBBoxUtils::ClipBBoxUtils(const bvxsg::BBox& box) : m_box(&box)
{
    // Two opposite corners, so the distance is the space diagonal: 13 for a box of 3 by 4 by 12.
    // The object keeps only a pointer to the box, which must outlive it.
    const V3 a(box.min[0], box.min[1], box.max[2]);
    const V3 b(box.max[0], box.max[1], box.min[2]);
    m_diagonal = distance(a, b);
}

// Gives the half sizes of a quad centred at c that covers the box's shadow on the plane. v and u
// are expected to be unit vectors in the plane. The results are appended, v before u, and margin
// is written only when withMargin is set.
void ClipBBoxUtils::getMeshDimension(const Vec3f& n, const Vec3f& v, const Vec3f& u, const Vec3f& c,
                                     std::vector<float>& dimensions, float& margin, bool withMargin) const
{
    const Plane plane = PlaneUtils::create(c, n);
    const bvxsg::BBox& b = *m_box;
    // Starting at the smallest normal float keeps both extents above zero even for a box with no
    // size.
    float hv = FLT_MIN, hu = FLT_MIN;
    const float lv = length(v), lu = length(u);
    // The bits of i choose between min and max for x, y and z: i = 5 takes max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const V3 corner(i & 1 ? b.max[0] : b.min[0], i & 2 ? b.max[1] : b.min[1], i & 4 ? b.max[2] : b.min[2]);
        const V3 p = PlaneUtils::project(corner, plane) - c;
        hv = std::fmax(hv, std::fabs(dot(p, v)) * lv);
        hu = std::fmax(hu, std::fabs(dot(p, u)) * lu);
    }
    if (withMargin)
        margin = std::fabs(m_diagonal / 50.0f);
    dimensions.push_back(hv);
    dimensions.push_back(hu);
}

// The normal follows the right-hand rule, so the order of the points sets its sign: (0,0,0),
// (1,0,0), (0,1,0) give +z, and swapping the last two gives -z.
Vec3f ClipBBoxUtils::getNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    return normalized(cross(b - a, c - a));
}

// ClipplaneUtils -----------------------------------------------------------------------------

namespace {

// The box's sphere centre and the quad's half extents along v and u, margin added.
V3 quadExtents(const bvxsg::BBox& box, const V3& n, const V3& v, const V3& u, float& hv, float& hu)
{
    V3 c;
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(box, c, radius);
    std::vector<float> dims;
    float margin = 0.0f;
    ClipBBoxUtils(box).getMeshDimension(n, v, u, c, dims, margin, true);
    // The margin, a fiftieth of the box's diagonal, makes the quad stand out beyond the box on all
    // sides.
    hv = dims[0] + margin;
    hu = dims[1] + margin;
    return c;
}

} // namespace

// n must be of unit length: the parallel test reads the dot product as a cosine, and v is not
// normalized because the cross product of two perpendicular unit vectors already has length 1.
Plane ClipplaneUtils::createClipPlane(const bvxsg::BBox& box, const Vec3f& n, std::shared_ptr<bvxsg::Mesh> mesh,
                                      std::shared_ptr<bvxsg::Polyline> polyline)
{
    V3 t(1.0f, 0.0f, 0.0f);
    // When n is within about 2.6 degrees of the x axis, its cross product with x nearly vanishes,
    // so y is used. The sign follows n: both +x and -x give u = +z, while v becomes +y or -y.
    if (1.0f - std::fabs(dot(t, n)) <= 0.001f)
        t = dot(t, n) >= 0.0f ? V3(0.0f, 1.0f, 0.0f) : V3(0.0f, -1.0f, 0.0f);
    const V3 u = normalized(cross(n, t));
    const V3 v = cross(u, n);
    float hv = 0.0f, hu = 0.0f;
    const V3 c = quadExtents(box, n, v, u, hv, hu);
    setClipPlaneMesh(c, n, v * hv, u * hu, mesh, polyline);
    return PlaneUtils::create(c, n);
}

Plane ClipplaneUtils::updateClipPlane(const bvxsg::BBox& box, const Matrix& m, const Vec3f& p, const Vec3f& n,
                                      const Vec3f& v, const Vec3f& u, std::shared_ptr<bvxsg::Mesh> mesh,
                                      std::shared_ptr<bvxsg::Polyline> polyline, Vec3f& centre)
{
    const Matrix mi = MatrixUtils::inverse(m, 0.001f);
    const V3 n2 = MatrixUtils::transformVector(mi, n);
    // The extents are lengths, so the axes return to unit length after the transform; a scale in m
    // would otherwise stretch the quad.
    const V3 v2 = normalized(MatrixUtils::transformVector(mi, v));
    const V3 u2 = normalized(MatrixUtils::transformVector(mi, u));
    const V3 p2 = MatrixUtils::transformPoint(mi, p);
    float hv = 0.0f, hu = 0.0f;
    // Measured with the box and axes as passed in, before the inverse is applied; only the
    // finished lengths go on to the transformed axes.
    const V3 c = quadExtents(box, n, v, u, hv, hu);
    const Plane plane = PlaneUtils::create(p2, n2);
    // p fixes only where the plane lies. The quad is centred on the box's transformed centre
    // dropped onto that plane, so it does not slide sideways with p.
    centre = PlaneUtils::project(MatrixUtils::transformPoint(mi, c), plane);
    setClipPlaneMesh(centre, n2, v2 * hv, u2 * hu, mesh, polyline);
    return PlaneUtils::create(centre, n2);
}

void ClipplaneUtils::setClipPlaneMesh(const Vec3f& c, const Vec3f& n, const Vec3f& v, const Vec3f& u,
                                      std::shared_ptr<bvxsg::Mesh> mesh, std::shared_ptr<bvxsg::Polyline> polyline)
{
    // v and u are half edges. With c = 0, v = x and u = y the corners p0 to p3 are (-1,-1),
    // (-1,1), (1,-1), (1,1). That zigzag order suits the quad, whereas the outline swaps the last
    // two to walk round the edge instead of crossing it.
    const V3 p0 = c - v - u, p1 = c - v + u, p2 = c + v - u, p3 = c + v + u;
    if (mesh)
        geometry::appendQuad(*mesh, p0, p1, p2, p3, n);
    if (polyline)
        geometry::appendOutline(*polyline, p0, p1, p3, p2);
}

namespace {

// The number of planes whose GL plane can be switched: at most the three GL planes held.
std::size_t switchablePlanes(const bvxgl::SCClipping& clipping)
{
    const std::size_t ids = sizeof clipping.glPlaneIds / sizeof clipping.glPlaneIds[0];
    return clipping.planeRenderers.size() < ids ? clipping.planeRenderers.size() : ids;
}

} // namespace

void ClipplaneUtils::enableClipPlanes(std::shared_ptr<bvxgl::SCClipping> clipping)
{
    if (!clipping || !clipping->clippingOn)
        return;
    for (std::size_t i = 0; i < switchablePlanes(*clipping); ++i)
        glEnable(clipping->glPlaneIds[i]);
}

void ClipplaneUtils::disableClipPlanes(std::shared_ptr<bvxgl::SCClipping> clipping)
{
    // Does nothing once clippingOn is false, so it has to be called before the flag is cleared, or
    // the GL planes stay enabled.
    if (!clipping || !clipping->clippingOn)
        return;
    for (std::size_t i = 0; i < switchablePlanes(*clipping); ++i)
        glDisable(clipping->glPlaneIds[i]);
}

void ClipplaneUtils::toggleClipPlaneState(std::shared_ptr<bvxgl::SCClipping> clipping, const int& index)
{
    if (!clipping)
        return;
    // Switches off the plane at index and on all the others, without consulting clippingOn. With
    // three planes and index 1, planes 0 and 2 are on; an index that matches none, such as -1,
    // enables them all.
    for (std::size_t i = 0; i < switchablePlanes(*clipping); ++i) {
        if (static_cast<int>(i) == index)
            glDisable(clipping->glPlaneIds[i]);
        else
            glEnable(clipping->glPlaneIds[i]);
    }
}

// Empties the lists alone; the selection and first profile name are reset only by
// clearProfileData.
void ClipplaneUtils::clearProfileLists(bvxgl::SCClipping& clipping)
{
    clipping.profileRecords.clear();
    clipping.profilePoints.clear();
    clipping.profileSegments.clear();
    clipping.profilePrimitives.clear();
    clipping.planeHierarchy.clear();
    clipping.profiledPlanes.clear();
}

void ClipplaneUtils::clearProfileData(std::shared_ptr<bvxgl::SCClipping> clipping)
{
    if (!clipping)
        return;
    clearProfileLists(*clipping);
    clipping->selectedProfile = -1;
    clipping->firstProfileName = -1;
}

void ClipplaneUtils::getOffsetDist(std::shared_ptr<bvxgl::SCMeasure> measure,
                                   std::shared_ptr<bvxgl::SCClipping> clipping, std::wstring& text)
{
    // text keeps its old content when there is no active plane. Testing for a negative index first
    // matters because the cast below would turn it into a huge one.
    if (!clipping || clipping->activePlane < 0)
        return;
    const std::size_t active = static_cast<std::size_t>(clipping->activePlane);
    if (active >= clipping->planes.size() || active >= clipping->planePoints.size())
        return;
    bvxsg::SCInfo::UNITS unit = bvxsg::SCInfo::UNIT_METER;
    if (measure && measure->m_settings)
        unit = static_cast<bvxsg::SCInfo::UNITS>(measure->m_settings->lengthUnit);
    const float factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    // The sign is dropped, so the text does not tell on which side of the point the plane lies.
    const float d = std::fabs(PlaneUtils::distance(clipping->planes[active], clipping->planePoints[active]));
    const int type = active < clipping->planeTypes.size() ? clipping->planeTypes[active] : -1;
    std::wstring label;
    // The string id is the type added to 101, so the string table must keep the order of the enum.
    // Any other type leaves the label empty.
    if (type >= bvxgl::SCClipping::XY && type <= bvxgl::SCClipping::SECTION)
        label = bvxsgutils::ResourceLoader::getString(kModuleFileName, 101u + static_cast<unsigned>(type));
    // Two decimals, more where a small offset needs them for four significant digits.
    const std::wstring number = bvxsgutils::quantity::number(static_cast<double>(d) * factor, 2);
    text = bvxsgutils::ResourceLoader::getString(kModuleFileName, 105) + L" " + label +
           bvxsgutils::ResourceLoader::getString(kModuleFileName, 106) + number + L" " +
           bvxsgutils::InfoUtils::getUnitName(unit);
}

namespace {

// The rotation by the angle between from and to about their common normal; the identity when
// they are (anti)parallel within 0.001 rad.
Matrix alignRotation(const V3& from, const V3& to)
{
    const float a = bvxmath::TupleUtils<float, 3>::angle(from, to);
    const float pi = 3.1415927f;
    // Near 0 or pi the cross product almost vanishes and gives no reliable axis.
    if (std::fabs(a) > 0.001f && pi - std::fabs(a) > 0.001f)
        return MatrixUtils::createRotation(a, normalized(cross(from, to)));
    return MatrixUtils::createIdentity();
}

} // namespace

// Turns the frame s1, s2, s3 onto t1, t2, t3 one axis at a time, carrying the remaining axes
// along. If both frames are orthogonal, the second turn is about t1 and keeps the first match. For
// x, y, z onto y, -x, z the first turn of 90 degrees about z does it all and the others are the
// identity.
void ClipplaneUtils::getClipPlaneOrthoRotation(const Vec3f& t1, const Vec3f& t2, const Vec3f& t3, const Vec3f& s1,
                                               const Vec3f& s2, const Vec3f& s3, Matrix& rotation)
{
    const Matrix r1 = alignRotation(s1, t1);
    const V3 s2a = MatrixUtils::transformVector(r1, s2);
    const V3 s3a = MatrixUtils::transformVector(r1, s3);
    const Matrix r2 = alignRotation(s2a, t2);
    const V3 s3b = MatrixUtils::transformVector(r2, s3a);
    const Matrix r3 = alignRotation(s3b, t3);
    // The rightmost factor acts first, so r1 must stand innermost to match the order in which the
    // angles were found.
    rotation = MatrixUtils::multiply(r3, MatrixUtils::multiply(r2, r1));
}

// Stops at the first planar face; a missing or empty topology counts as having none.
bool ClipplaneUtils::isPlanerFacePresent(std::shared_ptr<bvxsg::SCSceneTopo> topo)
{
    if (!topo)
        return false;
    for (const bvxsg::Face& face : topo->faces)
        if (face.planar)
            return true;
    return false;
}

} // namespace bvxglutils
