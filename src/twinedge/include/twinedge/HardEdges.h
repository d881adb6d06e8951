#pragma once
// Hard-edge polylines of a tessellation from flat arrays: the half-edges are numbered (3 per
// triangle, a to b, b to c, c to a), twins are paired by sorting the edges by their two vertex
// ids, and hard half-edges (boundaries and creases) are chained into polylines. No record is
// made per half-edge, so a mesh of millions of triangles costs a few arrays.
#include "math/Tuple.h"
#include "twinedge/PageArray.h"
#include "twinedge/twinedge_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bvxheutils {

// Words per triangle and the words of its three vertices, by triangle layout (0 to 3).
struct TriangleLayout
{
    int words;
    int a, b, c;
};
inline constexpr TriangleLayout kTriangleLayouts[] = {{6, 1, 3, 5}, {4, 1, 2, 3}, {9, 2, 5, 8}, {7, 2, 4, 6}};

// Reads the triangle layouts of HEUtils (see HEUtils.h). A vertex is named by its index word;
// its coordinates (and a triangle's normal) start at unit times the word in the double arrays:
// unit 1 when the words are offsets, 3 when they are point numbers.
class TWINEDGE_API HardEdges
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Without normals (nullptr) the face normals come from the coordinates. The arrays stay the
    // caller's and must live until build returns.
    HardEdges(const double* coordinates, const double* normals, const std::uint32_t* indices,
              std::size_t words, int layout, std::uint32_t unit = 1);

    // The whole triangles read (0 for an unknown layout or missing arrays).
    std::size_t triangles() const { return m_triangles; }

    // Pairs the twins, decides which half-edges are hard and appends the polylines: points holds
    // the vertex words of all polylines one after another, starts the position in points of
    // each polyline's first point, counts each polyline's number of points (at least 2).
    // Call once.
    void build(std::vector<int>& points, std::vector<int>& starts, std::vector<int>& counts);

    // After build: the twin of half-edge s (kNone on a boundary, a repeated direction or a
    // degenerate side) and whether it is hard.
    std::uint32_t twin(std::size_t s) const { return m_twins[s]; }
    bool hard(std::size_t s) const { return (m_flags[s] & kHard) != 0; }
    // Triangle t's face normal, the given one or the one of its corners, worked out from the
    // caller's arrays at each call (so they must live while it is called): a table of them
    // would be one more array of a float a half-edge while the twins are paired.
    bvxmath::Tuple<float, 3> normal(std::size_t t) const;

private:
    static constexpr std::uint8_t kHard = 1, kVisited = 2;

    static std::size_t next(std::size_t s) { return s % 3 == 2 ? s - 2 : s + 1; }
    void readTriangles();
    std::uint32_t denseIds();
    void pairTwins(std::uint32_t range);
    // The chains of a walk: the half-edges of every chain one after another, and where each
    // chain ends in them.
    struct Chains
    {
        PageArray<std::uint32_t> edges, ends;
        std::size_t size, count;   // half-edges and chains held
    };

    std::size_t markHard();   // the hard half-edges
    void walk(std::uint32_t range, std::size_t hard, std::vector<int>& points, std::vector<int>& starts,
              std::vector<int>& counts);
    bool corner(std::uint32_t previous, std::uint32_t edge) const;
    void emit(const Chains& chains, std::vector<int>& points, std::vector<int>& starts,
              std::vector<int>& counts) const;
    int word(std::uint32_t dense) const { return static_cast<int>(m_ranks.empty() ? dense : m_ranks[dense]); }

    const double* m_coordinates;
    const double* m_givenNormals;
    const std::uint32_t* m_indices;
    TriangleLayout m_layout{0, 0, 0, 0};
    std::uint32_t m_unit;
    std::size_t m_triangles = 0;

    // Per half-edge (3 per triangle) and per triangle; left without values when made, so that
    // the threads filling them are the first to touch their pages.
    std::size_t m_halfEdges = 0;
    PageArray<std::uint32_t> m_origins;  // the origin's dense id
    PageArray<std::uint32_t> m_twins;
    PageArray<std::uint8_t> m_flags;
    std::vector<std::uint32_t> m_ranks;          // dense id to vertex word; empty when equal
};

} // namespace bvxheutils
