// A mesh held as a record: one triangle strip in one of three vertex layouts.
#pragma once

#include "data/VertexLayouts.h"
#include "data/data_export.h"

#include <vector>

namespace bvxsg {

// A mesh fills one of the arrays; the renderer takes the first non-empty one in the order
// vertices, colorVertices, textureVertices.
class DATA_API Mesh
{
public:
    std::vector<VN> vertices;
    std::vector<VNC> colorVertices;
    std::vector<VNT> textureVertices;
};

} // namespace bvxsg
