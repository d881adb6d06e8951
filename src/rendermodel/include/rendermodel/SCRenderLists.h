// Renderer lists of the canvases: the strip form (one renderer per scene entry), the list
// form (one per resource block and primitive range) and the lists of 2D sheets.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>
#include <vector>

namespace bvxgl {

class IRenderCallback;
class IRenderer;

typedef std::vector<std::shared_ptr<IRenderer>> RendererList;

// Type 14. A run-time record's renderer index selects the entry of its kind's list.
class RENDERMODEL_API SCStripRenderer : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_STRIP_RENDERER;

    SCStripRenderer();
    SCStripRenderer(const SCStripRenderer&);
    SCStripRenderer& operator=(const SCStripRenderer&);
    ~SCStripRenderer() override;

    short type() const override;
    // Empties all four lists.
    void cleanup() override;

    RendererList meshRenderers;
    RendererList polylineRenderers;
    RendererList pointRenderers;  // not drawn by the frame
    RendererList textRenderers;
};

// Type 15.
class RENDERMODEL_API SCListRenderer : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_LIST_RENDERER;

    SCListRenderer();
    SCListRenderer(const SCListRenderer&);
    SCListRenderer& operator=(const SCListRenderer&);
    ~SCListRenderer() override;

    short type() const override;
    // Empties every list except the texture renderers and releases the callbacks.
    void cleanup() override;

    RendererList vertexInfoRenderers;  // one per vertex block, in key order
    RendererList indexInfoRenderers;   // one per index block, in key order
    RendererList triangleRenderers;    // one per triangle primitive range
    RendererList lineRenderers;        // one per line primitive range
    RendererList pointRenderers;       // one per point primitive range
    RendererList textRenderers;        // one per scene text
    RendererList textureRenderers;     // one per texture; kept by cleanup
    std::shared_ptr<IRenderCallback> triangleCallback;
    std::shared_ptr<IRenderCallback> lineCallback;
    std::shared_ptr<IRenderCallback> fourthCallback;
    std::shared_ptr<IRenderCallback> pointCallback;
    // The resource table the triangle, line and point callbacks were made for (they hold it,
    // so the address names it while they live); compared only.
    const void* callbackResources = nullptr;
};

// Renderers of 2D drawing sheets. No factory makes it.
class RENDERMODEL_API SCRenderer2D : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_RENDERER_2D;

    static const short RENDERER_SCHEMA_TYPE;

    SCRenderer2D();
    SCRenderer2D(const SCRenderer2D&);
    SCRenderer2D& operator=(const SCRenderer2D&);
    ~SCRenderer2D() override;

    short type() const override;
    void cleanup() override;

    RendererList firstRenderers;
    RendererList secondRenderers;
};

} // namespace bvxgl
