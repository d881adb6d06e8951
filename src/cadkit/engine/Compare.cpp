// Comparing two models face by face: every located face of one model is sampled at its mesh
// nodes (and, on large triangles, at points of its exact surface between them); a sample is
// kept when it projects onto an exact surface of the other model within the tolerance and
// inside that face's own domain. Triangles whose samples are all kept are unchanged, the others
// removed (first model) or added (second model). Mixed triangles are split at their edge
// midpoints twice, so that a change shows where it is even on coarsely meshed planar faces.
#include "cadkit/engine/Compare.h"

#include "cadkit/engine/ProgressRelay.h"
#include "cadkit/engine/Store.h"

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Surface.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace bvxcad::engine {
namespace {

constexpr int kGrid = 16;                   // UV buckets per direction of a face's domain index
constexpr int kSplitLevels = 2;             // midpoint splits of a mixed triangle
constexpr int kMaxSamples = 16;             // samples per triangle edge at most
// A model with a diagonal of 500 gets a sample every 5 units; run never lets the spacing fall
// below the tolerance.
constexpr double kSamplesPerDiagonal = 100; // sample spacing: the model's diagonal / this
constexpr int kMaxDepth = 256;              // occurrence nesting followed at most

// One face where it sits in the model, with what the projection and the domain test need.
struct Located {
    TopoDS_Face face;
    Handle(Poly_Triangulation) tri;
    Handle(Geom_Surface) surface; // null for faces known only by their mesh
    // Mesh and surface of a face can carry different locations, so each has its own way into the
    // model. worldToSurf is the inverse of surfToWorld and takes a sample back to the surface's
    // own space for projection.
    gp_Trsf triToWorld, surfToWorld, worldToSurf;
    double scale = 1; // model length per surface length
    bool reversed = false;
    Bnd_Box box; // of the located nodes
    // Range of the mesh's UV nodes and the size of one bucket. indexDomain fills these and the
    // buckets; until it has run, a face must not serve as a target.
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0, du = 1, dv = 1;
    double uPeriod = 0, vPeriod = 0;       // 0: not periodic
    std::vector<std::vector<int>> buckets; // triangles (0-based) per UV bucket
};

// Turns a stored placement into a transformation from local to parent coordinates.
// SetTransformation with an axis system gives the way from the parent into that system, hence the
// Invert. The z axis is x cross y, so the Cartesian form is always right-handed.
gp_Trsf trsfOf(const Transform& t)
{
    gp_Trsf r;
    if (t.form == Transform::Cartesian) {
        const gp_Dir x(t.x[0], t.x[1], t.x[2]), y(t.y[0], t.y[1], t.y[2]);
        r.SetTransformation(gp_Ax3(gp_Pnt(t.origin[0], t.origin[1], t.origin[2]), x.Crossed(y), x));
        r.Invert();
        return r;
    }
    const Mat4& m = t.m; // column-major
    // SetValues wants three rows of four, so each row picks every fourth element: m[0], m[4], m[8]
    // and then m[12], the x translation.
    r.SetValues(m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14]);
    return r;
}

// Appends one Located for each face that has triangles; a face without a mesh offers nothing to
// sample and is passed over. The place is applied after the location stored in the shape.
void addFaces(const TopoDS_Shape& shape, const gp_Trsf& place, std::vector<Located>& out)
{
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& f = TopoDS::Face(ex.Current());
        TopLoc_Location tl;
        Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, tl);
        if (tri.IsNull() || tri->NbTriangles() == 0)
            continue;
        Located l;
        l.face = f;
        l.tri = tri;
        l.reversed = f.Orientation() == TopAbs_REVERSED;
        l.triToWorld = place * tl.Transformation();
        TopLoc_Location sl;
        Handle(Geom_Surface) s = BRep_Tool::Surface(f, sl);
        // Exact sampling needs both the surface and the UV of the mesh nodes. With either one
        // absent the face counts as mesh only: it is sampled at nodes and chord midpoints, and
        // never acts as a target.
        if (!s.IsNull() && tri->HasUVNodes()) {
            l.surface = s;
            l.surfToWorld = place * sl.Transformation();
            l.worldToSurf = l.surfToWorld.Inverted();
            l.scale = std::abs(l.surfToWorld.ScaleFactor());
            if (s->IsUPeriodic())
                l.uPeriod = s->UPeriod();
            if (s->IsVPeriodic())
                l.vPeriod = s->VPeriod();
        }
        for (int i = 1; i <= tri->NbNodes(); ++i)
            l.box.Add(tri->Node(i).Transformed(l.triToWorld));
        out.push_back(std::move(l));
    }
}

