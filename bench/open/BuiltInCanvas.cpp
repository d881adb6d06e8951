#include "BuiltInCanvas.h"

#include "data/IActionFunctor.h"
#include "data/IFactory.h"
#include "data/Materials.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "renderer/Canvas.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/PairRenderers.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"

#include <GL/glew.h>

namespace bvxopen {

namespace {

// The document's table of type T under id, made (through the schema factory when it makes one)
// and stored when missing.
template <class T>
std::shared_ptr<T> ensure(bvx::IDocument& document, bvxsg::IFactory* factory, short id)
{
    std::shared_ptr<T> table = std::dynamic_pointer_cast<T>(document.getSchema(id));
    if (table)
        return table;
    if (factory)
        table = std::dynamic_pointer_cast<T>(factory->create(id));
    if (!table)
        table = std::make_shared<T>();
    document.setSchema(id, table);
    return table;
}

bool hasResources(const bvx::IDocument& document)
{
    return bvx::schema<bvxsg::SCSceneRes>(document) && bvx::schema<bvxsg::SCSceneTopo>(document) &&
        bvx::schema<bvxsg::SCInfo>(document);
}

// Builds the renderers of the list or strip table and, when the run-time table has no rows
// yet, the rows of the whole model. Only the whole model (key -1) is built; runs after an
// insert add only what is new, as the builders are incremental.
class Optimizer : public bvxsg::IActionFunctor
{
public:
    explicit Optimizer(std::shared_ptr<bvx::IDocument> document)
        : m_document(std::move(document)), m_renderers(bvxgl::createRendererFactory())
    {
    }

    bool execute(const int&) override
    {
        bvx::IDocument& doc = *m_document;
        auto runtime = bvx::schema<bvxsg::SCSceneRT>(doc);
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
        auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
        auto info = bvx::schema<bvxsg::SCInfo>(doc);
        if (!runtime || !topo || !pmi || !info)
            return true;
        const bool populate = runtime->mesh.rows.size() == 0 && runtime->polyline.rows.size() == 0;
        if (auto res = bvx::schema<bvxsg::SCSceneRes>(doc)) {
            auto list = bvx::schema<bvxgl::SCListRenderer>(doc);
            bvxglutils::RenderDataTools::optimizeInfo(m_renderers, res, list);
            bvxglutils::RenderDataTools::optimizePrimitives(m_renderers, res, list);
            if (populate)
                bvxsgutils::DataTools::populateRuntime(res, topo, pmi, runtime, info->rootNode, -1);
            bvxsgutils::DataTools::updatePrimitiveRTFlags(runtime->mesh.rows, res->meshPrimitives,
                                                          runtime->mesh.rowFlags);
            bvxsgutils::DataTools::updatePrimitiveRTFlags(runtime->polyline.rows, res->polylinePrimitives,
                                                          runtime->polyline.rowFlags);
        } else if (auto scene = bvx::schema<bvxsg::SCScene>(doc)) {
            auto strip = bvx::schema<bvxgl::SCStripRenderer>(doc);
            bvxglutils::RenderDataTools::optimize(m_renderers, scene, strip);
            if (populate)
                bvxsgutils::DataTools::populateRuntime(scene, topo, pmi, runtime, info->rootNode, -1);
        }
        return true;
    }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxgl::IRendererFactory> m_renderers;
};

void renderIf(const std::shared_ptr<bvxgl::IRenderer>& renderer)
{
    if (renderer)
        renderer->render();
}

// Draws the drawn rows of a run-time table in draw order through the list's primitive
// renderers; apply is called with each row first (it switches materials as they change).
template <class Rows, class Apply>
void drawRows(const Rows& rt, const bvxgl::RendererList& renderers,
              const std::shared_ptr<bvxgl::IRenderCallback>& callback, Apply& apply)
{
    if (renderers.empty())
        return;
    for (const int i : rt.drawOrder) {
        if (i < 0 || i >= rt.rows.size() || i >= rt.rowFlags.size() || i >= rt.rowKeys5.size())
            continue;
        if (!(rt.rowFlags.getValue(i) & bvxsg::ROW_DRAWN))
            continue;
        const auto& row = rt.rows.getValue(i);
        if (row.second < 0 || row.second >= static_cast<int>(renderers.size()))
            continue;
        apply(i);
        bvxglutils::RenderDataTools::render(row, renderers.begin(), callback);
    }
}

class ListCanvas : public bvxgl::ICanvas
{
public:
    ListCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document)
        : m_context(std::move(context)), m_document(std::move(document))
    {
    }
    bool OnCreate() override { return m_context != nullptr; }
    void OnDestroy() override {}
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    void Invalidate() override { m_invalidated = true; }

