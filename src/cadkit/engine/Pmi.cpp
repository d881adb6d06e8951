// GD&T and saved views: dimensions, geometric tolerances and datums of the document's GD&T
// table become markups whose primitives are decoded here (the presentation's edges as
// polylines, its faces as triangles, or a text composed from the values), linked straight to the
// B-rep faces and edges they refer to; saved views get their camera from the file itself.
#include "cadkit/engine/Pmi.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <NCollection_DataMap.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Direction.hxx>
#include <StepVisual_CameraModelD3.hxx>
#include <StepVisual_PlanarBox.hxx>
#include <StepVisual_ViewVolume.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <XCAFDimTolObjects_DatumObject.hxx>
#include <XCAFDimTolObjects_DimensionObject.hxx>
#include <XCAFDimTolObjects_GeomToleranceObject.hxx>
#include <XCAFDoc_ClippingPlaneTool.hxx>
#include <XCAFDoc_Datum.hxx>
#include <XCAFDoc_DimTolTool.hxx>
#include <XCAFDoc_Dimension.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_GeomTolerance.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_View.hxx>
#include <XCAFDoc_ViewTool.hxx>
#include <XCAFView_Object.hxx>

#include <cmath>
#include <cstdio>
#include <map>

namespace bvxcad::engine {
namespace {

Vec3 vec(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

gp_XYZ coords(const Handle(StepGeom_CartesianPoint) & p)
{
    // Coordinates the point lacks stay 0, so a two-dimensional point (5, 7) becomes (5, 7, 0), and
    // a null point becomes the origin.
    gp_XYZ c(0, 0, 0);
    if (p.IsNull())
        return c;
    for (int i = 1; i <= std::min(3, p->NbCoordinates()); ++i)
        c.SetCoord(i, p->CoordinatesValue(i));
    return c;
}

// Writes a unit vector to `out` only on success. On failure `out` keeps its value, which lets
// readCameras pass in a default and ignore the result.
bool direction(const Handle(StepGeom_Direction) & d, gp_XYZ& out)
{
    if (d.IsNull() || d->NbDirectionRatios() < 3)
        return false;
    gp_XYZ v(d->DirectionRatiosValue(1), d->DirectionRatiosValue(2), d->DirectionRatiosValue(3));
    // A vector of almost no length has no direction, and Normalized would divide by its length.
    if (v.Modulus() < 1e-12)
        return false;
    out = v.Normalized();
    return true;
}

std::string text(const Handle(TCollection_HAsciiString) & s)
{
    // A missing string and an empty one look the same to callers, which test for empty to choose
    // another name.
    return s.IsNull() ? std::string() : std::string(s->ToCString());
}

std::string number(double v)
{
    char buf[64];
    // Six significant digits without trailing zeros: 12.50 gives 12.5, while 1234567 gives
    // 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The text a dimension shows: a prefix for its kind, the value and its tolerance.
std::string dimensionText(const XCAFDimTolObjects_DimensionObject& d)
{
    // Kinds not listed below leave both empty and show the bare value.
    std::string prefix, suffix;
    switch (d.GetType()) {
    case XCAFDimTolObjects_DimensionType_Size_Diameter:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalMinorDiameter:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalMajorDiameter:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalHighMajorDiameter:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalLowMajorDiameter: prefix = "\u2300"; break;
    case XCAFDimTolObjects_DimensionType_Size_SphericalDiameter: prefix = "S\u2300"; break;
    case XCAFDimTolObjects_DimensionType_Size_Radius:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalMinorRadius:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalMajorRadius:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalHighMajorRadius:
    case XCAFDimTolObjects_DimensionType_Size_ToroidalLowMajorRadius: prefix = "R"; break;
    case XCAFDimTolObjects_DimensionType_Size_SphericalRadius: prefix = "SR"; break;
    case XCAFDimTolObjects_DimensionType_Location_Angular:
    case XCAFDimTolObjects_DimensionType_Size_Angular: suffix = "\u00b0"; break;
    default: break;
    }
    std::string s = prefix + number(d.GetValue()) + suffix;
    if (d.IsDimWithPlusMinusTolerance()) {
        // The lower value carries its own sign. With 0.1 and -0.1 the sum is 0 and the text ends
        // in ±0.1; with 0.2 and -0.1 it ends in +0.2 -0.1, the minus coming from number().
        const double up = d.GetUpperTolValue(), low = d.GetLowerTolValue();
        if (std::abs(up + low) < 1e-12)
            s += " \u00b1" + number(up);
        else
            s += " +" + number(up) + " " + number(low);
    }
    return s;
}

const char* toleranceSymbol(XCAFDimTolObjects_GeomToleranceType t)
{
    // Kinds without a symbol here give an empty string, never null, so the result can go straight
    // into a std::string.
    switch (t) {
    case XCAFDimTolObjects_GeomToleranceType_Angularity: return "\u2220";
    case XCAFDimTolObjects_GeomToleranceType_CircularRunout: return "\u2197";
    case XCAFDimTolObjects_GeomToleranceType_CircularityOrRoundness: return "\u25cb";
    case XCAFDimTolObjects_GeomToleranceType_Coaxiality:
    case XCAFDimTolObjects_GeomToleranceType_Concentricity: return "\u25ce";
    case XCAFDimTolObjects_GeomToleranceType_Cylindricity: return "\u232d";
    case XCAFDimTolObjects_GeomToleranceType_Flatness: return "\u23e5";
    case XCAFDimTolObjects_GeomToleranceType_Parallelism: return "\u2225";
    case XCAFDimTolObjects_GeomToleranceType_Perpendicularity: return "\u27c2";
    case XCAFDimTolObjects_GeomToleranceType_Position: return "\u2316";
    case XCAFDimTolObjects_GeomToleranceType_ProfileOfLine: return "\u2312";
    case XCAFDimTolObjects_GeomToleranceType_ProfileOfSurface: return "\u2313";
    case XCAFDimTolObjects_GeomToleranceType_Straightness: return "\u23e4";
    case XCAFDimTolObjects_GeomToleranceType_Symmetry: return "\u232f";
    case XCAFDimTolObjects_GeomToleranceType_TotalRunout: return "\u2330";
    default: return "";
    }
}

// Where the kit's records of the document's shapes are.
struct Topology {
    // The pointers in these records lead into the store's own containers, so the store must
    // outlive the Topology and its items must not move meanwhile.
    struct FaceRef {
        const RepItem* item;
        const Face* face;
    };
    struct EdgeRef {
        const RepItem* item;
        const Edge* edge;
    };
    // The hasher matches shapes that share geometry and location and ignores orientation, so a
    // face is found whichever way round the reference holds it.
    NCollection_DataMap<TopoDS_Shape, FaceRef, TopTools_ShapeMapHasher> faces;
    NCollection_DataMap<TopoDS_Shape, EdgeRef, TopTools_ShapeMapHasher> edges;
    NCollection_DataMap<TopoDS_Shape, const RepItem*, TopTools_ShapeMapHasher> items;
    std::map<const RepItem*, PartDefinition*> partOfItem;
    // Label of an item's shape to its part; views() uses it to find the owner of a view that names
    // a shape.
    NCollection_DataMap<TDF_Label, PartDefinition*, TDF_LabelMapHasher> partOfLabel;

    explicit Topology(ModelStore& store)
    {
        for (RepItem& item : store.items) {
            // The shape is recorded before the test for a B-rep, so an item without one can still
            // be linked as a whole body, just not by face or edge.
            const auto shape = store.itemShapes.find(&item);
            if (shape != store.itemShapes.end() && !shape->second.IsNull())
                items.Bind(shape->second, &item);
            if (!item.brep)
                continue;
            for (const Face& f : item.brep->faces) {
                const auto s = store.faces.find(&f);
                if (s != store.faces.end())
                    faces.Bind(s->second, {&item, &f});
            }
            for (const Edge& e : item.brep->edges) {
                const auto s = store.edges.find(&e);
                if (s != store.edges.end())
                    edges.Bind(s->second, {&item, &e});
            }
        }
        for (PartDefinition& p : store.parts)
            for (const RepItem* item : p.items) {
                // An item listed by several parts ends up with the last of them here, whereas the
                // label map below keeps the first part bound to a label.
                partOfItem[item] = &p;
                const auto label = store.itemLabels.find(item);
                if (label != store.itemLabels.end() && !partOfLabel.IsBound(label->second))
                    partOfLabel.Bind(label->second, &p);
            }
    }

    // Appends to `out` without clearing it, so that links() can gather several references in one
    // list. An exact match as face, edge or whole item is preferred in that order, and gives one
    // link.
    void linksOf(const TopoDS_Shape& s, std::vector<TopoLink>& out) const
    {
        if (s.IsNull())
            return;
        if (const FaceRef* f = faces.Seek(s)) {
            out.push_back({f->item, f->face, nullptr});
            return;
        }
        if (const EdgeRef* e = edges.Seek(s)) {
            out.push_back({e->item, nullptr, e->edge});
            return;
        }
        if (const RepItem* const* item = items.Seek(s)) {
            out.push_back({*item, nullptr, nullptr});
            return;
        }
        // A face, edge or vertex that matched nothing above holds no further faces worth
        // searching, so it gives no link.
        if (s.ShapeType() == TopAbs_FACE || s.ShapeType() == TopAbs_EDGE || s.ShapeType() == TopAbs_VERTEX)
            return;
        // What is left is a grouping such as a shell or compound: it links to each face in it that
        // the kit knows. A compound of three known faces gives three links.
        for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
            if (const FaceRef* ref = faces.Seek(f.Current()))
                out.push_back({ref->item, ref->face, nullptr});
    }

    PartDefinition* partOf(const std::vector<TopoLink>& links) const
    {
        // The first link whose body belongs to a part decides the owner, even if later links lead
        // to other parts; null leaves the choice to the caller.
        for (const TopoLink& l : links) {
            const auto p = partOfItem.find(l.body);
            if (p != partOfItem.end())
                return p->second;
        }
        return nullptr;
    }
};

// The presentation of a markup: its edges as polylines, its faces as triangles.
void presentationPrims(const TopoDS_Shape& shape, Markup& m)
{
    if (shape.IsNull())
        return;
    // The bounding box sets the scale of the approximation: 0.2 % of its diagonal, so about 0.2
    // for a diagonal of 100. The floor of 1e-6 keeps the deflection above zero for a tiny shape,
    // and a void box has no diagonal to use.
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    const double deflection = box.IsVoid() ? 0.01 : std::max(1e-6, 0.002 * std::sqrt(box.SquareExtent()));
    // The last argument leaves out edges that lie in a face, so the outlines of filled faces,
    // which become triangles below, are not drawn a second time as lines.
    for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        // A degenerated edge has no curve in space to sample.
        if (BRep_Tool::Degenerated(edge))
            continue;
        MarkupPrim p;
        p.kind = MarkupPrim::Polyline;
        BRepAdaptor_Curve c(edge);
        // Two ends describe a straight line fully; other curves are sampled with at most 0.2 rad
        // between tangents and the deflection from above.
        if (c.GetType() == GeomAbs_Line) {
            p.points = {vec(c.Value(c.FirstParameter()).XYZ()), vec(c.Value(c.LastParameter()).XYZ())};
        } else {
            GCPnts_TangentialDeflection pts(c, 0.2, deflection);
            for (int i = 1; i <= pts.NbPoints(); ++i)
                p.points.push_back(vec(pts.Value(i).XYZ()));
        }
        // A curve sampled to fewer than two points cannot be drawn, and dropping it keeps the test
        // for empty prims meaningful to the callers.
        if (p.points.size() >= 2)
            m.prims.push_back(std::move(p));
    }
    // Looks only for a first face, so that a presentation of pure lines skips the meshing.
    bool anyFace = false;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More() && !anyFace; f.Next())
        anyFace = true;
    if (!anyFace)
        return;
    // Meshing stores the triangles on the faces of the shape itself, where the loop below reads
    // them. The deflection is absolute, as the first flag is false, and the angle limit is 0.5
    // rad.
    BRepMesh_IncrementalMesh mesh(shape, deflection, false, 0.5, false);
    MarkupPrim tri;
    tri.kind = MarkupPrim::Triangles;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), loc);
        if (t.IsNull())
            continue;
        // Nodes are kept in the face's local frame; without this location a moved face would be
        // drawn in the wrong place.
        const gp_Trsf trsf = loc.Transformation();
        const bool reversed = f.Current().Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= t->NbTriangles(); ++i) {
            int a, b, c;
            t->Triangle(i).Get(a, b, c);
            // Triangles follow the underlying surface, so a reversed face needs its winding
            // turned: (1, 2, 3) becomes (1, 3, 2).
            if (reversed)
                std::swap(b, c);
            // Points are written out for each triangle without sharing, three in a row: two
            // triangles give six points.
            for (int n : {a, b, c})
                tri.points.push_back(vec(t->Node(n).Transformed(trsf).XYZ()));
        }
    }
    // The triangles of all faces go into one primitive; a mesh that gave none adds nothing.
    if (!tri.points.empty())
        m.prims.push_back(std::move(tri));
}

