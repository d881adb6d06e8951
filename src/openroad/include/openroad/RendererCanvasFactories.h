#pragma once
// The display step over the renderer's canvas plug-ins: the first factory of the canvas factory
// manager that can render the document gives the optimiser, the canvas and the pick canvas.
#include "openroad/CanvasFactories.h"
#include "openroad/openroad_export.h"

#include <memory>

namespace bvxgl {
class CanvasFactoryManager;
}

namespace bvxopen {

class OPENROAD_API RendererCanvasFactories : public ICanvasFactories {
public:
    explicit RendererCanvasFactories(std::shared_ptr<bvxgl::CanvasFactoryManager> manager);

    bool display(const std::shared_ptr<bvx::IDocument>& document,
                 const std::shared_ptr<bvxsg::IFactory>& factory) override;
    void releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra) override;
    const std::shared_ptr<bvxgl::CanvasFactoryManager>& manager() const { return m_manager; }

private:
    std::shared_ptr<bvxgl::CanvasFactoryManager> m_manager;
};

} // namespace bvxopen
