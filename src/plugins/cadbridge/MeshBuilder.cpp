#include "MeshBuilder.h"
#include "platform/Growth.h"

#include "Geometry.h"
#include "GraphicsTables.h"
#include "MeshBuffers.h"
#include "PartGeometry.h"
#include "TessWalker.h"
#include "framework/imp/ImportCodes.h"

#include "bvxcad/kit.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/ColumnGrowth.h"
#include "framework/IStatusManager.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/PointUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"
#include "twinedge/HardEdges.h"
#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"
#include "twinedge/ReleaseAside.h"
#include "twinedge/RepeatedLines.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace bvxcadbridge {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;

std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

std::uint32_t packColour(const bvxmath::Tuple<float, 4>& c)
{
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
    };
    return pack(byte(c[0]), byte(c[1]), byte(c[2]));
}

// Every check of a tessellation, without writing anything.
struct NullSink {
    void beginTriangles() {}
    void triangle(const VertexRef&, const VertexRef&, const VertexRef&) {}
    void endTriangles() {}
    void fan(const std::vector<VertexRef>&) {}
    void strips(const std::vector<std::vector<VertexRef>>&) {}
    void operator()(std::size_t, std::size_t) {}
};

// Triangles whose flat-shaded vertices are written together, on several threads.
constexpr std::size_t kDirectBatch = std::size_t(1) << 17;

// Triangles of a flat-shaded face whose vertices are shared in one run (fixed, so that the
// vertex numbers do not depend on the threads).
constexpr std::size_t kShareRun = std::size_t(1) << 14;

// Normals of two triangles whose components differ by no more than this count as one plane:
// the float coordinates of a planar quad give its two triangles normals a few units apart in
// their last places, and a difference of this size changes no shade.
constexpr float kSamePlane = 1e-5f;

// Rebuilt lines handled together when their tables are filled on several threads.
constexpr std::size_t kLineBlock = std::size_t(1) << 14;

// Appends the keys first .. first + count - 1 to a list.
void appendKeys(std::vector<int>& list, int first, std::size_t count)
{
    bvxsys::reserveMore(list, count);
    bvxheutils::prefault(list.data() + list.size(), count * sizeof(int));
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(first + static_cast<int>(i));
}

// The same as Hierarchy::addChild(parent, key) for each of those keys in turn.
void appendKeys(bvxsg::Hierarchy& table, int parent, int first, std::size_t count)
{
    if (parent < 0 || count == 0)
        return;
    table.resizeToFitKey(parent, std::vector<int>());
    appendKeys(*(table.begin() + parent), first, count);
}

// The same as column.insert(key, value, fill) for the keys first .. first + count - 1 in turn.
void fillKeys(bvxsg::Container<int, int>& column, int first, std::size_t count, int value, int fill)
{
    if (count == 0)
        return;
    const int end = first + static_cast<int>(count);
    if (first > 0)
        column.resizeToFitKey(first - 1, fill);
    for (int key = first; key < std::min(end, column.size()); ++key)
        column.setValue(key, value);
    bvxsgutils::growColumn(column, end - 1, value);
}

// Cancel checks in the vertex pass are spaced so that they cost nothing next to the work.
constexpr std::size_t kCancelStride = 4096;

} // namespace

// Writes the primitives of one kit face.
struct FaceSink {
    MeshBuilder& b;
    MeshBuffer& buffer;
    PartGeometry& record;
    int node;
    int face;
    const bvxcad::TessFace& kitFace;
    std::uint32_t faceColour;
    std::size_t ordinal = 0;   // vertex number within the face, for its colour bytes
    int first = 0;

    P3 scaled(std::uint32_t point) const
    {
        const double* c = &b.m_tess.coords[std::size_t(point) * 3];
        const double s = b.m_in.unitScale;
        return P3(float(c[0] * s), float(c[1] * s), float(c[2] * s));
    }
    std::uint32_t nextColour()
    {
        if (b.m_mode != KeyMode::Colour)
            return 0;
        const std::size_t i = ordinal++ * 3;
        if (i + 2 < kitFace.rgb.size())
            return pack(kitFace.rgb[i], kitFace.rgb[i + 1], kitFace.rgb[i + 2]);
        return faceColour;
    }
    // A recomputed normal for a triangle, as the number of its entry in the computed list.
    std::uint32_t computedNormal(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2)
    {
        const P3 a = scaled(p0), c1 = scaled(p1), c2 = scaled(p2);
        const P3 n = unitVector(bvxmath::PointUtils::cross(V3::subtract(c1, c2), V3::subtract(c1, a)));
        b.m_computed.insert(b.m_computed.end(), {n[0], n[1], n[2]});
        return static_cast<std::uint32_t>(b.m_computed.size() / 3 - 1);
    }
    void push(const VertexRef& v, std::uint32_t normalSource, std::uint32_t colour)
    {
        buffer.indices.push_back(b.vertexOf(v.point, b.keyOf(v, normalSource, colour)));
    }

    void beginTriangles() { first = buffer.indexCount(); }
    void triangle(const VertexRef& v0, const VertexRef& v1, const VertexRef& v2)
    {
        if (b.m_direct) {
            b.queueDirect(buffer, record, v0.point, v1.point, v2.point);
            return;
        }
        const std::uint32_t c0 = nextColour(), c1 = nextColour(), c2 = nextColour();
        std::uint32_t n0 = v0.normal, n1 = v1.normal, n2 = v2.normal;
        if (b.m_recompute)
            n0 = n1 = n2 = computedNormal(v0.point, v1.point, v2.point);
        push(v0, n0, c0);
        push(v1, n1, c1);
        push(v2, n2, c2);
    }
    void endTriangles()
    {
        b.flushDirect(buffer, record);
        finish(bvxsg::PrimitiveInfo::MODE_TRIANGLES);
    }

