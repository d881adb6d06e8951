#include "SCExplodeComp.h"

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "plugins/assemblycommon/ModelKind.h"
#include "plugins/assemblycommon/RuntimeMatrixWriter.h"

namespace bvxex {


namespace {

template <class T> void copyColumn(const bvxsg::Container<int, T>& from, bvxsg::Container<int, T>& to, const T& fill)
{
    if (from.empty())
        return;
    to.resizeToFitKey(from.lastKey(), fill);
    for (int k = 0; k < from.size(); ++k)
        to.setValue(k, from.getValue(k));
}

} // namespace

SCExplodeComp::SCExplodeComp() : bvxsg::Schema(TYPE) {}

SCExplodeComp::~SCExplodeComp() { cleanup(); }

void SCExplodeComp::cleanup()
{
    nodeTransformKeys.clear();
    savedTransforms.clear();
    nodeMeshes.clear();
    nodePolylines.clear();
    nodeTexts.clear();
    nodeBoxKeys.clear();
    savedBoxes.clear();
}

void SCExplodeComp::snapshotScene(const std::shared_ptr<bvx::IDocument>& document)
{
    auto explode = bvx::schema<SCExplodeComp>(document);
    if (!explode)
        return;
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    if (topo)
        copyColumn(topo->nodeTransform, explode->nodeTransformKeys, 0);
    if (res)
        copyColumn(res->transforms, explode->savedTransforms, bvxsg::Transform());
    if (topo)
        copyColumn(topo->nodeBox, explode->nodeBoxKeys, 0);
    if (res)
        copyColumn(res->boxes, explode->savedBoxes, bvxsg::BBox());
    if (rt && topo) {
        const int nodes = topo->nodeTree.size();
        bvxasm::collectRows(rt->mesh, nodes, explode->nodeMeshes);
        bvxasm::collectRows(rt->polyline, nodes, explode->nodePolylines);
        bvxasm::collectRows(rt->text, nodes, explode->nodeTexts);
    }
}

bool SCExplodeComp::isExplodeAvailable(const std::shared_ptr<bvx::IDocument>& document)
{
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    return info && bvxasm::isAssembly(*info);
}

RuntimeTransformBBoxUpdater::RuntimeTransformBBoxUpdater(std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                                         std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                                         std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                         std::shared_ptr<SCExplodeComp> explodeSchema,
                                                         const bvxsg::Container<int, bvxsg::BBox>*)
    : m_runtime(std::move(runtime)), m_topology(std::move(topology)), m_resources(std::move(resources)),
      m_explode(std::move(explodeSchema))
{
}

void RuntimeTransformBBoxUpdater::pre(const int& key, const bvxmath::Tuple<float, 16>& matrix)
{
    if (!m_runtime || !m_explode)
        return;
    const bvxasm::NodeRowLookups lookups{&m_explode->nodeMeshes, &m_explode->nodePolylines, &m_explode->nodeTexts};
    bvxasm::writeNodeRows(*m_runtime, lookups, key, matrix);
}

} // namespace bvxex
