#include "datatools/RootPMIRuntimeInserter.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "datatools/KeyLookup.h"

namespace bvxsgutils {

using keys::listOf;

RootPMIRuntimeInserter::RootPMIRuntimeInserter(const int& node, const int& pmiKey,
                                               const std::shared_ptr<bvxsg::SCScene>& scene,
                                               const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                               const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                               std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : RuntimePopulator(scene, topo, pmi, std::move(runtime)), m_node(node), m_pmiKey(pmiKey)
{
    prepare();
}

RootPMIRuntimeInserter::RootPMIRuntimeInserter(const int& node, const int& pmiKey,
                                               const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                               const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                               const std::shared_ptr<bvxsg::SCPmi>& pmi,
                                               std::shared_ptr<bvxsg::SCSceneRT> runtime)
    : RuntimePopulator(scene, topo, pmi, std::move(runtime)), m_node(node), m_pmiKey(pmiKey)
{
    prepare();
}

RootPMIRuntimeInserter::RootPMIRuntimeInserter(const RootPMIRuntimeInserter& other) = default;

RootPMIRuntimeInserter::~RootPMIRuntimeInserter() = default;

void RootPMIRuntimeInserter::prepare()
{
    if (!m_pmi)
        return;
    bvxsg::SCPmi& pmi = *m_pmi;
    const int last = pmi.pmis.lastKey();
    pmi.pmiNode.resizeToFitKey(last, 0);
    pmi.pmiPolylines.resizeToFitKey(last, {});
    pmi.pmiFaces.resizeToFitKey(last, {});
    pmi.pmiEdges.resizeToFitKey(last, {});
    pmi.pmiLinks.resizeToFitKey(last, {});
    pmi.pmiMeshes.resizeToFitKey(last, {});
    pmi.pmiTexts.resizeToFitKey(last, {});
    m_runtime->visibility.pmiVisible.resize(static_cast<std::size_t>(last + 1), true);
}

void RootPMIRuntimeInserter::pre(const int& key, const bvxmath::Tuple<float, 16>& matrix)
{
    if (key != m_node || !m_pmi)
        return;
    const bool transformed = isTransformed(matrix);
    m_nodePath.push_back(key);
    const int none = -1;
    populatePolylineRuntime(key, none, m_pmiKey, none, listOf(m_pmi->pmiPolylines, m_pmiKey),
                            transformed, matrix);
    populateTextRuntime(key, m_pmiKey, listOf(m_pmi->pmiTexts, m_pmiKey), transformed, matrix);
}

void RootPMIRuntimeInserter::post(const int& key, const bvxmath::Tuple<float, 16>&)
{
    if (key == m_node)
        pop(m_nodePath);
}

} // namespace bvxsgutils
