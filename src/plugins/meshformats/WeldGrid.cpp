#include "plugins/meshformats/WeldGrid.h"

#include <algorithm>
#include <cmath>

namespace bvxmesh {

WeldGrid::WeldGrid(double radius)
    : m_radius(radius > 0.0 ? radius : 1e-12), m_size(8.0 * m_radius), m_radiusSq(radius * radius)
{
}

std::int64_t WeldGrid::cell(float v) const
{
    const double c = std::floor(static_cast<double>(v) / m_size);
    // Non-finite and huge coordinates share the outermost cells; the distance test still holds.
    if (!(c > -1e15))
        return static_cast<std::int64_t>(-1e15);
    if (!(c < 1e15))
        return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(c);
}

std::int64_t WeldGrid::side(float v, std::int64_t c) const
{
    const double offset = static_cast<double>(v) - static_cast<double>(c) * m_size;
    return offset < m_radius ? -1 : (offset > m_size - m_radius ? 1 : 0);
}

std::uint64_t WeldGrid::key(std::int64_t x, std::int64_t y, std::int64_t z)
{
    // Mixes the three cell numbers; equal keys of different cells only cost a distance test.
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

void WeldGrid::reserve(std::size_t n)
{
    m_entries.reserve(n);
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    if (slots > m_slots.size())
        grow(slots);
}

void WeldGrid::grow(std::size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const std::size_t mask = slots - 1;
    for (const Slot& s : old) {
        if (s.first < 0)
            continue;
        std::size_t i = slotOf(s.key, mask);
        while (m_slots[i].first >= 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void WeldGrid::insert(const bvxmath::Tuple<float, 3>& p, int id)
{
    if (2 * (m_used + 1) > m_slots.size())
        grow(std::max<std::size_t>(16, 2 * m_slots.size()));
    const std::uint64_t k = key(cell(p[0]), cell(p[1]), cell(p[2]));
    const int at = static_cast<int>(m_entries.size());
    m_entries.push_back({p, id, -1});
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slotOf(k, mask);
    while (m_slots[i].first >= 0 && m_slots[i].key != k)
        i = (i + 1) & mask;
    Slot& s = m_slots[i];
    if (s.first < 0) {
        s = {k, at, at};
        ++m_used;
    } else {
        m_entries[static_cast<std::size_t>(s.last)].next = at;
        s.last = at;
    }
}

} // namespace bvxmesh
