// The drawing passes of a frame, shared by the canvases: the five schemas a frame reads and
// the mesh, polyline and text passes over the runtime rows (the steps around them: FrameSteps.h).
#pragma once

#include "renderer/FrameSteps.h"

#include <memory>

namespace bvx { class IDocument; }
namespace bvxsg {
class SCPmi;
class SCScene;
class SCSceneRT;
} // namespace bvxsg

namespace bvxgl {

class SCRenderer;
class SCStripRenderer;

namespace frame {

struct Schemas
{
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<SCRenderer> renderer;
    std::shared_ptr<SCStripRenderer> strip;

    // Fetches them anew; a missing document or a table of another class gives empty pointers.
    static Schemas fetch(const bvx::IDocument* document);
    // Scene, PMI, runtime and strip renderer tables are all there.
    bool drawable() const { return scene && pmi && runtime && strip; }
};

// The renderer table of the document, or empty.
std::shared_ptr<SCRenderer> rendererOf(const bvx::IDocument* document);


// Mesh rows in draw order: material per appearance change, blending from the first
// transparent appearance to the end of the pass, the texture unbound at the end. With
// skipWhenEmpty, nothing at all happens when there are no mesh renderers.
void renderMeshes(const Schemas& s, bool skipWhenEmpty);
// Polyline rows in draw order with a material per change.
void renderPolylines(const Schemas& s);
// Text rows in draw order: anchored, scaled and screen-facing as their flags say, culling
// back faces; the cull state is restored afterwards.
void renderTexts(const Schemas& s);

} // namespace frame
} // namespace bvxgl
