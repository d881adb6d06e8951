#include "twinedge/HEUtils.h"

#include "twinedge/Ranges.h"
#include "twinedge/HalfEdge.h"
#include "twinedge/HardEdges.h"

#include <algorithm>
#include <cstddef>

namespace bvxheutils {

using bvxhe::Edge;
using bvxhe::Triangle;
using bvxhe::Vertex;

namespace {

// The three vertices, three half-edges and the triangle that one input triangle makes. The blocks
// of one build sit in one array; the records are handed out as shared pointers that alias the
// array, so a record stays valid while anything links to it.
struct TriangleBlock
{
    TriangleBlock()
        : v{Vertex(0), Vertex(0), Vertex(0)}, e{Edge(nullptr), Edge(nullptr), Edge(nullptr)},
          t(nullptr)
    {
    }

    void clearLinks()
    {
        for (Vertex& x : v)
            x.edge.reset();
        for (Edge& x : e)
            x.clearLinks();
        t.edge.reset();
    }

    Vertex v[3];
    Edge e[3];
    Triangle t;
};

// Triangles per array of records: the arrays of one build are made and released on several
// threads, each array with an owner of its own, so that the threads share no reference count.
// A full array (about 40 MB) lies above the C library's largest mapping threshold, so that it
// goes back to the system when it is released instead of staying in the heap.
const std::size_t kChunk = std::size_t(1) << 17;

} // namespace

// Every record the builder (and its copies) made. The links between records form cycles, so
// they are cleared here, when the last builder sharing the records goes, before the records
// are released; a record that a caller still holds is then a lone record without links.
struct HEUtils::Records
{
    std::vector<std::shared_ptr<TriangleBlock[]>> arrays;
    std::vector<std::size_t> sizes;

    ~Records()
    {
        forRanges(arrays.size(), 1, [this](std::size_t first, std::size_t last) {
            for (std::size_t a = first; a < last; ++a)
                for (std::size_t i = 0; i < sizes[a]; ++i)
                    arrays[a][i].clearLinks();
        });
    }

    // Triangle t of the build whose first array is `base`, and the array that owns it.
    TriangleBlock& block(std::size_t base, std::size_t t) const
    {
        return arrays[base + t / kChunk][t % kChunk];
    }
    const std::shared_ptr<TriangleBlock[]>& owner(std::size_t base, std::size_t t) const
    {
        return arrays[base + t / kChunk];
    }
};

HEUtils::HEUtils(const double* coordinates, const double* normals, const std::uint32_t* indices,
                 int count, int layout, const float& tolerance)
    : m_records(std::make_shared<Records>()),
      m_coordinates(coordinates),
      m_normals(normals),
      m_indices(indices),
      m_count(count),
      m_layout(layout),
      m_tolerance(tolerance),
      m_array(0)
{
}

HEUtils::HEUtils(const double* coordinates, const std::uint32_t* indices, int count, int layout,
                 const float& tolerance)
    : HEUtils(coordinates, nullptr, indices, count, layout, tolerance)
{
}

HEUtils::HEUtils(const HEUtils& other) = default;

HEUtils::~HEUtils() = default;

std::shared_ptr<Edge> HEUtils::build(std::vector<int>& points, std::vector<int>& starts,
                                     std::vector<int>& counts)
{
    HardEdges edges(m_coordinates, m_normals, m_indices,
                    m_count > 0 ? static_cast<std::size_t>(m_count) : 0, m_layout);
    edges.build(points, starts, counts);
    makeRecords(edges);
    return m_first;
}

void HEUtils::makeRecords(const HardEdges& edges)
{
    // One block of records per triangle, linked as the flat builder paired them.
    const std::size_t triangles = edges.triangles();
    const TriangleLayout* l = triangles ? &kTriangleLayouts[m_layout] : nullptr;
    Records& r = *m_records;
    m_array = r.arrays.size();
    const std::size_t arrays = (triangles + kChunk - 1) / kChunk;
    r.arrays.resize(m_array + arrays);
    for (std::size_t a = 0; a < arrays; ++a)
        r.sizes.push_back(std::min(kChunk, triangles - a * kChunk));
    forRanges(arrays, 1, [&](std::size_t firstArray, std::size_t lastArray) {
        for (std::size_t a = firstArray; a < lastArray; ++a) {
            const std::shared_ptr<TriangleBlock[]>& array = r.arrays[m_array + a];
            r.arrays[m_array + a].reset(new TriangleBlock[r.sizes[m_array + a]]);
            const std::size_t end = std::min(triangles, (a + 1) * kChunk);
            for (std::size_t t = a * kChunk; t < end; ++t) {
                const std::uint32_t* w = m_indices + t * l->words;
                TriangleBlock& k = array[t % kChunk];
                k.v[0].index = static_cast<int>(w[l->a]);
                k.v[1].index = static_cast<int>(w[l->b]);
                k.v[2].index = static_cast<int>(w[l->c]);
                for (int i = 0; i < 3; ++i) {
                    k.v[i].edge = std::shared_ptr<Edge>(array, &k.e[i]);
                    k.e[i].origin = std::shared_ptr<Vertex>(array, &k.v[i]);
                    k.e[i].next = std::shared_ptr<Edge>(array, &k.e[(i + 1) % 3]);
                    k.e[i].face = std::shared_ptr<Triangle>(array, &k.t);
                }
                k.t.edge = k.v[0].edge;
                k.t.normal = edges.normal(t);
            }
        }
    });
    // Twins and flags, once every array exists.
    forRanges(arrays, 1, [&](std::size_t firstArray, std::size_t lastArray) {
        for (std::size_t a = firstArray; a < lastArray; ++a) {
            const std::size_t end = std::min(triangles, (a + 1) * kChunk);
            for (std::size_t s = 3 * a * kChunk; s < 3 * end; ++s) {
                Edge& e = r.block(m_array, s / 3).e[s % 3];
                const std::uint32_t o = edges.twin(s);
                if (o != HardEdges::kNone)
                    e.twin = std::shared_ptr<Edge>(r.owner(m_array, o / 3),
                                                   &r.block(m_array, o / 3).e[o % 3]);
                e.hard = edges.hard(s);
                e.visited = true;
            }
        }
    });
    if (triangles > 0 && !m_first)
        m_first = r.block(m_array, 0).v[0].edge;
}

} // namespace bvxheutils
