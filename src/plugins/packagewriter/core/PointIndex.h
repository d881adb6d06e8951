// Finds an earlier point equal to a new one within a per-coordinate tolerance, answering the
// lowest key that matches: the same answer as a scan from the first point comparing with
// bvxmath::TupleEqualTo, at a constant cost per query. Points are filed in hash cells twice the
// tolerance wide, so every match lies in a cell next to the query's. Coordinates whose
// magnitude is 1 or more are filed by their exact value, since floats that far from zero differ
// by far more than any tolerance this is made for (up to 1e-9) unless they are equal. -0 and
// +0 are one value; a point with a NaN or infinite coordinate matches nothing and is not filed.
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <vector>

namespace bvxpkg {

class PointIndex {
public:
    explicit PointIndex(float tolerance = 1e-11f);

    void reserve(std::size_t count);
    // The lowest key of a filed point equal to p, or -1.
    int find(const bvxmath::Tuple<float, 3>& p) const;
    // Files p under key (keys are expected to grow with each call).
    void insert(const bvxmath::Tuple<float, 3>& p, int key);

private:
    struct Cell {
        std::int64_t c[3];
        bool operator==(const Cell& o) const { return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2]; }
    };
    struct Slot {
        Cell cell;
        int head = -1; // first entry of the cell, -1 for a free slot
    };
    struct Entry {
        bvxmath::Tuple<float, 3> p;
        int key;
        int next; // next entry of the same cell, -1 at the end
    };

    std::int64_t cellOf(float v) const;
    static bool usable(const bvxmath::Tuple<float, 3>& p);
    static std::size_t hashOf(const Cell& c);
    // The slot of a cell: its own, or the free one where it would go.
    std::size_t slotOf(const Cell& c) const;
    void grow(std::size_t cells);

    float m_tolerance;
    double m_width;
    std::vector<Slot> m_slots; // open addressing, a power of two long, at most half full
    std::size_t m_cells = 0;
    std::vector<Entry> m_entries;
};

} // namespace bvxpkg
