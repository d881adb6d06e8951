#include "MeshBuilder.h"

#include "PointTree.h"
#include "plugins/meshformats/TriangleStripifier.h"

#include "data/Mesh.h"

#include <cstdint>
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

namespace bvxmesh {

namespace {

typedef bvxmath::Tuple<float, 3> P3;
typedef bvxmath::Tuple<float, 2> P2;
typedef bvxmath::TupleUtils<float, 3> U;

struct Welded
{
    std::vector<P3> positions, normals;
    std::vector<P2> texCoords;
};

template <typename V>
void append(std::vector<V>& out, const Welded& w, int i, bool negate);

template <>
void append(std::vector<bvxsg::VN>& out, const Welded& w, int i, bool negate)
{
    bvxsg::VN v;
    v.position = w.positions[static_cast<std::size_t>(i)];
    v.normal = negate ? U::scale(w.normals[static_cast<std::size_t>(i)], -1.0f) : w.normals[static_cast<std::size_t>(i)];
    out.push_back(v);
}

template <>
void append(std::vector<bvxsg::VNT>& out, const Welded& w, int i, bool negate)
{
    bvxsg::VNT v;
    v.position = w.positions[static_cast<std::size_t>(i)];
    v.normal = negate ? U::scale(w.normals[static_cast<std::size_t>(i)], -1.0f) : w.normals[static_cast<std::size_t>(i)];
    v.texCoord = w.texCoords[static_cast<std::size_t>(i)];
    out.push_back(v);
}

template <typename V>
void emit(const std::vector<PrimitiveGroup>& groups, const Welded& w, std::vector<V> bvxsg::Mesh::*array,
          std::vector<std::shared_ptr<bvxsg::Mesh>>& out)
{
    auto strip = std::make_shared<bvxsg::Mesh>();
    std::vector<V>& joined = (*strip).*array;
    for (const PrimitiveGroup& g : groups) {
        if (g.indices.empty())
            continue;
        if (g.type == PrimitiveGroup::STRIP) {
            // First and last vertex twice; the first a third time when the strip so far has an
            // even length, so that every strip starts at an even position.
            const bool even = joined.size() % 2 == 0;
            append(joined, w, g.indices.front(), false);
            append(joined, w, g.indices.front(), false);
            if (even)
                append(joined, w, g.indices.front(), false);
            for (std::size_t k = 1; k < g.indices.size(); ++k)
                append(joined, w, g.indices[k], false);
            append(joined, w, g.indices.back(), false);
        } else {
            auto mesh = std::make_shared<bvxsg::Mesh>();
            std::vector<V>& v = (*mesh).*array;
            for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
                const bool negate = (t / 3) % 2 == 0;
                const int a = g.indices[t], b = g.indices[t + 1], c = g.indices[t + 2];
                for (int i : {a, a, b, c, c})
                    append(v, w, i, negate);
            }
            out.push_back(mesh);
        }
    }
    out.push_back(strip);
}

} // namespace

std::vector<std::shared_ptr<bvxsg::Mesh>> buildMeshes(const MeshInput& input)
{
    static const std::vector<int> noIndices;
    static const std::vector<P3> noPositions;
    const std::vector<int>& indices = input.indices ? *input.indices : noIndices;
    const std::vector<P3>& positions = input.positions ? *input.positions : noPositions;
    const bool textured = input.texIndices && input.texCoords && !input.texIndices->empty();
    const int positionCount = static_cast<int>(positions.size());
    // 1. Corners and flat normals of the triangles whose indices all resolve.
    std::vector<P3> corners, normals;
    std::vector<P2> cornerTex;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        bool ok = true;
        for (std::size_t c = 0; c < 3; ++c)
            ok = ok && indices[t + c] >= 0 && indices[t + c] < positionCount;
        if (!ok)
            continue;
        const P3& a = positions[static_cast<std::size_t>(indices[t])];
        const P3& b = positions[static_cast<std::size_t>(indices[t + 1])];
        const P3& c = positions[static_cast<std::size_t>(indices[t + 2])];
        corners.insert(corners.end(), {a, b, c});
        P3 n = bvxmath::PointUtils::cross(U::subtract(a, b), U::subtract(b, c));
        if (U::magnitude(n) > 0.0f)
            U::normalize(n);   // a degenerate triangle keeps the zero normal
        normals.push_back(n);
        if (textured)
            for (std::size_t k = 0; k < 3; ++k) {
                const int ti = t + k < input.texIndices->size() ? (*input.texIndices)[t + k] : -1;
                cornerTex.push_back(ti >= 0 && ti < static_cast<int>(input.texCoords->size())
                                        ? (*input.texCoords)[static_cast<std::size_t>(ti)]
                                        : P2());
            }
    }
    // 2. Weld.
    Welded w;
    std::vector<int> welded(corners.size(), -1);
    PointTree* tree = PointTree::create(3);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const P3& p = corners[i];
        const P3& n = normals[i / 3];
        const double q[3] = {p[0], p[1], p[2]};
        PointTreeResult* found = PointTree::findInRange(tree, q, static_cast<double>(kWeldRadius));
        auto addVertex = [&] {
            w.positions.push_back(p);
            w.normals.push_back(n);
            if (textured)
                w.texCoords.push_back(cornerTex[i]);
            return static_cast<int>(w.positions.size()) - 1;
        };
        if (found && found->size() > 0) {
            const int k = static_cast<int>(reinterpret_cast<std::intptr_t>(found->itemData()));
            welded[i] = U::angle(w.normals[static_cast<std::size_t>(k)], n) > kCreaseAngle ? addVertex() : k;
        } else {
            welded[i] = addVertex();
            PointTree::insert(tree, q, reinterpret_cast<void*>(static_cast<std::intptr_t>(welded[i])));
        }
        PointTreeResult::free(found);
    }
    PointTree::destroy(tree);
    // 3. Strips and output.
    TriangleStripifier stripifier(welded);
    stripifier.setCacheSize(0);
    std::vector<PrimitiveGroup> groups;
    stripifier.strip(groups);
    std::vector<std::shared_ptr<bvxsg::Mesh>> out;
    if (textured)
        emit(groups, w, &bvxsg::Mesh::textureVertices, out);
    else
        emit(groups, w, &bvxsg::Mesh::vertices, out);
    return out;
}

} // namespace bvxmesh
