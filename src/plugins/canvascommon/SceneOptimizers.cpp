#include "SceneOptimizers.h"
#include "CacheRenderers.h"
#include "LineRangeRenderers.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/StepWatch.h"
#include "datatools/BBoxUpdater.h"
#include "datatools/BBoxUtils.h"
#include "datatools/CullingInfoUpdater.h"
#include "datatools/DataTools.h"
#include "datatools/IncrementalRuntimePopulator.h"
#include "datatools/NodeUtils.h"
#include "datatools/PairSorters.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "framework/IDocument.h"
#include "framework/SCFileDataCache.h"
#include "framework/SchemaResizer.h"
#include "math/MatrixUtils.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

namespace {

// Every table grows its columns to the last key in use of each entity kind.
void resizeAll(const std::shared_ptr<bvx::IDocument>& document)
{
    auto resizer = std::make_shared<bvx::SchemaResizer>(document);
    for (const auto& schema : *document)
        if (schema) {
            bvxsg::checkStep();
            schema->resize(resizer);
        }
}

// Rows of equal keys keep the order they were made in, which is the order of their primitives,
// so that a run of them can be drawn in one call.
// An order already sorted (rows made in primitive order, one material) is left as it is, which
// is what a stable sort would leave.
// The order of millions of rows is checked a range of neighbours at a time on several threads.
template <typename Sorter>
void sortOrder(bvxsg::Container<int, int>& order, const std::shared_ptr<bvxsg::SCSceneRT>& runtime)
{
    const Sorter sorter(runtime);
    const std::size_t pairs = order.size() > 1 ? static_cast<std::size_t>(order.size()) - 1 : 0;
    std::atomic<bool> sorted{true};
    bvxheutils::forRanges(pairs, std::size_t(1) << 16, [&](std::size_t from, std::size_t to) {
        if (from < to &&
            !std::is_sorted(order.begin() + static_cast<std::ptrdiff_t>(from),
                            order.begin() + static_cast<std::ptrdiff_t>(to) + 1, sorter))
            sorted.store(false, std::memory_order_relaxed);
    });
    if (!sorted.load())
        std::stable_sort(order.begin(), order.end(), sorter);
}

// The folder of the model file, where relative texture paths start.
std::wstring modelFolder(const std::shared_ptr<bvxsg::SCInfo>& info)
{
    const std::wstring file = info ? info->file() : L"";
    const std::size_t slash = file.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

bvxgl::DCHandle deviceContext(const bvxgl::SCRenderer& renderer)
{
    return renderer.renderContext ? renderer.renderContext->currentDC() : bvxgl::DCHandle();
}

} // namespace

namespace bvxgllist {

ListSceneOptimizer::ListSceneOptimizer(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_factory(bvxgl::createRendererFactory())
{
}

ListSceneOptimizer::~ListSceneOptimizer() = default;

bool ListSceneOptimizer::execute(const int& key)
{
    auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    auto list = bvx::schema<bvxgl::SCListRenderer>(m_document);
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto cache = bvx::schema<bvx::SCFileDataCache>(m_document);
    if (!res || !topo || !pmi || !runtime || !renderer || !list || !info)
        return true;   // the display step always provides them; nothing to build without

    if (cache && !cache->vertexInfos.empty() && !cache->indexInfos.empty())
        optimizeCacheInfo(m_factory, res, list, cache);
    else
        bvxglutils::RenderDataTools::optimizeInfo(m_factory, res, list);
    bvxglutils::RenderDataTools::optimizeFonts(res->fonts, renderer->fonts);
    // The line renderers first, in one block (a mesh may have millions of hard edges); the
    // others follow from where the lists end.
    if (list->lineRenderers.empty() && !list->lineCallback)
        list->lineCallback = m_factory->createLLRenderCallback(res, list);
    appendLineRenderers(res, *list, bvxgl::RFactory::usesVertexBuffers());
    bvxglutils::RenderDataTools::optimizePrimitives(m_factory, res, list, modelFolder(info));
    bvxglutils::RenderDataTools::optimizeTexts(deviceContext(*renderer), renderer->fonts, res->texts, res->textFont,
                                               list->textRenderers);
    resizeAll(m_document);

    const int root = info->rootNode;
    int start = root;
    bvxmath::Tuple<float, 16> matrix = bvxmath::MatrixUtils::createIdentity();
    std::vector<int> path;
    if (key != -1) {
        bvxsgutils::NodeUtils::visit(topo->nodeTree, root,
                                     std::make_shared<bvxsgutils::ParentNodeTransfFinder>(
                                         res->transforms, topo->nodeTransform, path, matrix, key, false));
        start = key;
    }
    bvxsgutils::NodeUtils::traverse(topo->nodeTree, res->transforms, topo->nodeTransform, start, matrix,
                                    std::make_shared<bvxsgutils::IncrementalRuntimePopulator>(
                                        key, root, res, topo, pmi, runtime, path));
    if (key != -1)
        return true;

    bvxsgutils::DataTools::updatePrimitiveRTFlags(runtime->mesh.rows, res->meshPrimitives, runtime->mesh.rowFlags);
    bvxsgutils::DataTools::updatePrimitiveRTFlags(runtime->polyline.rows, res->polylinePrimitives,
                                                  runtime->polyline.rowFlags);
    bvxsgutils::DataTools::updatetTextRTFlags(runtime->text.rows, res->texts, runtime->text.rowFlags);
    bvxsg::checkStep();
    sortOrder<bvxsgutils::MeshPairSorter>(runtime->mesh.drawOrder, runtime);
    bvxsg::checkStep();
    sortOrder<bvxsgutils::PolylinePairSorter>(runtime->polyline.drawOrder, runtime);
    bvxsg::checkStep();
    sortOrder<bvxsgutils::TextPairSorter>(runtime->text.drawOrder, runtime);
    sortOrder<bvxsgutils::VertexPairSorter>(runtime->vertex.drawOrder, runtime);
    bvxsg::checkStep();
    const bvxmath::Tuple<float, 16> identity = bvxmath::MatrixUtils::createIdentity();
    bvxsgutils::NodeUtils::traverse(topo->nodeTree, res->transforms, topo->nodeTransform, root, identity,
                                    std::make_shared<bvxsgutils::BBoxUpdater>(res->boxes, topo->nodeBox));
    bvxsgutils::NodeUtils::traverse(topo->nodeTree, res->transforms, topo->nodeTransform, root, identity,
                                    std::make_shared<bvxsgutils::CullingInfoUpdater>(res->boxes, topo->nodeBox,
                                                                                     runtime));
    return true;
}

} // namespace bvxgllist

namespace bvxgl {

StripSceneOptimizer::StripSceneOptimizer(std::shared_ptr<bvx::IDocument> document)
    : m_document(std::move(document)), m_factory(createRendererFactory())
{
}

StripSceneOptimizer::~StripSceneOptimizer() = default;

bool StripSceneOptimizer::execute(const int& key)
{
    auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto renderer = bvx::schema<SCRenderer>(m_document);
    auto strip = bvx::schema<SCStripRenderer>(m_document);
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!scene || !topo || !pmi || !runtime || !renderer || !strip || !info)
        return true;   // the display step always provides them; nothing to build without

