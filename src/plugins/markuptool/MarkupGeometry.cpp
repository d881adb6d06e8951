/*
 * Computes circle runs, model size, in-plane axes and palette entries for the markup tool. The
 * model box comes from the document's schemas and is reduced to a bounding radius, the measure
 * against which circleSegments weighs a leader's length. The screen-aligned axes feed the plane
 * frame matrix and depend on the camera at the time of the call. Colours are shared state in the
 * markup table: a markup stores a palette index, and the colour hierarchy lists its position in
 * the markup list under that same index, so assignColour updates both.
 */
#include "MarkupGeometry.h"

#include "data/IndexInfo.h"
#include "data/PMIRecords.h"
#include "data/PrimitiveInfo.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "framework/SchemaOf.h"
#include "math/TupleEqualTo.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <algorithm>
#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;

// The rim gives only the radius; the run starts at centre + u * r, so u and v must be
// perpendicular unit vectors for a true circle. Both the start index and the index past the end go
// into starts: 16 points on an empty polyline give 17 points and starts 0 and 17.
void appendCirclePoints(const Vec3& u, const Vec3& v, const Vec3& centre, const Vec3& rim, unsigned short count,
                        bvxsg::Polyline& polyline)
{
    const float r = distance(centre, rim);
    const int s = static_cast<int>(polyline.points.size());
    polyline.starts.push_back(s);
    for (unsigned i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 6.283185f / static_cast<float>(count);
        polyline.points.push_back(centre + u * (std::cos(a) * r) + v * (std::sin(a) * r));
    }
    // Repeats the first point to close the loop; with count 0 there is none to repeat and the run
    // stays empty.
    if (s < static_cast<int>(polyline.points.size()))
        polyline.points.push_back(polyline.points[static_cast<std::size_t>(s)]);
    polyline.starts.push_back(static_cast<int>(polyline.points.size()));
}

bvxsg::BBox getMarkupModelBox(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvxglutils::MeasureUtils::getRootBounds(
        bvx::schema<bvxsg::SCScene>(document), bvx::schema<bvxsg::SCSceneRes>(document),
        bvx::schema<bvxsg::SCInfo>(document), bvx::schema<bvxsg::SCSceneTopo>(document),
        bvx::schema<bvxsg::SCPmi>(document), bvx::schema<bvxsg::SCSceneRT>(document));
}

float modelRadius(const std::shared_ptr<bvx::IDocument>& document)
{
    Vec3 centre;
    float r = 0.0f;
    const bvxsg::BBox box = getMarkupModelBox(document);
    // An invalid box leaves r at 0, which circleSegments answers with its minimum.
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, centre, r);
    return std::isfinite(r) && r > 0.0f ? r : 0.0f;
}

unsigned short circleSegments(float length, float radius)
{
    // Length 2 in a model of radius 10 gives 20 segments; length 0.5 gives 5, raised to 16.
    const double n = radius > 0.0f ? static_cast<double>(length) / radius * 100.0 : 0.0;
    // Written as a negated comparison so that NaN also ends up at 16.
    if (!(n >= 16.0))
        return 16;
    // The cap must come before the cast, as a larger value might not fit an unsigned short.
    return static_cast<unsigned short>(n > 1024.0 ? 1024.0 : n);
}

void computeScreenAlignedAxes(const Vec3& n, const Vec3& p, const std::shared_ptr<bvxgl::Camera>& camera, Vec3& x,
                              Vec3& y)
{
    Vec3 ref(1, 0, 0);
    // A normal nearly parallel to the x axis would make the cross product vanish, so a y direction
    // takes over. n must have unit length for this test to hold.
    if (1.0f - std::fabs(dot(ref, n)) <= 0.001f)
        ref = dot(ref, n) < 0 ? Vec3(0, -1, 0) : Vec3(0, 1, 0);
    y = normalized(cross(n, ref));
    x = normalized(cross(y, n));
    if (!camera)
        return;
    const Vec3 s = bvxglutils::MeasureUtils::screenPoint(p, camera);
    // Each axis is tested by projecting a step along it and flipped on its own, so the handedness
    // of x, y and n can change with the view.
    if (bvxglutils::MeasureUtils::screenPoint(p + x * 20.0f, camera)[0] - s[0] < 0)
        x = -x;
    if (bvxglutils::MeasureUtils::screenPoint(p + y * 20.0f, camera)[1] - s[1] < 0)
        y = -y;
}

Matrix computePlaneFrameMatrix(const std::shared_ptr<bvxgl::Camera>& camera, const Plane& plane, const Vec3& p)
{
    Vec3 x, y;
    computeScreenAlignedAxes(Vec3(plane[0], plane[1], plane[2]), p, camera, x, y);
    // With neither or both axes flipped z points against the plane normal, with one flipped along
    // it.
    const Vec3 z = normalized(cross(y, x));
    Matrix m = Matrix();
    m[0] = x[0], m[1] = x[1], m[2] = x[2];
    m[4] = y[0], m[5] = y[1], m[6] = y[2];
    m[8] = z[0], m[9] = z[1], m[10] = z[2];
    m[12] = p[0], m[13] = p[1], m[14] = p[2];
    m[15] = 1.0f;
    return m;
}

bool isRightOnScreen(const Vec3& a, const Vec3& b, const std::shared_ptr<bvxgl::Camera>& camera)
{
    if (!camera)
        return false;
    const Vec3 d = bvxglutils::MeasureUtils::screenPoint(b, camera) - bvxglutils::MeasureUtils::screenPoint(a, camera);
    return d[0] > 0;
}

bool findOrAddColour(const std::shared_ptr<bvx::IDocument>& document, const Plane& colour, int& index)
{
    index = -1;
    auto markup = bvx::schema<bvxgl::SCMarkup>(document);
    if (!markup)
        return false;
    auto& colours = fields::palette(*markup);
    const bvxmath::TupleEqualTo<float, 4> same(0.001f);
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (same(colours[i], colour)) {
            index = static_cast<int>(i);
            return true;
        }
    // False is returned for a new colour as well as for a missing table; only index tells them
    // apart.
    colours.push_back(colour);
    index = static_cast<int>(colours.size()) - 1;
    return false;
}

void assignColour(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                  const Plane& colour)
{
    auto schema = bvx::schema<bvxgl::SCMarkup>(document);
    int index = -1;
    findOrAddColour(document, colour, index);
    if (!schema || !markup || index == -1)
        return;
    fields::colourIndex(*markup) = index;
    const auto& list = fields::markupList(*schema);
    const auto it = std::find(list.begin(), list.end(), markup);
    const int position = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    auto& hierarchy = fields::colourHierarchy(*schema);
    // The position must leave its old group before it joins the new one, or the markup would be
    // listed under two colours. Recolouring position 3 from colour 0 to 2 takes 3 out of group 0
    // and adds it to group 2.
    for (std::vector<int>& group : hierarchy) {
        const auto at = std::find(group.begin(), group.end(), position);
        if (at != group.end()) {
            group.erase(at);
            break;
        }
    }
    if (position != -1)
        hierarchy.addChild(index, position);
}

} // namespace bvxmarkup