    // Fans and strips are keyed like triangles: by texture coordinate or colour where the
    // buffer holds them, and by one recomputed normal per run when normals are recomputed.
    void writeRun(const std::vector<VertexRef>& run, std::vector<std::uint32_t>& colours, std::uint32_t& normal)
    {
        colours.clear();
        for (std::size_t i = 0; i < run.size(); ++i)
            colours.push_back(nextColour());
        normal = run.size() >= 3 && b.m_recompute ? computedNormal(run[0].point, run[1].point, run[2].point)
                                                              : ~0u;
    }
    void pushRun(const VertexRef& v, std::uint32_t colour, std::uint32_t normal)
    {
        push(v, normal == ~0u ? v.normal : normal, colour);
    }
    void fan(const std::vector<VertexRef>& run)
    {
        first = buffer.indexCount();
        std::vector<std::uint32_t> colours;
        std::uint32_t normal = 0;
        writeRun(run, colours, normal);
        for (std::size_t i = 0; i < run.size(); ++i)
            pushRun(run[i], colours[i], normal);
        finish(bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN);
    }
    void strips(const std::vector<std::vector<VertexRef>>& runs)
    {
        // One strip for all: a later strip starts with its first vertex repeated (twice more
        // when the count so far is even, keeping the winding), an earlier one ends with its
        // last vertex repeated.
        first = buffer.indexCount();
        std::vector<std::uint32_t> colours;
        std::uint32_t normal = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::vector<VertexRef>& run = runs[r];
            writeRun(run, colours, normal);
            if (run.empty())
                continue;
            if (r > 0) {
                const int written = buffer.indexCount() - first;
                for (int k = written % 2 == 0 ? 2 : 1; k > 0; --k)
                    pushRun(run.front(), colours.front(), normal);
            }
            for (std::size_t i = 0; i < run.size(); ++i)
                pushRun(run[i], colours[i], normal);
            if (r + 1 < runs.size())
                pushRun(run.back(), colours.back(), normal);
        }
        finish(bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP);
    }
    void finish(int mode)
    {
        const int count = buffer.indexCount() - first;
        if (count > 0)
            b.addMesh(node, face, mode, first, count, buffer, record);
    }
    // A wire of the face.
    void operator()(std::size_t pos, std::size_t count)
    {
        b.addLine(node, b.m_tess.wireIndices, pos, count, buffer, record);
    }
};

MeshBuilder::MeshBuilder(const bvxcad::Tess3D& tess, const MeshInputs& inputs, KeyMode mode)
    : m_tess(tess), m_in(inputs), m_mode(mode), m_recompute(tess.recomputeNormals || tess.normals.empty())
{
}

MeshBuilder::~MeshBuilder() = default;

int MeshBuilder::layoutOf(KeyMode mode)
{
    switch (mode) {
    case KeyMode::Texture: return bvxsg::VertexInfo::CONTENT_TNV;
    case KeyMode::Colour: return bvxsg::VertexInfo::CONTENT_CNV;
    case KeyMode::Normal: break;
    }
    return bvxsg::VertexInfo::CONTENT_NV;
}

KeyMode MeshBuilder::modeFor(const bvxcad::Tess3D& tess)
{
    if (!tess.uv.empty())
        return KeyMode::Texture;
    for (const bvxcad::TessFace& f : tess.faces)
        if (!f.rgb.empty())
            return KeyMode::Colour;
    return KeyMode::Normal;
}

std::uint64_t MeshBuilder::keyOf(const VertexRef& v, std::uint32_t normalSource, std::uint32_t colour) const
{
    switch (m_mode) {
    case KeyMode::Texture: return (std::uint64_t(normalSource) << 32) | v.tex;
    case KeyMode::Colour: return (std::uint64_t(normalSource) << 32) | colour;
    case KeyMode::Normal: break;
    }
    return normalSource;
}

int MeshBuilder::vertexOf(std::uint32_t point, std::uint64_t key)
{
    int& head = m_heads[point];
    for (int s = head; s >= 0; s = m_slots[std::size_t(s)].next)
        if (m_slots[std::size_t(s)].key == key)
            return m_slots[std::size_t(s)].vertex;
    m_slots.push_back({key, m_counter, head});
    head = static_cast<int>(m_slots.size() - 1);
    return m_counter++;
}

P3 MeshBuilder::place(std::uint32_t point) const
{
    const double* c = &m_tess.coords[std::size_t(point) * 3];
    const double s = m_in.unitScale;
    return bvxmath::MatrixUtils::transformPoint(*m_transform, P3(float(c[0] * s), float(c[1] * s), float(c[2] * s)));
}

void MeshBuilder::queueDirect(MeshBuffer& buffer, PartGeometry& record, std::uint32_t p0, std::uint32_t p1,
                              std::uint32_t p2)
{
    // Flat normals in a normal buffer: no vertex is shared, so none is looked up. The vertex
    // numbers are given now, the vertices written a batch at a time.
    if (m_pending.empty())
        m_pendingVertex = m_counter;
    m_pending.push_back(p0);
    m_pending.push_back(p1);
    m_pending.push_back(p2);
    for (int k = 0; k < 3; ++k)
        buffer.indices.push_back(m_counter++);
    if (m_pending.size() >= 3 * kDirectBatch)
        flushDirect(buffer, record);
}

