/*
 * Finds the canvas factory for a document and uses it to equip the document's renderer with an
 * optimizer, a canvas and a pick canvas. The steps run in order and stop early when something they
 * depend on is absent.
 */
#include "openroad/CanvasChoice.h"

#include "data/IActionFunctor.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "renderer/CanvasFactory.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/SCRenderer.h"

namespace bvxopen {

CanvasChoice chooseCanvas(const bvxgl::CanvasFactoryManager& factories,
                          const std::shared_ptr<bvx::IDocument>& document,
                          const std::shared_ptr<bvxsg::IFactory>& schemas)
{
    CanvasChoice choice;
    if (!document)
        return choice;
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    // A document without a renderer needs no canvas, so it counts as shown and the factory stays
    // unset.
    if (!renderer) {
        choice.shown = true;
        return choice;
    }
    auto infra = bvx::schema<bvxgl::SCRenderInfra>(document);
    choice.factory = factories.get(document);
    if (!choice.factory)
        return choice;
    // This schema is optional: without it the factory is still used, just not recorded there.
    if (infra)
        infra->canvasFactory = choice.factory;
    renderer->optimizer = choice.factory->createOptimizer(schemas, document);
    bool created = false;
    if (auto canvas = choice.factory->createCanvas(renderer->renderContext, document)) {
        created = canvas->OnCreate();
        // A canvas is attached only once OnCreate succeeds, so the renderer does not hold one that
        // failed to start.
        if (created)
            renderer->canvases.push_back(canvas);
    }
    if (auto pick = choice.factory->createPickCanvas(renderer->renderContext, document)) {
        created = pick->OnCreate();
        if (created)
            renderer->pickCanvas = pick;
    }
    choice.shown = created;
    return choice;
}

} // namespace bvxopen
