// Test helpers: triangles of strips and strip meshes, as corner triples rotated so that the
// smallest corner comes first (winding kept), sorted for comparison as multisets.
#pragma once

#include "plugins/packagewriter/core/TriangleStripper.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace bvxpkgtest {

typedef std::array<std::uint32_t, 3> Tri;

inline Tri canonical(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// The non-degenerate triangles of a strip of corner ids, triangle k read with its first two
// corners swapped when k is odd.
template <typename Id> void stripTriangles(const std::vector<Id>& s, std::vector<Tri>& out)
{
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const Id a = i % 2 ? s[i + 1] : s[i];
        const Id b = i % 2 ? s[i] : s[i + 1];
        const Id c = s[i + 2];
        if (a == b || b == c || a == c)
            continue;
        out.push_back(canonical(a, b, c));
    }
}

inline std::vector<Tri> groupTriangles(const std::vector<bvxpkg::PrimitiveGroup>& groups)
{
    std::vector<Tri> out;
    for (const auto& g : groups) {
        if (g.type == bvxpkg::PrimitiveGroup::STRIP) {
            stripTriangles(g.indices, out);
        } else {
            for (std::size_t k = 0; k + 2 < g.indices.size(); k += 3)
                out.push_back(canonical(g.indices[k], g.indices[k + 1], g.indices[k + 2]));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::vector<Tri> listTriangles(const std::vector<std::uint32_t>& list)
{
    std::vector<Tri> out;
    for (std::size_t k = 0; k + 2 < list.size(); k += 3)
        out.push_back(canonical(list[k], list[k + 1], list[k + 2]));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace bvxpkgtest
