// Finds an earlier vertex within a small radius of a point in constant time per query, whatever
// the order the points come in: points are kept in hash cells eight radii wide, so a query
// needs its own cell and, per axis, the neighbour within the radius when the point lies that
// close to a cell's border (one cell mostly, at most 8). The writers weld with it:
// tessellations arrive sorted along their rows, which makes an unbalanced k-d tree degenerate
// into a list. Cells live in one open-addressed table and their points in one array (a cell's
// points linked in insertion order), so inserting a point allocates nothing but amortized growth.
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <vector>

namespace bvxmesh {

class WeldGrid
{
public:
    explicit WeldGrid(double radius);

    // Calls accept(id) for each stored point within the radius of p, nearest cell first, until
    // it answers true; returns that id, or -1 when none was accepted.
    template <typename Accept>
    int find(const bvxmath::Tuple<float, 3>& p, Accept accept) const;
    int find(const bvxmath::Tuple<float, 3>& p) const
    {
        return find(p, [](int) { return true; });
    }
    void insert(const bvxmath::Tuple<float, 3>& p, int id);
    // Room for about n points without growing the table again.
    void reserve(std::size_t n);

private:
    std::int64_t cell(float v) const;
    // The neighbour (-1 or +1) on the side of v's cell that lies within the radius of v, 0 when
    // neither does.
    std::int64_t side(float v, std::int64_t c) const;
    static std::uint64_t key(std::int64_t x, std::int64_t y, std::int64_t z);

    struct Entry {
        bvxmath::Tuple<float, 3> p;
        int id;
        int next;   // the next point of the same cell key, -1 at the end
    };
    struct Slot {
        std::uint64_t key;
        int first = -1;   // -1: an empty slot
        int last = -1;
    };
    // The first point of a cell key, -1 when it has none.
    int firstOf(std::uint64_t key) const;
    static std::size_t slotOf(std::uint64_t key, std::size_t mask)
    {
        return static_cast<std::size_t>(((key ^ (key >> 31)) * 0xBF58476D1CE4E5B9ull) >> 24) & mask;
    }
    void grow(std::size_t slots);

    double m_radius;
    double m_size;   // cell width: eight radii, so that most points need no neighbour cell
    double m_radiusSq;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;   // a power of two in size, at most half full
    std::size_t m_used = 0;
};

inline int WeldGrid::firstOf(std::uint64_t key) const
{
    if (m_slots.empty())
        return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.first < 0)
            return -1;
        if (s.key == key)
            return s.first;
    }
}

template <typename Accept>
int WeldGrid::find(const bvxmath::Tuple<float, 3>& p, Accept accept) const
{
    const std::int64_t cx = cell(p[0]), cy = cell(p[1]), cz = cell(p[2]);
    const std::int64_t sx = side(p[0], cx), sy = side(p[1], cy), sz = side(p[2], cz);
    // The own cell, and per axis the neighbour within the radius (when there is one).
    for (int ix = 0; ix <= (sx != 0); ++ix)
        for (int iy = 0; iy <= (sy != 0); ++iy)
            for (int iz = 0; iz <= (sz != 0); ++iz) {
                for (int at = firstOf(key(cx + ix * sx, cy + iy * sy, cz + iz * sz)); at >= 0;
                     at = m_entries[static_cast<std::size_t>(at)].next) {
                    const Entry& e = m_entries[static_cast<std::size_t>(at)];
                    double d2 = 0.0;
                    for (unsigned char i = 0; i < 3; ++i) {
                        const double d = static_cast<double>(e.p[i]) - p[i];
                        d2 += d * d;
                    }
                    if (d2 <= m_radiusSq && accept(e.id))
                        return e.id;
                }
            }
    return -1;
}

} // namespace bvxmesh