// The located faces of a model's B-rep and mesh items, each instance at its own place; scale
// turns the model's lengths into those of the comparison.
std::vector<Located> flatten(const ModelFile& model, const ModelStore& store, double scale)
{
    std::vector<Located> out;
    gp_Trsf base;
    // The scale sits leftmost in every product, so it acts last and scales the placements'
    // translations as well as the geometry.
    if (scale != 1)
        base.SetScale(gp_Pnt(0, 0, 0), scale);
    struct Walk {
        const ModelStore& store;
        std::vector<Located>& out;
        void operator()(const Occurrence* o, const gp_Trsf& parent, int depth) const
        {
            // The depth limit ends the walk even if the occurrences form a cycle.
            if (!o || depth > kMaxDepth)
                return;
            gp_Trsf here = parent;
            if (o->hasLocation)
                here = parent * trsfOf(o->location);
            const PartDefinition* part = o->part;
            // An occurrence without a part of its own takes the first one found along its
            // prototype chain. The steps count towards the same depth, so a chain that loops ends
            // too, and the sons are then walked from the raised depth.
            for (const Occurrence* p = o->prototype; !part && p && depth < kMaxDepth;
                 p = p->prototype, ++depth)
                part = p->part;
            if (part)
                for (const RepItem* item : part->items) {
                    if (!item || (item->kind != ItemKind::Brep && item->kind != ItemKind::PolyBrep))
                        continue;
                    const auto it = store.itemShapes.find(item);
                    if (it == store.itemShapes.end() || it->second.IsNull())
                        continue;
                    // The rightmost factor acts first: the item's own placement, then the
                    // occurrence's, then those of its parents.
                    addFaces(it->second, item->hasPlacement ? here * trsfOf(item->placement) : here, out);
                }
            for (const Occurrence* son : o->sons)
                (*this)(son, here, depth + 1);
        }
    };
    const Walk walk{store, out};
    for (const Occurrence* root : model.roots)
        walk(root, base, 0);
    return out;
}

// The face's UV triangulation in a bucket grid, for the in-domain test.
void indexDomain(Located& l)
{
    if (l.surface.IsNull())
        return;
    const Poly_Triangulation& tri = *l.tri;
    l.u0 = l.v0 = std::numeric_limits<double>::max();
    l.u1 = l.v1 = -std::numeric_limits<double>::max();
    for (int i = 1; i <= tri.NbNodes(); ++i) {
        const gp_Pnt2d uv = tri.UVNode(i);
        l.u0 = std::min(l.u0, uv.X());
        l.u1 = std::max(l.u1, uv.X());
        l.v0 = std::min(l.v0, uv.Y());
        l.v1 = std::max(l.v1, uv.Y());
    }
    // The floor keeps the later divisions defined when all nodes share one u or v.
    l.du = std::max((l.u1 - l.u0) / kGrid, 1e-300);
    l.dv = std::max((l.v1 - l.v0) / kGrid, 1e-300);
    l.buckets.assign(kGrid * kGrid, {});
    for (int t = 1; t <= tri.NbTriangles(); ++t) {
        int n[3];
        tri.Triangle(t).Get(n[0], n[1], n[2]);
        // The ranges start inverted, minimum at the top and maximum at the bottom, so the first
        // node replaces both.
        double a0 = l.u1, a1 = l.u0, b0 = l.v1, b1 = l.v0;
        for (int k : n) {
            const gp_Pnt2d uv = tri.UVNode(k);
            a0 = std::min(a0, uv.X());
            a1 = std::max(a1, uv.X());
            b0 = std::min(b0, uv.Y());
            b1 = std::max(b1, uv.Y());
        }
        const auto cell = [](double x, double lo, double d) {
            return std::clamp(int((x - lo) / d), 0, kGrid - 1);
        };
        // A lookup reads a single bucket, so a triangle ending on a bucket border must be listed
        // on both sides. With u from 0 to 16 a bucket is 1 wide; a triangle from 2 to 3 is widened
        // by a millionth and lands in buckets 1 to 3.
        const int i0 = cell(a0 - l.du * 1e-6, l.u0, l.du), i1 = cell(a1 + l.du * 1e-6, l.u0, l.du);
        const int j0 = cell(b0 - l.dv * 1e-6, l.v0, l.dv), j1 = cell(b1 + l.dv * 1e-6, l.v0, l.dv);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                l.buckets[std::size_t(i * kGrid + j)].push_back(t);
    }
}