// A text in the annotation plane (or the XY plane) at the text point; without one, at the first
// linked face (the file gave no place for it).
void textPrim(Markup& m, const std::string& s, bool hasPlane, const gp_Ax2& plane, bool hasPoint,
              const gp_Pnt& point, double unitMm)
{
    // Without text the markup simply stays without a primitive.
    if (s.empty())
        return;
    MarkupPrim p;
    p.kind = MarkupPrim::Text;
    p.text = s;
    // The default axes are the origin with the standard X, Y and Z directions. With a plane but no
    // text point, the plane's location is the place.
    const gp_Ax2 ax = hasPlane ? plane : gp_Ax2();
    gp_Pnt at = hasPoint ? point : ax.Location();
    // m.links must be filled before this call, since the fallback searches it. If no link has a
    // face, the text stays at the origin.
    if (!hasPoint && !hasPlane)
        for (const TopoLink& l : m.links)
            if (l.face) {
                at = gp_Pnt(l.face->plane.point[0], l.face->plane.point[1], l.face->plane.point[2]);
                break;
            }
    const gp_Dir x = ax.XDirection(), y = ax.YDirection(), z = ax.Direction();
    // Four numbers each for the X axis, Y axis, normal and position. Unturned text at (10, 20, 0)
    // has 1 on the diagonal and 10, 20, 0, 1 as its last four.
    p.matrix = {x.X(), x.Y(), x.Z(), 0, y.X(),  y.Y(),  y.Z(),  0,
                z.X(), z.Y(), z.Z(), 0, at.X(), at.Y(), at.Z(), 1};
    p.anchor = vec(at.XYZ());
    // 3.5 mm characters whatever the model's unit.
    p.height = 3.5 / (unitMm > 0 ? unitMm : 1);
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped. A diameter sign followed by 10 has 5 bytes but 3 glyphs.
    std::size_t glyphs = 0;
    for (unsigned char c : s)
        glyphs += (c & 0xC0) != 0x80;
    // An estimate of 0.6 of the height for each glyph, as no font is measured: 3 glyphs at height
    // 3.5 give 6.3.
    p.width = 0.6 * p.height * double(glyphs);
    m.prims.push_back(std::move(p));
}

