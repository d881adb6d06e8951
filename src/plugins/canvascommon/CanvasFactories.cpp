#include "plugins/canvascommon/CanvasFactories.h"
#include "Capabilities.h"
#include "ListPickCanvases.h"
#include "SceneOptimizers.h"
#include "VboCanvas.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "renderer/manip/PickCanvas.h"
#include "renderer/manip/UCPickCanvas.h"

#include "data/IFactory.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "framework/IDocument.h"
#include "renderer/Canvas.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <iostream>

namespace {

// The first pick canvas the driver supports: pack buffer, framebuffer object, selection mode.
template <class PackBuffer, class Framebuffer, class Selection>
std::shared_ptr<bvxgl::IPickCanvas> firstSupportedPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                             std::shared_ptr<bvx::IDocument> document)
{
    const bvxgllist::GLCapabilities caps = bvxgllist::capabilities();
    if (caps.pbo)
        return std::make_shared<PackBuffer>(std::move(context), std::move(document));
    if (caps.fbo)
        return std::make_shared<Framebuffer>(std::move(context), std::move(document));
    return std::make_shared<Selection>(std::move(context), std::move(document));
}

// Schemas 1 and the given renderer table replaced by new ones of the schema factory.
void freshTables(const std::shared_ptr<bvxsg::IFactory>& factory, const std::shared_ptr<bvx::IDocument>& document,
                 short rendererTable)
{
    for (short id : {short(bvxsg::SID_SCENE_RT), rendererTable})
        document->setSchema(id, factory ? factory->create(id) : std::shared_ptr<bvxsg::Schema>());
}

} // namespace

namespace bvxgllist {

bool VboCanvasFactory::canRender(std::shared_ptr<bvx::IDocument> document) const
{
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    return res && !res->boxes.empty();
}

std::shared_ptr<bvxgl::ICanvas> VboCanvasFactory::createCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                               std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return nullptr;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (renderer && renderer->settings && renderer->settings->shaderLighting && capabilities().glsl) {
        auto shader = std::make_shared<ShaderCanvas>(context, document);
        // A program that does not build would leave the model unlit: the list canvas instead.
        if (shader->hasProgram())
            return shader;
        std::cout << "Shader lighting is not available; drawing without it\n";
    }
    return std::make_shared<VboCanvas>(std::move(context), std::move(document));
}

std::shared_ptr<bvxgl::IPickCanvas> VboCanvasFactory::createPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                                       std::shared_ptr<bvx::IDocument> document)
{
    return firstSupportedPickCanvas<PBOPickCanvas, RBOPickCanvas, PickCanvas>(std::move(context), std::move(document));
}

std::shared_ptr<bvxsg::IActionFunctor> VboCanvasFactory::createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                                        std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return nullptr;
    freshTables(factory, document, bvxsg::SID_LIST_RENDERER);
    return std::make_shared<ListSceneOptimizer>(std::move(document));
}

std::shared_ptr<bvxgl::ICanvas> VboCanvasFactory::createPrintCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                                    std::shared_ptr<bvx::IDocument> document)
{
    return createCanvas(std::move(context), std::move(document));
}

} // namespace bvxgllist

namespace bvxgl {

bool BandCanvasFactory::canRender(std::shared_ptr<bvx::IDocument> document) const
{
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    return scene && !scene->boxes.empty();
}

std::shared_ptr<ICanvas> BandCanvasFactory::createCanvas(std::shared_ptr<IRenderContext> context,
                                                         std::shared_ptr<bvx::IDocument> document)
{
    return std::make_shared<Canvas>(std::move(context), std::move(document));
}

// Strip documents are picked by the renderer's own canvases: the pack-buffer colour canvas where
// the driver has pixel buffers, else the framebuffer one, else selection mode.
std::shared_ptr<IPickCanvas> BandCanvasFactory::createPickCanvas(std::shared_ptr<IRenderContext> context,
                                                                 std::shared_ptr<bvx::IDocument> document)
{
    return firstSupportedPickCanvas<bvxgl::PBOPickCanvas, bvxgl::RBOPickCanvas, bvxgl::PickCanvas>(std::move(context),
                                                                                                std::move(document));
}

std::shared_ptr<bvxsg::IActionFunctor> BandCanvasFactory::createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                                         std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return nullptr;
    freshTables(factory, document, bvxsg::SID_STRIP_RENDERER);
    return std::make_shared<StripSceneOptimizer>(std::move(document));
}

std::shared_ptr<ICanvas> BandCanvasFactory::createPrintCanvas(std::shared_ptr<IRenderContext> context,
                                                              std::shared_ptr<bvx::IDocument> document)
{
    return createCanvas(std::move(context), std::move(document));
}

} // namespace bvxgl
