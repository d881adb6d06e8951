// The line renderers of the list canvas for a scene with millions of polylines: the renderers
// of one pass live in a block for each kind under one owner, 16 or 24 bytes each, instead of an
// object and a control block on the heap for every polyline.
#pragma once

#include <cstddef>
#include <memory>

namespace bvxsg { class SCSceneRes; }
namespace bvxgl { class SCListRenderer; }

namespace bvxgllist {

// Appends to list.lineRenderers a renderer for every line primitive of res from the list's
// length on, drawing what the factory's primitive renderers draw: the primitive's range of its
// index block, from client memory or from the element buffer the callback binds (as
// vertexBuffers says), and nothing for a range outside its block. The entries hold owners
// that keep res alive, as each renderer did. They are made on several threads, grain
// primitives a range.
void appendLineRenderers(const std::shared_ptr<bvxsg::SCSceneRes>& res, bvxgl::SCListRenderer& list,
                         bool vertexBuffers, std::size_t grain = std::size_t(1) << 14);

} // namespace bvxgllist
