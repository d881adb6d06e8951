#include "triadtools/TriadUtility.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "triadtools/internal/DragStep.h"

#include "data/BBox.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/PointUtils.h"
#include "math/QuatUtils.h"
#include "math/Ray.h"
#include "math/RayUtils.h"
#include "math/TupleUtils.h"
#include "rendermodel/Functors.h"
#include "rendermodel/Triad.h"

#include <algorithm>
#include <cmath>

namespace bvxglutils {

using detail::hasDirection;

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;
typedef TriadUtility::Vector Vector;
typedef TriadUtility::Matrix Matrix;

// Relative size of a cross product below which two directions count as parallel: a few times
// the rounding of float products, so that exactly parallel input never yields a plane turned
// by rounding noise.
const float kParallel = 1e-6f;

// The transform column that belongs to the scene table holding the boxes: the record scene
// when it has boxes, else the resource scene when it has. owner keeps the table alive.
struct TransformColumn
{
    std::shared_ptr<bvxsg::Schema> owner;
    const bvxsg::Container<int, bvxsg::Transform>* transforms = nullptr;
};

TransformColumn transformColumn(const TriadUtility::DocumentPtr& document)
{
    TransformColumn column;
    if (const auto scene = bvx::schema<bvxsg::SCScene>(document);
        scene && !scene->boxes.empty()) {
        column.transforms = &scene->transforms;
        column.owner = scene;
    } else if (const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
               res && !res->boxes.empty()) {
        column.transforms = &res->transforms;
        column.owner = res;
    }
    return column;
}

// The world box below root of a scene table with boxes; empty when it has none. A missing
// run-time table stands in as an empty one: visibility is not considered here.
template <class Scene>
bvxsg::BBox treeBounds(std::shared_ptr<Scene> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                       std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> runtime,
                       int root)
{
    if (!scene || scene->boxes.empty())
        return bvxsg::BBox();
    if (!runtime)
        runtime = std::make_shared<bvxsg::SCSceneRT>();
    return bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, root, false, false);
}

// The unit vector from origin to p; false when p lies on origin (no direction to measure an
// angle from), also when it does so only within the rounding of origin's coordinates.
bool directionFrom(const Vector& origin, const Vector& p, Vector& unit)
{
    unit = V3::subtract(p, origin);
    const float scale = std::max(V3::magnitude(origin), V3::magnitude(p));
    if (!hasDirection(unit) || !(V3::magnitude(unit) > kParallel * scale))
        return false;
    V3::normalize(unit);
    return true;
}

} // namespace

TriadUtility& TriadUtility::operator=(const TriadUtility&) { return *this; }

void TriadUtility::getWorldTransform(const DocumentPtr& document, int node, Matrix& matrix)
{
    if (node < 0)
        return;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const TransformColumn column = transformColumn(document);
    if (!topo || !info || !column.transforms)
        return;
    bvxsgutils::NodeUtils::visit(topo->nodeTree, info->rootNode,
                                 std::make_shared<bvxsgutils::ParentNodeTransfFinder>(
                                     *column.transforms, topo->nodeTransform, node, matrix, true));
}

bvxsg::BBox TriadUtility::getRootBounds(DocumentPtr document)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!info || !topo)
        return bvxsg::BBox();
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    if (scene && !scene->boxes.empty())
        return treeBounds(scene, topo, pmi, runtime, info->rootNode);
    return treeBounds(bvx::schema<bvxsg::SCSceneRes>(document), topo, pmi,
                      runtime, info->rootNode);
}

bool TriadUtility::getTriadLocation(const DocumentPtr& document, int node, Vector& location)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!topo || node < 0 || node >= topo->nodeBox.size())
        return false;
    const int index = topo->nodeBox.getValue(node);
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    bvxsg::BBox box;
    if (scene && index >= 0 && index < scene->boxes.size())
        box = scene->boxes.getValue(index);
    else if (res && index >= 0 && index < res->boxes.size())
        box = res->boxes.getValue(index);
    if (!box.valid)
        return false;
    Matrix world = bvxmath::MatrixUtils::createIdentity();
    getWorldTransform(document, node, world);
    bvxsgutils::BBoxUtils::transform(world, box);
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(box, location, radius);
    return true;
}

void TriadUtility::getRaysForScreenPoints(const DocumentPtr& document, const ScreenPoint& from,
                                          const ScreenPoint& to, bvxmath::Ray& fromRay,
                                          bvxmath::Ray& toRay)
{
    detail::pickRays(document, from, to, fromRay, toRay);
}

TriadUtility::Plane TriadUtility::createTranslatePlane(const Vector& origin, const Vector& axis,
                                                       const Vector& viewDirection)
{
    Vector side = bvxmath::PointUtils::cross(axis, viewDirection);
    const float scale = V3::magnitude(axis) * V3::magnitude(viewDirection);
    if (!hasDirection(side) || !(V3::magnitude(side) > kParallel * scale))
        return Plane();
    V3::normalize(side);
    Vector normal = bvxmath::PointUtils::cross(side, axis);
    if (!hasDirection(normal) || !detail::isFinite(origin))
        return Plane();
    return bvxmath::PlaneUtils::create(origin, normal);
}

Matrix TriadUtility::calculateTransDelta(const Vector& origin, const Vector& axis,
                                         const Vector& from, const Vector& to)
{
    const bvxmath::Ray line(origin, axis);
    float t = 0.0f;
    Vector footFrom, footTo;
    bvxmath::RayUtils::project(line, from, t, footFrom);
    bvxmath::RayUtils::project(line, to, t, footTo);
    return detail::finiteOrIdentity(
        bvxmath::MatrixUtils::createTranslation(V3::subtract(footTo, footFrom)));
}

Matrix TriadUtility::calculateRotationDelta(const Vector& origin, const Vector& axis,
                                            const Vector& from, const Vector& to)
{
    Vector a, b;
    if (!hasDirection(axis) || !directionFrom(origin, from, a) || !directionFrom(origin, to, b))
        return bvxmath::MatrixUtils::createIdentity();
    // The angle between the unit vectors a and b, 0 to pi, as atan2(|b x a|, b . a): the same
    // value as the arc cosine of the dot product, without its rounding near 0 and pi, where
    // acos turns the last bit of a dot product of 1 into a turn of 0.03 degrees per step.
    const Vector normal = bvxmath::PointUtils::cross(b, a);
    const float side = V3::dot(normal, axis);
    float angle = std::atan2(V3::magnitude(normal), V3::dot(b, a));
    if (side > 0.0f)
        angle = -angle;
    const bvxmath::Tuple<float, 4> q = bvxmath::QuatUtils::create(axis, angle);
    return detail::finiteOrIdentity(bvxmath::QuatUtils::create(q));
}

Matrix TriadUtility::calculateFreeDragDelta(const Vector& from, const Vector& to)
{
    return detail::finiteOrIdentity(
        bvxmath::MatrixUtils::createTranslation(V3::subtract(to, from)));
}

void TriadUtility::destroyFunctors(DocumentPtr document)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    if (!triads)
        return;
    if (triads->triad)
        triads->triad->markedHandle = bvxgl::Triad::NO_HANDLE;
    // Taken out first, so that the table is already clean while the functors are destroyed.
    std::shared_ptr<bvxgl::IMoveFunctor> move = std::move(triads->moveFunctor);
    std::shared_ptr<bvxgl::IUpdateFunctor> update = std::move(triads->updateFunctor);
    triads->moveFunctor.reset();
    triads->updateFunctor.reset();
}

} // namespace bvxglutils