void MeshBuilder::flushDirect(MeshBuffer& buffer, PartGeometry& record)
{
    const std::size_t triangles = m_pending.size() / 3;
    if (triangles == 0)
        return;
    writeFlat(buffer, record, m_pending.data(), {3, 0, 1, 2}, triangles, std::size_t(m_pendingVertex));
    m_pending.clear();
}

const FaceKind* MeshBuilder::directKind(const bvxcad::TessFace& face)
{
    for (const FaceKind& kind : kFaceKinds)
        if (face.kinds == kind.bit)
            return kind.shape == FaceKind::Triangles && !kind.textured && kind.edgeLayout >= 0 && !face.sizes.empty()
                       ? &kind
                       : nullptr;
    return nullptr;
}

bool MeshBuilder::checkDirectFace(const bvxcad::TessFace& face, const bvxheutils::TriangleLayout& layout,
                                  std::size_t points) const
{
    // What the walker checks of such a face, on several threads: its words within the index
    // stream and every point number within the points (normals are recomputed, so their
    // words are not read).
    const std::size_t triangles = face.sizes.front();
    const std::size_t size = m_tess.indices.size();
    const std::size_t words = std::size_t(layout.words);
    if (face.firstIndex > size || triangles > (size - face.firstIndex) / words)
        return false;
    const std::uint32_t* w = m_tess.indices.data() + face.firstIndex;
    std::atomic<bool> inside{true};
    bvxheutils::forRanges(triangles, std::size_t(1) << 16, [&](std::size_t from, std::size_t to) {
        bool good = true;
        for (std::size_t t = from; t < to; ++t) {
            const std::uint32_t* v = w + t * words;
            good = good && v[layout.a] < points && v[layout.b] < points && v[layout.c] < points;
        }
        if (!good)
            inside.store(false, std::memory_order_relaxed);
    });
    return inside.load();
}

void MeshBuilder::writeDirectFace(const bvxcad::TessFace& face, const bvxheutils::TriangleLayout& layout,
                                  FaceSink& sink)
{
    // The face's one triangle list, already checked: its vertices are numbered and written on
    // several threads, a run of triangles at a time. The runs are fixed in size, so that the
    // numbering does not depend on the threads: the first pass counts each run's vertices, the
    // second numbers and writes them.
    MeshBuffer& buffer = sink.buffer;
    flushDirect(buffer, sink.record);
    sink.beginTriangles();
    const std::uint32_t* words = m_tess.indices.data() + face.firstIndex;
    const std::size_t triangles = face.sizes.front();
    const std::size_t runs = (triangles + kShareRun - 1) / kShareRun;
    const auto runOf = [triangles](std::size_t r, std::size_t& to) {
        to = std::min(triangles, (r + 1) * kShareRun);
        return r * kShareRun;
    };
    std::vector<std::size_t> firsts(runs + 1, 0);
    bvxheutils::forRanges(runs, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            std::size_t end;
            const std::size_t begin = runOf(r, end);
            firsts[r + 1] = shareFlat(words, layout, begin, end, 0, nullptr, [](std::size_t, std::uint32_t, const P3&, const P3&) {});
        }
    });
    const std::size_t firstVertex = std::size_t(m_counter);
    firsts[0] = firstVertex;
    for (std::size_t r = 0; r < runs; ++r)
        firsts[r + 1] += firsts[r];
    const std::size_t base = buffer.indices.size();
    bvxheutils::resizePrefaulted(buffer.indices, base + 3 * triangles);
    if (buffer.floats.size() < firstVertex * 6)
        buffer.floats.resize(firstVertex * 6, 0.0f);
    buffer.floats.resize(std::max(buffer.floats.size(), firsts[runs] * 6));
    int* out = buffer.indices.data() + base;
    float* floats = buffer.floats.data();
    std::mutex boxLock;
    bvxheutils::forRanges(runs, 1, [&](std::size_t from, std::size_t to) {
        bvxsg::BBox box;
        for (std::size_t r = from; r < to; ++r) {
            std::size_t end;
            const std::size_t begin = runOf(r, end);
            shareFlat(words, layout, begin, end, firsts[r], out, [&](std::size_t vertex, std::uint32_t point, const P3& n,
                                                                     const P3& p) {
                if (m_corners)
                    noteCorner(point, static_cast<int>(vertex));
                float* v = floats + vertex * 6;
                v[0] = n[0];
                v[1] = n[1];
                v[2] = n[2];
                v[3] = p[0];
                v[4] = p[1];
                v[5] = p[2];
                includePoint(box, p);
            });
        }
        if (!box.valid)
            return;
        const std::lock_guard<std::mutex> hold(boxLock);
        includePoint(sink.record.box, box.min);
        includePoint(sink.record.box, box.max);
    });
    m_counter = static_cast<int>(firsts[runs]);
    sink.endTriangles();
}

P3 MeshBuilder::flatTriangle(const std::uint32_t* w, const bvxheutils::TriangleLayout& layout, P3 (&p)[3]) const
{
    p[0] = place(w[layout.a]);
    p[1] = place(w[layout.b]);
    p[2] = place(w[layout.c]);
    return unitVector(bvxmath::PointUtils::cross(V3::subtract(p[1], p[2]), V3::subtract(p[1], p[0])));
}

