// The display step's canvas choice: the first canvas factory that can render the document gives
// its renderer table the optimiser, the canvas and the pick canvas.
#pragma once

#include "openroad/openroad_export.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class IFactory;
}
namespace bvxgl {
class CanvasFactoryManager;
class ICanvasFactory;
} // namespace bvxgl

namespace bvxopen {

struct CanvasChoice {
    std::shared_ptr<bvxgl::ICanvasFactory> factory; // the factory chosen; null when none
    bool shown = false; // false when no factory renders the document or its canvases failed
};

// Fills the renderer table of `document` from the first factory of `factories` that can render
// it (its optimiser made with the schema factory `schemas`) and keeps that factory in the
// render-infrastructure table when there is one. A document without a renderer table (no view
// could make a GL context) has nothing to draw on: it counts as shown, and is still read,
// listed and exported.
OPENROAD_API CanvasChoice chooseCanvas(const bvxgl::CanvasFactoryManager& factories,
                                       const std::shared_ptr<bvx::IDocument>& document,
                                       const std::shared_ptr<bvxsg::IFactory>& schemas);

} // namespace bvxopen