// Carries the state of one reading pass. dimension(), tolerance() and datum() fill `annotations`
// through file(), and views() reads it, so the markups have to come first.
struct Reader {
    ModelStore& store;
    ModelFile& model;
    Topology topo;
    // May be null when the document has no such tool; links() uses it unchecked, so the markup
    // methods must not be called then.
    Handle(XCAFDoc_DimTolTool) gdt;
    NCollection_DataMap<TDF_Label, const Annotation*, TDF_LabelMapHasher> annotations;

    // Finds the store's own record of the model's first root by address. Null when the model has
    // no roots or the store does not hold that one.
    Occurrence* firstRoot()
    {
        for (Occurrence& o : store.occurrences)
            if (!model.roots.empty() && &o == model.roots.front())
                return &o;
        return nullptr;
    }

    std::vector<TopoLink> links(const TDF_Label& l)
    {
        // The tool gives the references in two groups; both go into one list, the first group
        // ahead, which matters as partOf() and textPrim() take the first link that fits.
        TDF_LabelSequence first, second;
        gdt->GetRefShapeLabel(l, first, second);
        std::vector<TopoLink> out;
        for (const TDF_LabelSequence* seq : {&first, &second})
            for (int i = 1; i <= seq->Length(); ++i)
                topo.linksOf(XCAFDoc_ShapeTool::GetShape(seq->Value(i)), out);
        return out;
    }

