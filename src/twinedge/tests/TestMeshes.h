#pragma once
// Tessellations built in code for the builder tests: points are named by number, the builders
// see offsets (3 x n) unless a test says otherwise.
#include <cstdint>
#include <vector>

namespace bvxtest {

struct Mesh
{
    std::vector<double> coords;
    std::vector<double> normals;
    std::vector<std::uint32_t> words;
    int layout = 1;

    int point(double x, double y, double z)
    {
        coords.insert(coords.end(), {x, y, z});
        return static_cast<int>(coords.size() / 3 - 1);
    }
    int normal(double x, double y, double z)
    {
        normals.insert(normals.end(), {x, y, z});
        return static_cast<int>(normals.size() - 3);
    }
    // Layout 1: normal offset, then the three vertex offsets.
    void tri(int a, int b, int c, int normalOffset = 0)
    {
        words.insert(words.end(), {std::uint32_t(normalOffset), std::uint32_t(3 * a),
                                   std::uint32_t(3 * b), std::uint32_t(3 * c)});
    }
};

// The faces of the unit cube on points 0..7 (point i at (i & 1, i >> 1 & 1, i >> 2 & 1)) as
// quads, counter-clockwise seen from outside.
const int kCubeQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// The closed unit cube, each quad split along (q0, q2).
inline Mesh cube()
{
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.point(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    for (const auto& q : kCubeQuads) {
        m.tri(q[0], q[1], q[2]);
        m.tri(q[0], q[2], q[3]);
    }
    return m;
}

} // namespace bvxtest
