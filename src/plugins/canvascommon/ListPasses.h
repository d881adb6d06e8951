// The drawing passes over the list renderer table, shared by the list canvases and their pick
// canvases: the tables a frame reads, and one pass per kind of runtime row. A pass walks the
// kind's draw order, lets the transform functor place each row and draws the row's renderer;
// with a pick visitor every drawn row is wrapped in the visitor's pre and post instead of
// getting its material.
#pragma once

#include "renderer/FrameSteps.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxsg {
class SCPmi;
class SCSceneRes;
class SCSceneRT;
} // namespace bvxsg
namespace bvxgl {
class IPickVisitor;
class SCListRenderer;
class SCRenderer;
} // namespace bvxgl

namespace bvxgllist {

class LineBatches;

struct ListSchemas
{
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCListRenderer> list;
    // The canvas's segment lists of the line primitives; without them every polyline row
    // draws on its own.
    LineBatches* lines = nullptr;

    static ListSchemas fetch(const bvx::IDocument* document);
    bool complete() const { return res && pmi && runtime && renderer && list; }
};

// Whether the renderer table exists and lets canvases draw (the renderer's frame step).
using bvxgl::frame::drawEnabled;

// Each pass runs only when at least one row of its kind passes the kind's draw predicate;
// the point pass of the selection canvas is its own (ListPickCanvases.cpp).
void renderPolylines(const ListSchemas& s, bvxgl::IPickVisitor* visitor = nullptr);
void renderTexts(const ListSchemas& s, bvxgl::IPickVisitor* visitor = nullptr);
void renderMeshes(const ListSchemas& s, bvxgl::IPickVisitor* visitor = nullptr);
void renderPoints(const ListSchemas& s, bvxgl::IPickVisitor* visitor = nullptr);

// Hooks of the shader canvas into the frame: after the camera, and after the mesh pass.
struct FrameHooks
{
    virtual ~FrameHooks() = default;
    virtual void afterCamera() const {}
    virtual void afterMeshes() const {}
};

// One whole frame of the list canvas (clear, background, lights, camera, pre-renderers,
// polylines and texts unless the view moves outside wireframe mode, meshes, points,
// post-renderers, axes).
void renderFrame(const ListSchemas& s, const FrameHooks& hooks);

} // namespace bvxgllist