    void OnDraw() const override
    {
        const bvx::IDocument& doc = *m_document;
        auto renderer = bvx::schema<bvxgl::SCRenderer>(doc);
        auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
        auto runtime = bvx::schema<bvxsg::SCSceneRT>(doc);
        auto list = bvx::schema<bvxgl::SCListRenderer>(doc);
        if (!renderer || !renderer->drawEnabled || !m_invalidated || !res || !runtime || !list)
            return;
        m_context->activate();
        glShadeModel(GL_SMOOTH);
        glClearColor(0.9f, 0.9f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        renderIf(renderer->backgroundRenderer);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        renderIf(renderer->lightsRenderer);
        renderIf(renderer->cameraRenderer);
        for (const auto& pre : renderer->preRenderers)
            pre->render();

        bvxsg::SCSceneRT& rt = *runtime;
        if (bvxsgutils::DataTools::updateRenderState(rt.polyline.rows, &rt.visibility.filter2, rt.polyline.rowFlags)) {
            bvxgl::PairMaterialRenderer material(res->polylineMaterials, rt.polyline.rowKeys5);
            drawRows(rt.polyline, list->lineRenderers, list->lineCallback, material);
        }
        if (bvxsgutils::DataTools::updateRenderState(rt.mesh.rows, &rt.visibility.filter1, rt.mesh.rowFlags)) {
            bvxgl::PairAppearanceRenderer appearance(res, runtime, list->textureRenderers);
            drawRows(rt.mesh, list->triangleRenderers, list->triangleCallback, appearance);
        }
        for (const auto& post : renderer->postRenderers)
            post->render();
        renderIf(renderer->axesRenderer);
        m_context->deactivate();
        m_invalidated = false;
    }

private:
    std::shared_ptr<bvxgl::IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    mutable bool m_invalidated = false;
};

} // namespace

bool BuiltInCanvasFactory::canRender(std::shared_ptr<bvx::IDocument> document) const
{
    return document && (bvx::schema<bvxsg::SCScene>(*document) || hasResources(*document));
}

std::shared_ptr<bvxgl::ICanvas> BuiltInCanvasFactory::createCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                                   std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return {};
    if (hasResources(*document))
        return std::make_shared<ListCanvas>(std::move(context), std::move(document));
    return std::make_shared<bvxgl::Canvas>(std::move(context), std::move(document));
}

std::shared_ptr<bvxgl::IPickCanvas> BuiltInCanvasFactory::createPickCanvas(std::shared_ptr<bvxgl::IRenderContext>,
                                                                           std::shared_ptr<bvx::IDocument>)
{
    return {};
}

std::shared_ptr<bvxsg::IActionFunctor> BuiltInCanvasFactory::createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                                            std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return {};
    ensure<bvxsg::SCSceneRT>(*document, factory.get(), bvxsg::SID_SCENE_RT);
    ensure<bvxsg::SCPmi>(*document, factory.get(), bvxsg::SID_PMI);
    if (hasResources(*document))
        ensure<bvxgl::SCListRenderer>(*document, factory.get(), bvxsg::SID_LIST_RENDERER);
    else
        ensure<bvxgl::SCStripRenderer>(*document, factory.get(), bvxsg::SID_STRIP_RENDERER);
    return std::make_shared<Optimizer>(std::move(document));
}

std::shared_ptr<bvxgl::ICanvas> BuiltInCanvasFactory::createPrintCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                                        std::shared_ptr<bvx::IDocument> document)
{
    return createCanvas(std::move(context), std::move(document));
}

} // namespace bvxopen
