/*
 * Building a stripper links each triangle to the triangles across its edges, and strip() then uses
 * up that graph. A min-heap keyed by the number of links to untaken triangles hands out start
 * triangles, bestStrip() measures the three possible walks with trial(), and build() replays the
 * longest and writes its indices. Both walks go through next(), so the replay follows the path
 * that was measured. take() ties the graph to the heap: a triangle put in a strip leaves the heap
 * and lowers its neighbours' priorities. Heap slots and m_position must change together, because
 * inHeap() answers from the position alone.
 */
#include "plugins/packagewriter/core/TriangleStripper.h"

#include <algorithm>

namespace bvxpkg {

namespace {

struct EdgeEntry {
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t triangle;
};

bool edgeLess(const EdgeEntry& x, const EdgeEntry& y)
{
    if (x.a != y.a)
        return x.a < y.a;
    if (x.b != y.b)
        return x.b < y.b;
    return x.triangle < y.triangle;
}

} // namespace

TriangleStripper::TriangleStripper(const std::vector<std::uint32_t>& indices)
{
    link(indices.data(), indices.size());
}

TriangleStripper::TriangleStripper(const std::uint32_t* indices, std::size_t count) { link(indices, count); }

void TriangleStripper::link(const std::uint32_t* indices, std::size_t count)
{
    const std::size_t n = count / 3;
    m_triangles.resize(n);
    std::vector<EdgeEntry> edges(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        Triangle& t = m_triangles[i];
        t.v[0] = indices[3 * i];
        t.v[1] = indices[3 * i + 1];
        t.v[2] = indices[3 * i + 2];
        const std::uint32_t ti = static_cast<std::uint32_t>(i);
        // Edges are stored in the triangle's own direction, so a neighbour of the same winding
        // holds the shared edge reversed. For triangles 0 1 2 and 2 1 3, the first stores (1,2)
        // and the second (2,1), and each finds the other by looking up its reversed pair.
        edges[3 * i] = {t.v[0], t.v[1], ti};
        edges[3 * i + 1] = {t.v[1], t.v[2], ti};
        edges[3 * i + 2] = {t.v[2], t.v[0], ti};
    }
    // Equal pairs come out by triangle number: the order of a stable sort, on every machine.
    std::sort(edges.begin(), edges.end(), edgeLess);

    m_links.reserve(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        Triangle& t = m_triangles[i];
        t.linkBegin = static_cast<std::uint32_t>(m_links.size());
        const std::uint32_t reversed[3][2] = {{t.v[1], t.v[0]}, {t.v[2], t.v[1]}, {t.v[0], t.v[2]}};
        for (const auto& r : reversed) {
            // Triangle 0 in the key makes lower_bound land on the first entry of the pair. An edge
            // shared by more than two triangles gives several links, and a neighbour across two
            // edges is listed twice.
            const EdgeEntry key{r[0], r[1], 0};
            auto it = std::lower_bound(edges.begin(), edges.end(), key, edgeLess);
            for (; it != edges.end() && it->a == r[0] && it->b == r[1]; ++it)
                m_links.push_back(it->triangle);
        }
        t.linkEnd = static_cast<std::uint32_t>(m_links.size());
    }
}

// ---------------------------------------------------------------- heap

void TriangleStripper::swapSlots(std::uint32_t a, std::uint32_t b)
{
    std::swap(m_heap[a], m_heap[b]);
    m_position[m_heap[a].triangle] = a;
    m_position[m_heap[b].triangle] = b;
}

std::uint32_t TriangleStripper::siftUp(std::uint32_t slot)
{
    while (slot > 0) {
        const std::uint32_t parent = (slot - 1) / 2;
        if (m_heap[parent].priority <= m_heap[slot].priority)
            break;
        swapSlots(parent, slot);
        slot = parent;
    }
    return slot;
}

void TriangleStripper::siftDown(std::uint32_t slot)
{
    for (;;) {
        const std::uint32_t left = 2 * slot + 1;
        if (left >= m_heapSize)
            return;
        std::uint32_t child = left;
        const std::uint32_t right = left + 1;
        if (right < m_heapSize && m_heap[right].priority < m_heap[left].priority)
            child = right;
        // An equal child also moves up here, while siftUp() stops on equal priorities. The heap is
        // valid either way, but ties decide which triangle starts the next strip, so changing
        // either comparison can change the output.
        if (m_heap[child].priority > m_heap[slot].priority)
            return;
        swapSlots(slot, child);
        slot = child;
    }
}

void TriangleStripper::push(std::uint32_t priority, std::uint32_t t)
{
    const std::uint32_t slot = m_heapSize++;
    m_heap[slot] = {priority, t};
    m_position[t] = slot;
    siftUp(slot);
}

// The entry that fills the hole may belong higher or lower than where it lands, so it is sifted
// both ways; at most one of the two moves it. The erased triangle's position ends up equal to the
// new m_heapSize, which makes inHeap() false for it.
void TriangleStripper::erase(std::uint32_t t)
{
    const std::uint32_t slot = m_position[t];
    const std::uint32_t last = m_heapSize - 1;
    if (slot != last)
        swapSlots(slot, last); // the erased pair parks at the end, outside the heap
    --m_heapSize;
    if (slot != last)
        siftDown(siftUp(slot));
}

void TriangleStripper::decrement(std::uint32_t t)
{
    const std::uint32_t slot = m_position[t];
    if (m_heap[slot].priority > 0)
        --m_heap[slot].priority;
    siftDown(siftUp(slot));
}

void TriangleStripper::setUpHeap()
{
    const std::uint32_t n = static_cast<std::uint32_t>(m_triangles.size());
    m_heap.resize(n);
    m_position.assign(n, 0);
    m_heapSize = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        push(m_triangles[i].linkEnd - m_triangles[i].linkBegin, i);
    // A triangle without links cannot start a strip of two. It leaves the heap untaken and so
    // reaches the final list.
    while (m_heapSize > 0 && m_heap[0].priority == 0)
        erase(m_heap[0].triangle);
}

// ---------------------------------------------------------------- strips

bool TriangleStripper::next(std::uint32_t current, Order order, bool clockwise, bool trial, Step& step) const
{
    // e1 to e2 is the open edge in the current triangle's own direction, so a neighbour fits when
    // it holds e2 followed by e1. From triangle 0 1 2 in order ABC the edge is 1,2; neighbour 2 1
    // 3 matches, adds 3 and goes on as BCA, whose edge is 3,2. With clockwise flipped, neighbour 2
    // 3 4 then adds 4 and goes on as ABC.
    const Triangle& c = m_triangles[current];
    std::uint32_t e1, e2;
    switch (order) {
    case ABC:
        e1 = c.v[1];
        e2 = c.v[2];
        break;
    case BCA:
        e1 = c.v[2];
        e2 = c.v[0];
        break;
    default:
        e1 = c.v[0];
        e2 = c.v[1];
        break;
    }
    for (std::uint32_t l = c.linkBegin; l < c.linkEnd; ++l) {
        const std::uint32_t u = m_links[l];
        const Triangle& n = m_triangles[u];
        // A trial takes nothing, so it knows its own triangles by stripId; in build() the taken
        // flag does that job. Without this a closed ring would be walked forever.
        if (n.taken || (trial && n.stripId == m_stripCounter))
            continue;
        if (e2 == n.v[0] && e1 == n.v[1]) {
            step = {u, clockwise ? ABC : BCA, n.v[2]};
            return true;
        }
        if (e2 == n.v[1] && e1 == n.v[2]) {
            step = {u, clockwise ? BCA : CAB, n.v[0]};
            return true;
        }
        if (e2 == n.v[2] && e1 == n.v[0]) {
            step = {u, clockwise ? CAB : ABC, n.v[1]};
            return true;
        }
    }
    return false;
}

TriangleStripper::Candidate TriangleStripper::trial(std::uint32_t start, Order order)
{
    // A new number per trial makes the marks of earlier trials stale without clearing them.
    ++m_stripCounter;
    m_triangles[start].stripId = m_stripCounter;
    Candidate c{start, order, 1};
    bool clockwise = false;
    std::uint32_t current = start;
    Step step;
    while (next(current, order, clockwise, true, step)) {
        current = step.triangle;
        order = step.order;
        m_triangles[current].stripId = m_stripCounter;
        clockwise = !clockwise;
        ++c.size;
    }
    return c;
}

TriangleStripper::Candidate TriangleStripper::bestStrip()
{
    Candidate best;
    while (!m_candidates.empty()) {
        const std::uint32_t t = m_candidates.back();
        m_candidates.pop_back();
        if (m_triangles[t].taken || !inHeap(t) || m_heap[m_position[t]].priority == 0)
            continue;
        for (Order o : {ABC, BCA, CAB}) {
            const Candidate c = trial(t, o);
            if (c.size >= 2 && c.size > best.size)
                best = c;
        }
    }
    return best;
}

void TriangleStripper::take(std::uint32_t t)
{
    Triangle& tri = m_triangles[t];
    // Set before the links are read, so a triangle linked to itself through two equal corners is
    // not decremented. A neighbour listed twice goes down by two, just as link() counted it.
    tri.taken = true;
    if (inHeap(t))
        erase(t);
    for (std::uint32_t l = tri.linkBegin; l < tri.linkEnd; ++l) {
        const std::uint32_t u = m_links[l];
        if (!m_triangles[u].taken && inHeap(u))
            decrement(u);
    }
}

void TriangleStripper::build(const Candidate& c, std::vector<PrimitiveGroup>& out)
{
    out.emplace_back();
    PrimitiveGroup& g = out.back();
    g.type = PrimitiveGroup::STRIP;
    g.indices.reserve(c.size + 2);
    const Triangle& s = m_triangles[c.start];
    const std::uint32_t first = c.order; // ABC 0, BCA 1, CAB 2: the corner the strip starts at
    // Rotating the corners keeps the winding: order BCA on triangle 7 8 9 writes 8 9 7, and next()
    // then opens the edge 9,7.
    for (std::uint32_t k = 0; k < 3; ++k)
        g.indices.push_back(s.v[(first + k) % 3]);
    take(c.start);
    bool clockwise = false;
    Order order = c.order;
    std::uint32_t current = c.start;
    Step step;
    for (std::uint32_t k = 1; k < c.size; ++k) {
        if (!next(current, order, clockwise, false, step))
            break;
        g.indices.push_back(step.index);
        take(step.triangle);
        current = step.triangle;
        order = step.order;
        clockwise = !clockwise;
    }
}

void TriangleStripper::strip(std::vector<PrimitiveGroup>& out)
{
    out.clear();
    setUpHeap();
    while (m_heapSize > 0) {
        const std::uint32_t top = m_heap[0].triangle;
        m_candidates.push_back(top);
        while (!m_candidates.empty()) {
            const Candidate best = bestStrip();
            if (best.size >= 2)
                build(best, out);
        }
        // When no strip of two was found, top is still in the heap, and removing it lets the outer
        // loop end.
        if (inHeap(top))
            erase(top);
        while (m_heapSize > 0 && m_heap[0].priority == 0)
            erase(m_heap[0].triangle);
    }
    PrimitiveGroup rest;
    rest.type = PrimitiveGroup::TRIANGLES;
    for (const Triangle& t : m_triangles)
        if (!t.taken)
            rest.indices.insert(rest.indices.end(), t.v, t.v + 3);
    if (!rest.indices.empty())
        out.push_back(std::move(rest));
}

} // namespace bvxpkg
