#pragma once
// Appends the polyline and text rows of one PMI record attached to one node (for PMI created
// after the model was loaded). Only the given node adds rows; its meshes are not added.
#include "datatools/RuntimePopulator.h"

namespace bvxsgutils {

class DATATOOLS_API RootPMIRuntimeInserter : public RuntimePopulator
{
public:
    // node is kept by reference: the caller's int must outlive the walk.
    RootPMIRuntimeInserter(const int& node, const int& pmiKey,
                           const std::shared_ptr<bvxsg::SCScene>& scene,
                           const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           const std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT> runtime);
    RootPMIRuntimeInserter(const int& node, const int& pmiKey,
                           const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                           const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                           const std::shared_ptr<bvxsg::SCPmi>& pmi,
                           std::shared_ptr<bvxsg::SCSceneRT> runtime);
    RootPMIRuntimeInserter(const RootPMIRuntimeInserter& other);
    ~RootPMIRuntimeInserter() override;

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;

private:
    void prepare();

    const int& m_node;
    int m_pmiKey;
};

} // namespace bvxsgutils
