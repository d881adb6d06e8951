#pragma once
// Half-edge builder over a CAD tessellation: pairs the triangles' half-edges into twins and
// extracts the polylines of the hard edges (boundaries and creases).
#include "twinedge/twinedge_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bvxhe {
class Edge;
class Vertex;
} // namespace bvxhe

namespace bvxheutils {

class HardEdges;

// Works over arrays that the caller owns and keeps alive for the builder's lifetime:
// coordinates (x, y, z doubles; a vertex is named by the offset of its x), optional normals
// (named the same way) and 32-bit index words in one of four triangle layouts:
//
//   layout  words per triangle  normal offset at word  vertex offsets at words
//   0       6                   0                      1, 3, 5
//   1       4                   0                      1, 2, 3
//   2       9                   0                      2, 5, 8
//   3       7                   0                      2, 4, 6
//
// A partial triangle at the end and any other layout add nothing. Call build once.
class TWINEDGE_API HEUtils
{
public:
    HEUtils(const double* coordinates, const double* normals, const std::uint32_t* indices,
            int count, int layout, const float& tolerance);
    // Without normals: face normals come from the coordinates.
    HEUtils(const double* coordinates, const std::uint32_t* indices, int count, int layout,
            const float& tolerance);
    // The copy shares the mesh records (keep copies on one thread); the records are freed when
    // the last builder sharing them goes.
    HEUtils(const HEUtils& other);
    HEUtils& operator=(const HEUtils&) = delete;
    ~HEUtils();

    // Builds the mesh and appends the hard-edge polylines, those that HardEdges finds: points
    // holds the coordinate offsets of all polylines one after another, starts the position in
    // points of each polyline's first point, counts each polyline's number of points (at
    // least 2). Every half-edge is left visited, and marked hard when it is. Returns the first
    // half-edge made (empty when no triangle was read).
    std::shared_ptr<bvxhe::Edge> build(std::vector<int>& points, std::vector<int>& starts,
                                       std::vector<int>& counts);

private:
    struct Records;

    void makeRecords(const HardEdges& edges);

    std::shared_ptr<Records> m_records;  // every vertex, half-edge and triangle made
    std::shared_ptr<bvxhe::Edge> m_first;
    const double* m_coordinates;
    const double* m_normals;
    const std::uint32_t* m_indices;
    int m_count;
    int m_layout;
    float m_tolerance;  // accepted, not used
    std::size_t m_array;      // the first array of records that build made
};

} // namespace bvxheutils
