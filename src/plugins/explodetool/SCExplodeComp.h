// The explode tool's table in the document (type id 17677): a snapshot of the scene as it was
// displayed (transforms and boxes with the nodes' indices into them) that a restore puts back,
// and per node the runtime rows of its meshes, polylines and texts.
#pragma once

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/Transform.h"
#include "datatools/Traverser.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class SCSceneRes;
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxex {

class SCExplodeComp : public bvxsg::Schema
{
public:
    static constexpr short TYPE = 17677;

    SCExplodeComp();
    ~SCExplodeComp() override;
    short type() const override { return typeId(); }
    void cleanup() override;

    // Fills the document's explode table from its scene tables (each part only when its source
    // exists).
    static void snapshotScene(const std::shared_ptr<bvx::IDocument>& document);
    // An assembly is displayed.
    static bool isExplodeAvailable(const std::shared_ptr<bvx::IDocument>& document);

    bvxsg::Container<int, int> nodeTransformKeys;
    bvxsg::Container<int, bvxsg::Transform> savedTransforms;
    bvxsg::Hierarchy nodeMeshes;
    bvxsg::Hierarchy nodePolylines;
    bvxsg::Hierarchy nodeTexts;
    bvxsg::Container<int, int> nodeBoxKeys;
    bvxsg::Container<int, bvxsg::BBox> savedBoxes;
};

// Walker that writes each node's world matrix into the runtime rows the explode table lists
// for it, marking each row as transformed.
class RuntimeTransformBBoxUpdater : public bvxsgutils::Traverser
{
public:
    RuntimeTransformBBoxUpdater(std::shared_ptr<bvxsg::SCSceneRT> runtime, std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                std::shared_ptr<bvxsg::SCSceneRes> resources,
                                std::shared_ptr<SCExplodeComp> explodeSchema,
                                const bvxsg::Container<int, bvxsg::BBox>* boxes);
    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int&, const bvxmath::Tuple<float, 16>&) override {}
    bool useWorldTransf() override { return true; }

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::shared_ptr<bvxsg::SCSceneTopo> m_topology;
    std::shared_ptr<bvxsg::SCSceneRes> m_resources;
    std::shared_ptr<SCExplodeComp> m_explode;
};

} // namespace bvxex
