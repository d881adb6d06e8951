#pragma once
// What the display step asks of the renderer's canvas plug-ins: the first canvas factory that
// can render the document gives the renderer schema its optimiser, canvas and pick canvas.
// The program implements it over the renderer's canvas factory manager; tests hand in a
// stand-in.
#include "openroad/openroad_export.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class IFactory;
class Schema;
}

namespace bvxopen {

class OPENROAD_API ICanvasFactories {
public:
    virtual ~ICanvasFactories() = default;
    // Fills the renderer schema (type 2) of `document` from the first factory that can render
    // it, and keeps that factory in the render-infrastructure schema (type 18) when there is
    // one. False when no factory can render the document or no canvas could be created.
    virtual bool display(const std::shared_ptr<bvx::IDocument>& document,
                         const std::shared_ptr<bvxsg::IFactory>& factory) = 0;
    // File New: the render-infrastructure schema lets go of the factory it keeps.
    virtual void releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra) = 0;
};

} // namespace bvxopen
