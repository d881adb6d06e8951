#include "twinedge/HEUtils.h"

#include "math/PointUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"
#include "twinedge/HalfEdge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

namespace bvxheutils {

using bvxhe::Edge;
using bvxhe::Triangle;
using bvxhe::Vertex;
typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::TupleUtils<float, 3> V3;

namespace {

// Normals differing by more than this in any component make a hard edge.
const float kHardTolerance = 0.575f;
// Junctions at more than this interior angle (degrees) continue a polyline.
const float kStraightAngle = 135.0f;
const float kDegreesPerRadian = 57.2957764f;

struct Layout
{
    int words;
    int a, b, c;
};

const Layout kLayouts[] = {{6, 1, 3, 5}, {4, 1, 2, 3}, {9, 2, 5, 8}, {7, 2, 4, 6}};

Vec3 point3(const double* v, std::ptrdiff_t i)
{
    return Vec3(static_cast<float>(v[i]), static_cast<float>(v[i + 1]),
                static_cast<float>(v[i + 2]));
}

bool isHard(const Edge& e)
{
    if (!e.twin)
        return true;
    static const bvxmath::TupleEqualTo<float, 3> same(kHardTolerance);
    return !same(e.face->normal, e.twin->face->normal);
}

// The three vertices, three half-edges and the triangle that one input triangle makes, in one
// allocation; the records are handed out as shared pointers that alias the block, so a record
// stays valid while anything links to it.
struct TriangleBlock
{
    TriangleBlock(int a, int b, int c)
        : v{Vertex(a), Vertex(b), Vertex(c)}, e{Edge(nullptr), Edge(nullptr), Edge(nullptr)},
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

} // namespace

// Every record the builder (and its copies) made. The links between records form cycles, so
// they are cleared here, when the last builder sharing the records goes, before the records
// are released; a record that a caller still holds is then a lone record without links.
struct HEUtils::Records
{
    std::vector<std::shared_ptr<TriangleBlock>> blocks;

    ~Records()
    {
        for (const auto& b : blocks)
            b->clearLinks();
    }

    std::shared_ptr<Edge> edge(std::size_t serial) const
    {
        const std::shared_ptr<TriangleBlock>& b = blocks[serial / 3];
        return std::shared_ptr<Edge>(b, &b->e[serial % 3]);
    }
};

// The half-edge and vertex keys of the triangles read, resolved once all are in: a half-edge
// is keyed by its undirected pair, its direction and the order in which it was made, so that
// after sorting the first half-edge made in each direction comes first and its opposite
// direction sits beside it.
struct HEUtils::EdgeMap
{
    struct EdgeKey
    {
        std::uint64_t pair;  // lower offset << 32 | higher offset
        std::uint32_t tag;   // reversed << 31 | serial
        bool operator<(const EdgeKey& o) const
        {
            return pair != o.pair ? pair < o.pair : tag < o.tag;
        }
    };

    std::vector<EdgeKey> edges;
    std::vector<std::uint64_t> vertices;  // offset << 32 | serial

