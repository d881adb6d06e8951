#pragma once
// Appends the runtime rows of every node of a walked subtree: its PMI, meshes, polylines and
// points. A start key of -1 asks for a full rebuild: the row records are emptied first.
#include "datatools/RuntimePopulator.h"

namespace bvxsgutils {

class DATATOOLS_API IncrementalRuntimePopulator : public RuntimePopulator
{
public:
    // path: the keys above start (the start key's ancestors), root first. The root key is
    // accepted and not used.
    IncrementalRuntimePopulator(const int& start, const int& root,
                                const std::shared_ptr<bvxsg::SCScene>& scene,
                                const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                const std::vector<int>& path);
    IncrementalRuntimePopulator(const int& start, const int& root,
                                const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                const std::vector<int>& path);
    IncrementalRuntimePopulator(const IncrementalRuntimePopulator& other);
    ~IncrementalRuntimePopulator() override;

    void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;
    void post(const int& key, const bvxmath::Tuple<float, 16>& matrix) override;

private:
    void prepare(int start, const std::vector<int>& path);
};

} // namespace bvxsgutils
