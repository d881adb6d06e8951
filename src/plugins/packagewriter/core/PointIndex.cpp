/*
 * Files points in a hash table of cells, where each used slot heads a linked list of entries kept
 * in one array. insert makes room before it looks up a slot; find tests the query's cell and, for
 * coordinates near zero, the cells beside it. Both go through cellOf and slotOf, so they agree on
 * where a point lies.
 */
#include "plugins/packagewriter/core/PointIndex.h"

#include "math/TupleEqualTo.h"

#include <cmath>
#include <cstring>

namespace bvxpkg {

PointIndex::PointIndex(float tolerance) :
    m_tolerance(tolerance), m_width(2.0 * static_cast<double>(tolerance))
{ }

void PointIndex::reserve(std::size_t count)
{
    m_entries.reserve(count);
    grow(count);
}

std::size_t PointIndex::hashOf(const Cell& k)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::int64_t v : k.c) {
        h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
}

std::size_t PointIndex::slotOf(const Cell& c) const
{
    // The mask works because the length is a power of two, and the probe ends because grow keeps
    // free slots. The table must not be empty here.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hashOf(c) & mask;
    while (m_slots[i].head >= 0 && !(m_slots[i].cell == c))
        i = (i + 1) & mask;
    return i;
}

void PointIndex::grow(std::size_t cells)
{
    std::size_t size = 16;
    // 9 cells ask for at least 18 slots and get 32. Entries stay in place; only the slots are
    // filed anew.
    while (size < 2 * cells)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<Slot> old(size);
    old.swap(m_slots);
    for (const Slot& s : old)
        if (s.head >= 0)
            m_slots[slotOf(s.cell)] = s;
}

std::int64_t PointIndex::cellOf(float v) const
{
    // floor keeps the cells equally wide across zero: at a width of 2e-11, 3e-11 falls in cell 1
    // and -1e-11 in cell -1.
    if (std::fabs(v) < 1.0f)
        return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / m_width));
    // Far from zero: the value itself, above every cell number of the band near zero.
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // At a width of 2e-11 the numbers near zero reach about 5e10, well below the 2^40 added here;
    // a far smaller tolerance would make the two ranges overlap.
    return static_cast<std::int64_t>(bits) + (std::int64_t(1) << 40);
}

bool PointIndex::usable(const bvxmath::Tuple<float, 3>& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

int PointIndex::find(const bvxmath::Tuple<float, 3>& p) const
{
    if (!usable(p) || m_entries.empty())
        return -1;
    const bvxmath::TupleEqualTo<float, 3> same(m_tolerance);
    const Cell centre{{cellOf(p[0]), cellOf(p[1]), cellOf(p[2])}};
    // Neighbour cells only along the axes whose coordinate lies in the band near zero; a value
    // filed by itself can only match itself.
    int reach[3];
    for (unsigned char k = 0; k < 3; ++k)
        reach[k] = std::fabs(p[k]) < 1.0f ? 1 : 0;
    int best = -1;
    for (int dx = -reach[0]; dx <= reach[0]; ++dx)
        for (int dy = -reach[1]; dy <= reach[1]; ++dy)
            for (int dz = -reach[2]; dz <= reach[2]; ++dz) {
                const Cell c{{centre.c[0] + dx, centre.c[1] + dy, centre.c[2] + dz}};
                const Slot& slot = m_slots[slotOf(c)];
                for (int e = slot.head; e >= 0; e = m_entries[static_cast<std::size_t>(e)].next) {
                    const Entry& entry = m_entries[static_cast<std::size_t>(e)];
                    // New entries go to the front of a cell's list, so the whole list must be read
                    // to find the lowest key.
                    if ((best < 0 || entry.key < best) && same(entry.p, p))
                        best = entry.key;
                }
            }
    return best;
}

void PointIndex::insert(const bvxmath::Tuple<float, 3>& p, int key)
{
    if (!usable(p))
        return;
    // Growing comes first because it replaces the slot array, which would leave the reference
    // taken below dangling.
    grow(m_cells + 1);
    const Cell c{{cellOf(p[0]), cellOf(p[1]), cellOf(p[2])}};
    Slot& slot = m_slots[slotOf(c)];
    if (slot.head < 0) {
        slot.cell = c;
        ++m_cells;
    }
    m_entries.push_back({p, key, slot.head});
    slot.head = static_cast<int>(m_entries.size()) - 1;
}

} // namespace bvxpkg
