#include "cadkit/engine/Healing.h"

#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <Resource_Manager.hxx>
#include <BRepTools_ReShape.hxx>
#include <Precision.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <ShapeAnalysis_WireOrder.hxx>
#include <ShapeExtend_MsgRegistrator.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeProcess.hxx>
#include <ShapeProcess_Context.hxx>
#include <ShapeProcess_ShapeContext.hxx>
#include <ShapeProcess_UOperator.hxx>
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
#include <mutex>
#include <utility>

namespace bvxcad::engine {
namespace {

const char* const kLightSequence = "LightFromSTEP";
// The sequence the light reading names: one operator that picks the light or the full sequence
// for each shape the transfer heals.
const char* const kChoosingSequence = "LightOrFullFromSTEP";
const char* const kChoosingOperator = "FixShapeOrSolids";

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
const std::pair<const char*, const char*> kChoosingKeys[] = {
    {"exec.op", kChoosingOperator},
    {"FixShapeOrSolids.Tolerance3d", "&Runtime.Tolerance"},
    {"FixShapeOrSolids.MaxTolerance3d", "&Runtime.MaxTolerance"},
};

StepHealingRecord* g_record = nullptr; // of the light reading under way (under the reader mutex)

// Runs `sequence` on the context's shape from the resource's top scope: the operator is called
// in "<choosing sequence>.<operator>", restored afterwards.
bool performFromTop(const Handle(ShapeProcess_Context) & context, const char* sequence,
                    const Message_ProgressRange& range)
{
    context->UnSetScope();
    context->UnSetScope();
    const bool done = ShapeProcess::Perform(context, sequence, range);
    context->SetScope(kChoosingSequence);
    context->SetScope(kChoosingOperator);
    return done;
}

// The full healing of the context's shape as the transfer gives it: the full sequence when the
// resource names it, else the fixes the transfer makes for a sequence it does not find (the
// engine's default reading: every fix of the shape and its solids, without same parameter on
// wires and without making open shells solids). `fromOperator`: called from within the choosing
// operator.
bool healFully(const Handle(ShapeProcess_ShapeContext) & ctx, const char* fullSequence, double tolerance,
               double maxTolerance, bool fromOperator, const Message_ProgressRange& range)
{
    const Handle(Resource_Manager) rc = ctx->ResourceManager();
    if (!rc.IsNull() && rc->Find((std::string(fullSequence) + ".exec.op").c_str()))
        return fromOperator ? performFromTop(ctx, fullSequence, range)
                            : ShapeProcess::Perform(ctx, fullSequence, range);
    const TopoDS_Shape shape = ctx->Result();
    Handle(ShapeExtend_MsgRegistrator) msg = new ShapeExtend_MsgRegistrator;
    Handle(ShapeFix_Shape) sfs = ShapeAlgo::AlgoContainer()->ToolContainer()->FixShape();
    sfs->Init(shape);
    sfs->SetMsgRegistrator(msg);
    sfs->SetPrecision(tolerance);
    sfs->SetMaxTolerance(maxTolerance);
    sfs->FixFaceTool()->FixWireTool()->FixSameParameterMode() = Standard_False;
    sfs->FixSolidTool()->CreateOpenSolidMode() = Standard_False;
    sfs->Perform(range);
    const TopoDS_Shape result = sfs->Shape();
    if (result.IsNull() || result == shape)
        return false;
    ctx->RecordModification(sfs->Context(), msg);
    ctx->SetResult(result);
    return true;
}

// The choosing operator: the full healing for a shape whose solids show what it repairs (as the
// full reading heals that shape), else the light sequence.
Standard_Boolean fixShapeOrSolids(const Handle(ShapeProcess_Context) & context, const Message_ProgressRange& range)
{
    const Handle(ShapeProcess_ShapeContext) ctx = Handle(ShapeProcess_ShapeContext)::DownCast(context);
    if (ctx.IsNull() || !g_record)
        return Standard_False;
    const bool doubt = !healingDoubt(ctx->Result()).empty();
    StepHealingRecord::Tolerances tol;
    tol.tolerance = ctx->RealVal("Tolerance3d", Precision::Confusion());
    tol.maxTolerance = ctx->RealVal("MaxTolerance3d", Precision::Confusion());
    const bool done = doubt ? healFully(ctx, g_record->fullSequence.c_str(), tol.tolerance, tol.maxTolerance, true, range)
                            : performFromTop(context, kLightSequence, range);
    for (TopExp_Explorer s(ctx->Result(), TopAbs_SOLID); s.More(); s.Next()) {
        if (doubt)
            g_record->fullyHealed.Add(s.Current().TShape());
        else
            g_record->light.Bind(s.Current().TShape(), tol);
    }
    if (doubt)
        ++g_record->repairs;
    return done;
}

void addKeys(const Handle(Resource_Manager) & rc, const char* sequence,
             const std::pair<const char*, const char*>* keys, std::size_t n)
{
    const std::string prefix = std::string(sequence) + ".";
    if (rc->Find((prefix + "exec.op").c_str()))
        return;
    for (std::size_t i = 0; i < n; ++i)
        rc->SetResource((prefix + keys[i].first).c_str(), keys[i].second);
}

std::atomic<bool> g_full{false};
std::atomic<bool> g_lastLight{false};
std::atomic<int> g_lastRepairs{0};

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

// The mesher orders each wire of a curved face by its edges' curves on the face (the face taken
// forward, as it meshes it): curves that do not follow each other there (shifted by a period,
// turned) fail or spoil its mesh. The same check as the mesher's.
std::string pcurveOrderDoubt(const TopoDS_Face& face)
{
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    for (TopoDS_Iterator w(forward); w.More(); w.Next()) {
        Handle(ShapeExtend_WireData) data =
            new ShapeExtend_WireData(TopoDS::Wire(w.Value()), Standard_True, Standard_False);
        ShapeAnalysis_Wire check(data, forward, Precision::Confusion());
        ShapeAnalysis_WireOrder order;
        check.CheckOrder(order, Standard_True, Standard_False);
        if (check.LastCheckStatus(ShapeExtend_FAIL) || check.LastCheckStatus(ShapeExtend_DONE3) ||
            order.NbEdges() != data->NbEdges())
            return "the curves of a wire's edges on its face do not follow each other";
    }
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

LightStepHealing::LightStepHealing(StepHealingRecord& record)
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        ShapeProcess::RegisterOperator(kChoosingOperator, new ShapeProcess_UOperator(fixShapeOrSolids));
    });
    const char* name = Interface_Static::CVal("read.step.resource.name");
    record.resource = name && *name ? name : "STEP";
    ShapeProcess_Context context;
    const Handle(Resource_Manager) rc = context.LoadResourceManager(record.resource.c_str());
    const char* seq = Interface_Static::CVal("read.step.sequence");
    m_sequence = seq ? seq : "FromSTEP";
    record.fullSequence = m_sequence;
    // The engine keeps the manager it loaded last: add the sequences when they are not there (a
    // read of another format may have replaced it). Should it not take them, the reader finds no
    // sequence of that name and heals with its full default.
    if (rc.IsNull())
        return;
    addKeys(rc, kLightSequence, kLightKeys, std::size(kLightKeys));
    addKeys(rc, kChoosingSequence, kChoosingKeys, std::size(kChoosingKeys));
    g_record = &record;
    m_set = true;
    Interface_Static::SetCVal("read.step.sequence", kChoosingSequence);
}

