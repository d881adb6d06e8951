// Turns one kit tessellation into the scene geometry of one node: a face record per kit
// face with its material (and texture), mesh primitives over a shared vertex buffer, wire
// polylines with their edges, rebuilt feature edges when the tessellation has no wires, the
// vertex attributes and the node's box.
#pragma once
#include "KitTables.h"
#include "framework/imp/ImportCodes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace bvx {
class IStatusManager;
}
namespace bvxcad {
struct Tess3D;
struct TessFace;
}
namespace bvxheutils {
struct TriangleLayout;
}
namespace bvxsg {
class Edge;
class SCInfo;
class SCSceneRes;
class SCSceneTopo;
}

namespace bvxcadbridge {

class GraphicsTables;
class MeshBuffer;
class TessWalker;
struct FaceSink;
struct FaceKind;
struct PartGeometry;
struct VertexRef;

// What tells a point's vertices apart: the normal alone, the normal and the texture
// coordinate, or the normal and the vertex colour.
enum class KeyMode { Normal, Texture, Colour };

enum class BuildResult { Built, Cancelled, BadData };

struct MeshInputs {
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCInfo> info;
    int loadMode = bvximp::LOAD_MODE_DEFAULT;   // bvximp::LoadMode
    bool infoTypeFlag = false;   // part of the per-face material rule
    int currentMaterial = -1;    // faces without a style of their own
    int lineMaterial = -1;       // wires and rebuilt edges
    const GraphicsTables* tables = nullptr;
    double unitScale = 1.0;
    int currentLayer = 0;        // texture lookup of faces without a style
};

class MeshBuilder {
public:
    // Behaviour bit of a kit face whose own style wins over the part's.
    static constexpr std::uint16_t kOwnStyle = 0x0100;

    MeshBuilder(const bvxcad::Tess3D& tess, const MeshInputs& inputs, KeyMode mode);
    ~MeshBuilder();
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;

    // The buffer layout that a mode writes into.
    static int layoutOf(KeyMode mode);
    // The mode a tessellation needs: texture coordinates, else vertex colours on any face,
    // else normals (given or recomputed).
    static KeyMode modeFor(const bvxcad::Tess3D& tess);

    // Builds into buffer (of layoutOf(mode)). Nothing is written when the tessellation's counts
    // or indices do not fit its arrays (BadData). A cancel seen before a face or during the
    // vertex pass stops with Cancelled; what was written stays.
    BuildResult build(int node, PartGeometry& record, MeshBuffer& buffer, bvx::IStatusManager* status,
                      const Matrix& transform);
    // For another instance of already built geometry: new face records for node with the
    // material and texture of each kit face, carrying the primitives and edges of the cached
    // faces in order (cursor in cached.faceCursor).
    void reuseFaces(int node, PartGeometry& cached);

private:
    friend struct FaceSink;
    int makeFace(int node, std::size_t f, int& material);
    int addMesh(int node, int face, int mode, int first, int count, MeshBuffer& buffer, PartGeometry& record);
    int addLine(int node, const std::vector<std::uint32_t>& points, std::size_t first, std::size_t count,
                MeshBuffer& buffer, PartGeometry& record);
    // The feature-edge polylines of the kit's arrays (point numbers), and their polylines and
    // edges for the node.
    struct EdgeLines {
        std::vector<int> points, starts, counts;
    };
    void findEdges(int layout, EdgeLines& lines) const;
    // The kind and placement of a rebuilt edge through n (at least 2) points.
    bvxsg::Edge lineEdge(const std::uint32_t* points, std::size_t n) const;
    void rebuildEdges(int node, MeshBuffer& buffer, PartGeometry& record, EdgeLines& lines);
    void reserveLines(std::size_t lines, std::size_t points, MeshBuffer& buffer, PartGeometry& record);
    std::uint64_t keyOf(const VertexRef& v, std::uint32_t normalSource, std::uint32_t colour) const;
    int vertexOf(std::uint32_t point, std::uint64_t key);
    // The vertex a line takes at a point: the one of its smallest key, else the point's first
    // flat-shaded vertex; -1 when the point has none (any thread).
    int existingVertexOf(std::uint32_t point) const;
    // The same, making a vertex for a point that has none.
    int smallestVertexOf(std::uint32_t point);
    // Keeps the lowest flat-shaded vertex written at a point (any thread).
    void noteCorner(std::uint32_t point, int vertex);
    // The point scaled and placed by the build's transform.
    bvxmath::Tuple<float, 3> place(std::uint32_t point) const;
    // A flat-shaded triangle of a normal buffer: its three vertices get their numbers and
    // indices now and are written (with the box) by the next flushDirect.
    void queueDirect(MeshBuffer& buffer, PartGeometry& record, std::uint32_t p0, std::uint32_t p1, std::uint32_t p2);
    void flushDirect(MeshBuffer& buffer, PartGeometry& record);
    // The kind of a face that is one triangle list the half-edge layouts describe, else null;
    // such a face of flat-shaded vertices is checked and written on several threads.
    static const FaceKind* directKind(const bvxcad::TessFace& face);
    bool checkDirectFace(const bvxcad::TessFace& face, const bvxheutils::TriangleLayout& layout,
                         std::size_t points) const;
    void writeDirectFace(const bvxcad::TessFace& face, const bvxheutils::TriangleLayout& layout, FaceSink& sink);
    // The placed points of a triangle of layout words w, and its flat normal.
    bvxmath::Tuple<float, 3> flatTriangle(const std::uint32_t* w, const bvxheutils::TriangleLayout& layout,
                                          bvxmath::Tuple<float, 3> (&p)[3]) const;
    // Numbers the flat-shaded vertices of triangles [from, to) from next on, a corner sharing
    // the vertex of the previous triangle's corner on its point when the two lie in one plane;
    // writes each triangle's three vertex numbers to out (unless null), calls
    // write(vertex, point number, normal, point) for each new vertex and returns how many
    // there are.
    template <class Write>
    std::size_t shareFlat(const std::uint32_t* words, const bvxheutils::TriangleLayout& layout, std::size_t from,
                          std::size_t to, std::size_t next, int* out, const Write& write) const;
    // Writes the flat-shaded vertices (and the box) of triangles whose points are the layout's
    // words, the first triangle's first vertex being first.
    void writeFlat(MeshBuffer& buffer, PartGeometry& record, const std::uint32_t* words,
                   const bvxheutils::TriangleLayout& layout, std::size_t triangles, std::size_t first);
    void vertexPass(MeshBuffer& buffer, PartGeometry& record, bvx::IStatusManager* status, const Matrix& transform,
                    bool& cancelled);

    struct Slot {
        std::uint64_t key;
        int vertex;
        int next;
    };
    const bvxcad::Tess3D& m_tess;
    MeshInputs m_in;
    KeyMode m_mode;
    bool m_recompute;              // normals computed per triangle (asked for, or none given)
    bool m_direct = false;         // triangles written straight to the buffer (flat normals)
    const Matrix* m_transform = nullptr;
    std::vector<int> m_heads;      // per point: first slot of its vertex chain, -1
    std::vector<Slot> m_slots;
    std::unique_ptr<std::atomic<int>[]> m_corners; // per point: its lowest flat-shaded vertex, INT_MAX
    int m_counter = 0;             // next output vertex
    std::vector<float> m_computed; // recomputed normals, one triple per triangle
    std::vector<std::uint32_t> m_pending;  // points of the queued flat-shaded triangles
    int m_pendingVertex = 0;               // the first queued triangle's first vertex
};

} // namespace bvxcadbridge
