// Triangles of a polygon face (OBJ and other mesh formats allow faces of any size).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace bvxcad::engine {

// The triangles of a planar polygon given by its corners in order: index triples into
// `corners`, wound as the polygon is. Ear clipping with the corners indexed along a z-order
// curve, so a face of tens of thousands of corners takes milliseconds; a polygon that crosses
// itself still gives triangles that cover it (never a hang).
std::vector<std::uint32_t> triangulatePolygon(const std::vector<std::array<double, 3>>& corners);

} // namespace bvxcad::engine
