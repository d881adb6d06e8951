#include "datatools/BBoxUtils.h"

#include <stdexcept>

#include "data/BBox.h"
#include "data/NULLDeleter.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxFinder.h"
#include "datatools/BBoxUpdater.h"
#include "datatools/KeyLookup.h"
#include "datatools/NodeUtils.h"
#include "datatools/TriangleWalk.h"
#include "math/MatrixUtils.h"
#include "math/TupleUtils.h"

namespace bvxsgutils {

namespace {

typedef bvxmath::Tuple<float, 3> Point;
typedef bvxmath::TupleUtils<float, 3> V3;

// Grows box by point; an empty box takes the point as both corners.
void addPoint(bvxsg::BBox& box, const Point& p)
{
    if (box.valid) {
        BBoxUtils::updateWithPoint(box, p);
    } else {
        box.min = p;
        box.max = p;
        box.valid = true;
    }
}

// Adds the position of every index of an indexed primitive.
void addIndexedPoints(bvxsg::BBox& box, const walk::Indexed& prim)
{
    for (int i = 0; i < prim.indexCount && prim.indices; ++i)
        if (prim.valid(prim.indices[i]))
            addPoint(box, prim.positions.at(prim.indices[i]));
}

template <typename Scene>
bvxsg::BBox getBox(Scene& scene, bvxsg::SCSceneTopo& topo,
                   const std::shared_ptr<bvxsg::SCPmi>& pmi, bvxsg::SCSceneRT& runtime,
                   int start, bool includePmi, bool visibleOnly)
{
    BBoxFinder finder(includePmi, visibleOnly, topo.nodeTree, runtime.visibility, scene.boxes,
                      topo.nodeBox, pmi, topo.nodeFaces);
    NodeUtils::traverse(topo.nodeTree, scene.transforms, topo.nodeTransform, start,
                        bvxmath::MatrixUtils::createIdentity(), bvxsg::borrowed<Traverser>(finder));
    return finder.get();
}

template <typename Scene>
void updateBoxes(Scene& scene, bvxsg::SCSceneTopo& topo, int start)
{
    BBoxUpdater updater(scene.boxes, topo.nodeBox);
    NodeUtils::traverse(topo.nodeTree, scene.transforms, topo.nodeTransform, start,
                        bvxmath::MatrixUtils::createIdentity(), bvxsg::borrowed<Traverser>(updater));
}

} // namespace

bvxsg::BBox BBoxUtils::calculate(const float* values, const unsigned& count,
                                 const unsigned& stride)
{
    if (!values || count == 0)
        throw std::invalid_argument("Bounds initializer array cannot be NULL");
    if (stride == 0)
        throw std::invalid_argument("The stride must be greater than 0");
    bvxsg::BBox box;
    box.min = Point(values);
    box.max = box.min;
    box.valid = true;
    for (unsigned i = 0; i < count; ++i)
        updateWithPoint(box, Point(values + static_cast<std::size_t>(i) * stride));
    return box;
}

bvxsg::BBox BBoxUtils::expand(const bvxsg::BBox& a, const bvxsg::BBox& b)
{
    bvxsg::BBox r;
    r.min = V3::lesser(a.min, b.min);
    r.max = V3::greater(a.max, b.max);
    r.valid = true;
    return r;
}

void BBoxUtils::updateWithPoint(bvxsg::BBox& box, const Point& point)
{
    for (unsigned char i = 0; i < 3; ++i) {
        if (box.min[i] > point[i])
            box.min[i] = point[i];
        if (point[i] > box.max[i])
            box.max[i] = point[i];
    }
}

void BBoxUtils::initWithPoints(bvxsg::BBox& box, const Point& min, const Point& max)
{
    box.min = min;
    box.max = max;
}

bvxsg::BBox BBoxUtils::transform(const bvxmath::Tuple<float, 16>& matrix, const bvxsg::BBox& box)
{
    bvxsg::BBox r = box;
    r.valid = true;
    transform(matrix, r);
    return r;
}

void BBoxUtils::transform(const bvxmath::Tuple<float, 16>& matrix, bvxsg::BBox& box)
{
    const Point o = box.min;
    const Point e = V3::subtract(box.max, box.min);
    for (int i = 0; i < 8; ++i) {
        const Point corner(o[0] + ((i & 1) ? e[0] : 0.0f), o[1] + ((i & 2) ? e[1] : 0.0f),
                           o[2] + ((i & 4) ? e[2] : 0.0f));
        const Point p = bvxmath::MatrixUtils::transformPoint(matrix, corner);
        if (i == 0) {
            box.min = p;
            box.max = p;
        } else {
            updateWithPoint(box, p);
        }
    }
}

void BBoxUtils::getSphere(const bvxsg::BBox& box, Point& centre, float& radius)
{
    centre = V3::scale(V3::add(box.min, box.max), 0.5f);
    radius = V3::distance(box.min, box.max) / 2.0f;
}

void BBoxUtils::updateCameraPosition(float& distance)
{
    distance = distance - 0.12f * distance;
}

const bvxsg::BBox& BBoxUtils::getRootBounds(const int& node,
                                            const bvxsg::Container<int, bvxsg::BBox>& boxes,
                                            const bvxsg::Container<int, int>& nodeBox)
{
    static const bvxsg::BBox empty;
    const int b = keys::valueOr(nodeBox, node);
    return keys::inside(boxes, b) ? boxes.getValue(b) : empty;
}

std::shared_ptr<bvxsg::Polyline> BBoxUtils::getPolyline(const bvxsg::BBox& box)
{
    if (!box.valid)
        return {};
    const Point e = V3::subtract(box.max, box.min);
    // Corners as digits xyz: 0 the minimum, 1 the minimum plus the extent.
    static const int corners[17] = {0b000, 0b100, 0b110, 0b010, 0b000, 0b100, 0b101, 0b111, 0b110,
                                    0b101, 0b001, 0b011, 0b111, 0b001, 0b000, 0b010, 0b011};
    auto polyline = std::make_shared<bvxsg::Polyline>();
    for (int c : corners)
        polyline->points.push_back(Point(box.min[0] + ((c & 0b100) ? e[0] : 0.0f),
                                         box.min[1] + ((c & 0b010) ? e[1] : 0.0f),
                                         box.min[2] + ((c & 0b001) ? e[2] : 0.0f)));
    polyline->starts = {0, 5, 9, 13, 17};
    return polyline;
}

bvxsg::BBox BBoxUtils::get(std::shared_ptr<bvxsg::SCScene>& scene,
                           std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                           bool includePmi, bool visibleOnly)
{
    // Without a runtime table every node counts as visible.
    if (!scene || !topo)
        return bvxsg::BBox();
    bvxsg::SCSceneRT none;
    return getBox(*scene, *topo, pmi, runtime ? *runtime : none, start, includePmi, visibleOnly);
}

bvxsg::BBox BBoxUtils::get(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                           std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                           bool includePmi, bool visibleOnly)
{
    // Without a runtime table every node counts as visible.
    if (!scene || !topo)
        return bvxsg::BBox();
    bvxsg::SCSceneRT none;
    return getBox(*scene, *topo, pmi, runtime ? *runtime : none, start, includePmi, visibleOnly);
}

void BBoxUtils::update(std::shared_ptr<bvxsg::SCScene>& scene,
                       std::shared_ptr<bvxsg::SCSceneTopo>& topo, const int& start)
{
    updateBoxes(*scene, *topo, start);
}

void BBoxUtils::update(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                       std::shared_ptr<bvxsg::SCSceneTopo>& topo, const int& start)
{
    updateBoxes(*scene, *topo, start);
}

void BBoxUtils::updateLeafNodes(std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                std::shared_ptr<bvxsg::SCScene> scene)
{
    const int nodes = topo->nodeTree.size();
    for (int k = 0; k < nodes; ++k) {
        if (!topo->nodeTree.getValue(k).empty())
            continue;
        const int s = keys::valueOr(topo->nodeBox, k);
        if (!keys::inside(scene->boxes, s) || scene->boxes.getValue(s).valid)
            continue;
        bvxsg::BBox b;
        for (int m : keys::listOf(topo->nodeMeshes, k)) {
            if (!keys::inside(scene->meshes, m) || !scene->meshes.getValue(m))
                continue;
            const walk::Positions p = walk::positionsOf(*scene->meshes.getValue(m));
            if (p.count == 0)
                continue;
            const bvxsg::BBox mb = calculate(p.data, static_cast<unsigned>(p.count),
                                             static_cast<unsigned>(p.stride));
            b = b.valid ? expand(b, mb) : mb;
        }
        if (b.valid)
            scene->boxes.setValue(s, b);
    }
}

bvxsg::BBox BBoxUtils::getFaceBoundingBox(std::shared_ptr<bvxsg::SCScene> scene,
                                          std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                          const int& face)
{
    bvxsg::BBox box;
    const std::vector<int>& edges = keys::listOf(topo->faceEdges, face);
    if (edges.empty()) {
        for (int m : keys::listOf(topo->faceMeshes, face)) {
            if (!keys::inside(scene->meshes, m) || !scene->meshes.getValue(m))
                continue;
            const walk::Positions p = walk::positionsOf(*scene->meshes.getValue(m));
            for (int i = 0; i < p.count; ++i)
                addPoint(box, p.at(i));
        }
        return box;
    }
    for (int e : edges) {
        for (int q : keys::listOf(topo->edgePolylines, e)) {
            if (!keys::inside(scene->polylines, q) || !scene->polylines.getValue(q))
                continue;
            const std::vector<Point>& points = scene->polylines.getValue(q)->points;
            if (points.empty())
                continue;
            const bvxsg::BBox pb = calculate(points.front().data(),
                                             static_cast<unsigned>(points.size()), 3u);
            box = box.valid ? expand(box, pb) : pb;
        }
    }
    return box;
}

bvxsg::BBox BBoxUtils::getFaceBoundingBox(std::shared_ptr<bvxsg::SCSceneRes> scene,
                                          std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                          const int& face)
{
    bvxsg::BBox box;
    const std::vector<int>& edges = keys::listOf(topo->faceEdges, face);
    if (edges.empty()) {
        for (int m : keys::listOf(topo->faceMeshes, face))
            addIndexedPoints(box, walk::decodeMesh(*scene, m));
        return box;
    }
    for (int e : edges)
        for (int q : keys::listOf(topo->edgePolylines, e))
            addIndexedPoints(box, walk::decodePolyline(*scene, q));
    return box;
}

bvxsg::BBox BBoxUtils::getMeshBoundingBox(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                          const int& mesh)
{
    bvxsg::BBox box;
    const walk::Indexed prim = walk::decodeMesh(*scene, mesh);
    if (!prim.indices || prim.indexCount == 0 || !prim.valid(prim.indices[0]))
        return box;
    addPoint(box, prim.positions.at(prim.indices[0]));
    walk::forEachTriangle(prim, [&](int, const Point& a, const Point& b, const Point& c) {
        updateWithPoint(box, a);
        updateWithPoint(box, b);
        updateWithPoint(box, c);
    });
    return box;
}

} // namespace bvxsgutils
