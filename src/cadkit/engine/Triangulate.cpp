#include "cadkit/engine/Triangulate.h"

#include <algorithm>
#include <cmath>

namespace bvxcad::engine {
namespace {

// A corner in the ring of corners still to clip, and in the z-order list of them.
struct Node {
    std::uint32_t index = 0;
    double x = 0, y = 0;
    std::uint32_t z = 0;
    Node *prev = nullptr, *next = nullptr;
    Node *prevZ = nullptr, *nextZ = nullptr;
    bool steiner = false;
};

// Twice the signed area of the triangle pqr; negative when it turns left in this ring's sense.
double area(const Node* p, const Node* q, const Node* r)
{
    return (q->y - p->y) * (r->x - q->x) - (q->x - p->x) * (r->y - q->y);
}
bool same(const Node* a, const Node* b) { return a->x == b->x && a->y == b->y; }

bool inTriangle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py)
{
    return (cx - px) * (ay - py) >= (ax - px) * (cy - py) && (ax - px) * (by - py) >= (bx - px) * (ay - py) &&
        (bx - px) * (cy - py) >= (cx - px) * (by - py);
}

int sign(double v) { return (v > 0) - (v < 0); }
bool onSegment(const Node* p, const Node* q, const Node* r)
{
    return q->x <= std::max(p->x, r->x) && q->x >= std::min(p->x, r->x) && q->y <= std::max(p->y, r->y) &&
        q->y >= std::min(p->y, r->y);
}
bool intersects(const Node* p1, const Node* q1, const Node* p2, const Node* q2)
{
    const int o1 = sign(area(p1, q1, p2)), o2 = sign(area(p1, q1, q2)), o3 = sign(area(p2, q2, p1)),
              o4 = sign(area(p2, q2, q1));
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && onSegment(p1, p2, q1)) || (o2 == 0 && onSegment(p1, q2, q1)) ||
        (o3 == 0 && onSegment(p2, p1, q2)) || (o4 == 0 && onSegment(p2, q1, q2));
}
bool locallyInside(const Node* a, const Node* b)
{
    return area(a->prev, a, a->next) < 0 ? area(a, b, a->next) >= 0 && area(a, a->prev, b) >= 0
                                         : area(a, b, a->prev) < 0 || area(a, a->next, b) < 0;
}

class Clipper {
public:
    Clipper(const std::vector<std::array<double, 2>>& pts, std::vector<std::uint32_t>& out) : m_out(out)
    {
        m_nodes.resize(pts.size());
        // The ring runs so that its signed area is positive in this file's sense.
        double sum = 0;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            sum += (pts[j][0] - pts[i][0]) * (pts[i][1] + pts[j][1]);
        m_reversed = sum <= 0;
        Node* last = nullptr;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const std::size_t i = m_reversed ? pts.size() - 1 - k : k;
            Node* n = &m_nodes[k];
            n->index = static_cast<std::uint32_t>(i);
            n->x = pts[i][0];
            n->y = pts[i][1];
            if (!last) {
                n->prev = n->next = n;
            } else {
                n->next = last->next;
                n->prev = last;
                last->next->prev = n;
                last->next = n;
            }
            last = n;
        }
        if (last && same(last, last->next))
            remove(last);
        m_start = last ? last->next : nullptr;
    }

    void run()
    {
        if (!m_start)
            return;
        m_start = filter(m_start, nullptr);
        if (!m_start || m_start->next == m_start->prev)
            return;
        index(m_start);
        clip(m_start, 0);
    }

