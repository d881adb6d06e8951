#pragma once
// Shape LOD elements of JT 9 and later: tri-strip sets (the polygon mesh topology with its
// unique vertex records) and polyline sets.
#include "jtkit/jtkit_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvxjt {
class JtkShape;
}

namespace bvxjt::detail {

// Decodes a shape LOD segment's element bytes of a file of the given major version (9 or
// later) into the shape: a tri-strip set, one strip per polygon, into a tri-strip shape, a
// polyline set, one strip per polyline, into a line-strip shape; false with a message.
JTKIT_API bool decodeShapeSegment9(const std::vector<std::uint8_t>& bytes, bool bigEndian, int major,
                                   JtkShape& shape, std::string& error);

} // namespace bvxjt::detail
