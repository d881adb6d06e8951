// Turns an indexed triangle list into triangle strips and one list of the triangles no strip
// took. Greedy: it starts from the untaken triangle with the fewest free neighbours and builds
// the longest strip that grows forward from it in one of its three start orders. Two triangles
// are neighbours only when they share an edge walked in opposite directions, so every strip
// keeps the winding of its triangles (strip triangle k is read with its first two corners
// swapped when k is odd).
//
// Everything lives in flat arrays (triangles, one link array, the edge table, the heap and its
// position table); equal edges sort by triangle number, so the result is the same everywhere.
#pragma once

#include <cstdint>
#include <vector>

namespace bvxpkg {

struct PrimitiveGroup {
    enum Type : int { TRIANGLES = 4, STRIP = 5 };
    std::vector<std::uint32_t> indices;
    int type = STRIP;
};

class TriangleStripper {
public:
    // Three indices per triangle; one or two trailing indices are ignored.
    explicit TriangleStripper(const std::vector<std::uint32_t>& indices);
    TriangleStripper(const std::uint32_t* indices, std::size_t count);

    // Replaces out with the strips in build order, then the left-over list when not empty.
    // Runs once per stripper.
    void strip(std::vector<PrimitiveGroup>& out);

private:
    enum Order : std::uint8_t { ABC = 0, BCA = 1, CAB = 2 };
    struct Triangle {
        std::uint32_t v[3];
        std::uint32_t stripId = 0;
        std::uint32_t linkBegin = 0;
        std::uint32_t linkEnd = 0;
        bool taken = false;
    };
    struct Candidate {
        std::uint32_t start = 0;
        Order order = ABC;
        std::uint32_t size = 0;
    };
    struct Step {
        std::uint32_t triangle;
        Order order;
        std::uint32_t index; // the vertex the step adds to the strip
    };
    struct Slot {
        std::uint32_t priority;
        std::uint32_t triangle;
    };

    void link(const std::uint32_t* indices, std::size_t count);
    void setUpHeap();
    Candidate bestStrip();
    Candidate trial(std::uint32_t start, Order order);
    void build(const Candidate& c, std::vector<PrimitiveGroup>& out);
    bool next(std::uint32_t current, Order order, bool clockwise, bool trial, Step& step) const;
    void take(std::uint32_t t);

    bool inHeap(std::uint32_t t) const { return m_position[t] < m_heapSize; }
    void push(std::uint32_t priority, std::uint32_t t);
    void swapSlots(std::uint32_t a, std::uint32_t b);
    std::uint32_t siftUp(std::uint32_t slot);
    void siftDown(std::uint32_t slot);
    void erase(std::uint32_t t);
    void decrement(std::uint32_t t);

    std::vector<Triangle> m_triangles;
    std::vector<std::uint32_t> m_links;
    std::vector<Slot> m_heap;
    std::vector<std::uint32_t> m_position;
    std::uint32_t m_heapSize = 0;
    std::vector<std::uint32_t> m_candidates;
    std::uint32_t m_stripCounter = 0;
};

} // namespace bvxpkg