    void addEdge(std::uint32_t from, std::uint32_t to, std::uint32_t serial)
    {
        const bool reversed = from > to;
        const std::uint64_t lo = reversed ? to : from, hi = reversed ? from : to;
        edges.push_back({lo << 32 | hi, (reversed ? 0x80000000u : 0u) | serial});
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
      m_blockBegin(0),
      m_blockEnd(0)
{
}

HEUtils::HEUtils(const double* coordinates, const std::uint32_t* indices, int count, int layout,
                 const float& tolerance)
    : HEUtils(coordinates, nullptr, indices, count, layout, tolerance)
{
}

HEUtils::HEUtils(const HEUtils& other) = default;

HEUtils::~HEUtils()
{
    m_vertexMap.clear();
}

std::shared_ptr<Edge> HEUtils::build(std::vector<int>& points, std::vector<int>& starts,
                                     std::vector<int>& counts)
{
    EdgeMap edgeMap;
    m_blockBegin = m_records->blocks.size();
    if (m_layout >= 0 && m_layout < 4 && m_indices && m_coordinates) {
        const Layout& l = kLayouts[m_layout];
        const std::size_t triangles = m_count > 0 ? static_cast<std::size_t>(m_count) / l.words : 0;
        m_records->blocks.reserve(m_records->blocks.size() + triangles);
        edgeMap.edges.reserve(3 * triangles);
        edgeMap.vertices.reserve(3 * triangles);
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t* w = m_indices + t * l.words;
            buildTwinEdges(edgeMap, w[0], w[l.a], w[l.b], w[l.c]);
        }
    }
    m_blockEnd = m_records->blocks.size();
    pairTwins(edgeMap);
    fillVertexMap(edgeMap);
    buildHardEdges(points, starts, counts);
    return m_first;
}

void HEUtils::buildTwinEdges(EdgeMap& edgeMap, std::uint32_t n, std::uint32_t a, std::uint32_t b,
                             std::uint32_t c)
{
    Records& r = *m_records;
    const std::uint32_t serial = static_cast<std::uint32_t>(3 * r.blocks.size());
    auto block = std::make_shared<TriangleBlock>(static_cast<int>(a), static_cast<int>(b),
                                                 static_cast<int>(c));
    TriangleBlock& k = *block;
    for (int i = 0; i < 3; ++i) {
        k.v[i].edge = std::shared_ptr<Edge>(block, &k.e[i]);
        k.e[i].origin = std::shared_ptr<Vertex>(block, &k.v[i]);
        k.e[i].next = std::shared_ptr<Edge>(block, &k.e[(i + 1) % 3]);
        k.e[i].face = std::shared_ptr<Triangle>(block, &k.t);
    }
    k.t.edge = k.v[0].edge;

    if (m_normals) {
        k.t.normal = point3(m_normals, n);
    } else {
        const Vec3 pa = point3(m_coordinates, a), pb = point3(m_coordinates, b),
                   pc = point3(m_coordinates, c);
        k.t.normal = bvxmath::PointUtils::cross(V3::subtract(pb, pc), V3::subtract(pb, pa));
    }

    if (!m_first)
        m_first = k.v[0].edge;

    edgeMap.addEdge(a, b, serial);
    edgeMap.addEdge(b, c, serial + 1);
    edgeMap.addEdge(c, a, serial + 2);
    edgeMap.vertices.push_back(std::uint64_t(a) << 32 | serial);
    edgeMap.vertices.push_back(std::uint64_t(b) << 32 | (serial + 1));
    edgeMap.vertices.push_back(std::uint64_t(c) << 32 | (serial + 2));
    r.blocks.push_back(std::move(block));
}

void HEUtils::pairTwins(EdgeMap& edgeMap)
{
    // Within one undirected pair, the first half-edge made in each direction keeps its key and
    // the two keepers become twins; later half-edges of a direction (non-manifold or
    // inconsistently oriented edges) and lone directions stay without a twin.
    std::vector<EdgeMap::EdgeKey>& keys = edgeMap.edges;
    std::sort(keys.begin(), keys.end());
    const Records& r = *m_records;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j].pair == keys[i].pair)
            ++j;
        const bool selfLoop = (keys[i].pair >> 32) == (keys[i].pair & 0xFFFFFFFFu);
        if (!selfLoop && !(keys[i].tag & 0x80000000u) && (keys[j - 1].tag & 0x80000000u)) {
            std::size_t k = i + 1;
            while (!(keys[k].tag & 0x80000000u))
                ++k;
            const std::shared_ptr<Edge> e1 = r.edge(keys[i].tag);
            const std::shared_ptr<Edge> e2 = r.edge(keys[k].tag & 0x7FFFFFFFu);
            e1->twin = e2;
            e2->twin = e1;
        }
        i = j;
    }
    std::vector<EdgeMap::EdgeKey>().swap(keys);
}