private:
    void emit(const Node* a, const Node* b, const Node* c)
    {
        if (m_reversed)
            std::swap(a, c);
        m_out.insert(m_out.end(), {a->index, b->index, c->index});
    }

    void remove(Node* p)
    {
        p->next->prev = p->prev;
        p->prev->next = p->next;
        if (p->prevZ)
            p->prevZ->nextZ = p->nextZ;
        if (p->nextZ)
            p->nextZ->prevZ = p->prevZ;
    }

    // Drops repeated and collinear corners between start and end.
    Node* filter(Node* start, Node* end)
    {
        if (!start)
            return start;
        if (!end)
            end = start;
        Node* p = start;
        bool again;
        do {
            again = false;
            if (!p->steiner && (same(p, p->next) || area(p->prev, p, p->next) == 0)) {
                remove(p);
                p = end = p->prev;
                if (p == p->next)
                    break;
                again = true;
            } else {
                p = p->next;
            }
        } while (again || p != end);
        return end;
    }

    std::uint32_t zOrder(double x, double y) const
    {
        auto spread = [](std::uint32_t v) {
            v = (v | (v << 8)) & 0x00FF00FF;
            v = (v | (v << 4)) & 0x0F0F0F0F;
            v = (v | (v << 2)) & 0x33333333;
            return (v | (v << 1)) & 0x55555555;
        };
        const auto gx = static_cast<std::uint32_t>(std::clamp((x - m_minX) * m_scale, 0.0, 32767.0));
        const auto gy = static_cast<std::uint32_t>(std::clamp((y - m_minY) * m_scale, 0.0, 32767.0));
        return spread(gx) | (spread(gy) << 1);
    }

    // Orders the ring's corners along a z-order curve of their bounding box.
    void index(Node* start)
    {
        double maxX = start->x, maxY = start->y;
        m_minX = start->x;
        m_minY = start->y;
        std::vector<Node*> all;
        Node* p = start;
        do {
            m_minX = std::min(m_minX, p->x);
            m_minY = std::min(m_minY, p->y);
            maxX = std::max(maxX, p->x);
            maxY = std::max(maxY, p->y);
            all.push_back(p);
            p = p->next;
        } while (p != start);
        const double extent = std::max(maxX - m_minX, maxY - m_minY);
        m_scale = extent > 0 && std::isfinite(extent) ? 32767.0 / extent : 0.0;
        for (Node* n : all)
            n->z = zOrder(n->x, n->y);
        std::sort(all.begin(), all.end(), [](const Node* a, const Node* b) { return a->z < b->z; });
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i]->prevZ = i ? all[i - 1] : nullptr;
            all[i]->nextZ = i + 1 < all.size() ? all[i + 1] : nullptr;
        }
    }

    bool isEar(const Node* ear) const
    {
        const Node *a = ear->prev, *b = ear, *c = ear->next;
        if (area(a, b, c) >= 0)
            return false; // a reflex corner
        const double minX = std::min({a->x, b->x, c->x}), minY = std::min({a->y, b->y, c->y});
        const double maxX = std::max({a->x, b->x, c->x}), maxY = std::max({a->y, b->y, c->y});
        const std::uint32_t minZ = zOrder(minX, minY), maxZ = zOrder(maxX, maxY);
        auto blocks = [&](const Node* p) {
            return p != a && p != c && p->x >= minX && p->x <= maxX && p->y >= minY && p->y <= maxY &&
                inTriangle(a->x, a->y, b->x, b->y, c->x, c->y, p->x, p->y) && area(p->prev, p, p->next) >= 0;
        };
        for (const Node* p = ear->prevZ; p && p->z >= minZ; p = p->prevZ)
            if (blocks(p))
                return false;
        for (const Node* p = ear->nextZ; p && p->z <= maxZ; p = p->nextZ)
            if (blocks(p))
                return false;
        return true;
    }

    // Removes small self-crossings: a corner pair whose neighbours' segments cross.
    Node* cureCrossings(Node* start)
    {
        Node* p = start;
        do {
            Node *a = p->prev, *b = p->next->next;
            if (!same(a, b) && intersects(a, p, p->next, b) && locallyInside(a, b) && locallyInside(b, a)) {
                emit(a, p, b);
                remove(p);
                remove(p->next);
                p = start = b;
            }
            p = p->next;
        } while (p != start);
        return filter(p, nullptr);
    }

    // Clips ears until three corners are left. A ring where no ear is found is cleaned of
    // repeated corners, then of small crossings, and what still remains is closed as a fan.
    void clip(Node* ear, int pass)
    {
        Node* stop = ear;
        while (ear->prev != ear->next) {
            Node *prev = ear->prev, *next = ear->next;
            if (isEar(ear)) {
                emit(prev, ear, next);
                remove(ear);
                ear = next->next;
                stop = next->next;
                continue;
            }
            ear = next;
            if (ear == stop) {
                if (pass == 0) {
                    ear = filter(ear, nullptr);
                } else if (pass == 1) {
                    ear = cureCrossings(filter(ear, nullptr));
                } else {
                    for (Node* p = ear->next; p->next != ear; p = p->next)
                        emit(ear, p, p->next);
                    return;
                }
                if (!ear || ear->prev == ear->next)
                    return;
                ++pass;
                stop = ear;
            }
        }
    }

    std::vector<Node> m_nodes;
    std::vector<std::uint32_t>& m_out;
    Node* m_start = nullptr;
    bool m_reversed = false;
    double m_minX = 0, m_minY = 0, m_scale = 0;
};

} // namespace

std::vector<std::uint32_t> triangulatePolygon(const std::vector<std::array<double, 3>>& corners)
{
    std::vector<std::uint32_t> out;
    if (corners.size() < 3)
        return out;
    if (corners.size() == 3)
        return {0, 1, 2};
    // Newell's normal; the polygon is flattened onto the plane of its largest component.
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const auto &a = corners[j], &b = corners[i];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int axis = 2;
    if (std::abs(n[0]) > std::abs(n[1]) && std::abs(n[0]) > std::abs(n[2]))
        axis = 0;
    else if (std::abs(n[1]) > std::abs(n[2]))
        axis = 1;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<std::array<double, 2>> flat;
    flat.reserve(corners.size());
    for (const auto& c : corners) {
        if (!std::isfinite(c[u]) || !std::isfinite(c[v]))
            return out;
        flat.push_back({c[u], c[v]});
    }
    Clipper(flat, out).run();
    return out;
}

} // namespace bvxcad::engine