template <class Write>
std::size_t MeshBuilder::shareFlat(const std::uint32_t* words, const bvxheutils::TriangleLayout& layout,
                                   std::size_t from, std::size_t to, std::size_t next, int* out,
                                   const Write& write) const
{
    // A corner takes the vertex of the previous triangle's corner on the same point when the
    // normal that vertex carries is the triangle's own to within kSamePlane: the two triangles
    // of a planar quad (and a planar fan or strip written in order) share their vertices.
    // Triangles meeting at a crease, and every triangle of a curved surface, keep their own.
    constexpr std::uint32_t kNoPoint = 0xFFFFFFFFu;
    std::uint32_t lastPoint[3] = {kNoPoint, kNoPoint, kNoPoint};
    std::size_t lastVertex[3] = {0, 0, 0};
    P3 lastNormal[3];
    const std::size_t first = next;
    for (std::size_t t = from; t < to; ++t) {
        const std::uint32_t* w = words + t * std::size_t(layout.words);
        P3 p[3];
        const P3 n = flatTriangle(w, layout, p);
        const std::uint32_t points[3] = {w[layout.a], w[layout.b], w[layout.c]};
        std::size_t vertex[3];
        P3 normal[3];
        for (int k = 0; k < 3; ++k) {
            int shared = -1;
            for (int j = 0; j < 3 && shared < 0; ++j)
                if (lastPoint[j] == points[k] && std::fabs(lastNormal[j][0] - n[0]) <= kSamePlane &&
                    std::fabs(lastNormal[j][1] - n[1]) <= kSamePlane && std::fabs(lastNormal[j][2] - n[2]) <= kSamePlane)
                    shared = j;
            if (shared >= 0) {
                vertex[k] = lastVertex[shared];
                normal[k] = lastNormal[shared];
            } else {
                vertex[k] = next++;
                normal[k] = n;
                write(vertex[k], points[k], n, p[k]);
            }
            if (out)
                out[3 * t + k] = static_cast<int>(vertex[k]);
        }
        for (int k = 0; k < 3; ++k) {
            lastPoint[k] = points[k];
            lastVertex[k] = vertex[k];
            lastNormal[k] = normal[k];
        }
    }
    return next - first;
}

void MeshBuilder::writeFlat(MeshBuffer& buffer, PartGeometry& record, const std::uint32_t* words,
                            const bvxheutils::TriangleLayout& layout, std::size_t triangles, std::size_t first)
{
    // Vertices numbered in between (of fans and strips) are zero until the vertex pass; the
    // batch's own are left to the threads that write them.
    if (buffer.floats.size() < first * 6)
        buffer.floats.resize(first * 6, 0.0f);
    buffer.floats.resize(std::max(buffer.floats.size(), (first + 3 * triangles) * 6));
    std::mutex boxLock;
    bvxheutils::forRanges(triangles, 4096, [&](std::size_t from, std::size_t to) {
        bvxsg::BBox box;
        for (std::size_t t = from; t < to; ++t) {
            P3 p[3];
            const P3 n = flatTriangle(words + t * std::size_t(layout.words), layout, p);
            float* v = &buffer.floats[(first + 3 * t) * 6];
            for (int k = 0; k < 3; ++k, v += 6) {
                v[0] = n[0];
                v[1] = n[1];
                v[2] = n[2];
                v[3] = p[k][0];
                v[4] = p[k][1];
                v[5] = p[k][2];
                includePoint(box, p[k]);
            }
        }
        if (!box.valid)
            return;
        const std::lock_guard<std::mutex> hold(boxLock);
        includePoint(record.box, box.min);
        includePoint(record.box, box.max);
    });
}

void MeshBuilder::noteCorner(std::uint32_t point, int vertex)
{
    std::atomic<int>& held = m_corners[point];
    int seen = held.load(std::memory_order_relaxed);
    while (vertex < seen && !held.compare_exchange_weak(seen, vertex, std::memory_order_relaxed))
    {
    }
}

int MeshBuilder::existingVertexOf(std::uint32_t point) const
{
    // A point of flat-shaded triangles only: a line through it takes the first triangle vertex
    // there (a line's colour does not depend on its normal).
    if (m_heads[point] < 0 && m_corners) {
        const int corner = m_corners[point].load(std::memory_order_relaxed);
        if (corner != INT_MAX)
            return corner;
    }
    int best = -1;
    for (int s = m_heads[point]; s >= 0; s = m_slots[std::size_t(s)].next)
        if (best < 0 || m_slots[std::size_t(s)].key < m_slots[std::size_t(best)].key)
            best = s;
    return best >= 0 ? m_slots[std::size_t(best)].vertex : -1;
}

int MeshBuilder::smallestVertexOf(std::uint32_t point)
{
    const int vertex = existingVertexOf(point);
    return vertex >= 0 ? vertex : vertexOf(point, 0);
}

int MeshBuilder::makeFace(int node, std::size_t f, int& material)
{
    bvxsg::SCSceneTopo& topo = *m_in.topo;
    const bvxcad::TessFace& kf = m_tess.faces[f];
    const int face = topo.faces.insert(bvxsg::Face());
    topo.nodeFaces.addChild(node, face);
    topo.faceNodes.addChild(face, node);

    const std::uint16_t style = kf.styles.empty() ? bvxcad::kNone : kf.styles.front();
    material = m_in.currentMaterial;
    const bool ownStyle = (kf.behaviour & kOwnStyle) || (m_in.info && m_in.info->infoValue1 == 0) || !m_in.infoTypeFlag;
    if (style != bvxcad::kNone && ownStyle && m_in.tables) {
        const int styled = m_in.tables->styleMaterial(style);
        if (styled >= 0)
            material = styled;
    }
    topo.faceMaterial.insert(face, material, -1);
    if (m_mode == KeyMode::Texture) {
        const int lookup = style != bvxcad::kNone ? style : m_in.currentLayer;
        topo.faceTexture.insert(face, m_in.tables ? m_in.tables->textureOfStyle(lookup) : -1, -1);
    }
    return face;
}

