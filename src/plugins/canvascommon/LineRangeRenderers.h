// The line renderers of the list canvas for a scene with millions of polylines: the renderers
// of one pass live in one block under one owner, 24 bytes each, instead of an object and a
// control block on the heap for every polyline.
#pragma once

#include <memory>

namespace bvxsg { class SCSceneRes; }
namespace bvxgl { class SCListRenderer; }

namespace bvxgllist {

// Appends to list.lineRenderers a renderer for every line primitive of res from the list's
// length on, drawing what the factory's primitive renderers draw: the primitive's range of its
// index block, from client memory or from the element buffer the callback binds (as
// vertexBuffers says), and nothing for a range outside its block. The entries share one owner
// that keeps res alive, as each renderer did.
void appendLineRenderers(const std::shared_ptr<bvxsg::SCSceneRes>& res, bvxgl::SCListRenderer& list,
                         bool vertexBuffers);

} // namespace bvxgllist
