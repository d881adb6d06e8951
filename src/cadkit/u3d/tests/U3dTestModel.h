// What a test checks of a model read from U3D: its placed triangles in world coordinates with
// the placing occurrence's name and the face's diffuse colour and opacity, and plain U3D blocks
// built by hand.
#pragma once

#include "bvxcad/kit.h"
#include "cadkit/u3d/Fixtures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace bvxcad::u3dtest {

// A colour left at -1, -1, -1 means that the face had no style or that its style was no material,
// so a test can tell this from black.
struct Triangle {
    std::string node;
    Vec3 colour{-1, -1, -1};
    int opacity = 255;
    std::array<Vec3, 3> corners;
};

// Column-major product: row r of column c sits at c * 4 + r. The result applies b first and then
// a, so a parent's world matrix goes on the left and an occurrence's own location on the right.
inline Mat4 multiply(const Mat4& a, const Mat4& b)
{
    // The loops add into the elements, so they must start at zero.
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[static_cast<std::size_t>(c * 4 + r)] +=
                    a[static_cast<std::size_t>(k * 4 + r)] * b[static_cast<std::size_t>(c * 4 + k)];
    return m;
}

// Takes p as a point of three doubles: elements 12 to 14 are added as the translation and the
// bottom row is not read. The identity with m[12] = 5 takes (1, 0, 0) to (6, 0, 0).
inline Vec3 apply(const Mat4& m, const double* p)
{
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// Points and line ends of point and line set items, in world coordinates.
struct Marks {
    std::vector<Vec3> points;
    std::vector<std::array<Vec3, 2>> lines;
};

// Adds an occurrence's own items before those of its sons, so the output follows tree order, which
// tests comparing by index depend on. A part placed twice adds its marks twice, each time under
// that placement's matrix.
inline void collect(const Occurrence& o, const Mat4& parent, Marks& out)
{
    const Mat4 world = o.hasLocation ? multiply(parent, o.location.m) : parent;
    if (o.part)
        for (const RepItem* item : o.part->items) {
            for (const Vec3& p : item->points)
                out.points.push_back(u3dtest::apply(world, p.data()));
            if (item->wire) {
                const std::vector<std::uint32_t>& w = item->wire->sizesAndIndices;
                // Entries are read in threes, a size that is skipped and two point indices, so
                // each polyline must have exactly two points. With {2, 0, 1, 2, 1, 2} the lines
                // run from point 0 to 1 and from 1 to 2.
                for (std::size_t i = 0; i + 2 < w.size(); i += 3)
                    out.lines.push_back({u3dtest::apply(world, &item->wire->coords.at(3 * w[i + 1])),
                                         u3dtest::apply(world, &item->wire->coords.at(3 * w[i + 2]))});
            }
        }
    for (const Occurrence* s : o.sons)
        collect(*s, world, out);
}

inline Marks marks(const ModelFile& model)
{
    Marks out;
    const Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const Occurrence* o : model.roots)
        collect(*o, identity, out);
    return out;
}

// The same walk for tessellated items. Matrices multiply down the tree, and the triangle takes the
// name of the occurrence, not of its part, which may be shared.
inline void collect(const ModelFile& model, const Occurrence& o, const Mat4& parent, std::vector<Triangle>& out)
{
    const Mat4 world = o.hasLocation ? multiply(parent, o.location.m) : parent;
    if (o.part)
        for (const RepItem* item : o.part->items) {
            if (!item->tess)
                continue;
            const Tess3D& t = *item->tess;
            for (const TessFace& f : t.faces) {
                Triangle tri;
                tri.node = o.name;
                // The first style stands for the whole face.
                const std::uint16_t style = f.styles.empty() ? kNone : f.styles[0];
                if (style != kNone) {
                    const Style& s = model.graphics.styles.at(style);
                    if (s.isMaterial)
                        tri.colour = model.graphics.colours.at(
                            static_cast<std::size_t>(model.graphics.materials.at(static_cast<std::size_t>(s.material)).diffuse));
                    tri.opacity = s.hasOpacity ? s.opacity : 255;
                }
                // The first size is taken as the number of separate triangles; further sizes are
                // not read.
                for (std::uint32_t n = 0; n < f.sizes.at(0); ++n) {
                    for (std::size_t c = 0; c < 3; ++c) {
                        // Each triangle takes six indices, two per corner, with the point second:
                        // triangle 1, corner 2 reads offset 6 + 4 + 1 = 11. The point number times
                        // 3 is its place in coords.
                        const std::uint32_t point = t.indices.at(f.firstIndex + 6 * n + 2 * c + 1);
                        tri.corners[c] = u3dtest::apply(world, &t.coords.at(3 * point));
                    }
                    out.push_back(tri);
                }
            }
        }
    for (const Occurrence* s : o.sons)
        collect(model, *s, world, out);
}

inline std::vector<Triangle> triangles(const ModelFile& model)
{
    std::vector<Triangle> out;
    const Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const Occurrence* o : model.roots)
        collect(model, *o, identity, out);
    return out;
}

// The box of every placed corner: min x y z, max x y z.
inline std::array<double, 6> box(const std::vector<Triangle>& tris)
{
    // The limits start inverted so that the first corner replaces both. An empty list returns them
    // unchanged, with min above max.
    std::array<double, 6> b{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const Triangle& t : tris)
        for (const Vec3& p : t.corners)
            for (std::size_t k = 0; k < 3; ++k) {
                b[k] = std::min(b[k], p[k]);
                b[k + 3] = std::max(b[k + 3], p[k]);
            }
    return b;
}

// Plain (uncompressed) U3D data of a block, little-endian.
struct Data : u3d::fixtures::Data {
    // A node modifier chain holding a group node of one parent, at the identity.
    Data& groupChain(const std::string& name, const std::string& parent)
    {
        // The node block goes inside a chain of the same name; an empty parent name leaves the
        // node at the root.
        u3d::fixtures::Data node;
        node.str(name).u32(1).str(parent).identity();
        u3d::fixtures::Data modifier;
        modifier.block(0xFFFFFF21, node);
        chain(name, 0, modifier);
        return *this;
    }
    // A file header of the no-compression profile.
    static Data header()
    {
        // This must come first in a file; blocks are then appended to the returned data.
        u3d::fixtures::Data h;
        h.u16(0).u16(0).u32(4).u32(0).u32(0).u32(0).u32(106);
        Data f;
        f.block(0x00443355, h);
        return f;
    }
};

} // namespace bvxcad::u3dtest