// Tells whether (u, v) lies in a triangle of the face's UV mesh, which stands in for the trimmed
// boundary: a point over a hole has no triangle and is rejected. Needs the buckets from
// indexDomain.
bool inTriangles(const Located& l, double u, double v)
{
    const double eu = (l.u1 - l.u0) * 1e-7 + 1e-12, ev = (l.v1 - l.v0) * 1e-7 + 1e-12;
    if (u < l.u0 - eu || u > l.u1 + eu || v < l.v0 - ev || v > l.v1 + ev)
        return false;
    // A point accepted just outside the range by the slack above would get bucket -1 or 16; the
    // clamp puts it in the border bucket.
    const int i = std::clamp(int((u - l.u0) / l.du), 0, kGrid - 1),
              j = std::clamp(int((v - l.v0) / l.dv), 0, kGrid - 1);
    const Poly_Triangulation& tri = *l.tri;
    for (int t : l.buckets[std::size_t(i * kGrid + j)]) {
        int n0, n1, n2;
        tri.Triangle(t).Get(n0, n1, n2);
        const gp_XY a = tri.UVNode(n0).XY(), b = tri.UVNode(n1).XY(), c = tri.UVNode(n2).XY(), p(u, v);
        const double area = (b - a).Crossed(c - a);
        // A triangle collapsed in UV has no area to divide by and covers no domain.
        if (std::abs(area) < 1e-300)
            continue;
        // Barycentric weights of p. Dividing by the signed area makes them positive inside for
        // either winding. The small negative limit lets a point on a shared edge pass despite
        // rounding, where a strict test could have both neighbours refuse it.
        const double w0 = (b - p).Crossed(c - p) / area, w1 = (c - p).Crossed(a - p) / area, w2 = 1 - w0 - w1;
        constexpr double kEdge = -1e-6;
        if (w0 >= kEdge && w1 >= kEdge && w2 >= kEdge)
            return true;
    }
    return false;
}

// In the face's domain, also one period to either side on periodic surfaces.
bool inDomain(const Located& l, double u, double v)
{
    // The projection may return a parameter one turn away from the mesh's range. On a cylinder
    // with period 6.283 and a mesh from u = 6 to 7, a result of 0.2 fails unshifted but passes as
    // 6.483. A period of 0 skips the shifted tries.
    for (int ku : {0, -1, 1}) {
        if (ku && l.uPeriod <= 0)
            continue;
        for (int kv : {0, -1, 1}) {
            if (kv && l.vPeriod <= 0)
                continue;
            if (inTriangles(l, u + ku * l.uPeriod, v + kv * l.vPeriod))
                return true;
        }
    }
    return false;
}

// Projects points onto the target faces; one per worker, with its own projectors.
class Classifier {
public:
    Classifier(const std::vector<Located>& targets, const std::vector<Bnd_Box>& boxes, double tol) :
        m_targets(targets), m_boxes(boxes), m_tol(tol)
    { }

