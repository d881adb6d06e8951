// The part collector: one walk of the node tree that makes a graph node for every node, with
// its world matrix, its meshes, one oriented box per mesh and the node's overall boxes, and
// hangs it under the node it was reached from.
#pragma once

#include "ExplosionGraph.h"

#include "datatools/Traverser.h"

#include <memory>
#include <vector>

namespace bvxsg {
class SCSceneRes;
class SCSceneTopo;
}

namespace bvxex {

class ExplodeTraverser : public bvxsgutils::Traverser
{
public:
    ExplodeTraverser(std::shared_ptr<bvxsg::SCSceneTopo> topology, std::shared_ptr<bvxsg::SCSceneRes> resources);

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    bool useWorldTransf() override { return true; }

    // Every handled node's world matrix, in walk order.
    std::vector<bvxmath::Tuple<float, 16>> worldMatrices;
    std::shared_ptr<bvxsg::SCSceneRes> sceneRes;
    std::shared_ptr<bvxsg::SCSceneTopo> topology;
    std::shared_ptr<ExplosionGraph> graph;

private:
    struct Step
    {
        std::shared_ptr<ExplosionNode> node;
        bvxmath::Tuple<float, 16> world;
    };
    std::vector<Step> m_path;   // the nodes from the walk's start to the current one
};

// The oriented box of rec from its local box: P the parent's world matrix, a, b, c the node's
// own axes in the parent's coordinates.
void orientBox(const bvxmath::Tuple<float, 16>& parent, const Vec3& a, const Vec3& b, const Vec3& c, PartBox& rec);

} // namespace bvxex
