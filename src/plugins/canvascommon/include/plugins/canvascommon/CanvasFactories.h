// The factories of the two canvas plug-ins. Neither keeps state; both choose by what the
// driver supports through capabilities() (Capabilities.h).
#pragma once

#include "renderer/CanvasFactory.h"

namespace bvxgllist {

// Documents held as scene resources with at least one box: list canvases (the shader canvas
// when shader lighting is switched on and the driver runs programs), the first pick canvas
// the driver supports (pack buffer, framebuffer object, selection mode) and the list
// optimiser.
class VboCanvasFactory : public bvxgl::ICanvasFactory
{
public:
    bool canRender(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<bvxgl::ICanvas> createCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                 std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<bvxgl::IPickCanvas> createPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                         std::shared_ptr<bvx::IDocument> document) override;
    // Gives the document a fresh runtime table and list renderer table first.
    std::shared_ptr<bvxsg::IActionFunctor> createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                          std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<bvxgl::ICanvas> createPrintCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                      std::shared_ptr<bvx::IDocument> document) override;
};

} // namespace bvxgllist

namespace bvxgl {

// Documents held as scene records with at least one box: the renderer's standard canvas and
// the strip optimiser.
class BandCanvasFactory : public ICanvasFactory
{
public:
    bool canRender(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<ICanvas> createCanvas(std::shared_ptr<IRenderContext> context,
                                          std::shared_ptr<bvx::IDocument> document) override;
    // The renderer's unique-colour pick canvas the driver supports, else the selection-mode one.
    std::shared_ptr<IPickCanvas> createPickCanvas(std::shared_ptr<IRenderContext> context,
                                                  std::shared_ptr<bvx::IDocument> document) override;
    // Gives the document a fresh runtime table and strip renderer table first.
    std::shared_ptr<bvxsg::IActionFunctor> createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                          std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<ICanvas> createPrintCanvas(std::shared_ptr<IRenderContext> context,
                                               std::shared_ptr<bvx::IDocument> document) override;
};

} // namespace bvxgl
