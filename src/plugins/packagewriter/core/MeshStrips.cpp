/*
 * Turns indexed primitives into vertex records laid out as one triangle strip, and joins such
 * strips. A primitive is checked against its blocks, then either copied as a strip or expanded to
 * a triangle list, grouped by the stripper and written group by group. The position in the output
 * array decides how often a vertex is repeated, so groups must be written in order and straight
 * onto the array whose size is being counted.
 */
#include "plugins/packagewriter/core/MeshStrips.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/VertexInfo.h"
#include "datatools/MeshUtils.h"
#include "plugins/packagewriter/core/SkipLog.h"
#include "plugins/packagewriter/core/TriangleStripper.h"

#include <vector>

namespace bvxpkg {

namespace {

typedef bvxmath::Tuple<float, 3> V3;

// Vertex records of one block, by vertex number.
class VertexSource {
public:
    VertexSource(const std::shared_ptr<bvxsg::VertexInfo>& info)
    {
        float* colour = nullptr;
        m_stride = bvxsgutils::MeshUtils::getVertexInfo(info, m_position, m_normal, colour, m_texCoord);
    }
    bool valid() const { return m_stride > 0 && m_position; }
    bool textured() const { return m_texCoord != nullptr; }

    void make(std::uint32_t i, bvxsg::VN& r) const
    {
        const std::size_t o = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_stride);
        r.position = V3(m_position + o);
        r.normal = m_normal ? V3(m_normal + o) : V3(1.0f, 0.0f, 0.0f);
    }
    void make(std::uint32_t i, bvxsg::VNT& r) const
    {
        const std::size_t o = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_stride);
        r.position = V3(m_position + o);
        r.normal = V3(m_normal + o);
        r.texCoord = bvxmath::Tuple<float, 2>(m_texCoord + o);
    }

private:
    int m_stride = -1;
    float* m_position = nullptr;
    float* m_normal = nullptr;
    float* m_texCoord = nullptr;
};

// Appends to the array it was given and reads the parity from that array's size, so nothing else
// may add to it between two calls.
template <typename Record> class StripWriter {
public:
    StripWriter(const VertexSource& source, std::vector<Record>& out) : m_source(source), m_out(out) { }

    void write(std::uint32_t index, int times)
    {
        Record r;
        m_source.make(index, r);
        m_out.insert(m_out.end(), static_cast<std::size_t>(times), r);
    }
    bool even() const { return m_out.size() % 2 == 0; }

    void writeGroup(const PrimitiveGroup& g)
    {
        const std::size_t n = g.indices.size();
        // The first vertex is repeated until the strip proper starts at an even position, and the
        // last is doubled to close it. A B C on an empty array gives A A A B C C, with the strip
        // at position 2; on 5 records it gives A A B C C, with the strip at position 6.
        if (g.type == PrimitiveGroup::STRIP) {
            const bool evenStart = even();
            for (std::size_t k = 0; k < n; ++k) {
                int times = 1;
                if (k == 0 || k + 1 == n)
                    ++times;
                if (k == 0 && evenStart)
                    ++times;
                write(g.indices[k], times);
            }
            return;
        }
        // Every triangle becomes a short strip of its own. (0,1,2) and (3,4,5) on an empty array
        // give 0 0 0 1 2 2 2 and then 3 3 4 5 5 5, with the real triangles at positions 2 and 8.
        // Indices left over after the last full three are ignored.
        for (std::size_t k = 0; k + 2 < n; k += 3) {
            write(g.indices[k], even() ? 3 : 2);
            write(g.indices[k + 1], 1);
            write(g.indices[k + 2], even() ? 3 : 2);
        }
    }

    // The size writeGroup will add, for reserving.
    static std::size_t grownSize(std::size_t size, const PrimitiveGroup& g)
    {
        const std::size_t n = g.indices.size();
        if (g.type == PrimitiveGroup::STRIP)
            return n == 0 ? size : size + n + (size % 2 == 0 ? 3 : 2);
        for (std::size_t k = 0; k + 2 < n; k += 3) {
            size += size % 2 == 0 ? 3 : 2;
            size += 1;
            size += size % 2 == 0 ? 3 : 2;
        }
        return size;
    }

private:
    const VertexSource& m_source;
    std::vector<Record>& m_out;
};

template <typename Record>
void writeGroups(const VertexSource& source, const std::vector<PrimitiveGroup>& groups,
                 std::vector<Record>& out)
{
    // The sizes are summed over all groups before anything is written, so the array grows at most
    // once.
    std::size_t total = out.size();
    for (const PrimitiveGroup& g : groups)
        total = StripWriter<Record>::grownSize(total, g);
    out.reserve(total);
    StripWriter<Record> writer(source, out);
    for (const PrimitiveGroup& g : groups)
        writer.writeGroup(g);
}

template <typename Record>
void copyStrip(const VertexSource& source, const std::uint32_t* indices, int count, std::vector<Record>& out)
{
    // Replaces what the array held and adds no repeats; the strip starts at position 0, which is
    // already even.
    out.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        source.make(indices[k], out[static_cast<std::size_t>(k)]);
}