    // Tells whether p lies on one of the candidate targets. The target that matched last is tried
    // first, since neighbouring samples tend to lie on the same face. It may come from an earlier
    // source face and be no candidate now; the box check in test still applies to it.
    bool hit(const gp_Pnt& p, const std::vector<int>& candidates)
    {
        if (m_last >= 0 && test(m_last, p))
            return true;
        for (int c : candidates)
            if (c != m_last && test(c, p)) {
                m_last = c;
                return true;
            }
        return false;
    }

private:
    // Runs the checks from cheap to costly: grown box, distance to the surface, then the domain.
    // The projector is made on first use and kept, so a worker builds one only for targets it
    // reaches.
    bool test(int c, const gp_Pnt& p)
    {
        if (m_boxes[std::size_t(c)].IsOut(p))
            return false;
        const Located& t = m_targets[std::size_t(c)];
        std::unique_ptr<ShapeAnalysis_Surface>& sas = m_projectors[c];
        if (!sas)
            sas = std::make_unique<ShapeAnalysis_Surface>(t.surface);
        // The projection runs in the surface's own lengths, so the tolerance is converted: 0.254
        // in the model at scale 25.4 is 0.01 on the surface.
        const double localTol = m_tol / t.scale;
        const gp_Pnt2d uv = sas->ValueOfUV(p.Transformed(t.worldToSurf), localTol);
        // Gap() belongs to the latest projection, so it is read right after ValueOfUV.
        if (sas->Gap() > localTol)
            return false;
        return inDomain(t, uv.X(), uv.Y());
    }

    const std::vector<Located>& m_targets;
    const std::vector<Bnd_Box>& m_boxes;
    double m_tol;
    int m_last = -1;
    std::unordered_map<int, std::unique_ptr<ShapeAnalysis_Surface>> m_projectors;
};

struct Sample {
    gp_XY uv;
    gp_Pnt p;
    bool hit;
};
using Triangles = std::vector<double>; // 9 coordinates per triangle

void emit(Triangles& out, const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
{
    out.insert(out.end(), {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z(), c.X(), c.Y(), c.Z()});
}

// Samples of one source face, sorted into kept and missing triangles.
class FaceSampler {
public:
    FaceSampler(const Located& face, const std::vector<int>& candidates, Classifier& cl, double step,
                Triangles& kept, Triangles& missing) :
        m_f(face),
        m_cand(candidates), m_cl(cl), m_step(step), m_kept(kept), m_missing(missing)
    { }

    // Classifies every mesh node once, then handles triangle by triangle. Small triangles go
    // straight to split; large ones are first sampled between their nodes, because a change in the
    // middle of a big planar triangle leaves its three corners untouched.
    void run()
    {
        const Poly_Triangulation& tri = *m_f.tri;
        const bool exact = !m_f.surface.IsNull();
        std::vector<Sample> nodes(std::size_t(tri.NbNodes()));
        for (int i = 1; i <= tri.NbNodes(); ++i) {
            Sample& s = nodes[std::size_t(i - 1)];
            s.uv = exact ? tri.UVNode(i).XY() : gp_XY();
            s.p = tri.Node(i).Transformed(m_f.triToWorld);
            s.hit = m_cl.hit(s.p, m_cand);
        }
        for (int t = 1; t <= tri.NbTriangles(); ++t) {
            int a, b, c;
            tri.Triangle(t).Get(a, b, c);
            // Mesh triangles follow the surface's own side. Swapping two corners of a reversed
            // face turns them with the face, and groupTess later derives its normals from that
            // order.
            if (m_f.reversed)
                std::swap(b, c);
            const Sample &sa = nodes[std::size_t(a - 1)], &sb = nodes[std::size_t(b - 1)],
                         &sc = nodes[std::size_t(c - 1)];
            const double longest = std::max({sa.p.Distance(sb.p), sb.p.Distance(sc.p), sc.p.Distance(sa.p)});
            // With a step of 5, a longest edge of 32 gives n = 7. Mesh-only faces have no surface
            // to evaluate between nodes and stay at 1.
            const int n = exact ? std::clamp(int(std::ceil(longest / m_step)), 1, kMaxSamples) : 1;
            if (n == 1) {
                split(sa, sb, sc, kSplitLevels);
                continue;
            }
            // A large triangle: samples of the exact surface on an n x n barycentric grid.
            std::vector<Sample> grid;
            grid.reserve(std::size_t((n + 1) * (n + 2) / 2));
            bool all = true, none = true;
            // i counts steps towards b and j steps towards c. The three corners reuse the node
            // samples, which saves projections and keeps the corner points identical to those of
            // the neighbouring triangles.
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n - i; ++j) {
                    Sample s;
                    if (i == 0 && j == 0)
                        s = sa;
                    else if (i == n)
                        s = sb;
                    else if (j == n)
                        s = sc;
                    else
                        s = at(sa, sb, sc, double(i) / n, double(j) / n);
                    all = all && s.hit;
                    none = none && !s.hit;
                    grid.push_back(s);
                }
            // A uniform result is written as the one original triangle, so unchanged areas do not
            // grow in triangle count.
            if (all || none) {
                emit(all ? m_kept : m_missing, sa.p, sb.p, sc.p);
                continue;
            }
            const auto g = [&](int i, int j) -> const Sample& {
                // Row i holds n - i + 1 samples.
                return grid[std::size_t(i * (n + 1) - i * (i - 1) / 2 + j)];
            };
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n - i; ++j) {
                    // Each grid position yields an upright triangle and, except at the end of its
                    // row, the inverted one beside it: n * n in all, each with the winding of the
                    // original.
                    split(g(i, j), g(i + 1, j), g(i, j + 1), kSplitLevels);
                    if (j < n - i - 1)
                        split(g(i + 1, j), g(i + 1, j + 1), g(i, j + 1), kSplitLevels);
                }
        }
    }