int MeshBuilder::addMesh(int node, int face, int mode, int first, int count, MeshBuffer& buffer, PartGeometry& record)
{
    const int key = addPrimitive(*m_in.res, buffer, PrimitiveKind::Mesh, mode, first, count, -1);
    m_in.topo->faceMeshes.addChild(face, key);
    m_in.topo->nodeMeshes.addChild(node, key);
    record.meshes.push_back(key);
    return key;
}

int MeshBuilder::addLine(int node, const std::vector<std::uint32_t>& points, std::size_t first, std::size_t count,
                         MeshBuffer& buffer, PartGeometry& record)
{
    bvxsg::SCSceneTopo& topo = *m_in.topo;
    const int start = buffer.indexCount();
    for (std::size_t i = first; i < first + count; ++i)
        buffer.indices.push_back(smallestVertexOf(points[i]));
    const int key = addPrimitive(*m_in.res, buffer, PrimitiveKind::Polyline, bvxsg::PrimitiveInfo::MODE_LINE_STRIP,
                                 start, static_cast<int>(count), m_in.lineMaterial);
    const int edge = topo.edges.insert(bvxsg::Edge());
    topo.nodeEdges.addChild(node, edge);
    topo.edgeNodes.addChild(edge, node);
    topo.edgePolylines.addChild(edge, key);
    topo.nodePolylines.addChild(node, key);
    record.edges.push_back(edge);
    record.polylines.push_back(key);
    return edge;
}

void MeshBuilder::findEdges(int layout, EdgeLines& lines) const
{
    // The hard edges come straight from the kit's arrays: index words are point (and normal)
    // numbers, three doubles each.
    const bool given = !m_tess.normals.empty() && !m_recompute;
    auto hard = std::make_shared<bvxheutils::HardEdges>(m_tess.coords.data(), given ? m_tess.normals.data() : nullptr,
                                                        m_tess.indices.data(), m_tess.indices.size(), layout, 3);
    hard->build(lines.points, lines.starts, lines.counts);
    // Its working tables are freed on another thread while the edges are made.
    bvxheutils::releaseAside(std::move(hard));
    // A crease is walked from both of its faces: the document keeps it once.
    bvxheutils::removeRepeatedLines(lines.points, lines.starts, lines.counts);
}

void MeshBuilder::reserveLines(std::size_t lines, std::size_t points, MeshBuffer& buffer, PartGeometry& record)
{
    // Room for the edges and polylines of a mesh with many hard edges at once, rather than by
    // doubling (which copies every column and leaves up to half of it unused). Only when the
    // lines at least double a column, so that many small parts still grow geometrically.
    bvxsg::SCSceneTopo& topo = *m_in.topo;
    bvxsg::SCSceneRes& res = *m_in.res;
    const auto room = [lines](auto& column) {
        if (lines >= static_cast<std::size_t>(column.size()) && column.size() + lines <= std::size_t(INT_MAX))
            column.reserve(static_cast<int>(column.size() + lines));
    };
    // The edge tables hold one child an edge in one shared array: room for those too.
    const auto roomWithChildren = [lines](bvxsg::FlatHierarchy& column) {
        const std::size_t children = column.slotCount() + lines;
        if (lines >= static_cast<std::size_t>(column.size()) && column.size() + lines <= std::size_t(INT_MAX) &&
            children <= std::size_t(INT_MAX))
            column.reserve(static_cast<int>(column.size() + lines), static_cast<int>(children));
    };
    room(topo.edges);
    roomWithChildren(topo.edgeNodes);
    roomWithChildren(topo.edgePolylines);
    room(res.polylinePrimitives);
    room(res.polylineIndexBuffer);
    room(res.polylineMaterial);
    bvxsys::reserveMore(record.edges, lines);
    bvxsys::reserveMore(record.polylines, lines);
    bvxsys::reserveMore(buffer.indices, points);
}

bvxsg::Edge MeshBuilder::lineEdge(const std::uint32_t* points, std::size_t n) const
{
    bvxsg::Edge edge;
    const P3 a = place(points[0]), z = place(points[n - 1]);
    P3 centre, normal;
    float radius = 0;
    // Only a closed line can be a circle: the two points inside it are placed for that test.
    if (bvxmath::TupleEqualTo<float, 3>(0.001f)(a, z) &&
        bvxmath::PlaneUtils::circle(a, place(points[n / 4]), place(points[n / 2]), 0.001f, centre, radius, normal)) {
        edge.kind = bvxsg::Edge::KIND_CIRCLE;
        edge.origin = centre;
        edge.direction = normal;
        edge.extent = radius;
    } else {
        edge.kind = bvxsg::Edge::KIND_LINE;
        edge.origin = a;
        edge.direction = unitVector(V3::subtract(z, a));
        edge.extent = V3::distance(a, z);
    }
    return edge;
}

