#include "datatools/DataTools.h"

#include <vector>

#include "data/IPairFunctor.h"
#include "data/NULLDeleter.h"
#include "data/PrimitiveInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Text.h"
#include "datatools/CullingInfoUpdater.h"
#include "datatools/IncrementalRuntimePopulator.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "datatools/RootPMIRuntimeInserter.h"
#include "math/MatrixUtils.h"
#include "twinedge/Ranges.h"

namespace bvxsgutils {

namespace {

template <typename Scene>
void populate(std::shared_ptr<Scene>& scene, std::shared_ptr<bvxsg::SCSceneTopo>& topo,
              std::shared_ptr<bvxsg::SCPmi>& pmi, std::shared_ptr<bvxsg::SCSceneRT>& runtime,
              int root, int node)
{
    bvxmath::Tuple<float, 16> parent = bvxmath::MatrixUtils::createIdentity();
    int start = root;
    std::vector<int> path;
    if (node != -1) {
        ParentNodeTransfFinder finder(scene->transforms, topo->nodeTransform, path, parent, node,
                                      false);
        NodeUtils::visit(topo->nodeTree, root, bvxsg::borrowed<Visitor>(finder));
        start = node;
    }
    auto populator = std::make_shared<IncrementalRuntimePopulator>(node, root, scene, topo, pmi,
                                                                   runtime, path);
    NodeUtils::traverse(topo->nodeTree, scene->transforms, topo->nodeTransform, start, parent,
                        populator);
}

template <typename Scene>
void insert(std::shared_ptr<Scene>& scene, std::shared_ptr<bvxsg::SCSceneTopo>& topo,
            std::shared_ptr<bvxsg::SCSceneRT>& runtime, std::shared_ptr<bvxsg::SCPmi>& pmi,
            const int& node, int pmiKey)
{
    auto inserter =
        std::make_shared<RootPMIRuntimeInserter>(node, pmiKey, scene, topo, pmi, runtime);
    NodeUtils::traverse(topo->nodeTree, scene->transforms, topo->nodeTransform, node,
                        bvxmath::MatrixUtils::createIdentity(), inserter);
}

template <typename Scene>
void culling(std::shared_ptr<Scene>& scene, std::shared_ptr<bvxsg::SCSceneTopo>& topo,
             std::shared_ptr<bvxsg::SCSceneRT>& runtime, int start,
             const bvxmath::Tuple<float, 16>& parent)
{
    auto updater = std::make_shared<CullingInfoUpdater>(scene->boxes, topo->nodeBox, runtime);
    NodeUtils::traverse(topo->nodeTree, scene->transforms, topo->nodeTransform, start, parent,
                        updater);
}

template <typename Record>
void copyFlagBits(const DataTools::Rows& rows, const bvxsg::Container<int, Record>& records,
                  DataTools::Flags& flags)
{
    const int n = rows.size() < flags.size() ? rows.size() : flags.size();
    // Each row's byte depends on that row alone: millions of rows (the hard edges of a big mesh)
    // are done a range at a time on several threads.
    bvxheutils::forRanges(static_cast<std::size_t>(n > 0 ? n : 0), std::size_t(1) << 16,
                          [&](std::size_t from, std::size_t to) {
                              for (int i = static_cast<int>(from); i < static_cast<int>(to); ++i) {
                                  const int k = rows.getValue(i).second;
                                  if (k < 0 || k >= records.size())
                                      continue;
                                  const unsigned f = records.getValue(k).flags;
                                  unsigned char b = flags.getValue(i);
                                  b = static_cast<unsigned char>((b & ~0x0Cu) | ((f & 0x1u) ? 0x04u : 0u) |
                                                                 ((f & 0x2u) ? 0x08u : 0u));
                                  flags.setValue(i, b);
                              }
                          });
}

} // namespace

void DataTools::populateRuntime(std::shared_ptr<bvxsg::SCScene>& scene,
                                std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& root,
                                const int& node)
{
    populate(scene, topo, pmi, runtime, root, node);
}

void DataTools::populateRuntime(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                std::shared_ptr<bvxsg::SCPmi>& pmi,
                                std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& root,
                                const int& node)
{
    populate(scene, topo, pmi, runtime, root, node);
}

void DataTools::insertPmi(std::shared_ptr<bvxsg::SCScene>& scene,
                          std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                          std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          std::shared_ptr<bvxsg::SCPmi>& pmi, int& node, int& pmiKey)
{
    insert(scene, topo, runtime, pmi, node, pmiKey);
}

void DataTools::insertPmi(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                          std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                          std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          std::shared_ptr<bvxsg::SCPmi>& pmi, int& node, int& pmiKey)
{
    insert(scene, topo, runtime, pmi, node, pmiKey);
}

void DataTools::updateCullingInfo(std::shared_ptr<bvxsg::SCScene>& scene,
                                  std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                  std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                                  const bvxmath::Tuple<float, 16>& parent)
{
    culling(scene, topo, runtime, start, parent);
}

void DataTools::updateCullingInfo(std::shared_ptr<bvxsg::SCSceneRes>& scene,
                                  std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                  std::shared_ptr<bvxsg::SCSceneRT>& runtime, const int& start,
                                  const bvxmath::Tuple<float, 16>& parent)
{
    culling(scene, topo, runtime, start, parent);
}

void DataTools::copy(std::shared_ptr<bvxsg::SCSceneRT> source,
                     std::shared_ptr<bvxsg::SCSceneRT> target)
{
    if (!source || !target || source == target)
        return;
    bvxsg::SCSceneRT& s = *source;
    bvxsg::SCSceneRT& t = *target;
    t.appearance = s.appearance;
    t.meshRows = s.meshRows;
    t.mesh = s.mesh;
    t.nodeSize = s.nodeSize;
    t.opaqueAppearances = s.opaqueAppearances;
    t.polyline = s.polyline;
    t.selection = s.selection;
    t.text = s.text;
    t.transparentAppearances = s.transparentAppearances;
    t.vertex = s.vertex;
    t.visibility = s.visibility;
}

void DataTools::updatePrimitiveRTFlags(const Rows& rows,
                                       const bvxsg::Container<int, bvxsg::PrimitiveInfo>& primitives,
                                       Flags& flags)
{
    copyFlagBits(rows, primitives, flags);
}

void DataTools::updatetTextRTFlags(const Rows& rows,
                                   const bvxsg::Container<int, bvxsg::Text>& texts, Flags& flags)
{
    copyFlagBits(rows, texts, flags);
}

bool DataTools::updateRenderState(const Rows& rows, const bvxsg::IPairFunctor* predicate,
                                  Flags& flags)
{
    bool drawn = false;
    const int n = rows.size() < flags.size() ? rows.size() : flags.size();
    if (!predicate)
        return false;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = flags.getValue(i);
        if (predicate->apply(i)) {
            flags.setValue(i, static_cast<unsigned char>(b | 0x02u));
            drawn = true;
        } else {
            flags.setValue(i, static_cast<unsigned char>(b & ~0x02u));
        }
    }
    return drawn;
}

} // namespace bvxsgutils
