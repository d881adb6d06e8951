#include "plugins/meshformats/SceneAccess.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/InfoUtils.h"
#include "datatools/NodeUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "math/TupleUtils.h"
#include "plugins/meshformats/PluginSupport.h"

#include <cmath>
#include <unordered_set>

namespace bvxmesh {

using bvxmath::MatrixUtils;

namespace {

} // namespace

SceneTables::SceneTables(const bvx::IDocument* document)
    : scene(bvx::schema<bvxsg::SCScene>(document)),
      res(bvx::schema<bvxsg::SCSceneRes>(document)),
      topo(bvx::schema<bvxsg::SCSceneTopo>(document)),
      info(bvx::schema<bvxsg::SCInfo>(document)),
      runtime(bvx::schema<bvxsg::SCSceneRT>(document))
{
}

const bvxsg::Container<int, bvxsg::Transform>* SceneTables::transforms() const
{
    if (scene)
        return &scene->transforms;
    if (res)
        return &res->transforms;
    return nullptr;
}

int SceneTables::rootNode() const
{
    return info ? info->rootNode : 0;
}

float SceneTables::unitFactor() const
{
    return info ? bvxsgutils::InfoUtils::getMeterToUnitFactor(info->units) : 1.0f;
}

bool SceneTables::isVisible(int node) const
{
    if (!runtime || node < 0)
        return true;
    const std::vector<bool>& flags = runtime->visibility.nodeVisible;
    return static_cast<std::size_t>(node) >= flags.size() || flags[static_cast<std::size_t>(node)];
}

std::vector<NodePlace> nodePlaces(const SceneTables& tables)
{
    std::vector<NodePlace> places;
    if (!tables.topo)
        return places;
    const bvxsg::SCSceneTopo& topo = *tables.topo;
    const int root = tables.rootNode();
    if (root < 0 || root >= topo.nodes.size())
        return places;
    const auto* transforms = tables.transforms();
    struct Frame {
        int node;
        Matrix world;
        std::size_t next;   // next child to enter
        int place;          // index of the node's place
    };
    std::vector<Frame> stack;
    std::unordered_set<int> onPath;
    auto enter = [&](int node, const Matrix& parent, int parentPlace) {
        Matrix world = parent;
        if (transforms)
            if (const Matrix* t = bvxsgutils::NodeUtils::transformOf(*transforms, topo.nodeTransform, node))
                world = MatrixUtils::multiply(parent, *t);
        places.push_back({node, world, parentPlace});
        stack.push_back({node, world, 0, static_cast<int>(places.size()) - 1});
        onPath.insert(node);
    };
    enter(root, MatrixUtils::createIdentity(), -1);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const int node = top.node;
        const std::vector<int>* children =
            node < topo.nodeTree.size() ? &topo.nodeTree.getValue(node) : nullptr;
        if (!children || top.next >= children->size()) {
            onPath.erase(node);
            stack.pop_back();
            continue;
        }
        const int child = (*children)[top.next++];
        if (child < 0 || child >= topo.nodes.size() || onPath.count(child))
            continue;
        const Matrix world = top.world;   // enter() may reallocate the stack
        const int parentPlace = top.place;
        enter(child, world, parentPlace);
    }
    return places;
}

Placement::Placement(const Matrix& world, float unitFactor) : m_world(world), m_factor(unitFactor)
{
    // Normals follow the inverse transpose of the 3x3 part (rotations keep it; scalings get
    // the reciprocal), so they stay perpendicular to the placed surface.
    Matrix linear = world;
    linear[12] = linear[13] = linear[14] = 0.0f;
    m_normal = MatrixUtils::transpose(MatrixUtils::inverse(linear, 1e-20f));
}

Point3 Placement::point(const Point3& p) const
{
    Point3 out = MatrixUtils::transformPoint(m_world, p);
    bvxmath::TupleUtils<float, 3>::multiply(out, m_factor);
    return out;
}

Point3 Placement::normal(const Point3& n) const
{
    Point3 out = MatrixUtils::transformVector(m_normal, n);
    const float length = bvxmath::TupleUtils<float, 3>::magnitude(out);
    if (!(length > 0.0f) || !std::isfinite(length))
        return Point3();
    bvxmath::TupleUtils<float, 3>::divide(out, length);
    return out;
}

bool isFinite(const Point3& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

void reportLeftOut(bvx::IStatusManager* status, std::size_t count, const std::wstring& text)
{
    if (count > 0)
        reportStatus(status, std::to_wstring(count) + L" " + text);
}

} // namespace bvxmesh