void MeshBuilder::rebuildEdges(int node, MeshBuffer& buffer, PartGeometry& record, EdgeLines& lines)
{
    // The point numbers are read in place as unsigned (the same size as int).
    static_assert(sizeof(int) == sizeof(std::uint32_t), "point numbers are 32 bits");
    const std::uint32_t* points = reinterpret_cast<const std::uint32_t*>(lines.points.data());
    const std::size_t pointCount = lines.points.size();
    const std::vector<int>& starts = lines.starts;
    const std::vector<int>& counts = lines.counts;
    // A line is kept when it has two points or more, all inside the point table. The lines are
    // checked on several threads, each marking its own range; only when some are left out is a
    // list of the kept ones made (in line order), so that the usual case costs no list.
    const std::size_t lineCount = std::min({starts.size(), counts.size(), std::size_t(INT_MAX)});
    std::vector<std::uint8_t> good(lineCount, 0);
    std::atomic<std::size_t> goodCount{0};
    bvxheutils::forRanges(lineCount, kLineBlock, [&](std::size_t from, std::size_t to) {
        std::size_t found = 0;
        for (std::size_t l = from; l < to; ++l) {
            const std::size_t first = std::size_t(starts[l]);
            const std::size_t n = std::size_t(counts[l]);
            if (n < 2 || first > pointCount || n > pointCount - first)
                continue;
            bool inRange = true;
            for (std::size_t i = first; i < first + n; ++i)
                inRange = inRange && points[i] < m_heads.size();
            good[l] = inRange ? 1 : 0;
            found += inRange ? 1 : 0;
        }
        goodCount.fetch_add(found, std::memory_order_relaxed);
    });
    std::vector<std::uint32_t> kept;
    if (goodCount.load() < lineCount)
        for (std::size_t l = 0; l < lineCount; ++l)
            if (good[l])
                kept.push_back(static_cast<std::uint32_t>(l));
    std::vector<std::uint8_t>().swap(good);
    const std::size_t keptCount = goodCount.load();
    // The line of the i-th kept line.
    const auto lineOf = [&kept](std::size_t i) { return kept.empty() ? i : std::size_t(kept[i]); };
    bvxsg::SCSceneTopo& topo = *m_in.topo;
    bvxsg::SCSceneRes& res = *m_in.res;
    const int indexKey = buffer.indexKey(res);
    if (keptCount == 0) {
        bvxheutils::releaseAside(std::make_shared<EdgeLines>(std::move(lines)));
        return;
    }
    reserveLines(keptCount, pointCount, buffer, record);
    const int firstIndex = buffer.indexCount();

    // The kept lines in blocks of kLineBlock: where each block's indices start.
    const std::size_t blocks = (keptCount + kLineBlock - 1) / kLineBlock;
    std::vector<std::size_t> blockIndex(blocks + 1, 0);
    bvxheutils::forRanges(blocks, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t b = from; b < to; ++b) {
            std::size_t n = 0;
            for (std::size_t i = b * kLineBlock; i < std::min(keptCount, (b + 1) * kLineBlock); ++i)
                n += std::size_t(counts[lineOf(i)]);
            blockIndex[b + 1] = n;
        }
    });
    for (std::size_t b = 0; b < blocks; ++b)
        blockIndex[b + 1] += blockIndex[b];
    const std::size_t indexTotal = blockIndex[blocks];
    if (indexTotal > std::size_t(INT_MAX) - std::size_t(firstIndex))
        throw std::length_error("The mesh has more edge points than one index buffer holds.");
    // Runs job(i, l, index) for every kept line of the blocks, i its number among the kept, l
    // its line and index the position of its first index in the buffer.
    const auto forLines = [&](std::size_t firstBlock, std::size_t lastBlock, const auto& job) {
        for (std::size_t b = firstBlock; b < lastBlock; ++b) {
            std::size_t index = std::size_t(firstIndex) + blockIndex[b];
            for (std::size_t i = b * kLineBlock; i < std::min(keptCount, (b + 1) * kLineBlock); ++i) {
                const std::size_t l = lineOf(i);
                job(i, l, index);
                index += std::size_t(counts[l]);
            }
        }
    };

    // Every line becomes an edge, a polyline and its indices, written in line order; the keys
    // they get are known beforehand (each table's next keys), so that six groups of tables
    // (the resources' polyline columns; the edges' shapes; their nodes; their polylines; the
    // node's edge and polyline lists; the vertex indices and the record) are filled side by
    // side, each by one thread, the large ones by several.
    const int firstEdge = topo.edges.size();
    const int firstPolyline = res.polylinePrimitives.size();
    const int last = static_cast<int>(keptCount) - 1;
    const auto run = [](std::exception_ptr& fault, const auto& job) {
        try {
            job();
        } catch (...) {
            fault = std::current_exception();
        }
    };
    std::exception_ptr faults[6];
    const auto edges = [&] {
        // The edges' shapes are worked out on several threads, each writing its own entries of
        // the grown edge table, so the table is the same as one made line by line.
        bvxsgutils::growColumn(topo.edges, firstEdge + last, bvxsg::Edge());
        bvxheutils::forRanges(keptCount, kLineBlock, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const std::size_t l = lineOf(i);
                topo.edges.setValue(firstEdge + static_cast<int>(i),
                                    lineEdge(points + starts[l], std::size_t(counts[l])));
            }
        });
    };
    const auto edgeNodes = [&] {
        topo.edgeNodes.addChildRun(firstEdge, static_cast<int>(keptCount), node, 0);
    };
    const auto edgePolylines = [&] {
        topo.edgePolylines.addChildRun(firstEdge, static_cast<int>(keptCount), firstPolyline, 1);
    };
    const auto nodeLists = [&] {
        appendKeys(topo.nodeEdges, node, firstEdge, keptCount);
        appendKeys(topo.nodePolylines, node, firstPolyline, keptCount);
    };
    const auto vertices = [&] {
        // The indices are written on several threads while every point has a vertex already;
        // should one have none, they are written again one point after another, making it.
        bvxheutils::resizePrefaulted(buffer.indices, std::size_t(firstIndex) + indexTotal);
        int* out = buffer.indices.data();
        std::atomic<bool> allHaveVertices{true};
        bvxheutils::forRanges(blocks, 1, [&](std::size_t from, std::size_t to) {
            bool all = true;
            forLines(from, to, [&](std::size_t, std::size_t l, std::size_t index) {
                const std::uint32_t* p = points + starts[l];
                for (int k = 0; k < counts[l] && all; ++k) {
                    out[index + std::size_t(k)] = existingVertexOf(p[k]);
                    all = out[index + std::size_t(k)] >= 0;
                }
            });
            if (!all)
                allHaveVertices.store(false, std::memory_order_relaxed);
        });
        if (!allHaveVertices.load()) {
            buffer.indices.resize(std::size_t(firstIndex));
            forLines(0, blocks, [&](std::size_t, std::size_t l, std::size_t) {
                const std::uint32_t* p = points + starts[l];
                for (int k = 0; k < counts[l]; ++k)
                    buffer.indices.push_back(smallestVertexOf(p[k]));
            });
        }
        appendKeys(record.edges, firstEdge, keptCount);
        appendKeys(record.polylines, firstPolyline, keptCount);
    };
    const auto primitives = [&] {
        // The four polyline columns as addPrimitive fills them a line at a time: the primitives
        // (on several threads), their material and index buffer, and the index buffer's list.
        bvxsgutils::growColumn(res.polylinePrimitives, firstPolyline + last, bvxsg::PrimitiveInfo());
        bvxheutils::forRanges(blocks, 1, [&](std::size_t from, std::size_t to) {
            forLines(from, to, [&](std::size_t i, std::size_t l, std::size_t index) {
                bvxsg::PrimitiveInfo p;
                p.mode = bvxsg::PrimitiveInfo::MODE_LINE_STRIP;
                p.first = static_cast<int>(index);
                p.count = counts[l];
                res.polylinePrimitives.setValue(firstPolyline + static_cast<int>(i), p);
            });
        });
        fillKeys(res.polylineMaterial, firstPolyline, keptCount, m_in.lineMaterial, -1);
        fillKeys(res.polylineIndexBuffer, firstPolyline, keptCount, indexKey, -1);
        appendKeys(res.indexBufferPolylines, indexKey, firstPolyline, keptCount);
    };
    const std::function<void()> groups[] = {edges, edgeNodes, edgePolylines, nodeLists, vertices};
    const std::size_t groupCount = sizeof(groups) / sizeof(groups[0]);
    std::vector<std::thread> threads;
    threads.reserve(groupCount);
    try {
        for (std::size_t g = 0; g < groupCount; ++g)
            threads.emplace_back([&, g] { run(faults[g], groups[g]); });
    } catch (const std::system_error&) {
        // No thread to spare: the groups left are filled one after another below.
    }
    run(faults[groupCount], primitives);
    for (std::thread& t : threads)
        t.join();
    for (std::size_t g = threads.size(); g < groupCount; ++g)
        run(faults[g], groups[g]);
    bvxheutils::releaseAside(std::make_shared<EdgeLines>(std::move(lines)));
    for (const std::exception_ptr& fault : faults)
        if (fault)
            std::rethrow_exception(fault);
}

