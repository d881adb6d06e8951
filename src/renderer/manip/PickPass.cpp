#include "renderer/manip/PickPass.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/NULLDeleter.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IPickVisitor.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PairFunctors.h"

#include <GL/gl.h>

#include <stdexcept>

namespace bvxgl {
namespace manip {

namespace {

// Calls picker(key) for every row while the key is below the (re-read) row count. A row
// whose renderer index is outside the list ends the walk of its kind: what was drawn stays
// pickable, nothing is drawn from outside the list.
template <class Picker, class Rows>
void walk(const Picker& picker, const Rows& rows)
{
    try {
        for (int key = 0; key < rows.size(); ++key)
            picker(key);
    } catch (const std::out_of_range&) {
    }
}

} // namespace

void drawPickables(const std::shared_ptr<bvx::IDocument>& document,
                   const std::shared_ptr<SCRenderer>& renderer,
                   const std::shared_ptr<IPickVisitor>& visitor, unsigned short flags,
                   PickStyle style)
{
    if (!renderer)
        return;
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto strip = bvx::schema<SCStripRenderer>(document);

    // The names of this pass's overlay objects (glInitNames in its constructor).
    NamesInitializer initializer;
    const std::shared_ptr<NamesInitializer> names = bvxsg::borrowed(initializer);
    const std::shared_ptr<bvxsg::IPairVisitor> pairVisitor = visitor;

    if (renderer->cameraRenderer)
        renderer->cameraRenderer->render();

    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(pickname::OBJECT));
    const PreRendererSet pre = renderer->preRenderers;  // a picker may change the set
    for (const auto& r : pre)
        r->pick(names, pairVisitor);

    if (rt) {
        const bool meshes = (flags & (PICK_MESHES | PICK_VERTICES)) != 0;
        const bool polylines = (flags & (PICK_POLYLINES | PICK_VERTICES)) != 0;
        const auto drawMeshes = [&]() {
            if (rt->mesh.rows.size() > 0)
                walk(bvxglutils::MeshPairPicker(pmi, rt, strip, visitor), rt->mesh.rows);
        };
        const auto drawPolylines = [&]() {
            if (rt->polyline.rows.size() > 0)
                walk(bvxglutils::PolylinePairPicker(pmi, rt, strip, visitor), rt->polyline.rows);
        };
        if (style == PickStyle::SelectionBuffer) {
            if (polylines)
                drawPolylines();
            if (meshes)
                drawMeshes();
            if ((flags & PICK_VERTICES) != 0 && rt->vertex.rows.size() > 0)
                walk(bvxglutils::VertexPairPicker(rt, strip, visitor), rt->vertex.rows);
        } else {
            if (meshes) {
                glPolygonOffset(1.0f, 1.0f);
                drawMeshes();
            }
            if (polylines) {
                glPolygonOffset(-1.0f, 1.0f);
                glLineWidth(2.5f);
                drawPolylines();
            }
        }
    }

    if (visitor)
        visitor->setEntityType(static_cast<bvxsg::EntityType>(pickname::OBJECT));
    const PostRendererSet post = renderer->postRenderers;
    for (const auto& r : post)
        r->pick(names, pairVisitor);
}

} // namespace manip
} // namespace bvxgl