private:
    // The sample at barycentric weights (wb, wc) of the triangle, on the exact surface.
    Sample at(const Sample& a, const Sample& b, const Sample& c, double wb, double wc)
    {
        Sample s;
        // The weights blend the UV values, not the points, so the result lies on the curved
        // surface instead of on the flat triangle.
        s.uv = a.uv * (1 - wb - wc) + b.uv * wb + c.uv * wc;
        s.p = m_f.surface->Value(s.uv.X(), s.uv.Y()).Transformed(m_f.surfToWorld);
        s.hit = m_cl.hit(s.p, m_cand);
        return s;
    }
    Sample mid(const Sample& a, const Sample& b)
    {
        if (m_f.surface.IsNull()) {
            Sample s{gp_XY(), gp_Pnt((a.p.XYZ() + b.p.XYZ()) / 2), false};
            s.hit = m_cl.hit(s.p, m_cand);
            return s;
        }
        // Passing b twice with weight 0 for the second reduces the triangle formula to the halfway
        // point of the edge.
        return at(a, b, b, 0.5, 0);
    }

    // Writes a triangle whose corners agree, and cuts a mixed one into four of the same winding.
    // At level 0 a triangle that is still mixed counts as missing, so a change is shown slightly
    // too large rather than lost. Two levels give at most 16 pieces.
    void split(const Sample& a, const Sample& b, const Sample& c, int level)
    {
        const bool all = a.hit && b.hit && c.hit;
        if (all || level == 0 || (!a.hit && !b.hit && !c.hit)) {
            emit(all ? m_kept : m_missing, a.p, b.p, c.p);
            return;
        }
        const Sample ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        split(a, ab, ca, level - 1);
        split(ab, b, bc, level - 1);
        split(ca, bc, c, level - 1);
        split(ab, bc, ca, level - 1);
    }

    const Located& m_f;
    const std::vector<int>& m_cand;
    Classifier& m_cl;
    double m_step;
    Triangles& m_kept;
    Triangles& m_missing;
};

double diagonal(const std::vector<Located>& faces)
{
    Bnd_Box all;
    for (const Located& f : faces)
        all.Add(f.box);
    return all.IsVoid() ? 0 : std::sqrt(all.SquareExtent());
}