void MeshBuilder::vertexPass(MeshBuffer& buffer, PartGeometry& record, bvx::IStatusManager* status,
                             const Matrix& transform, bool& cancelled)
{
    const std::size_t stride = std::size_t(buffer.stride());
    buffer.floats.resize(std::size_t(m_counter) * stride, 0.0f);
    float* out = buffer.floats.data();
    const auto normalOf = [&](std::uint64_t source, float* n) {
        const std::size_t i = std::size_t(source) * 3;
        const bool computed = m_recompute;
        const std::size_t size = computed ? m_computed.size() : m_tess.normals.size();
        P3 v(0, 0, 1);
        if (i + 2 < size) {
            if (computed)
                v = P3(m_computed[i], m_computed[i + 1], m_computed[i + 2]);
            else
                v = P3(float(m_tess.normals[i]), float(m_tess.normals[i + 1]), float(m_tess.normals[i + 2]));
        }
        v = bvxmath::MatrixUtils::transformVector(transform, v);
        n[0] = v[0];
        n[1] = v[1];
        n[2] = v[2];
    };
    for (std::size_t p = 0; p < m_heads.size(); ++p) {
        if (status && p % kCancelStride == 0 && status->isCancelled()) {
            cancelled = true;
            return;
        }
        if (m_heads[p] < 0)
            continue;
        const P3 pos = place(static_cast<std::uint32_t>(p));
        includePoint(record.box, pos);
        for (int sl = m_heads[p]; sl >= 0; sl = m_slots[std::size_t(sl)].next) {
            const Slot& slot = m_slots[std::size_t(sl)];
            float* v = out + std::size_t(slot.vertex) * stride;
            switch (m_mode) {
            case KeyMode::Texture: {
                const std::size_t t = std::size_t(slot.key & 0xFFFFFFFFu) * 2;
                v[0] = t + 1 < m_tess.uv.size() ? float(m_tess.uv[t]) : 0.0f;
                v[1] = t + 1 < m_tess.uv.size() ? float(m_tess.uv[t + 1]) : 0.0f;
                normalOf(slot.key >> 32, v + 2);
                v += 5;
                break;
            }
            case KeyMode::Colour: {
                const std::uint32_t rgb = std::uint32_t(slot.key & 0xFFFFFFu);
                v[0] = float((rgb >> 16) & 0xFF) / 255.0f;
                v[1] = float((rgb >> 8) & 0xFF) / 255.0f;
                v[2] = float(rgb & 0xFF) / 255.0f;
                v[3] = 1.0f;
                normalOf(slot.key >> 32, v + 4);
                v += 7;
                break;
            }
            case KeyMode::Normal:
                normalOf(slot.key, v);
                v += 3;
                break;
            }
            v[0] = pos[0];
            v[1] = pos[1];
            v[2] = pos[2];
        }
    }
}

