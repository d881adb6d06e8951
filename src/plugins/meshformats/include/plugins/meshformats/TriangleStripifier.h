// Covers a triangle list with triangle strips: each triangle goes into exactly one group, and
// every group keeps the orientation of its triangles (strip triangle k is read with its first
// two corners swapped when k is odd). Greedy: a strip grows forward across shared edges while
// an unused neighbour with a matching orientation exists.
#pragma once

#include <vector>

namespace bvxmesh {

struct PrimitiveGroup
{
    enum Type { TRIANGLES = 4, STRIP = 5 };
    std::vector<int> indices;
    Type type = STRIP;
};

class TriangleStripifier
{
public:
    // indices: three per triangle.
    explicit TriangleStripifier(std::vector<int> indices) : m_indices(std::move(indices)) {}
    // Size of the vertex-cache simulation; 0 switches it off (this stripifier keeps none).
    void setCacheSize(int size) { m_cacheSize = size; }
    void strip(std::vector<PrimitiveGroup>& out) const;

private:
    std::vector<int> m_indices;
    int m_cacheSize = 16;
};

} // namespace bvxmesh
