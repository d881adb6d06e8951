#pragma once
// Polyline set shape LOD elements of JT 9 and later: lists of polylines over the element's
// vertex records, each record standing on one of the unique coordinates.
#include "jtkit/reader/VertexArrays9.h"

#include <string>

namespace bvxjt {
class JtkShape;
}

namespace bvxjt::detail {

// Reads the element's data after its header at r into the shape, one strip per polyline of
// two points or more; false with a message.
bool decodePolylineSet9(ByteReader& r, const Layout& layout, JtkShape& shape, std::string& error);

} // namespace bvxjt::detail