// Target boxes in a uniform grid of about one box per cell; read-only once built, so workers
// query it side by side.
class BoxGrid {
public:
    BoxGrid(const std::vector<Bnd_Box>& boxes, const std::vector<int>& index)
    {
        for (int i : index)
            m_all.Add(boxes[std::size_t(i)]);
        if (m_all.IsVoid())
            return;
        double lo[3], hi[3];
        m_all.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        double ext[3], largest = 0;
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, hi[k] - lo[k]);
        // A flat set of boxes would have no volume and so a cell size of zero; each side therefore
        // gets at least a thousandth of the largest. Eight boxes over 100 x 100 x 0 are treated as
        // 0.1 thick, which gives cells of about 5 and a 20 x 20 x 1 grid.
        for (int k = 0; k < 3; ++k)
            ext[k] = std::max(hi[k] - lo[k], largest * 1e-3 + 1e-12);
        const double cell =
            std::cbrt(ext[0] * ext[1] * ext[2] / double(std::max<std::size_t>(index.size(), 1)));
        for (int k = 0; k < 3; ++k) {
            m_lo[k] = lo[k];
            m_n[k] = std::clamp(int(std::ceil(ext[k] / cell)), 1, 256);
            m_size[k] = ext[k] / m_n[k];
        }
        m_cells.assign(std::size_t(m_n[0]) * std::size_t(m_n[1]) * std::size_t(m_n[2]), {});
        for (int i : index) {
            int a[3], b[3];
            if (!range(boxes[std::size_t(i)], a, b))
                continue;
            for (int x = a[0]; x <= b[0]; ++x)
                for (int y = a[1]; y <= b[1]; ++y)
                    for (int z = a[2]; z <= b[2]; ++z)
                        m_cells[cellIndex(x, y, z)].push_back(i);
        }
    }

    // The targets whose boxes meet q; seen (one flag per target, all clear) is left clear.
    void query(const Bnd_Box& q, const std::vector<Bnd_Box>& boxes, std::vector<int>& out,
               std::vector<char>& seen) const
    {
        out.clear();
        int a[3], b[3];
        // The test against the overall box must come before range, which clamps and would map a
        // distant box to the border cells.
        if (m_cells.empty() || q.IsOut(m_all) || !range(q, a, b))
            return;
        for (int x = a[0]; x <= b[0]; ++x)
            for (int y = a[1]; y <= b[1]; ++y)
                for (int z = a[2]; z <= b[2]; ++z)
                    for (int i : m_cells[cellIndex(x, y, z)])
                        if (!seen[std::size_t(i)]) {
                            // A box spanning several cells is met several times; the flag lets it
                            // through once.
                            seen[std::size_t(i)] = 1;
                            if (!boxes[std::size_t(i)].IsOut(q))
                                out.push_back(i);
                        }
        // Visits the same cells again to clear just the flags that were set, which is cheaper than
        // wiping one flag per target for every source face.
        for (int x = a[0]; x <= b[0]; ++x)
            for (int y = a[1]; y <= b[1]; ++y)
                for (int z = a[2]; z <= b[2]; ++z)
                    for (int i : m_cells[cellIndex(x, y, z)])
                        seen[std::size_t(i)] = 0;
        // Ascending order makes the candidates independent of the order in which cells were
        // visited.
        std::sort(out.begin(), out.end());
    }

private:
    bool range(const Bnd_Box& box, int a[3], int b[3]) const
    {
        if (box.IsVoid())
            return false;
        double lo[3], hi[3];
        box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (int k = 0; k < 3; ++k) {
            // The clamp also covers a box that ends exactly on the grid's upper border, where the
            // division gives m_n.
            a[k] = std::clamp(int(std::floor((lo[k] - m_lo[k]) / m_size[k])), 0, m_n[k] - 1);
            b[k] = std::clamp(int(std::floor((hi[k] - m_lo[k]) / m_size[k])), 0, m_n[k] - 1);
        }
        return true;
    }
    std::size_t cellIndex(int x, int y, int z) const
    {
        return (std::size_t(x) * std::size_t(m_n[1]) + std::size_t(y)) * std::size_t(m_n[2]) + std::size_t(z);
    }

    Bnd_Box m_all;
    double m_lo[3] = {0, 0, 0}, m_size[3] = {1, 1, 1};
    int m_n[3] = {1, 1, 1};
    std::vector<std::vector<int>> m_cells;
};

struct Pass {
    Triangles kept, missing;
    bool failed = false;
};