BuildResult MeshBuilder::build(int node, PartGeometry& record, MeshBuffer& buffer, bvx::IStatusManager* status,
                               const Matrix& transform)
{
    const TessWalker walker(m_tess);
    NullSink check;
    // Recomputed normals in a normal buffer make every triangle corner a vertex of its own.
    m_direct = m_recompute && m_mode == KeyMode::Normal;
    const FaceKind* firstKind = nullptr;
    for (std::size_t f = 0; f < m_tess.faces.size(); ++f) {
        const FaceKind* direct = m_direct ? directKind(m_tess.faces[f]) : nullptr;
        const bool fits =
            direct ? checkDirectFace(m_tess.faces[f], bvxheutils::kTriangleLayouts[direct->edgeLayout], walker.pointCount())
                   : walker.walkFace(f, check, f == 0 ? &firstKind : nullptr);
        if (!fits || !walker.walkWires(f, check))
            return BuildResult::BadData;
        if (direct && f == 0)
            firstKind = direct;
    }

    m_heads.assign(walker.pointCount(), -1);
    m_counter = buffer.vertexCount();
    m_transform = &transform;
    if (m_direct) {
        std::size_t corners = 0;
        for (const bvxcad::TessFace& f : m_tess.faces)
            corners += (f.kinds & 0x0002) && !f.sizes.empty() ? std::size_t(f.sizes.front()) * 3 : 0;
        bvxsys::reserveMore(buffer.floats, std::min(corners, m_tess.indices.size()) * 6);
    } else {
        m_slots.reserve(walker.pointCount() + walker.pointCount() / 4);
    }
    bvxsys::reserveMore(buffer.indices, m_tess.indices.size() / 2 + m_tess.wireIndices.size());

    // Rebuilt edges only when every face has the one triangle kind the half-edge builder reads.
    bool uniformKinds = !m_tess.faces.empty();
    for (const bvxcad::TessFace& f : m_tess.faces)
        uniformKinds = uniformKinds && f.kinds == m_tess.faces.front().kinds;

    // Feature edges of a mesh without wires, found from the kit's arrays while the faces are
    // written and added once every point has its vertices, so that the polylines reuse them.
    const bool edges = m_tess.wireIndices.empty() && (m_in.loadMode & bvximp::LOAD_REBUILT_EDGES) && uniformKinds &&
                       firstKind && firstKind->edgeLayout >= 0;
    // Lines over flat-shaded triangles take the triangles' vertices at their points.
    if (edges && m_direct) {
        m_corners.reset(new std::atomic<int>[walker.pointCount()]);
        bvxheutils::forRanges(walker.pointCount(), std::size_t(1) << 16, [this](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                m_corners[i].store(INT_MAX, std::memory_order_relaxed);
        });
    }
    EdgeLines lines;
    std::exception_ptr edgeFault;
    std::thread finder;
    if (edges)
        finder = std::thread([this, &lines, &edgeFault, layout = firstKind->edgeLayout] {
            try {
                findEdges(layout, lines);
            } catch (...) {
                edgeFault = std::current_exception();
            }
        });
    struct Join {
        std::thread& thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{finder};

    for (std::size_t f = 0; f < m_tess.faces.size(); ++f) {
        if (status && status->isCancelled())
            return BuildResult::Cancelled;
        int material = -1;
        const int face = makeFace(node, f, material);
        record.faces.push_back(face);
        const std::uint32_t faceColour =
            material >= 0 && material < m_in.res->meshMaterials.size()
                ? packColour(m_in.res->meshMaterials.getValue(material).diffuse)
                : 0xFFFFFFu;
        FaceSink sink{*this, buffer, record, node, face, m_tess.faces[f], faceColour};
        const FaceKind* direct = m_direct ? directKind(m_tess.faces[f]) : nullptr;
        if (direct)
            writeDirectFace(m_tess.faces[f], bvxheutils::kTriangleLayouts[direct->edgeLayout], sink);
        else
            walker.walkFace(f, sink);
        walker.walkWires(f, sink);
    }
    if (edges) {
        finder.join();
        if (edgeFault)
            std::rethrow_exception(edgeFault);
        rebuildEdges(node, buffer, record, lines);
    }
    bool cancelled = false;
    vertexPass(buffer, record, status, transform, cancelled);
    std::vector<int>().swap(m_heads);
    m_corners.reset();
    std::vector<Slot>().swap(m_slots);
    std::vector<float>().swap(m_computed);
    std::vector<std::uint32_t>().swap(m_pending);
    return cancelled ? BuildResult::Cancelled : BuildResult::Built;
}

void MeshBuilder::reuseFaces(int node, PartGeometry& cached)
{
    bvxsg::SCSceneTopo& topo = *m_in.topo;
    for (std::size_t f = 0; f < m_tess.faces.size(); ++f) {
        int material = -1;
        const int face = makeFace(node, f, material);
        if (cached.faceCursor >= cached.faces.size())
            continue;
        const int old = cached.faces[cached.faceCursor++];
        topo.faces.setValue(face, topo.faces.getValue(old));
        if (old < topo.faceMeshes.size())
            topo.faceMeshes.addChild(face, std::vector<int>(topo.faceMeshes.getValue(old)));
        if (old < topo.faceEdges.size())
            topo.faceEdges.addChild(face, std::vector<int>(topo.faceEdges.getValue(old)));
    }
}

} // namespace bvxcadbridge
