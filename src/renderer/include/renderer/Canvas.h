// The standard canvas: draws one whole frame of a document into its render context, reading
// everything from the document's tables anew on every frame. And the empty canvas a view
// draws before the document has a canvas of its own.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/ICanvas.h"

#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

class IRenderContext;

// Frame order: clear to 0.9 grey; background; identity matrices; lights (eye space);
// camera; pre-renderers (highest order first); polylines and texts (left out while the view
// moves, except in wireframe mode); meshes (blending on from the first transparent
// appearance); post-renderers (lowest order first); axes; the context ends the frame.
class RENDERER_API Canvas : public ICanvas
{
public:
    Canvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    Canvas(const Canvas&);
    Canvas& operator=(const Canvas&);
    ~Canvas() override;

    // True; nothing to make.
    bool OnCreate() override;
    void OnDestroy() override;
    // Draws one frame when invalidated, drawing is enabled and the scene, PMI, runtime and
    // strip renderer tables are there; otherwise the frame stays due. Without a renderer
    // table nothing happens.
    void OnDraw() const override;
    // Viewport and camera for the new size (nothing for a zero size). Neither activates the
    // context nor invalidates.
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;
    void Invalidate() override;

    bool isInvalidated() const { return m_invalidated; }

private:
    std::shared_ptr<IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    mutable bool m_invalidated = false;
};

// Clears, then background, lights, camera and axes of the renderer table; no scene. Draws on
// every call while drawing is enabled.
class RENDERER_API EmptyCanvas : public ICanvas
{
public:
    EmptyCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    EmptyCanvas(const EmptyCanvas&);
    EmptyCanvas& operator=(const EmptyCanvas&);
    ~EmptyCanvas() override;

    bool OnCreate() override;
    void OnDestroy() override;
    void OnDraw() const override;
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;
    // Does nothing: there is no frame to keep.
    void Invalidate() override;

private:
    std::shared_ptr<IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
};

} // namespace bvxgl