// Sorts the triangles of every source face against the target faces, in parallel.
Pass run(const std::vector<Located>& sources, const std::vector<Located>& targets, double tol,
         ProgressRelay& relay, std::atomic<std::size_t>& done, std::size_t total, double from, double span)
{
    // Target boxes grow by the tolerance and the mesh's deviation from the surface.
    std::vector<Bnd_Box> boxes(targets.size());
    std::vector<int> index;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Located& t = targets[i];
        // A mesh-only face has no surface to project onto. Its box stays void and its number stays
        // out of the index, so it is never a candidate.
        if (t.surface.IsNull())
            continue;
        boxes[i] = t.box;
        // The exact surface can bulge beyond the box of its mesh nodes by the mesh deflection,
        // given in the face's own lengths and hence scaled.
        boxes[i].Enlarge(tol + t.tri->Deflection() * t.scale);
        index.push_back(int(i));
    }
    Pass pass;
    const BoxGrid grid(boxes, index);
    const double step = std::max(diagonal(sources) / kSamplesPerDiagonal, tol);
    const int chunks =
        int(std::min<std::size_t>(sources.size(), std::size_t(OSD_Parallel::NbLogicalProcessors()) * 8));
    // Each chunk writes to its own Pass, so the workers need no lock, and merging in chunk order
    // keeps the triangle order independent of scheduling.
    std::vector<Pass> parts(std::size_t(std::max(chunks, 0)));
    OSD_Parallel::For(0, chunks, [&](int c) {
        Classifier cl(targets, boxes, tol);
        Pass& part = parts[std::size_t(c)];
        std::vector<int> candidates;
        std::vector<char> seen(targets.size(), 0);
        // Consecutive chunks share their bounds, so every face belongs to exactly one: 10 faces in
        // 4 chunks split at 0, 2, 5, 7 and 10.
        const std::size_t first = sources.size() * std::size_t(c) / std::size_t(chunks);
        const std::size_t last = sources.size() * std::size_t(c + 1) / std::size_t(chunks);
        for (std::size_t i = first; i < last; ++i) {
            if (relay.cancelled())
                return;
            try {
                Bnd_Box query = sources[i].box;
                query.Enlarge(tol);
                grid.query(query, boxes, candidates, seen);
                FaceSampler(sources[i], candidates, cl, step, part.kept, part.missing).run();
            } catch (const Standard_Failure&) {
                part.failed = true;
            }
            // done runs on across both passes and total counts both models, so 50 of 200 faces
            // gives 0.1 + 0.85 * 50 / 200 = 0.3125.
            relay.reach(from + span * double(++done) / double(total));
        }
    });
    for (Pass& p : parts) {
        pass.kept.insert(pass.kept.end(), p.kept.begin(), p.kept.end());
        pass.missing.insert(pass.missing.end(), p.missing.begin(), p.missing.end());
        pass.failed = pass.failed || p.failed;
    }
    return pass;
}

// One group's triangles as a tessellation with flat normals and one face record.
std::shared_ptr<Tess3D> groupTess(const Triangles& tris, std::uint16_t style)
{
    auto tess = std::make_shared<Tess3D>();
    const std::size_t n = tris.size() / 9;
    tess->coords = tris;
    tess->normals.reserve(tris.size());
    tess->indices.reserve(n * 6);
    for (std::size_t t = 0; t < n; ++t) {
        const double* p = &tris[t * 9];
        const gp_Vec e1(p[3] - p[0], p[4] - p[1], p[5] - p[2]), e2(p[6] - p[0], p[7] - p[1], p[8] - p[2]);
        gp_Vec nv = e1.Crossed(e2);
        // A triangle without area has no direction to normalize and gets a fixed unit normal
        // instead.
        if (nv.Magnitude() > 1e-300)
            nv.Normalize();
        else
            nv = gp_Vec(0, 0, 1);
        for (int k = 0; k < 3; ++k) {
            tess->normals.insert(tess->normals.end(), {nv.X(), nv.Y(), nv.Z()});
            // Corners are not shared between triangles, so normals and points run in parallel and
            // one number serves both: triangle 2 uses 6, 7 and 8.
            const std::uint32_t v = std::uint32_t(t * 3 + std::size_t(k));
            tess->indices.insert(tess->indices.end(), {v, v}); // normal, point
        }
    }
    TessFace face;
    face.kinds = 0x0002;
    face.sizes = {std::uint32_t(n)};
    face.styles = {style};
    face.behaviour = 0x100;
    tess->faces.push_back(std::move(face));
    return tess;
}

} // namespace

