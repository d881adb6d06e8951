// The 3D stream's content, read as the package writer's export preparation reads a model: the
// shown nodes only (no PMI, model views or attributes), each node's triangles merged into one
// mesh per material. The stream's tree is the document's: a node that places a part is one
// model node under its own name, its bodies' meshes joined into one mesh with a shading per
// colour (instances of a part share it); any other node with triangles of its own is a model
// node too, and a node that only holds others a group. Each node carries its matrix to its
// parent (the top one scaled from metres to the model unit); nodes that show nothing are left
// out, and every appearance is a material.
#pragma once

#include "StreamScene.h"
#include "data/BBox.h"

#include <memory>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxpdf3d {

struct CollectedScene {
    StreamScene scene;
    bvxsg::BBox box; // the world box of every placed triangle, in the model unit; not valid when none
};

// When the meshes' arrays are made: at once, or each only when the stream writer comes to it.
// Either way the export preparation makes each merged mesh only when it is counted and when its
// arrays are made, so no copy of every shown triangle is ever held beside the document.
enum class MeshArrays { Now, WhenWritten };

// Nothing placed (no shown triangle, or a document without tables) gives an empty scene.
CollectedScene collectScene(const std::shared_ptr<bvx::IDocument>& document, MeshArrays arrays = MeshArrays::Now);

} // namespace bvxpdf3d