    // Registers a finished markup and hangs it on its owner. m.links must be set by then, because
    // the owner is the part they lead to, or else the first root. With neither, the annotation
    // stays in the store alone.
    void file(const TDF_Label& l, Markup& m)
    {
        Annotation& a = store.annotation(Annotation::Item, m.name);
        a.markup = &m;
        // The label is the key by which a saved view names the markups it shows.
        annotations.Bind(l, &a);
        if (PartDefinition* p = topo.partOf(m.links))
            p->annotations.push_back(&a);
        else if (Occurrence* root = firstRoot())
            root->annotations.push_back(&a);
    }

    void dimension(const TDF_Label& l)
    {
        Handle(XCAFDoc_Dimension) attr;
        if (!l.FindAttribute(XCAFDoc_Dimension::GetID(), attr))
            return;
        const Handle(XCAFDimTolObjects_DimensionObject) d = attr->GetObject();
        if (d.IsNull())
            return;
        // The presentation's name is preferred; the semantic one serves only when that is missing
        // or empty.
        std::string name = text(d->GetPresentationName());
        if (name.empty())
            name = text(d->GetSemanticName());
        Markup& m = store.markup(MarkupKind::Dimension, name);
        m.links = links(l);
        // The file's own drawing wins. The composed text is made only when the presentation gave
        // no primitive, and it comes after the links because it may be placed by them.
        presentationPrims(d->GetPresentation(), m);
        if (m.prims.empty())
            textPrim(m, dimensionText(*d), d->HasPlane(), d->GetPlane(), d->HasTextPoint(),
                     d->GetPointTextAttach(), model.unitMm);
        file(l, m);
    }

