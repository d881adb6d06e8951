// What the mesh writers read of a document: its tables, the places of its nodes in world
// coordinates and the scale to the document's length unit.
#pragma once

#include "math/Tuple.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
}
namespace bvxsg {
class SCInfo;
class SCScene;
class SCSceneRT;
class SCSceneRes;
class SCSceneTopo;
template <typename K, typename T>
class Container;
class Transform;
}

namespace bvxmesh {

typedef bvxmath::Tuple<float, 3> Point3;
typedef bvxmath::Tuple<float, 2> Point2;
typedef bvxmath::Tuple<float, 16> Matrix;

struct SceneTables
{
    explicit SceneTables(const bvx::IDocument* document);

    std::shared_ptr<bvxsg::SCScene> scene;      // record geometry (type 0)
    std::shared_ptr<bvxsg::SCSceneRes> res;     // buffer geometry (type 13)
    std::shared_ptr<bvxsg::SCSceneTopo> topo;   // type 12
    std::shared_ptr<bvxsg::SCInfo> info;        // type 8
    std::shared_ptr<bvxsg::SCSceneRT> runtime;  // type 1

    // The transform column of the scene table when the document has one, else the resource
    // table's (null when it has neither).
    const bvxsg::Container<int, bvxsg::Transform>* transforms() const;
    int rootNode() const;
    // Metres to the document's length unit (1 without an information table).
    float unitFactor() const;
    // The node's visibility flag; nodes beyond the flags (and every node of a document without
    // runtime table) count as visible.
    bool isVisible(int node) const;
};

// One place of a node in the assembly: a node reached on two paths has two places.
struct NodePlace
{
    int node;
    Matrix world;   // product of the set transforms from the root down to the node
    int parent;     // index of the parent's place in the list; -1 for the root
};

// Every place below the root in depth-first order, parents before children. A node that
// stands again among its own ancestors (a cycle in the tree) is not entered a second time.
std::vector<NodePlace> nodePlaces(const SceneTables& tables);

// Carries points and normals of one node place into the output's coordinates: the world
// matrix, then the unit factor for points; normals through the inverse transpose, renormalised.
class Placement
{
public:
    Placement(const Matrix& world, float unitFactor);
    Point3 point(const Point3& p) const;
    // A unit normal, or the zero vector when n gives no finite direction.
    Point3 normal(const Point3& n) const;

private:
    Matrix m_world;
    Matrix m_normal;
    float m_factor;
};

// True when every coordinate is a finite number. Writers leave out triangles with a corner that
// is not, since no reader can place them.
bool isFinite(const Point3& p);

// Tells how many triangles were left out for a corner that is not a finite number ("<count>
// <text>"); says nothing when none was.
void reportLeftOut(bvx::IStatusManager* status, std::size_t count, const std::wstring& text);

} // namespace bvxmesh