void HEUtils::fillVertexMap(EdgeMap& edgeMap)
{
    // Per coordinate offset the first vertex made; an entry already present is kept.
    std::vector<std::uint64_t>& keys = edgeMap.vertices;
    std::sort(keys.begin(), keys.end());
    const Records& r = *m_records;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && (keys[i] >> 32) == (keys[i - 1] >> 32))
            continue;
        const std::size_t serial = keys[i] & 0xFFFFFFFFu;
        const std::shared_ptr<TriangleBlock>& b = r.blocks[serial / 3];
        m_vertexMap.emplace_hint(m_vertexMap.end(), static_cast<int>(keys[i] >> 32),
                                 std::shared_ptr<Vertex>(b, &b->v[serial % 3]));
    }
    std::vector<std::uint64_t>().swap(keys);
}

bool HEUtils::traverseLoop(Edge* edge, Chain& chain)
{
    if (!edge || edge->visited)
        return false;
    edge->visited = true;
    if (!edge->hard && isHard(*edge)) {
        edge->hard = true;
        chain.push_back(edge);
        return true;
    }
    return false;
}

void HEUtils::buildHardEdges(std::vector<int>& points, std::vector<int>& starts,
                             std::vector<int>& counts)
{
    // Gather chains of hard half-edges, each connected end to start. A walk goes on at the next
    // half-edge after a hard one and turns around the shared vertex (the next of the twin) after
    // a smooth one, so it follows a hard line through smooth fans; it ends at a half-edge
    // examined before. The twins of everything gathered seed further walks.
    std::vector<Chain> chains;
    std::deque<Edge*> seeds;
    auto gather = [&](Edge* start) {
        if (start->visited)
            return;
        seeds.push_back(start);
        while (!seeds.empty()) {
            Edge* e = seeds.front();
            seeds.pop_front();
            Chain chain;
            while (e && !e->visited) {
                if (traverseLoop(e, chain)) {
                    seeds.push_back(e->twin.get());
                    seeds.push_back(e->next->twin.get());
                    e = e->next.get();
                } else {
                    e = e->twin->next.get();  // smooth, so it has a twin
                }
            }
            if (!chain.empty())
                chains.push_back(std::move(chain));
        }
    };
    for (const auto& entry : m_vertexMap)
        gather(entry.second->edge.get());
    // Half-edges that no link leads to from the vertex map (a triangle turned over against all
    // its neighbours shares no twin with them) are walked from, in the order they were made, so
    // that their hard edges are drawn as well.
    for (std::size_t b = m_blockBegin; b < m_blockEnd; ++b) {
        for (Edge& e : m_records->blocks[b]->e)
            gather(&e);
    }

    starts.push_back(0);
    std::size_t open = 0;  // points of the open polyline, 0 when none is open
    auto record = [&]() {
        counts.push_back(static_cast<int>(open));
        starts.push_back(starts.back() + static_cast<int>(open));
        open = 0;
    };
    auto pointOf = [&](int offset) { return point3(m_coordinates, offset); };

    for (const Chain& chain : chains) {
        points.push_back(chain.front()->origin->index);
        open = 1;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const int o = chain[i - 1]->origin->index;
            const int a = chain[i]->origin->index;
            const int d = chain[i]->next->origin->index;
            const Vec3 pa = pointOf(a);
            const Vec3 ad = V3::subtract(pa, pointOf(d));
            const Vec3 ao = V3::subtract(pa, pointOf(o));
            const float cosine = V3::dot(ad, ao) / (V3::magnitude(ad) * V3::magnitude(ao));
            const float angle = std::acos(cosine) * kDegreesPerRadian;
            if (open == 0) {
                points.push_back(o);
                ++open;
            }
            points.push_back(a);
            ++open;
            // A corner (also an exactly straight or a degenerate, NaN, junction) ends it.
            if (!(angle > kStraightAngle && angle != 180.0f))
                record();
        }
        const Edge& last = *chain.back();
        if (open == 0) {
            points.push_back(last.origin->index);
            ++open;
        }
        points.push_back(last.next->origin->index);
        ++open;
        record();
    }
    starts.pop_back();
}

} // namespace bvxheutils