    void tolerance(const TDF_Label& l)
    {
        Handle(XCAFDoc_GeomTolerance) attr;
        if (!l.FindAttribute(XCAFDoc_GeomTolerance::GetID(), attr))
            return;
        const Handle(XCAFDimTolObjects_GeomToleranceObject) t = attr->GetObject();
        if (t.IsNull())
            return;
        Markup& m = store.markup(MarkupKind::Tolerance, text(t->GetPresentationName()));
        m.links = links(l);
        presentationPrims(t->GetPresentation(), m);
        // The space and the value are added even for a kind without a symbol, so this text is not
        // empty.
        if (m.prims.empty())
            textPrim(m, std::string(toleranceSymbol(t->GetType())) + " " + number(t->GetValue()),
                     t->HasPlane(), t->GetPlane(), t->HasPointText(), t->GetPointTextAttach(), model.unitMm);
        file(l, m);
    }

    void datum(const TDF_Label& l)
    {
        Handle(XCAFDoc_Datum) attr;
        if (!l.FindAttribute(XCAFDoc_Datum::GetID(), attr))
            return;
        const Handle(XCAFDimTolObjects_DatumObject) d = attr->GetObject();
        if (d.IsNull())
            return;
        // The datum's own name stands in for a missing presentation name, and is also the text
        // drawn below. If it is empty too, the datum is still filed and linked, but without a
        // primitive.
        std::string name = text(d->GetPresentationName());
        if (name.empty())
            name = text(d->GetName());
        Markup& m = store.markup(d->IsDatumTarget() ? MarkupKind::DatumTarget : MarkupKind::Datum, name);
        m.links = links(l);
        presentationPrims(d->GetPresentation(), m);
        if (m.prims.empty())
            textPrim(m, text(d->GetName()), d->HasPlane(), d->GetPlane(), d->HasPointText(),
                     d->GetPointTextAttach(), model.unitMm);
        file(l, m);
    }

