#include "twinedge/HalfEdge.h"

namespace bvxhe {

Vertex::~Vertex()
{
    if (edge)
        edge->clearLinks();
}

Edge::~Edge()
{
    clearLinks();
}

void Edge::clearLinks()
{
    origin.reset();
    twin.reset();
    face.reset();
    next.reset();
}

Triangle::~Triangle()
{
    if (edge)
        edge->clearLinks();
}

} // namespace bvxhe
