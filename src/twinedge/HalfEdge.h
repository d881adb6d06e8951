#pragma once
// Records of the half-edge mesh: vertices, directed half-edges and triangles, linked to each
// other through shared pointers. The links form cycles; HEUtils breaks them when it goes away.
#include "math/Tuple.h"
#include "twinedge/twinedge_export.h"

#include <memory>

namespace bvxhe {

class Edge;
class Triangle;

class TWINEDGE_API Vertex
{
public:
    explicit Vertex(int index) : index(index) {}
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;
    // Clears the links of its edge.
    ~Vertex();

    int index;                   // coordinate offset (position of x)
    std::shared_ptr<Edge> edge;  // the half-edge leaving this vertex in its triangle
};

class TWINEDGE_API Edge
{
public:
    explicit Edge(const std::shared_ptr<Vertex>& origin) : origin(origin) {}
    Edge(const Edge&) = delete;
    Edge& operator=(const Edge&) = delete;
    ~Edge();

    // Drops the origin, twin, face and next links.
    void clearLinks();

    std::shared_ptr<Vertex> origin;
    std::shared_ptr<Edge> twin;      // empty on a boundary
    std::shared_ptr<Triangle> face;
    std::shared_ptr<Edge> next;      // a to b, b to c, c to a
    bool hard = false;
    bool visited = false;
};

class TWINEDGE_API Triangle
{
public:
    explicit Triangle(const std::shared_ptr<Edge>& edge) : edge(edge) {}
    Triangle(const Triangle&) = delete;
    Triangle& operator=(const Triangle&) = delete;
    // Clears the links of its edge.
    ~Triangle();

    bvxmath::Tuple<float, 3> normal;  // face normal, not normalised when computed
    std::shared_ptr<Edge> edge;       // from the first vertex to the second
};

} // namespace bvxhe
