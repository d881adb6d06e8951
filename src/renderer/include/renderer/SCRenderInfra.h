// The render infrastructure table (type 18): how a document is drawn. It names the canvas
// plug-in chosen for the document, the render context that holds the document's GL objects
// and the window under that context. And the schema factory that makes it.
#pragma once

#include "data/ChainedFactory.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "renderer/renderer_export.h"

#include <memory>

namespace bvxgl {

class ICanvasFactory;
class IGLSurface;
class IRenderContext;

class RENDERER_API SCRenderInfra : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_RENDER_INFRA;

    SCRenderInfra();
    SCRenderInfra(const SCRenderInfra&);
    SCRenderInfra& operator=(const SCRenderInfra&);
    ~SCRenderInfra() override;

    short type() const override;

    std::shared_ptr<ICanvasFactory> canvasFactory;
    std::shared_ptr<IRenderContext> renderContext;
    std::shared_ptr<IGLSurface> window;   // the window under renderContext; may be empty
};

} // namespace bvxgl

namespace bvxglr {

// Makes SCRenderInfra (18) and hands every other id to the next factory.
class RENDERER_API SCRFactory : public bvxsg::ChainedFactory
{
public:
    explicit SCRFactory(std::shared_ptr<bvxsg::IFactory> next);
    ~SCRFactory() override;

protected:
    std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override;
};

RENDERER_API std::shared_ptr<bvxsg::IFactory> createFactory(std::shared_ptr<bvxsg::IFactory> next);

} // namespace bvxglr
