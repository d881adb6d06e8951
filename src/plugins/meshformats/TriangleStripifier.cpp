#include "plugins/meshformats/TriangleStripifier.h"

#include <cstdint>
#include <unordered_map>

namespace bvxmesh {

namespace {

std::uint64_t edgeKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// True when (a, b, c) is the triangle t in one of its rotations.
bool sameOrientation(const int* t, int a, int b, int c)
{
    for (int r = 0; r < 3; ++r)
        if (t[r] == a && t[(r + 1) % 3] == b && t[(r + 2) % 3] == c)
            return true;
    return false;
}

} // namespace

void TriangleStripifier::strip(std::vector<PrimitiveGroup>& out) const
{
    const std::size_t triangles = m_indices.size() / 3;
    std::unordered_multimap<std::uint64_t, std::size_t> byEdge;
    byEdge.reserve(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        const int* v = &m_indices[3 * t];
        for (int e = 0; e < 3; ++e)
            byEdge.emplace(edgeKey(v[e], v[(e + 1) % 3]), t);
    }
    std::vector<bool> used(triangles, false);
    for (std::size_t start = 0; start < triangles; ++start) {
        if (used[start])
            continue;
        used[start] = true;
        const int* s = &m_indices[3 * start];
        PrimitiveGroup group;
        group.indices = {s[0], s[1], s[2]};
        for (;;) {
            const std::size_t n = group.indices.size();
            const int u = group.indices[n - 2], w = group.indices[n - 1];
            const bool odd = (n - 2) % 2 == 1;   // the strip position of the next triangle
            std::size_t next = triangles;
            int third = 0;
            const auto range = byEdge.equal_range(edgeKey(u, w));
            for (auto it = range.first; it != range.second && next == triangles; ++it) {
                if (used[it->second])
                    continue;
                const int* t = &m_indices[3 * it->second];
                for (int c = 0; c < 3; ++c) {
                    const int x = t[c];
                    if (x == u || x == w)
                        continue;
                    if (odd ? sameOrientation(t, w, u, x) : sameOrientation(t, u, w, x)) {
                        next = it->second;
                        third = x;
                    }
                    break;
                }
            }
            if (next == triangles)
                break;
            used[next] = true;
            group.indices.push_back(third);
        }
        out.push_back(std::move(group));
    }
}

} // namespace bvxmesh
