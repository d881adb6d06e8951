#include "cadkit/engine/Shapes.h"
#include "platform/Growth.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <BndLib.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GProp_GProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IMeshData_Status.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <optional>

namespace bvxcad::engine {
namespace {

Vec3 vec(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

// `t` moved by whole turns into [lo, hi] where it can be.
double intoRange(double t, double lo, double hi)
{
    const double turn = 2 * M_PI;
    const double moved = t + turn * std::ceil((lo - t) / turn);
    return moved <= hi ? moved : t;
}

// The exact box of a torus over the face's parameter range, as the engine's optimal box takes
// it, without its costly numeric search: a coordinate's extremes over the range lie on its four
// border circles (whose arcs' boxes are exact) or where the surface faces along the axis.
bool addTorusBox(const TopoDS_Face& face, const gp_Torus& torus, Bnd_Box& box)
{
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    if (!(u1 > u0 && v1 > v0) || torus.MajorRadius() <= torus.MinorRadius())
        return false;
    const Handle(Geom_ToroidalSurface) surface = new Geom_ToroidalSurface(torus);
    const auto arc = [&](const Handle(Geom_Curve) & iso, double a, double b) {
        const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(iso);
        if (circle.IsNull())
            return false;
        BndLib::Add(circle->Circ(), a, b, 0, box);
        return true;
    };
    if (!arc(surface->UIso(u0), v0, v1) || !arc(surface->UIso(u1), v0, v1) ||
        !arc(surface->VIso(v0), u0, u1) || !arc(surface->VIso(v1), u0, u1))
        return false;
    const gp_Ax3& frame = torus.Position();
    const double eps = Precision::PConfusion();
    for (const gp_Dir& axis : {gp::DX(), gp::DY(), gp::DZ()}) {
        const double dx = axis.Dot(frame.XDirection()), dy = axis.Dot(frame.YDirection());
        const double dz = axis.Dot(frame.Direction());
        // Along the axis the extremes are whole circles, met by the range's borders.
        if (std::hypot(dx, dy) < 1e-12)
            continue;
        for (const double u : {std::atan2(dy, dx), std::atan2(dy, dx) + M_PI}) {
            const double along = dx * std::cos(u) + dy * std::sin(u);
            for (const double v : {std::atan2(dz, along), std::atan2(dz, along) + M_PI}) {
                const double uu = intoRange(u, u0, u1), vv = intoRange(v, v0, v1);
                if (uu >= u0 - eps && uu <= u1 + eps && vv >= v0 - eps && vv <= v1 + eps)
                    box.Add(ElSLib::Value(uu, vv, torus));
            }
        }
    }
    return !box.IsVoid();
}

// The face's area, centre and tight box from its exact surface; not known when the engine
// cannot integrate it.
FaceProps exactProps(const TopoDS_Face& face)
{
    FaceProps p;
    try {
        GProp_GProps surface;
        BRepGProp::SurfaceProperties(face, surface);
        // The triangulation's points lie on the face, so its bounds are the face's wherever the
        // face does not bulge between them: on a curved analytic face (a cylinder, a cone, a
        // sphere, a torus) the exact bounds are taken; a plane's are those of its mesh, and a
        // free-form face's too (exact ones would cost the reading several times over). A body's
        // curved faces carry the bulges of the edges it shares with its planes.
        Bnd_Box box;
        const BRepAdaptor_Surface adaptor(face);
        const GeomAbs_SurfaceType type = adaptor.GetType();
        const bool curved = type == GeomAbs_Cylinder || type == GeomAbs_Cone || type == GeomAbs_Sphere ||
            type == GeomAbs_Torus || type == GeomAbs_SurfaceOfRevolution;
        if (type != GeomAbs_Torus || !addTorusBox(face, adaptor.Torus(), box))
            BRepBndLib::AddOptimal(face, box, !curved, false);
        if (box.IsVoid() || !std::isfinite(surface.Mass()))
            return p;
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        p.area = std::abs(surface.Mass());
        p.centre = p.area > 0 ? vec(surface.CentreOfMass().XYZ())
                              : Vec3{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
        p.boxMin = {x0, y0, z0};
        p.boxMax = {x1, y1, z1};
        p.known = true;
    } catch (const Standard_Failure&) {
        p = FaceProps{};
    }
    return p;
}

// The plane a face lies on when its surface is flat to within the face's tolerance (normal
// facing out of the face), else none.
std::optional<PlaneData> flatPlane(const TopoDS_Face& face)
{
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull())
        return std::nullopt;
    GeomLib_IsPlanarSurface planar(surface, std::max(BRep_Tool::Tolerance(face), Precision::Confusion()));
    if (!planar.IsPlanar())
        return std::nullopt;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    gp_Pnt p;
    gp_Vec du, dv;
    surface->D1((u0 + u1) / 2, (v0 + v1) / 2, p, du, dv);
    gp_Dir n = planar.Plan().Axis().Direction();
    // The surface's own normal decides the side, the face's orientation turns it.
    if (du.Crossed(dv).Magnitude() > 0 && du.Crossed(dv).Dot(gp_Vec(n)) < 0)
        n.Reverse();
    if (face.Orientation() == TopAbs_REVERSED)
        n.Reverse();
    PlaneData d;
    d.point = vec(p.XYZ());
    d.normal = vec(n.XYZ());
    return d;
}

double exactLength(const TopoDS_Edge& edge)
{
    try {
        GProp_GProps line;
        BRepGProp::LinearProperties(edge, line);
        return std::isfinite(line.Mass()) ? std::abs(line.Mass()) : -1;
    } catch (const Standard_Failure&) {
        return -1;
    }
}

using CoEdgeShape = std::pair<TopoDS_Edge, bool>; // edge, reversed
using LoopShape = std::vector<CoEdgeShape>;

// Loops of a face, outer first, each in wire order, degenerated edges left out.
std::vector<LoopShape> faceLoops(const TopoDS_Face& face)
{
    std::vector<LoopShape> loops;
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    std::vector<TopoDS_Wire> wires;
    if (!outer.IsNull())
        wires.push_back(outer);
    for (TopoDS_Iterator it(face); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_WIRE && !it.Value().IsSame(outer))
            wires.push_back(TopoDS::Wire(it.Value()));
    for (const TopoDS_Wire& w : wires) {
        LoopShape loop;
        int total = 0;
        for (TopoDS_Iterator it(w); it.More(); it.Next())
            ++total;
        int seen = 0;
        for (BRepTools_WireExplorer ex(w, face); ex.More(); ex.Next()) {
            ++seen;
            const TopoDS_Edge& e = ex.Current();
            if (BRep_Tool::Degenerated(e))
                continue;
            loop.emplace_back(e, ex.Orientation() == TopAbs_REVERSED);
        }
        if (seen < total) {
            // The ordered walk gave up (a non-manifold or broken wire): keep the stored order.
            loop.clear();
            for (TopoDS_Iterator it(w); it.More(); it.Next()) {
                if (it.Value().ShapeType() != TopAbs_EDGE)
                    continue;
                const TopoDS_Edge& e = TopoDS::Edge(it.Value());
                if (!BRep_Tool::Degenerated(e))
                    loop.emplace_back(e, e.Orientation() == TopAbs_REVERSED);
            }
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

} // namespace

std::uint16_t FaceStyles::of(const TopoDS_Shape& face, const TopoDS_Shape& owner) const
{
    if (const Standard_Integer* s = map.Seek(face))
        return static_cast<std::uint16_t>(*s);
    if (!owner.IsNull())
        if (const Standard_Integer* s = map.Seek(owner))
            return static_cast<std::uint16_t>(*s);
    return kNone;
}

void walkFaces(const TopoDS_Shape& shape,
               const std::function<void(const TopoDS_Shape&, const TopoDS_Shape&, bool, std::size_t)>& fn)
{
    if (shape.IsNull())
        return;
    if (shape.ShapeType() == TopAbs_SOLID) {
        for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
            if (it.Value().ShapeType() != TopAbs_SHELL)
                continue;
            const bool closed = BRep_Tool::IsClosed(it.Value());
            for (TopExp_Explorer f(it.Value(), TopAbs_FACE); f.More(); f.Next())
                fn(f.Current(), it.Value(), closed, 0);
        }
        return;
    }
    for (TopExp_Explorer s(shape, TopAbs_SHELL); s.More(); s.Next()) {
        const bool closed = BRep_Tool::IsClosed(s.Current());
        for (TopExp_Explorer f(s.Current(), TopAbs_FACE); f.More(); f.Next())
            fn(f.Current(), s.Current(), closed, 0);
    }
    const TopoDS_Shape none;
    for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next())
        fn(f.Current(), none, false, 0);
}

CurveData curveOf(const TopoDS_Edge& edge)
{
    CurveData c;
    try {
        BRepAdaptor_Curve curve(edge);
        switch (curve.GetType()) {
        case GeomAbs_Line:
            c.kind = CurveData::Line;
            c.a = vec(curve.Value(curve.FirstParameter()).XYZ());
            c.b = vec(curve.Value(curve.LastParameter()).XYZ());
            break;
        case GeomAbs_Circle: {
            const gp_Circ circ = curve.Circle();
            c.kind = CurveData::Circle;
            c.a = vec(circ.Location().XYZ());
            c.x = vec(circ.XAxis().Direction().XYZ());
            c.y = vec(circ.YAxis().Direction().XYZ());
            c.radius = circ.Radius();
            c.b = vec(curve.Value(curve.FirstParameter()).XYZ());
            break;
        }
        default: break;
        }
    } catch (const Standard_Failure&) {
        c = CurveData{};
    }
    return c;
}

Bnd_Box meshBox(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box;
}

IMeshTools_Parameters meshParameters(const Bnd_Box& box, int quality, bool parallel)
{
    const double diag = std::sqrt(box.SquareExtent());
    static const double kDeflection[3] = {0.002, 0.001, 0.0002};
    static const double kAngle[3] = {0.5, 0.35, 0.2};
    const int q = std::clamp(quality, 1, 3) - 1;
    IMeshTools_Parameters p;
    p.Deflection = std::max(diag * kDeflection[q], 1e-7);
    p.Angle = kAngle[q];
    p.InParallel = parallel;
    p.Relative = false;
    return p;
}

bool meshWith(const TopoDS_Shape& shape, const IMeshTools_Parameters& parameters,
              const Message_ProgressRange& range)
{
    BRepMesh_IncrementalMesh mesher(shape, parameters, range);
    // Reused or finer triangulations and edges refined on the way are no trouble.
    constexpr int kTrouble = IMeshData_OpenWire | IMeshData_SelfIntersectingWire | IMeshData_Failure |
                             IMeshData_UnorientedWire | IMeshData_TooFewPoints;
    return (mesher.GetStatusFlags() & kTrouble) == 0;
}

bool meshShape(const TopoDS_Shape& shape, int quality, bool parallel, const Message_ProgressRange& range)
{
    const Bnd_Box box = meshBox(shape);
    if (box.IsVoid())
        return true;
    return meshWith(shape, meshParameters(box, quality, parallel), range);
}

bool hasMesh(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location loc;
        if (BRep_Tool::Triangulation(TopoDS::Face(f.Current()), loc).IsNull())
            return false;
    }
    return true;
}

void BrepShapes::addTo(ModelStore& store) const
{
    for (const auto& [face, shape] : faces)
        store.faces.emplace(face, shape);
    for (const auto& [edge, shape] : edges)
        store.edges.emplace(edge, shape);
}

std::shared_ptr<Brep> makeBrep(const TopoDS_Shape& shape, const FaceStyles& styles, BrepShapes* shapes,
                               bool parallel)
{
    auto brep = std::make_shared<Brep>();
    Bnd_Box box;
    // A tight box from the triangulation where there is one (plain boxes of curves are loose).
    BRepBndLib::AddOptimal(shape, box, true, false);
    if (!box.IsVoid()) {
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        brep->hasBox = true;
        brep->boxMin = {x0, y0, z0};
        brep->boxMax = {x1, y1, z1};
    }
    double tol = 0;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
        tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    if (tol > 0)
        brep->tolerance = tol;

    TopTools_IndexedMapOfShape edgeMap;
    std::vector<const Edge*> edges;
    // The faces and edges in record order, whose exact sizes are integrated after the walk, in
    // parallel (each on its own shape).
    std::vector<TopoDS_Face> faceShapes;
    std::vector<TopoDS_Edge> edgeShapes;
    brep->connexes.emplace_back();
    TopoDS_Shape lastShell;
    bool first = true;
    walkFaces(shape, [&](const TopoDS_Shape& fs, const TopoDS_Shape& shell, bool closed, std::size_t) {
        if (first || !shell.IsSame(lastShell) || shell.IsNull() != lastShell.IsNull()) {
            brep->connexes.back().shells.push_back(Shell{closed, {}});
            lastShell = shell;
            first = false;
        }
        const TopoDS_Face& f = TopoDS::Face(fs);
        Face& face = brep->faces.emplace_back();
        faceShapes.push_back(f);
        face.style = styles.of(f, shell.IsNull() ? shape : shell);
        if (face.style == kNone)
            face.style = styles.of(shape, TopoDS_Shape());
        try {
            BRepAdaptor_Surface s(f);
            switch (s.GetType()) {
            case GeomAbs_Plane: {
                face.surface = Face::Plane;
                double u0, u1, v0, v1;
                BRepTools::UVBounds(f, u0, u1, v0, v1);
                face.plane.point = vec(s.Value(u1, v1).XYZ());
                gp_Dir n = s.Plane().Axis().Direction();
                if (f.Orientation() == TopAbs_REVERSED)
                    n.Reverse();
                face.plane.normal = vec(n.XYZ());
                break;
            }
            case GeomAbs_BezierSurface:
            case GeomAbs_BSplineSurface: face.surface = Face::FreeForm; break;
            default: face.surface = Face::Other;
            }
            // A flat face on a surface of another kind (an extrusion of a line, a flat spline)
            // is a plane all the same: measured, cut and paired as one.
            if (face.surface != Face::Plane)
                if (const std::optional<PlaneData> flat = flatPlane(f))
                    face.surface = Face::Plane, face.plane = *flat;
        } catch (const Standard_Failure&) {
            face.surface = Face::Other;
        }
        for (const LoopShape& ls : faceLoops(f)) {
            Loop loop{face.loops.empty(), {}};
            for (const auto& [e, reversed] : ls) {
                const int before = edgeMap.Extent();
                const int index = edgeMap.Add(e);
                if (index > before) {
                    Edge& edge = brep->edges.emplace_back();
                    edge.curve = curveOf(e);
                    edgeShapes.push_back(e);
                    edges.push_back(&edge);
                    if (shapes)
                        shapes->edges.emplace_back(&edge, e);
                }
                loop.coedges.push_back({edges[static_cast<std::size_t>(index - 1)], reversed});
            }
            face.loops.push_back(std::move(loop));
        }
        brep->connexes.back().shells.back().faces.push_back(&face);
        if (shapes)
            shapes->faces.emplace_back(&face, f);
    });
    if (brep->connexes.back().shells.empty())
        brep->connexes.clear();
    const int nFaces = static_cast<int>(faceShapes.size());
    OSD_Parallel::For(
        0, nFaces + static_cast<int>(edgeShapes.size()),
        [&](int i) {
            if (i < nFaces)
                brep->faces[static_cast<std::size_t>(i)].props =
                    exactProps(faceShapes[static_cast<std::size_t>(i)]);
            else
                brep->edges[static_cast<std::size_t>(i - nFaces)].length =
                    exactLength(edgeShapes[static_cast<std::size_t>(i - nFaces)]);
        },
        !parallel);
    // The faces' exact boxes together bound the body tighter than its triangulation does
    // (whose points lie inside curved faces).
    bool exact = !brep->faces.empty();
    Vec3 lo{}, hi{};
    for (const Face& face : brep->faces) {
        if (!face.props.known) {
            exact = false;
            break;
        }
        for (int a = 0; a < 3; ++a) {
            lo[a] =
                &face == &brep->faces.front() ? face.props.boxMin[a] : std::min(lo[a], face.props.boxMin[a]);
            hi[a] =
                &face == &brep->faces.front() ? face.props.boxMax[a] : std::max(hi[a], face.props.boxMax[a]);
        }
    }
    if (exact) {
        brep->hasBox = true;
        brep->boxMin = lo;
        brep->boxMax = hi;
    }
    return brep;
}

std::shared_ptr<Tess3D> makeTess(const TopoDS_Shape& shape, const FaceStyles& styles)
{
    auto tess = std::make_shared<Tess3D>();
    TopTools_IndexedMapOfShape edgeMap;
    std::size_t faces = 0, averaged = 0;
    walkFaces(shape, [&](const TopoDS_Shape& fs, const TopoDS_Shape& shell, bool, std::size_t) {
        const TopoDS_Face& f = TopoDS::Face(fs);
        TessFace tf;
        tf.kinds = 0x0002;
        tf.firstIndex = static_cast<std::uint32_t>(tess->indices.size());
        tf.firstWire = static_cast<std::uint32_t>(tess->wireIndices.size());
        std::uint16_t style = styles.of(f, shell.IsNull() ? shape : shell);
        if (style == kNone)
            style = styles.of(shape, TopoDS_Shape());
        tf.styles = {style};
        if (style != kNone)
            tf.behaviour = 0x100;

        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, loc);
        if (!tri.IsNull())
            ++faces;
        const std::uint32_t base = static_cast<std::uint32_t>(tess->coords.size() / 3);
        const bool reversed = f.Orientation() == TopAbs_REVERSED;
        std::uint32_t triangles = 0;
        if (!tri.IsNull()) {
            const gp_Trsf trsf = loc.Transformation();
            const int n = tri->NbNodes();
            std::vector<gp_XYZ> normals(static_cast<std::size_t>(n), gp_XYZ(0, 0, 0));
            bool fromSurface = tri->HasUVNodes() && !BRep_Tool::Surface(f).IsNull();
            if (tri->HasNormals()) {
                // Normals given by the file (mesh formats).
                for (int i = 1; i <= n; ++i)
                    normals[static_cast<std::size_t>(i - 1)] = tri->Normal(i).XYZ();
                fromSurface = true;
            } else if (fromSurface) {
                try {
                    BRepAdaptor_Surface s(f, false);
                    for (int i = 1; i <= n; ++i) {
                        const gp_Pnt2d uv = tri->UVNode(i);
                        gp_Pnt p;
                        gp_Vec du, dv;
                        s.D1(uv.X(), uv.Y(), p, du, dv);
                        gp_XYZ nv = du.Crossed(dv).XYZ();
                        if (nv.Modulus() < 1e-12) {
                            fromSurface = false;
                            break;
                        }
                        normals[static_cast<std::size_t>(i - 1)] = nv.Normalized();
                    }
                } catch (const Standard_Failure&) {
                    fromSurface = false;
                }
            }
            if (!fromSurface) {
                // A mesh without normals: flat shading by the consumer, averages as a fallback.
                ++averaged;
                std::fill(normals.begin(), normals.end(), gp_XYZ(0, 0, 0));
                for (int t = 1; t <= tri->NbTriangles(); ++t) {
                    int a, b, c;
                    tri->Triangle(t).Get(a, b, c);
                    const gp_XYZ pa = tri->Node(a).XYZ(), pb = tri->Node(b).XYZ(), pc = tri->Node(c).XYZ();
                    const gp_XYZ nv = (pb - pa).Crossed(pc - pa);
                    normals[a - 1] += nv;
                    normals[b - 1] += nv;
                    normals[c - 1] += nv;
                }
                for (gp_XYZ& nv : normals)
                    if (nv.Modulus() > 1e-300)
                        nv.Normalize();
            }
            bvxsys::reserveMore(tess->coords, 3 * std::size_t(n));
            bvxsys::reserveMore(tess->normals, 3 * std::size_t(n));
            for (int i = 1; i <= n; ++i) {
                gp_Pnt p = tri->Node(i);
                p.Transform(trsf);
                gp_Dir nd(0, 0, 1);
                const gp_XYZ& nv = normals[static_cast<std::size_t>(i - 1)];
                if (nv.Modulus() > 1e-300)
                    nd = gp_Dir(nv);
                nd.Transform(trsf);
                if (reversed)
                    nd.Reverse();
                tess->coords.insert(tess->coords.end(), {p.X(), p.Y(), p.Z()});
                tess->normals.insert(tess->normals.end(), {nd.X(), nd.Y(), nd.Z()});
            }
            triangles = static_cast<std::uint32_t>(tri->NbTriangles());
            bvxsys::reserveMore(tess->indices, 6 * std::size_t(triangles));
            for (int t = 1; t <= tri->NbTriangles(); ++t) {
                int a, b, c;
                tri->Triangle(t).Get(a, b, c);
                if (reversed)
                    std::swap(b, c);
                for (int k : {a, b, c}) {
                    const std::uint32_t v = base + static_cast<std::uint32_t>(k - 1);
                    tess->indices.push_back(v); // normal
                    tess->indices.push_back(v); // point
                }
            }
        }
        tf.sizes = {triangles};
        for (const LoopShape& ls : faceLoops(f)) {
            for (const auto& [e, rev] : ls) {
                const int before = edgeMap.Extent();
                if (edgeMap.Add(e) <= before)
                    continue;
                std::uint32_t size = 0;
                if (!tri.IsNull()) {
                    const Handle(Poly_PolygonOnTriangulation) poly =
                        BRep_Tool::PolygonOnTriangulation(e, tri, loc);
                    if (!poly.IsNull()) {
                        const TColStd_Array1OfInteger& nodes = poly->Nodes();
                        for (int i = nodes.Lower(); i <= nodes.Upper(); ++i) {
                            const int node = nodes(i);
                            if (node < 1 || node > tri->NbNodes())
                                continue;
                            tess->wireIndices.push_back(base + static_cast<std::uint32_t>(node - 1));
                            ++size;
                        }
                    }
                }
                tf.wireSizes.push_back(size);
            }
        }
        tess->faces.push_back(std::move(tf));
    });
    tess->recomputeNormals = faces > 0 && averaged == faces;
    return tess;
}

std::shared_ptr<TessWire> makeWire(const TopoDS_Shape& shape, double deflection)
{
    auto wire = std::make_shared<TessWire>();
    if (deflection <= 0) {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        deflection = box.IsVoid() ? 0.01 : 0.001 * std::sqrt(box.SquareExtent());
    }
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        if (BRep_Tool::Degenerated(edge))
            continue;
        try {
            BRepAdaptor_Curve c(edge);
            GCPnts_TangentialDeflection pts(c, 0.3, std::max(deflection, 1e-7));
            const std::uint32_t base = static_cast<std::uint32_t>(wire->coords.size() / 3);
            wire->sizesAndIndices.push_back(static_cast<std::uint32_t>(pts.NbPoints()));
            for (int i = 1; i <= pts.NbPoints(); ++i) {
                const gp_Pnt p = pts.Value(i);
                wire->coords.insert(wire->coords.end(), {p.X(), p.Y(), p.Z()});
                wire->sizesAndIndices.push_back(base + static_cast<std::uint32_t>(i - 1));
            }
        } catch (const Standard_Failure&) {
            continue;
        }
    }
    return wire;
}

} // namespace bvxcad::engine
