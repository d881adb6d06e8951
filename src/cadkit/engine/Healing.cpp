#include "cadkit/engine/Healing.h"

#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <Resource_Manager.hxx>
#include <ShapeProcess_Context.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Iterator.hxx>
#include <NCollection_DataMap.hxx>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace bvxcad::engine {
namespace {

const char* const kLightSequence = "LightFromSTEP";

// The shape-level fixes of the engine's default reading (same parameter, vertex tolerances,
// free shells, faces and wires) without the walk of each solid.
const std::pair<const char*, const char*> kLightKeys[] = {
    {"exec.op", "FixShape"},
    {"FixShape.Tolerance3d", "&Runtime.Tolerance"},
    {"FixShape.MaxTolerance3d", "&Runtime.MaxTolerance"},
    {"FixShape.MinTolerance3d", "1.e-7"},
    {"FixShape.FixSolidMode", "0"},
    {"FixShape.CreateOpenSolidMode", "0"},
    {"FixShape.FixEdgeSameParameterMode", "0"},
};

std::atomic<bool> g_full{false};
std::atomic<bool> g_lastLight{false};

bool isPlane(const TopoDS_Face& f)
{
    TopLoc_Location loc;
    Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
    while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
        s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
    return !s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_Plane));
}

// Edges in the wire's own order, each ending where the next starts and the last where the
// first starts; each with its 3D curve, or a curve on the face where the face is curved (a
// plane gives its edges' curves on it by projection) or the edge degenerated.
std::string wireDoubt(const TopoDS_Face& face, const TopoDS_Shape& wire, bool plane)
{
    TopoDS_Vertex first, previous;
    bool any = false;
    for (TopoDS_Iterator it(wire, Standard_False, Standard_True); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_EDGE)
            return "a wire holds something else than edges";
        const TopoDS_Edge& e = TopoDS::Edge(it.Value());
        if (e.Orientation() != TopAbs_FORWARD && e.Orientation() != TopAbs_REVERSED)
            return "an edge of a wire is internal or external";
        Standard_Real a, b;
        const bool degenerated = BRep_Tool::Degenerated(e);
        if (!degenerated && BRep_Tool::Curve(e, a, b).IsNull())
            return "an edge has no curve";
        if ((degenerated || !plane) && BRep_Tool::CurveOnSurface(e, face, a, b).IsNull())
            return "an edge has no curve on its face";
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(e, v1, v2, Standard_True);
        if (v1.IsNull() || v2.IsNull())
            return "an edge has no vertices";
        if (!any)
            first = v1;
        else if (!previous.IsSame(v1))
            return "the edges of a wire do not follow each other";
        previous = v2;
        any = true;
    }
    if (!any)
        return "a wire is empty";
    if (!previous.IsSame(first))
        return "a wire does not close";
    return {};
}

// Each non-degenerated edge of a solid's shell used once forward and once reversed.
std::string shellDoubt(const TopoDS_Shape& shell)
{
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
    for (TopExp_Explorer e(shell, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        if (BRep_Tool::Degenerated(edge))
            continue;
        const int bit = edge.Orientation() == TopAbs_FORWARD ? 1 : edge.Orientation() == TopAbs_REVERSED ? 16 : 256;
        if (int* n = uses.ChangeSeek(edge))
            *n += bit;
        else
            uses.Bind(edge, bit);
    }
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>::Iterator it(uses); it.More(); it.Next())
        if (it.Value() != 17)
            return "an edge of a solid's shell is not used once in each direction";
    return {};
}

// Six times the volume the solid's face triangulations enclose.
double meshVolume6(const TopoDS_Shape& solid, std::string& doubt)
{
    double v = 0;
    for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, loc);
        if (t.IsNull() || t->NbTriangles() == 0) {
            doubt = "a face has no triangles";
            return 0;
        }
        const gp_Trsf tr = loc.Transformation();
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= t->NbTriangles(); ++i) {
            int a, b, c;
            t->Triangle(i).Get(a, b, c);
            if (reversed)
                std::swap(b, c);
            const gp_XYZ p = t->Node(a).Transformed(tr).XYZ(), q = t->Node(b).Transformed(tr).XYZ(),
                         r = t->Node(c).Transformed(tr).XYZ();
            v += p.Dot(q.Crossed(r));
        }
    }
    return v;
}

} // namespace

LightStepHealing::LightStepHealing()
{
    const char* name = Interface_Static::CVal("read.step.resource.name");
    ShapeProcess_Context context;
    const Handle(Resource_Manager) rc = context.LoadResourceManager(name && *name ? name : "STEP");
    // The engine keeps the manager it loaded last: add the sequence when it is not there (a read
    // of another format may have replaced it). Should it not take the keys, the reader finds no
    // sequence of that name and heals with its full default.
    const std::string prefix = std::string(kLightSequence) + ".";
    if (!rc.IsNull() && !rc->Find((prefix + "exec.op").c_str()))
        for (const auto& [key, value] : kLightKeys)
            rc->SetResource((prefix + key).c_str(), value);
    const char* seq = Interface_Static::CVal("read.step.sequence");
    m_sequence = seq ? seq : "FromSTEP";
    Interface_Static::SetCVal("read.step.sequence", kLightSequence);
}

LightStepHealing::~LightStepHealing() { Interface_Static::SetCVal("read.step.sequence", m_sequence.c_str()); }

bool lightStepHealingAllowed()
{
    const char* d = std::getenv("CSF_STEPDefaults");
    const char* u = std::getenv("CSF_STEPUserDefaults");
    return !g_full && !(d && *d) && !(u && *u);
}

void setFullStepHealing(bool full) { g_full = full; }
bool lastStepReadKeptLightHealing() { return g_lastLight; }
void noteStepHealing(bool light) { g_lastLight = light; }

std::string healingDoubt(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
        for (TopExp_Explorer f(s.Current(), TopAbs_FACE); f.More(); f.Next()) {
            const TopoDS_Face& face = TopoDS::Face(f.Current());
            if (BRep_Tool::Surface(face).IsNull())
                return "a face has no surface";
            const bool plane = isPlane(face);
            bool wires = false;
            for (TopoDS_Iterator w(face); w.More(); w.Next()) {
                if (w.Value().ShapeType() != TopAbs_WIRE)
                    return "a face holds something else than wires";
                const std::string d = wireDoubt(face, w.Value(), plane);
                if (!d.empty())
                    return d;
                wires = true;
            }
            if (!wires)
                return "a face has no wire";
        }
        for (TopExp_Explorer sh(s.Current(), TopAbs_SHELL); sh.More(); sh.Next()) {
            const std::string d = shellDoubt(sh.Current());
            if (!d.empty())
                return d;
        }
    }
    return {};
}

std::string meshDoubt(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
        std::string d;
        const double v = meshVolume6(s.Current(), d);
        if (!d.empty())
            return d;
        if (!(v > 0))
            return "a solid's mesh encloses no volume";
    }
    return {};
}

} // namespace bvxcad::engine
