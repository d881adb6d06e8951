#pragma once
// The display step over the renderer's canvas plug-ins: the first factory of the canvas factory
// manager that can render the document gives the optimiser, the canvas and the pick canvas.
#include "app/core/CanvasFactories.h"

#include <memory>
#include <string>

namespace bvxgl {
class CanvasFactoryManager;
}

class RendererCanvasFactories : public ICanvasFactories {
public:
    explicit RendererCanvasFactories(std::shared_ptr<bvxgl::CanvasFactoryManager> manager);
    // Loads the canvas plug-ins of the program's canvas folder, in name order, into a new manager.
    static std::shared_ptr<RendererCanvasFactories> fromPluginFolder();

    bool display(const std::shared_ptr<bvx::IDocument>& document,
                 const std::shared_ptr<bvxsg::IFactory>& factory) override;
    void releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra) override;
    const std::shared_ptr<bvxgl::CanvasFactoryManager>& manager() const { return m_manager; }

private:
    std::shared_ptr<bvxgl::CanvasFactoryManager> m_manager;
};