    bvxglutils::RenderDataTools::optimize(m_factory, scene, renderer, modelFolder(info));
    bvxglutils::RenderDataTools::optimize(m_factory, scene, strip);
    bvxglutils::RenderDataTools::optimizeFonts(scene->fonts, renderer->fonts);
    bvxglutils::RenderDataTools::optimizeTexts(deviceContext(*renderer), renderer->fonts, scene->texts,
                                               scene->textFont, strip->textRenderers);
    resizeAll(m_document);
    const int root = info->rootNode;
    bvxsgutils::DataTools::populateRuntime(scene, topo, pmi, runtime, root, key);
    if (key != -1)
        return true;
    bvxsg::checkStep();
    sortOrder<bvxsgutils::MeshPairSorter>(runtime->mesh.drawOrder, runtime);
    bvxsg::checkStep();
    sortOrder<bvxsgutils::PolylinePairSorter>(runtime->polyline.drawOrder, runtime);
    sortOrder<bvxsgutils::VertexPairSorter>(runtime->vertex.drawOrder, runtime);
    bvxsg::checkStep();
    bvxsgutils::BBoxUtils::update(scene, topo, root);
    bvxsgutils::DataTools::updateCullingInfo(scene, topo, runtime, root, bvxmath::MatrixUtils::createIdentity());
    return true;
}

} // namespace bvxgl