// The triangle list of a primitive of mode 4, 6, 7 or 9; other modes give none.
std::vector<std::uint32_t> triangleList(int mode, const std::uint32_t* idx, int count)
{
    std::vector<std::uint32_t> list;
    switch (mode) {
    // An incomplete last triangle is dropped: 8 indices give 6.
    case 4: list.assign(idx, idx + count - count % 3); break;
    case 6:
    case 9:
        if (count >= 3) {
            list.reserve(3 * static_cast<std::size_t>(count - 2));
            // All triangles share the first index: five indices 0 to 4 give (0,1,2), (0,2,3),
            // (0,3,4).
            for (int k = 0; k + 2 < count; ++k)
                list.insert(list.end(), {idx[0], idx[k + 1], idx[k + 2]});
        }
        break;
    case 7:
        list.reserve(static_cast<std::size_t>(count / 4) * 6);
        // Each quad is cut along the diagonal from its first to its third corner, which keeps the
        // winding; up to three leftover indices are dropped.
        for (int k = 0; k + 3 < count; k += 4)
            list.insert(list.end(), {idx[k], idx[k + 1], idx[k + 2], idx[k], idx[k + 2], idx[k + 3]});
        break;
    default: break;
    }
    return list;
}

} // namespace

bvxsg::Container<int, std::shared_ptr<bvxsg::Mesh>>
buildStripMeshes(const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                 const std::shared_ptr<bvxsg::IndexInfo>& indices, bvxsg::PrimitiveInfo primitive)
{
    bvxsg::Container<int, std::shared_ptr<bvxsg::Mesh>> result;
    auto mesh = std::make_shared<bvxsg::Mesh>();
    // Inserted before any check, so every return hands back one mesh; what is filled in later
    // shows through the shared pointer.
    result.insert(mesh);

    const VertexSource source(vertices);
    if (!vertices || !source.valid() || !indices || !indices->data) {
        logSkip("a mesh primitive without a usable vertex or index block is skipped");
        return result;
    }
    if (primitive.first < 0 || primitive.count < 0 ||
        static_cast<long long>(primitive.first) + primitive.count > indices->count) {
        // The sum above is taken in 64 bits, since first + count could overflow an int. This test
        // has to come before the pointer into the index block is formed.
        logSkip("a mesh primitive's index range %d+%d lies outside its index block (%d indices); "
                "skipped",
                primitive.first, primitive.count, indices->count);
        return result;
    }
    const int* raw = indices->data.get() + primitive.first;
    // All indices are checked before a vertex is read, so a bad one leaves the mesh empty rather
    // than half filled. It also rules out negative values, which the unsigned view below would
    // turn into huge ones.
    for (int k = 0; k < primitive.count; ++k)
        if (raw[k] < 0 || raw[k] >= vertices->count) {
            logSkip("a mesh primitive names vertex %d of a block of %d vertices; skipped", raw[k],
                    vertices->count);
            return result;
        }
    const std::uint32_t* idx = reinterpret_cast<const std::uint32_t*>(raw);
    const int count = primitive.count;

    if (primitive.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP) {
        if (source.textured())
            copyStrip(source, idx, count, mesh->textureVertices);
        else
            copyStrip(source, idx, count, mesh->vertices);
        return result;
    }

    // The groups are used after the triangle list and the stripper are gone, so they must hold
    // indices of their own.
    std::vector<PrimitiveGroup> groups;
    {
        const std::vector<std::uint32_t> list = triangleList(primitive.mode, idx, count);
        if (list.empty())
            return result;
        TriangleStripper stripper(list);
        stripper.strip(groups);
    }
    if (source.textured())
        writeGroups(source, groups, mesh->textureVertices);
    else
        writeGroups(source, groups, mesh->vertices);
    return result;
}

namespace {

// The last vertex of target is not repeated here, so target must be empty or already end on a
// repeat; otherwise a visible triangle would bridge the two strips. Source must be a different
// array. A B C on an empty target gives A A A B C C.
template <typename Record> void joinArray(std::vector<Record>& target, const std::vector<Record>& source)
{
    if (source.empty())
        return;
    const std::size_t c = target.size();
    const std::size_t want = joinedSize(c, source.size());
    // Reserving exactly the wanted size would move the whole array at nearly every join; at least
    // doubling the capacity keeps many small joins cheap.
    if (target.capacity() < want)
        target.reserve(std::max(want, 2 * target.capacity()));
    target.push_back(source.front());
    if (c % 2 == 0)
        target.push_back(source.front());
    target.insert(target.end(), source.begin(), source.end());
    target.push_back(source.back());
}

} // namespace

void appendStrip(bvxsg::Mesh& target, const bvxsg::Mesh& source)
{
    joinArray(target.vertices, source.vertices);
    joinArray(target.colorVertices, source.colorVertices);
    joinArray(target.textureVertices, source.textureVertices);
}

} // namespace bvxpkg