    void views(const Handle(TDocStd_Document) & doc, const std::vector<FileCamera>& cameras)
    {
        Handle(XCAFDoc_ViewTool) tool = XCAFDoc_DocumentTool::ViewTool(doc->Main());
        Handle(XCAFDoc_ClippingPlaneTool) clips = XCAFDoc_DocumentTool::ClippingPlaneTool(doc->Main());
        // A missing view tool ends the work here, while a missing clipping plane tool only costs
        // the views their planes and is tested further down.
        if (tool.IsNull())
            return;
        TDF_LabelSequence labels;
        tool->GetViewLabels(labels);
        for (int i = 1; i <= labels.Length(); ++i) {
            Handle(XCAFDoc_View) attr;
            if (!labels.Value(i).FindAttribute(XCAFDoc_View::GetID(), attr))
                continue;
            const Handle(XCAFView_Object) obj = attr->GetObject();
            if (obj.IsNull())
                continue;
            ModelView& v = store.view(text(obj->Name()));
            v.hasDisplay = true;
            v.hasCamera = obj->Type() != XCAFView_ProjectionType_NoCamera;
            // The reader makes one view per camera model, in file order.
            const std::size_t index = static_cast<std::size_t>(i - 1);
            // The name is compared as well, so if the two lists do not line up the view falls back
            // to the document's own camera data instead of taking another view's camera.
            if (index < cameras.size() && cameras[index].name == v.name) {
                v.eye = cameras[index].eye;
                v.target = cameras[index].target;
                v.up = cameras[index].up;
            } else {
                // Only a direction is used here, so the target is one step along it: an eye at (0,
                // 0, 10) looking along (0, 0, -1) gets the target (0, 0, 9).
                const gp_Pnt eye = obj->ProjectionPoint();
                v.eye = vec(eye.XYZ());
                v.target = vec(eye.XYZ() + obj->ViewDirection().XYZ());
                v.up = vec(obj->UpDirection().XYZ());
            }
            TDF_LabelSequence planes, gdts, refs;
            if (!clips.IsNull() && tool->GetRefClippingPlaneLabel(labels.Value(i), planes))
                for (int k = 1; k <= planes.Length(); ++k) {
                    gp_Pln pln;
                    TCollection_ExtendedString name;
                    Standard_Boolean capping = false;
                    // A plane that cannot be read is left out and the others are kept.
                    if (!clips->GetClippingPlane(planes.Value(k), pln, name, capping))
                        continue;
                    // A clip is stored as a point on the plane and the plane's normal.
                    v.clips.push_back({vec(pln.Location().XYZ()), vec(pln.Axis().Direction().XYZ())});
                }
            if (tool->GetRefGDTLabel(labels.Value(i), gdts))
                for (int k = 1; k <= gdts.Length(); ++k)
                    if (const Annotation* const* a = annotations.Seek(gdts.Value(k)))
                        v.annotations.push_back(*a);
            PartDefinition* owner = nullptr;
            if (tool->GetRefShapeLabel(labels.Value(i), refs) && refs.Length() > 0) {
                // Only the first shape decides. If its label is a reference to another shape, that
                // shape's label is taken, as it may be the one recorded for the part.
                TDF_Label ref = refs.Value(1);
                if (XCAFDoc_ShapeTool::IsReference(ref))
                    XCAFDoc_ShapeTool::GetReferredShape(ref, ref);
                if (PartDefinition* const* p = topo.partOfLabel.Seek(ref))
                    owner = *p;
            }
            // Without a shape of its own, the view goes where the markups it shows are.
            for (std::size_t k = 0; !owner && k < v.annotations.size(); ++k)
                if (v.annotations[k]->markup)
                    owner = topo.partOf(v.annotations[k]->markup->links);
            // The same fallback as for markups: the first root, or no owner at all.
            if (owner)
                owner->views.push_back(&v);
            else if (Occurrence* root = firstRoot())
                root->views.push_back(&v);
        }
    }
};

} // namespace

CameraModels cameraModels(const Handle(Interface_InterfaceModel) & model)
{
    CameraModels out;
    // A null model counts as one without cameras.
    if (model.IsNull())
        return out;
    // A type test per entity: a cast attempt on each of a large file's entities costs far more.
    const Handle(Standard_Type)& type = STANDARD_TYPE(StepVisual_CameraModelD3);
    const Standard_Integer n = model->NbEntities();
    for (Standard_Integer i = 1; i <= n; ++i) {
        const Handle(Standard_Transient)& e = model->Value(i);
        // The list keeps the order of the entities in the model, which views() relies on when it
        // pairs cameras with views by index.
        if (!e.IsNull() && e->IsKind(type))
            out.push_back(Handle(StepVisual_CameraModelD3)::DownCast(e));
    }
    return out;
}

// Whether each camera has a located reference system and a view volume with a projection point and
// a window. The axis and reference direction may be missing, and an empty list counts as complete.
bool camerasComplete(const CameraModels& cameras)
{
    for (const Handle(StepVisual_CameraModelD3) & cam : cameras) {
        const Handle(StepVisual_ViewVolume) volume = cam->PerspectiveOfVolume();
        const Handle(StepGeom_Axis2Placement3d) vrs = cam->ViewReferenceSystem();
        if (vrs.IsNull() || vrs->Location().IsNull() || volume.IsNull() ||
            volume->ProjectionPoint().IsNull() || volume->ViewWindow().IsNull())
            return false;
    }
    return true;
}