LightStepHealing::~LightStepHealing()
{
    if (!m_set)
        return;
    g_record = nullptr;
    Interface_Static::SetCVal("read.step.sequence", m_sequence.c_str());
}

bool repairSolid(const StepHealingRecord& record, const TopoDS_Shape& solid, TopoDS_Shape& result,
                 TopTools_DataMapOfShapeShape& history)
{
    const StepHealingRecord::Tolerances* tol = record.light.Seek(solid.TShape());
    if (!tol || record.fullyHealed.Contains(solid.TShape()))
        return false;
    Handle(ShapeProcess_ShapeContext) context = new ShapeProcess_ShapeContext(solid, record.resource.c_str());
    context->SetDetalisation(TopAbs_EDGE);
    const Handle(Resource_Manager) rc = context->ResourceManager();
    if (rc.IsNull())
        return false;
    // As the transfer sets them for each shape it heals.
    rc->SetResource("Runtime.Tolerance", tol->tolerance);
    rc->SetResource("Runtime.MaxTolerance", tol->maxTolerance);
    healFully(context, record.fullSequence.c_str(), tol->tolerance, tol->maxTolerance, false,
              Message_ProgressRange());
    result = context->Result();
    if (result.IsNull() || result.IsEqual(solid))
        return false;
    for (TopTools_DataMapOfShapeShape::Iterator it(context->Map()); it.More(); it.Next())
        history.Bind(it.Key(), it.Value());
    return true;
}

TopoDS_Shape healedShape(const TopTools_DataMapOfShapeShape& history, const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    if (const TopoDS_Shape* found = history.Seek(shape))
        return *found;
    if (!shape.Location().IsIdentity()) {
        const TopoDS_Shape* found = history.Seek(shape.Located(TopLoc_Location()));
        return found ? *found : shape;
    }
    BRepTools_ReShape edges;
    bool any = false;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
        if (const TopoDS_Shape* found = history.Seek(e.Current())) {
            edges.Replace(e.Current(), *found);
            any = true;
        }
    return any ? edges.Apply(shape) : shape;
}

bool lightStepHealingAllowed()
{
    const char* d = std::getenv("CSF_STEPDefaults");
    const char* u = std::getenv("CSF_STEPUserDefaults");
    return !g_full && !(d && *d) && !(u && *u);
}

void setFullStepHealing(bool full) { g_full = full; }
bool lastStepReadKeptLightHealing() { return g_lastLight; }
void noteStepHealing(bool light) { g_lastLight = light; }
int lastStepReadRepairs() { return g_lastRepairs; }
void noteStepRepairs(int repairs) { g_lastRepairs = repairs; }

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
            if (!plane)
                if (const std::string d = pcurveOrderDoubt(face); !d.empty())
                    return d;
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