Result compareModels(const ModelFile& a, const ModelFile& b, double tol, Progress* progress,
                     std::shared_ptr<const ModelFile>& out)
{
    // Cleared first, so every early return leaves the caller with a null model.
    out.reset();
    const ModelStore* sa = storeOf(a);
    const ModelStore* sb = storeOf(b);
    if (!sa || !sb)
        return {Status::BadInput, "Only models read by this kit can be compared."};
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(tol > 0) || !std::isfinite(tol))
        return {Status::BadInput, "The comparison tolerance must be a positive length."};
    ProgressRelay relay(progress, "Comparing models");
    std::vector<Located> fa, fb;
    try {
        fa = flatten(a, *sa, 1);
        // The second model in the first one's length unit.
        const double scale = a.unitMm > 0 && b.unitMm > 0 ? b.unitMm / a.unitMm : 1;
        fb = flatten(b, *sb, scale);
        // Both models are indexed because each serves as the target in one of the two passes.
        // Every call changes only its own face.
        OSD_Parallel::For(0, int(fa.size() + fb.size()), [&](int i) {
            indexDomain(std::size_t(i) < fa.size() ? fa[std::size_t(i)] : fb[std::size_t(i) - fa.size()]);
        });
    } catch (const Standard_Failure& e) {
        return {Status::ReadFailed,
                std::string("The models could not be prepared for comparison: ") + e.GetMessageString() +
                    "."};
    }
    // One empty side is allowed: all of the other model then comes out as removed or added.
    if (fa.empty() && fb.empty())
        return {Status::BadInput, "The models hold no meshed faces to compare."};
    relay.reach(0.1);
    std::atomic<std::size_t> done{0};
    const std::size_t total = fa.size() + fb.size();
    const Pass forward = run(fa, fb, tol, relay, done, total, 0.1, 0.85);
    const Pass backward = run(fb, fa, tol, relay, done, total, 0.1, 0.85);
    // A cancelled pass returns with faces left out, so its triangles must not reach the result.
    if (relay.cancelled())
        return {Status::Cancelled, "The comparison was cancelled."};

    auto store = std::make_shared<ModelStore>();
    auto model = newModel(store, a.source);
    model->modeller = a.modeller;
    model->unitMm = a.unitMm;
    model->unitFromFile = a.unitFromFile;
    StyleTable styles(model->graphics);
    RepItem& root = store->item(ItemKind::Set, "Comparison");
    RepItem& groups = store->item(ItemKind::Set, "Groups");
    root.children.push_back(&groups);
    struct Group {
        CompareGroup key;
        const char* name;
        Vec3 colour;
        const Triangles* tris;
    };
    // backward.kept is left out: it lies within the tolerance of the first model's surfaces and
    // would draw the unchanged areas a second time.
    const Group table[] = {{kUnchanged, "Unchanged", {0.6, 0.6, 0.6}, &forward.kept},
                           {kRemoved, "Removed", {1, 0, 0}, &forward.missing},
                           {kAdded, "Added Material", {0, 1, 0}, &backward.missing}};
    for (const Group& g : table) {
        if (g.tris->empty())
            continue;
        RepItem& item = store->item(ItemKind::PolyBrep, g.name);
        item.groupKey = g.key;
        item.graphics.style = styles.colourStyle(g.colour, 1);
        item.tess = groupTess(*g.tris, item.graphics.style);
        groups.children.push_back(&item);
    }
    model->comparison = &root;
    out = model;
    relay.finish();
    // The model has already been handed out here, so with Partial the caller still gets everything
    // that could be compared.
    if (forward.failed || backward.failed)
        return {Status::Partial, "Some faces could not be compared."};
    return {};
}

} // namespace bvxcad::engine