std::vector<FileCamera> readCameras(const CameraModels& cameras)
{
    // One entry is made for each camera, even an incomplete one, so that the indices of the result
    // match those of the input.
    std::vector<FileCamera> out;
    for (const Handle(StepVisual_CameraModelD3) & cam : cameras) {
        FileCamera c;
        c.name = text(cam->Name());
        // Defaults for what the camera does not state: the origin, looking axis Z and reference
        // direction X.
        gp_XYZ o(0, 0, 0), z(0, 0, 1), x(1, 0, 0);
        const Handle(StepGeom_Axis2Placement3d) vrs = cam->ViewReferenceSystem();
        if (!vrs.IsNull()) {
            o = coords(vrs->Location());
            // A direction that cannot be used leaves the default axis in place.
            if (vrs->HasAxis())
                direction(vrs->Axis(), z);
            gp_XYZ ref;
            if (vrs->HasRefDirection() && direction(vrs->RefDirection(), ref))
                x = ref;
        }
        // The reference direction made perpendicular to the axis; a parallel one is replaced.
        x = x - z * x.Dot(z);
        // Example: with the axis (1, 0, 0) and no reference direction, the default X is parallel
        // and shrinks to zero. As the axis has an X part of 0.9 or more, Y is used, giving (0, 1,
        // 0). The choice keeps the replacement from being nearly parallel too.
        if (x.Modulus() < 1e-9)
            x = std::abs(z.X()) < 0.9 ? gp_XYZ(1, 0, 0) - z * z.X() : gp_XYZ(0, 1, 0) - z * z.Y();
        x.Normalize();
        // Completes a right-handed frame, and is the camera's up direction: axis Z and reference X
        // give Y.
        const gp_XYZ y = z.Crossed(x);
        // Without a view volume the eye stays at the origin of the reference system and the target
        // lies one step along the axis.
        gp_XYZ local(0, 0, 0);
        double planeDistance = 0;
        const Handle(StepVisual_ViewVolume) volume = cam->PerspectiveOfVolume();
        if (!volume.IsNull()) {
            local = coords(volume->ProjectionPoint());
            planeDistance = volume->ViewPlaneDistance();
        }
        // The projection point is given in the camera's own frame and is carried over to model
        // space here. At the standard frame, a local point (0, 0, 100) with plane distance 0 puts
        // the eye at (0, 0, 100) and the target at (0, 0, 0).
        const gp_XYZ eye = o + x * local.X() + y * local.Y() + z * local.Z();
        // The camera looks from the projection point towards the view plane, which lies at the
        // view plane distance along the axis; without a distance, along the axis.
        const gp_XYZ target = std::abs(planeDistance - local.Z()) > 1e-12
            ? o + x * local.X() + y * local.Y() + z * planeDistance
            : eye + z;
        c.eye = vec(eye);
        c.target = vec(target);
        c.up = vec(y);
        out.push_back(std::move(c));
    }
    return out;
}

void readPmiAndViews(ModelStore& store, ModelFile& model, const std::vector<FileCamera>& cameras, bool pmi,
                     bool views)
{
    // Nothing is built when neither kind is wanted, since the Topology below walks every item,
    // face and edge of the store.
    if (store.doc.IsNull() || (!pmi && !views))
        return;
    Reader r{store, model, Topology(store), XCAFDoc_DocumentTool::DimTolTool(store.doc->Main()), {}};
    // Without a GD&T tool the markups are skipped, but the views are still read.
    if (pmi && !r.gdt.IsNull()) {
        TDF_LabelSequence labels;
        r.gdt->GetDimensionLabels(labels);
        for (int i = 1; i <= labels.Length(); ++i)
            r.dimension(labels.Value(i));
        labels.Clear();
        r.gdt->GetGeomToleranceLabels(labels);
        for (int i = 1; i <= labels.Length(); ++i)
            r.tolerance(labels.Value(i));
        labels.Clear();
        r.gdt->GetDatumLabels(labels);
        for (int i = 1; i <= labels.Length(); ++i)
            r.datum(labels.Value(i));
    }
    // Last on purpose: the views look up the annotations that the loops above have filed.
    if (views)
        r.views(store.doc, cameras);
}

} // namespace bvxcad::engine
