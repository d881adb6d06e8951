// STEP, IGES, BREP and VRML: read into an XCAF document under the reader mutex, then walk its
// shape labels into occurrences, part definitions and items, mesh the parts in parallel and
// convert their topology and triangulations.
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/ForkedTransfer.h"
#include "cadkit/engine/Healing.h"
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/Placements.h"
#include "cadkit/engine/Pmi.h"
#include "cadkit/engine/References.h"
#include "cadkit/engine/Shapes.h"
#include "cadkit/engine/StepParse.h"
#include "cadkit/engine/VrmlLines.h"
#include "platform/Limits.h"

#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <NCollection_DataMap.hxx>
#include <OSD_Parallel.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelMap.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TNaming_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <VrmlData_Appearance.hxx>
#include <VrmlData_Material.hxx>
#include <VrmlData_Scene.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_Area.hxx>
#include <XCAFDoc_Centroid.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_Volume.hxx>

#include <Interface_InterfaceModel.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>

namespace bvxcad::engine {
namespace {

struct UnitName {
    const char* file;
    const char* cascade;
    double mm;
};
// Length unit names as the STEP and IGES readers report them, and the names the engine's
// "xstep.cascade.unit" takes.
const UnitName kUnits[] = {{"MM", "MM", 1},
                           {"MILLIMETRE", "MM", 1},
                           {"CM", "CM", 10},
                           {"CENTIMETRE", "CM", 10},
                           {"M", "M", 1000},
                           {"METRE", "M", 1000},
                           {"KM", "KM", 1e6},
                           {"KILOMETRE", "KM", 1e6},
                           {"UM", "UM", 1e-3},
                           {"MICROMETRE", "UM", 1e-3},
                           {"INCH", "INCH", 25.4},
                           {"IN", "INCH", 25.4},
                           {"FT", "FT", 304.8},
                           {"FOOT", "FT", 304.8},
                           {"MI", "MI", 1609344},
                           {"MILE", "MI", 1609344},
                           {"MIL", "MIL", 0.0254},
                           {"UIN", "UIN", 2.54e-5},
                           {"MICROINCH", "UIN", 2.54e-5}};

const UnitName* unitNamed(std::string name)
{
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const UnitName& u : kUnits)
        if (name == u.file)
            return &u;
    return nullptr;
}

std::string text(const TCollection_ExtendedString& e)
{
    std::string s(static_cast<std::size_t>(e.LengthOfCString()) + 1, '\0');
    Standard_PCharacter p = s.data();
    e.ToUTF8CString(p);
    s.resize(std::strlen(s.c_str()));
    return s;
}

// A label's own name. The engine names a reference it made without a name after the entry
// of the label it refers to ("=>[0:1:1:2]"): such a reference takes the name of what it refers
// to, and a label without any name gives an empty text (the caller finds a name).
std::string labelName(const TDF_Label& l)
{
    Handle(TDataStd_Name) n;
    if (l.IsNull() || !l.FindAttribute(TDataStd_Name::GetID(), n))
        return {};
    std::string name = text(n->Get());
    if (name.rfind("=>[", 0) != 0 || name.back() != ']')
        return name;
    TDF_Label ref;
    if (XCAFDoc_ShapeTool::GetReferredShape(l, ref) && !ref.IsNull() && ref != l)
        return labelName(ref);
    return {};
}

Transform transformOf(const TopLoc_Location& loc)
{
    const gp_Trsf t = loc.Transformation();
    Transform tr;
    tr.form = Transform::General;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            tr.m[static_cast<std::size_t>(c * 4 + r)] = t.Value(r + 1, c + 1);
    tr.m[15] = 1;
    tr.origin = {t.Value(1, 4), t.Value(2, 4), t.Value(3, 4)};
    tr.x = {t.Value(1, 1), t.Value(2, 1), t.Value(3, 1)};
    tr.y = {t.Value(1, 2), t.Value(2, 2), t.Value(3, 2)};
    const double s = t.ScaleFactor();
    tr.scale = {s, s, s};
    return tr;
}

// Shapes keep the file's length unit: the transfer scales to the document's unit.
void keepFileUnit(const Handle(TDocStd_Document) & doc, const UnitName* unit)
{
    const double mm = unit ? unit->mm : 1;
    Interface_Static::SetCVal("xstep.cascade.unit", unit ? unit->cascade : "MM");
    XCAFDoc_DocumentTool::SetLengthUnit(doc, mm, UnitsMethods_LengthUnit_Millimeter);
}

Status readStatus(IFSelect_ReturnStatus s)
{
    return s == IFSelect_RetVoid ? Status::BadInput : Status::ReadFailed;
}

std::string statusText(IFSelect_ReturnStatus s)
{
    switch (s) {
    case IFSelect_RetVoid: return "the file holds no data that the reader understands";
    case IFSelect_RetError: return "the file could not be opened or its syntax is broken";
    case IFSelect_RetFail: return "the reader failed on its content";
    case IFSelect_RetStop: return "the reader stopped on an unrecoverable error";
    default: return "the reader gave up";
    }
}

// Walks the document's shape labels into the model.
class Converter {
public:
    Converter(ModelStore& store, ModelFile& model, const Handle(TDocStd_Document) & doc, bool meshOnly,
              bool attributes,
              const NCollection_DataMap<TDF_Label, Standard_Integer, TDF_LabelMapHasher>& numbers) :
        m_store(store),
        m_model(model), m_styles(model.graphics), m_meshOnly(meshOnly), m_attributes(attributes),
        m_numbers(numbers)
    {
        m_shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        m_colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
        m_layers = XCAFDoc_DocumentTool::LayerTool(doc->Main());
    }

    void run()
    {
        TDF_LabelSequence free;
        m_shapes->GetFreeShapes(free);
        for (int i = 1; i <= free.Length(); ++i)
            m_model.roots.push_back(definition(free.Value(i)));
        // A root without a name is named after its file.
        for (const Occurrence* root : m_model.roots) {
            auto* o = const_cast<Occurrence*>(root);
            if (o->name.empty())
                o->name = utf8(m_model.source.stem());
        }
    }

    struct PartJob {
        TopoDS_Shape shape;
        std::vector<RepItem*> items;
        FaceStyles styles;
        TDF_Label label;
    };
    std::vector<PartJob>& parts() { return m_parts; }

private:
    void graphicsOf(const TDF_Label& l, Entity& e)
    {
        Quantity_ColorRGBA c;
        if (m_colours->GetColor(l, XCAFDoc_ColorSurf, c) || m_colours->GetColor(l, XCAFDoc_ColorGen, c)) {
            Standard_Real r, g, b;
            // The engine keeps linear values in single precision; the file (and the view) mean sRGB
            // ones. Rounded to the millionth, a file's value comes back as the file states it.
            c.GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
            const auto exact = [](Standard_Real v) { return std::round(v * 1e6) / 1e6; };
            e.graphics.style = m_styles.colourStyle({exact(r), exact(g), exact(b)}, c.Alpha());
        }
        e.graphics.shown = m_colours->IsVisible(l);
        Handle(TColStd_HSequenceOfExtendedString) layers;
        if (m_layers->GetLayers(l, layers) && !layers.IsNull() && layers->Length() > 0) {
            e.graphics.layer = m_styles.layer(text(layers->Value(1)));
            e.graphics.behaviour |= 0x8; // sons inherit the layer
        }
    }

    // One occurrence per assembly or part label, shared by every instance of it.
    Occurrence* definition(const TDF_Label& l)
    {
        if (Occurrence** known = m_defs.ChangeSeek(l))
            return *known;
        Occurrence& o = m_store.occurrence(labelName(l));
        numberFrom(l, o);
        m_defs.Bind(l, &o);
        graphicsOf(l, o);
        if (XCAFDoc_ShapeTool::IsAssembly(l)) {
            TDF_LabelSequence comps;
            XCAFDoc_ShapeTool::GetComponents(l, comps, false);
            for (int i = 1; i <= comps.Length(); ++i)
                o.sons.push_back(instance(comps.Value(i)));
        } else {
            o.part = part(l);
        }
        return &o;
    }

    Occurrence* instance(const TDF_Label& comp)
    {
        TDF_Label ref;
        XCAFDoc_ShapeTool::GetReferredShape(comp, ref);
        Occurrence* proto = ref.IsNull() ? nullptr : definition(ref);
        std::string name = labelName(comp);
        if (name.empty() && proto)
            name = proto->name;
        Occurrence& o = m_store.occurrence(name);
        numberFrom(comp, o);
        graphicsOf(comp, o);
        o.prototype = proto;
        if (proto) {
            o.sons = proto->sons;
            o.part = proto->part;
        }
        const TopLoc_Location loc = XCAFDoc_ShapeTool::GetLocation(comp);
        if (!loc.IsIdentity()) {
            o.hasLocation = true;
            o.location = transformOf(loc);
        }
        return &o;
    }

    PartDefinition* part(const TDF_Label& l)
    {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(l);
        PartDefinition& p = m_store.part(labelName(l));
        graphicsOf(l, p);
        p.graphics.shown = true;
        if (m_attributes)
            addValidationProperties(l, p);
        PartJob job;
        job.shape = shape;
        job.label = l;
        TDF_LabelSequence subs;
        XCAFDoc_ShapeTool::GetSubShapes(l, subs);
        TopTools_DataMapOfShapeInteger subLayers;
        for (int i = 1; i <= subs.Length(); ++i) {
            Entity sub;
            graphicsOf(subs.Value(i), sub);
            const TopoDS_Shape subShape = XCAFDoc_ShapeTool::GetShape(subs.Value(i));
            if (sub.graphics.style != kNone)
                job.styles.map.Bind(subShape, sub.graphics.style);
            if (sub.graphics.layer != kNone)
                subLayers.Bind(subShape, sub.graphics.layer);
        }
        auto addItem = [&](ItemKind kind, const TopoDS_Shape& s, bool solid) {
            RepItem& item =
                m_store.item(kind, kind == ItemKind::Brep && solid ? labelName(l) : std::string());
            item.solid = solid;
            // A body takes its own sub-shape colour and layer, else the part's.
            const Standard_Integer* own = s.IsNull() ? nullptr : job.styles.map.Seek(s);
            item.graphics.style = own ? static_cast<std::uint16_t>(*own) : p.graphics.style;
            if (const Standard_Integer* layer = s.IsNull() ? nullptr : subLayers.Seek(s))
                item.graphics.layer = static_cast<std::uint16_t>(*layer);
            m_store.itemShapes[&item] = s;
            m_store.itemLabels[&item] = l;
            p.items.push_back(&item);
            if (kind == ItemKind::Brep || kind == ItemKind::PolyBrep)
                job.items.push_back(&item);
            return &item;
        };
        const ItemKind faces = m_meshOnly ? ItemKind::PolyBrep : ItemKind::Brep;
        for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next())
            addItem(faces, s.Current(), !m_meshOnly);
        BRep_Builder b;
        TopoDS_Compound rest, wires;
        b.MakeCompound(rest);
        b.MakeCompound(wires);
        bool anyRest = false, anyWire = false;
        for (TopExp_Explorer s(shape, TopAbs_SHELL, TopAbs_SOLID); s.More(); s.Next()) {
            b.Add(rest, s.Current());
            anyRest = true;
        }
        for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next()) {
            b.Add(rest, f.Current());
            anyRest = true;
        }
        for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) {
            b.Add(wires, e.Current());
            anyWire = true;
        }
        if (anyRest)
            addItem(faces, rest, false);
        if (anyWire)
            addItem(ItemKind::Curve, wires, false);
        std::vector<Vec3> points;
        for (TopExp_Explorer v(shape, TopAbs_VERTEX, TopAbs_EDGE); v.More(); v.Next()) {
            const gp_Pnt pt = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
            points.push_back({pt.X(), pt.Y(), pt.Z()});
        }
        if (!points.empty())
            addItem(ItemKind::PointSet, TopoDS_Shape(), false)->points = std::move(points);
        m_parts.push_back(std::move(job));
        return &p;
    }

    static void addValidationProperties(const TDF_Label& l, Entity& e)
    {
        Standard_Real v = 0;
        gp_Pnt c;
        if (XCAFDoc_Volume::Get(l, v))
            e.attributes.push_back({"Volume", {{AttrValue::Real, 0, v, {}}}});
        if (XCAFDoc_Area::Get(l, v))
            e.attributes.push_back({"Area", {{AttrValue::Real, 0, v, {}}}});
        if (XCAFDoc_Centroid::Get(l, c))
            e.attributes.push_back({"Centroid",
                                    {{AttrValue::Real, 0, c.X(), {}},
                                     {AttrValue::Real, 0, c.Y(), {}},
                                     {AttrValue::Real, 0, c.Z(), {}}}});
    }

    ModelStore& m_store;
    ModelFile& m_model;
    StyleTable m_styles;
    bool m_meshOnly;
    bool m_attributes;
    const NCollection_DataMap<TDF_Label, Standard_Integer, TDF_LabelMapHasher>& m_numbers;
    std::set<std::uint32_t> m_usedNumbers;

    // The file's entity number for a label's record when it has one not yet taken.
    void numberFrom(const TDF_Label& l, Entity& e)
    {
        const Standard_Integer* n = m_numbers.Seek(l);
        if (n && m_usedNumbers.insert(static_cast<std::uint32_t>(*n)).second)
            e.id = static_cast<std::uint32_t>(*n);
    }
    Handle(XCAFDoc_ShapeTool) m_shapes;
    Handle(XCAFDoc_ColorTool) m_colours;
    Handle(XCAFDoc_LayerTool) m_layers;
    NCollection_DataMap<TDF_Label, Occurrence*, TDF_LabelMapHasher> m_defs;
    std::vector<PartJob> m_parts;
};

Handle(TDocStd_Document) newDocument()
{
    Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
    XCAFApp_Application::GetApplication()->InitDocument(doc);
    return doc;
}

// The exchange readers' common road: parse (unless the reader's session holds the file
// parsed), take the file's length unit, transfer into the document with progress and cancel.
template <class Reader, class UnitOf, class Prepare>
Result readExchange(Reader& reader, const char* format, const std::filesystem::path& path,
                    ProgressRelay& progress, Handle(TDocStd_Document) & doc, ModelFile& model, UnitOf unitOf,
                    Prepare prepare, bool parsed = false)
{
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(true);
    IFSelect_ReturnStatus st = IFSelect_RetDone;
    if (!parsed) {
        // The parse reports nothing: the bar follows how far it has read the file. Binding the
        // records read takes the rest of the parse's share.
        ReadPositionWatch watch(progress, path, 0, 0.25);
        if constexpr (std::is_same_v<Reader, STEPCAFControl_Reader>)
            st = parseStepFile(reader.ChangeReader(), path, [&](double f) { progress.reach(0.25 + 0.05 * f); });
        else
            st = reader.ReadFile(utf8(path).c_str());
    }
    if (st != IFSelect_RetDone)
        return {readStatus(st),
                std::string("The ") + format + " file could not be read: " + statusText(st) + "."};
    progress.reach(0.3);
    if (progress.cancelled())
        return cancelledResult();
    const UnitName* unit = unitOf(reader);
    keepFileUnit(doc, unit);
    model.unitMm = unit ? unit->mm : 1;
    model.unitFromFile = unit != nullptr;
    if (Result early = prepare(reader); early.status != Status::Ok)
        return early;
    Handle(Indicator) ind = new Indicator(progress, 0.3, 0.6);
    const bool ok = reader.Transfer(doc, ind->Start());
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    if (progress.cancelled())
        return cancelledResult();
    if (!ok)
        return {Status::ReadFailed,
                std::string("The ") + format +
                    " file could not be read: its shapes could not be transferred."};
    return {};
}

// Shape label -> number of the file entity it came from.
using EntityNumbers = NCollection_DataMap<TDF_Label, Standard_Integer, TDF_LabelMapHasher>;

// Numbers the part labels after the STEP entities their shapes were made from, so that ids
// follow the file; the other records are numbered after the file's last entity. A label takes
// the first transferred entity whose shape equals its shape, else the last one whose shape is
// the same but for its orientation (as the transfer reader's own search answers). The
// transferred entities are walked once for all labels: a search per label walks them all and
// made files of many parts cost the square of their parts.
void collectEntityNumbers(STEPCAFControl_Reader& reader, const Handle(TDocStd_Document) & doc,
                          ModelStore& store, EntityNumbers& numbers)
{
    const Handle(XSControl_WorkSession)& ws = reader.ChangeReader().WS();
    if (ws.IsNull() || ws->Model().IsNull())
        return;
    const Handle(XSControl_TransferReader) tr = ws->TransferReader();
    const Handle(Interface_InterfaceModel) im = ws->Model();
    store.nextId = static_cast<std::uint32_t>(im->NbEntities()) + 1;
    if (tr.IsNull() || tr->TransientProcess().IsNull())
        return;
    TDF_LabelSequence labels;
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetShapes(labels);
    // Shape -> index of the mapped entity: equal (first found), same (last found); 0 while none.
    NCollection_DataMap<TopoDS_Shape, Standard_Integer, TopTools_OrientedShapeMapHasher> equal;
    NCollection_DataMap<TopoDS_Shape, Standard_Integer, TopTools_ShapeMapHasher> same;
    for (int i = 1; i <= labels.Length(); ++i) {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
        if (shape.IsNull())
            continue;
        equal.Bind(shape, 0);
        same.Bind(shape, 0);
    }
    if (equal.IsEmpty())
        return;
    const Handle(Transfer_TransientProcess) tp = tr->TransientProcess();
    for (Standard_Integer j = 1; j <= tp->NbMapped(); ++j) {
        const TopoDS_Shape sh = TransferBRep::ShapeResult(tp, tp->Mapped(j));
        if (sh.IsNull())
            continue;
        if (Standard_Integer* at = same.ChangeSeek(sh)) {
            *at = j;
            if (Standard_Integer* first = equal.ChangeSeek(sh))
                if (*first == 0)
                    *first = j;
        }
    }
    for (int i = 1; i <= labels.Length(); ++i) {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
        if (shape.IsNull())
            continue;
        const Standard_Integer* first = equal.Seek(shape);
        const Standard_Integer j = first && *first ? *first : same.Find(shape);
        const Standard_Integer n = j ? im->Number(tp->Mapped(j)) : 0;
        if (n > 0)
            numbers.Bind(labels.Value(i), n);
    }
}

Result readStep(const std::filesystem::path& path, const LoadOptions& options, ProgressRelay& progress,
                Handle(TDocStd_Document) & doc, ModelFile& model, ModelStore& store, EntityNumbers& numbers,
                std::vector<FileCamera>& cameras, std::shared_ptr<void>& keep,
                StepHealingRecord* lightHealing, Handle(XSControl_WorkSession) & session,
                WorkerMeshes* meshes)
{
    std::optional<LightStepHealing> healing; // for the transfer
    // A file read again takes the parsed file of the first reading, with its transfer cleared.
    const bool parsed = !session.IsNull();
    if (parsed)
        session->InitTransferReader(0);
    auto owned = parsed ? std::make_shared<STEPCAFControl_Reader>(session, false)
                        : std::make_shared<STEPCAFControl_Reader>();
    keep = owned;
    STEPCAFControl_Reader& reader = *owned;
    reader.SetPropsMode(true);
    reader.SetMatMode(true);
    reader.SetSHUOMode(true);
    // GD&T and views go into the document's tables; they become markups and views once the
    // B-rep records they link to exist.
    reader.SetGDTMode(options.pmi);
    reader.SetViewMode(options.views);
    model.modeller = Modeller::Step;
    bool viewsLeftOut = false;
    CameraModels cameraList;
    Result r = readExchange(
        reader, "STEP", path, progress, doc, model,
        [](STEPCAFControl_Reader& rd) -> const UnitName* {
            TColStd_SequenceOfAsciiString lengths, angles, solids;
            rd.ChangeReader().FileUnits(lengths, angles, solids);
            return lengths.Length() > 0 ? unitNamed(lengths.Value(1).ToCString()) : nullptr;
        },
        [&](STEPCAFControl_Reader& rd) -> Result {
            // A tree past the part limit is refused before any of its shapes is made.
            StepPlacements placements(rd.ChangeReader().WS());
            const std::uint64_t limit = bvxsys::modelPartLimit();
            if (placements.occurrences(limit) > limit)
                return {Status::ReadFailed, bvxsys::tooManyPartsMessage(limit) + " (setting ModelMaxParts)."};
            if (lightHealing)
                healing.emplace(*lightHealing);
            // The parts' representations transferred on several cores; the transfer below finds
            // them done.
            std::error_code ec;
            const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
            Standard_Real mm = 1;
            XCAFDoc_DocumentTool::GetLengthUnit(doc, mm, UnitsMethods_LengthUnit_Millimeter);
            // (A cancel there ends the transfer below at once.)
            transferPartsInWorkers(rd.ChangeReader().WS(), ec ? 0 : bytes, mm, lightHealing, progress, 0.3,
                                   0.55, options.quality, meshes);
            // Each placement bound once from the file's links: the engine's transfer of a placement
            // walks every other placement of its part and assembly.
            placements.bind(mm, progress, 0.55, 0.6);
            // The engine's view reader follows every part of a camera model without a check: a file
            // that leaves one out is read without its views.
            if (!options.views || rd.ChangeReader().WS().IsNull())
                return {};
            cameraList = cameraModels(rd.ChangeReader().WS()->Model());
            if (!camerasComplete(cameraList)) {
                rd.SetViewMode(false);
                viewsLeftOut = true;
            }
            return {};
        },
        parsed);
    if (r.status == Status::Ok || r.status == Status::Partial)
        session = reader.ChangeReader().WS();
    if (r.status == Status::Ok && viewsLeftOut)
        r = {Status::Partial, "The saved views of the file were left out: one of its cameras is incomplete."};
    if (r.status == Status::Ok || r.status == Status::Partial) {
        collectEntityNumbers(reader, doc, store, numbers);
        // The session closes with the reader: take the cameras as the file states them now.
        if (options.views && !viewsLeftOut)
            cameras = readCameras(cameraList);
    }
    return r;
}

Result readIges(const std::filesystem::path& path, ProgressRelay& progress, Handle(TDocStd_Document) & doc,
                ModelFile& model, std::shared_ptr<void>& keep)
{
    auto owned = std::make_shared<IGESCAFControl_Reader>();
    keep = owned;
    IGESCAFControl_Reader& reader = *owned;
    return readExchange(
        reader, "IGES", path, progress, doc, model,
        [](IGESCAFControl_Reader& r) -> const UnitName* {
            Handle(IGESData_IGESModel) igs = Handle(IGESData_IGESModel)::DownCast(r.Model());
            if (igs.IsNull())
                return nullptr;
            static const char* kFlags[] = {nullptr, "INCH", "MM",  nullptr, "FT", "MI",
                                           "M",     "KM",   "MIL", "UM",    "CM", "UIN"};
            const int flag = igs->GlobalSection().UnitFlag();
            if (flag == 3 && !igs->GlobalSection().UnitName().IsNull())
                return unitNamed(igs->GlobalSection().UnitName()->ToCString());
            if (flag >= 1 && flag <= 11 && kFlags[flag])
                return unitNamed(kFlags[flag]);
            return nullptr;
        },
        [](IGESCAFControl_Reader&) { return Result{}; });
}

Result readBrep(const std::filesystem::path& path, ProgressRelay& progress,
                const Handle(TDocStd_Document) & doc)
{
    TopoDS_Shape shape;
    BRep_Builder b;
    Handle(Indicator) ind = new Indicator(progress, 0, 0.6);
    if (!BRepTools::Read(shape, utf8(path).c_str(), b, ind->Start()) || shape.IsNull()) {
        if (progress.cancelled())
            return cancelledResult();
        return {Status::ReadFailed, "The BREP file could not be read: its content is not a valid shape."};
    }
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->AddShape(shape, false);
    return {};
}

// The file's text as the engine's parser gets it: every url field's names (Inline files,
// textures) rewritten to the file they mean inside the model's folder, or to nothing when they
// lead outside it (see findReferenced); and how deep its nodes and lists nest ({ and [ outside
// strings and comments; the parser recurses once per level), counted up to a little past
// `limit`.
struct VrmlText {
    std::string text;
    int depth = 0;
    std::string missing; // the first name not found inside the folder
};
VrmlText prepareVrml(const std::string& in, const std::filesystem::path& folder, int limit)
{
    VrmlText out;
    out.text.reserve(in.size());
    int depth = 0;
    bool comment = false, urlField = false, urlList = false;
    std::string word;
    for (std::size_t i = 0; i < in.size() && out.depth <= limit; ++i) {
        const char c = in[i];
        if (comment) {
            comment = c != '\n' && c != '\r';
            out.text += c;
            continue;
        }
        if (c == '"') {
            std::size_t end = i + 1;
            std::string value;
            for (; end < in.size() && in[end] != '"'; ++end) {
                if (in[end] == '\\' && end + 1 < in.size())
                    ++end;
                value += in[end];
            }
            if (urlField) {
                std::string name;
                if (const auto found = findReferenced(folder, value)) {
                    std::error_code ec;
                    name = found->lexically_relative(std::filesystem::weakly_canonical(folder, ec))
                               .generic_string();
                } else if (out.missing.empty()) {
                    out.missing = value.substr(0, 200);
                }
                value = name;
                if (!urlList)
                    urlField = false;
            }
            out.text += '"';
            for (char v : value) {
                if (v == '"' || v == '\\')
                    out.text += '\\';
                out.text += v;
            }
            out.text += '"';
            i = end;
            word.clear();
            continue;
        }
        out.text += c;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
            continue;
        }
        if (!word.empty()) {
            if (!urlList)
                urlField = word == "url";
            word.clear();
        }
        if (c == '#')
            comment = true;
        else if (c == '{' || c == '[') {
            out.depth = std::max(out.depth, ++depth);
            if (c == '[' && urlField)
                urlList = true;
        } else if (c == '}' || c == ']') {
            if (depth > 0)
                --depth;
            if (c == ']' && urlList)
                urlList = urlField = false;
        }
    }
    return out;
}

Result readVrml(const std::filesystem::path& path, ProgressRelay& progress,
                const Handle(TDocStd_Document) & doc)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {Status::ReadFailed, "The VRML file could not be opened."};
    constexpr int kMaxDepth = 256;
    const VrmlText vrml =
        prepareVrml(std::string(std::istreambuf_iterator<char>(file), {}), path.parent_path(), kMaxDepth);
    if (vrml.depth > kMaxDepth)
        return {Status::ReadFailed,
                "The VRML file could not be read: its nodes are nested too deep (more than " +
                    std::to_string(kMaxDepth) + " levels)."};
    std::string fit = breakLongVrmlLines(vrml.text);
    clampVrmlMaterials(fit);
    std::istringstream in(fit);
    VrmlData_Scene scene;
    scene.SetVrmlDir(TCollection_ExtendedString(utf8(path.parent_path()).c_str(), true));
    scene << in;
    if (scene.Status() != VrmlData_StatusOK && !vrml.missing.empty())
        return {Status::ReadFailed,
                "The VRML file could not be read: the file \"" + vrml.missing +
                    "\" it names is not in its folder."};
    if (scene.Status() != VrmlData_StatusOK)
        return {Status::ReadFailed,
                "The VRML file could not be read: syntax error near line " +
                    std::to_string(scene.GetLineError()) + "."};
    progress.reach(0.5);
    VrmlData_DataMapOfShapeAppearance appearances;
    const TopoDS_Shape shape = scene.GetShape(appearances);
    if (shape.IsNull())
        return {Status::ReadFailed, "The VRML file holds no geometry."};
    Handle(XCAFDoc_ShapeTool) st = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) ct = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    const TDF_Label label = st->AddShape(shape, false);
    // The appearances are keyed by the shapes of the scene's geometry nodes; find their faces.
    NCollection_DataMap<Handle(TopoDS_TShape), Handle(VrmlData_Material)> faceMaterial;
    for (VrmlData_DataMapOfShapeAppearance::Iterator it(appearances); it.More(); it.Next()) {
        if (it.Value().IsNull() || it.Value()->Material().IsNull())
            continue;
        TopoDS_Shape keyed;
        keyed.TShape(it.Key());
        if (keyed.ShapeType() == TopAbs_FACE)
            faceMaterial.Bind(it.Key(), it.Value()->Material());
        for (TopExp_Explorer f(keyed, TopAbs_FACE); f.More(); f.Next())
            faceMaterial.Bind(f.Current().TShape(), it.Value()->Material());
    }
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const Handle(VrmlData_Material)* m = faceMaterial.Seek(f.Current().TShape());
        if (!m)
            continue;
        const TDF_Label sub = f.Current().IsSame(shape) ? label : st->AddSubShape(label, f.Current());
        if (!sub.IsNull())
            ct->SetColor(sub, Quantity_ColorRGBA((*m)->DiffuseColor(), float(1.0 - (*m)->Transparency())),
                         XCAFDoc_ColorSurf);
    }
    return {};
}

} // namespace

namespace {

// Gives the full healing to the solids of the part labels whose meshes show a doubt (all their
// solids for a label flagged so: the mesher met trouble on it), each solid once however many
// labels share it, in the document itself: each label takes its repaired
// shape, and its sub-shape labels (the colours, names and layers of faces and edges, the
// references of GD&T and views) the shapes the healing's history made of theirs. How many solids
// were repaired; the labels that took a new shape go into `changed`.
int repairMeshDoubts(const Handle(TDocStd_Document) & doc, const std::vector<std::pair<TDF_Label, bool>>& labels,
                     const StepHealingRecord& record, TDF_LabelMap& changed)
{
    const Handle(XCAFDoc_ShapeTool) st = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    TopTools_DataMapOfShapeShape history;
    BRepTools_ReShape solids;
    NCollection_Map<Handle(TopoDS_TShape)> tried;
    int repaired = 0;
    for (const auto& [l, all] : labels)
        for (TopExp_Explorer s(XCAFDoc_ShapeTool::GetShape(l), TopAbs_SOLID); s.More(); s.Next()) {
            if (!tried.Add(s.Current().TShape()) || (!all && meshDoubt(s.Current()).empty()))
                continue;
            TopoDS_Shape result;
            if (repairSolid(record, s.Current(), result, history)) {
                // Meshed again from the repaired geometry, as the full reading meshes it.
                BRepTools::Clean(result);
                solids.Replace(s.Current(), result);
                ++repaired;
            }
        }
    if (repaired == 0)
        return 0;
    for (const auto& [l, all] : labels) {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(l);
        const TopoDS_Shape healed = solids.Apply(shape);
        if (healed.IsEqual(shape))
            continue;
        TDF_LabelSequence subs;
        XCAFDoc_ShapeTool::GetSubShapes(l, subs);
        for (int i = 1; i <= subs.Length(); ++i) {
            const TopoDS_Shape old = XCAFDoc_ShapeTool::GetShape(subs.Value(i));
            const TopoDS_Shape now = healedShape(history, old);
            if (!now.IsNull() && !now.IsEqual(old)) {
                TNaming_Builder name(subs.Value(i));
                name.Generated(now);
            }
        }
        st->SetShape(l, healed);
        changed.Add(l);
    }
    st->UpdateAssemblies();
    return repaired;
}

// One read: STEP with the light or the full shape healing. With the light one, `sound` tells
// whether the result was kept (the shapes that show what the full healing repairs repaired
// with it); it is not when the reading left something out or the mesher met trouble. `session`
// is the file as parsed before (or none); it is kept on return when the light reading left
// something out, for the full reading.
Result loadOnce(const std::filesystem::path& path, Format format, const LoadOptions& options,
                ProgressRelay& progress, std::shared_ptr<const ModelFile>& out, bool lightHealing, bool& sound,
                Handle(XSControl_WorkSession) & session)
{
    sound = false;
    auto store = std::make_shared<ModelStore>();
    auto model = newModel(store, path);
    EntityNumbers numbers;
    std::vector<FileCamera> cameras;
    std::shared_ptr<void> reader; // freed in the background once the read is done
    StepHealingRecord healing;
    WorkerMeshes workerMeshes; // what the transfer's workers meshed already
    Result r;
    try {
        std::lock_guard<std::mutex> lock(readerMutex());
        store->doc = newDocument();
        switch (format) {
        case Format::Step:
            r = readStep(path, options, progress, store->doc, *model, *store, numbers, cameras, reader,
                         lightHealing ? &healing : nullptr, session,
                         options.threads != 1 ? &workerMeshes : nullptr);
            break;
        case Format::Iges: r = readIges(path, progress, store->doc, *model, reader); break;
        case Format::Brep: r = readBrep(path, progress, store->doc); break;
        default: r = readVrml(path, progress, store->doc); break;
        }
        // A light reading that left something out is read again whole, from the parsed file.
        if (lightHealing && r.status == Status::Partial) {
            disposeInBackground(std::move(reader));
            return r;
        }
    } catch (const Standard_OutOfMemory&) {
        reportOutOfMemory();
        r = {Status::ReadFailed, "The file is too large to read into memory."};
    } catch (const Standard_Failure& e) {
        r = {Status::ReadFailed,
             std::string("The file could not be read: ") +
                 (e.GetMessageString() && *e.GetMessageString() ? e.GetMessageString()
                                                                : e.DynamicType()->Name()) +
                 "."};
    } catch (const std::exception& e) {
        r = {Status::ReadFailed, std::string("The file could not be read: ") + e.what() + "."};
    }
    session.Nullify(); // the reader frees it in the background
    disposeInBackground(std::move(reader));
    if (r.status != Status::Ok && r.status != Status::Partial)
        return r;
    progress.reach(0.6);

    // The conversion and meshing; done again once the solids whose meshes show a doubt are
    // repaired in the document (only the repaired parts are meshed again).
    const Modeller modeller = model->modeller;
    const double unitMm = model->unitMm;
    const bool unitFromFile = model->unitFromFile;
    const std::uint32_t firstId = store->nextId;
    std::optional<Converter> conv;
    Result partial = r; // a read that left something out
    const bool parallel = options.threads != 1;
    TDF_LabelMap repairedLabels; // the second round meshes only these
    for (int round = 0;; ++round) {
        if (round > 0) {
            auto again = std::make_shared<ModelStore>();
            again->doc = store->doc;
            store = again;
            model = newModel(store, path);
            model->modeller = modeller;
            model->unitMm = unitMm;
            model->unitFromFile = unitFromFile;
        }
        store->nextId = firstId;
        conv.emplace(*store, *model, store->doc, format == Format::Vrml, options.attributes, numbers);
        try {
            conv->run();
        } catch (const Standard_Failure& e) {
            return {Status::ReadFailed,
                    std::string("The file's structure could not be read: ") + e.GetMessageString() + "."};
        }
        if (model->roots.empty())
            return {Status::ReadFailed, "The file holds no shapes that could be read."};

        // Mesh each part definition once (instances share it): a part of many faces meshes its
        // faces in parallel, one such part after the other; the small ones (the parts of an
        // assembly) each on one thread, many at once, when no other part holds their faces or
        // edges (the mesher writes into both).
        auto& parts = conv->parts();
        partial = r;
        std::vector<char> failed(parts.size(), 0); // parts the mesher met trouble on
        std::vector<std::size_t> small, large;
        int fromWorkers = 0;
        {
            constexpr int kSmallPart = 64; // faces
            NCollection_DataMap<Handle(TopoDS_TShape), std::size_t> owner;
            std::vector<char> shared(parts.size(), 0);
            std::vector<int> faces(parts.size(), 0);
            std::vector<std::size_t> meshed;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const Converter::PartJob& job = parts[i];
                if (job.shape.IsNull() || (format == Format::Vrml && hasMesh(job.shape)) ||
                    (round > 0 && !repairedLabels.Contains(job.label)))
                    continue;
                // Meshed by the transfer's workers as it would be here: only the trouble met is taken.
                bool trouble = false;
                if (round == 0 && workerMeshes.take(job.shape, trouble)) {
                    failed[i] = trouble;
                    ++fromWorkers;
                    continue;
                }
                meshed.push_back(i);
                for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE})
                    for (TopExp_Explorer x(job.shape, kind); x.More(); x.Next()) {
                        faces[i] += kind == TopAbs_FACE;
                        if (const std::size_t* o = owner.Seek(x.Current().TShape())) {
                            if (*o != i)
                                shared[i] = shared[*o] = 1;
                        } else {
                            owner.Bind(x.Current().TShape(), i);
                        }
                    }
            }
            for (std::size_t i : meshed)
                (parallel && faces[i] <= kSmallPart && !shared[i] ? small : large).push_back(i);
        }
        if (round == 0)
            noteStepPartsMeshedInWorkers(fromWorkers);
        std::atomic<std::size_t> done{parts.size() - small.size() - large.size()};
        std::mutex failure;
        auto meshPart = [&](std::size_t i, bool facesInParallel, const Message_ProgressRange& range) {
            try {
                failed[i] = !meshShape(parts[i].shape, options.quality, facesInParallel, range);
            } catch (const Standard_Failure& e) {
                std::lock_guard<std::mutex> lock(failure);
                partial = {Status::Partial,
                           std::string("Some faces could not be meshed: ") + e.GetMessageString() + "."};
            }
            progress.reach(0.6 + 0.3 * double(++done) / double(parts.size()));
        };
        progress.reach(0.6 + 0.3 * double(done) / double(parts.size()));
        // Fewer small parts than threads (a single part, a part and its pins) leave threads
        // idle: their faces are meshed in parallel as well.
        const bool smallFacesInParallel =
            parallel && small.size() < static_cast<std::size_t>(OSD_Parallel::NbLogicalProcessors());
        OSD_Parallel::For(0, static_cast<int>(small.size()), [&](int k) {
            if (!progress.cancelled())
                meshPart(small[static_cast<std::size_t>(k)], smallFacesInParallel, Message_ProgressRange());
        });
        for (std::size_t i : large) {
            if (progress.cancelled())
                break;
            const double at = 0.6 + 0.3 * double(done) / double(parts.size());
            Handle(Indicator) ind = new Indicator(progress, at, at + 0.3 / double(parts.size()));
            meshPart(i, parallel, ind->Start());
        }
        if (progress.cancelled())
            return cancelledResult();
        if (!lightHealing)
            break;
        // Read again with the full healing when the mesher failed; repair the solids of the parts
        // it met trouble on and those whose meshes show what the full healing repairs.
        sound = partial.status == Status::Ok;
        if (!sound)
            return partial;
        if (round > 0)
            break;
        std::vector<std::pair<TDF_Label, bool>> doubted; // label, all its solids
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!parts[i].shape.IsNull() && (failed[i] || !meshDoubt(parts[i].shape).empty()))
                doubted.push_back({parts[i].label, failed[i] != 0});
        if (doubted.empty())
            break;
        int repaired = 0;
        try {
            std::lock_guard<std::mutex> lock(readerMutex());
            repaired = repairMeshDoubts(store->doc, doubted, healing, repairedLabels);
        } catch (const Standard_Failure&) {
            sound = false; // the full reading repairs what it can
            return partial;
        }
        if (repaired == 0)
            break;
        healing.repairs += repaired;
    }
    if (lightHealing)
        noteStepRepairs(healing.repairs);
    auto& parts = conv->parts();
    // Topology and tessellation of each item in parallel; the engine shapes behind the face and
    // edge records go into the store's maps afterwards, in item order.
    struct ItemJob {
        RepItem* item;
        const TopoDS_Shape* shape;
        const FaceStyles* styles;
        BrepShapes brepShapes;
        std::exception_ptr failure;
    };
    std::vector<ItemJob> items;
    for (auto& job : parts)
        for (RepItem* item : job.items)
            items.push_back({item, &store->itemShapes[item], &job.styles, {}, nullptr});
    // Each half of an item done moves the bar (a flat compound is one part of many items). An
    // item's topology and its tessellation read the same shape and are made side by side, so that
    // a part of one body does not make them one after the other.
    std::atomic<std::size_t> halvesDone{0};
    OSD_Parallel::For(
        0, static_cast<int>(2 * items.size()),
        [&](int i) {
            ItemJob& job = items[static_cast<std::size_t>(i / 2)];
            struct Done {
                ProgressRelay& progress;
                std::atomic<std::size_t>& done;
                std::size_t of;
                ~Done() { progress.reach(0.9 + 0.08 * double(++done) / double(of)); }
            } done{progress, halvesDone, 2 * items.size()};
            if (i % 2 == 0) {
                try {
                    if (job.item->kind == ItemKind::Brep)
                        job.item->brep = makeBrep(*job.shape, *job.styles, &job.brepShapes, parallel);
                } catch (...) {
                    job.failure = std::current_exception();
                }
                return;
            }
            try {
                job.item->tess = makeTess(*job.shape, *job.styles);
            } catch (const Standard_Failure&) {
                job.item->tess = std::make_shared<Tess3D>();
            }
        },
        !parallel);
    // A topology that could not be walked fails the load, as the first such item tells.
    for (const ItemJob& job : items)
        if (job.failure)
            std::rethrow_exception(job.failure);
    for (const ItemJob& job : items)
        job.brepShapes.addTo(*store);
    for (RepItem& item : store->items)
        if (item.kind == ItemKind::Curve)
            item.wire = makeWire(store->itemShapes[&item], 0);
    if (progress.cancelled())
        return cancelledResult();
    if (format == Format::Step) {
        try {
            readPmiAndViews(*store, *model, cameras, options.pmi, options.views);
        } catch (const Standard_Failure& e) {
            partial = {Status::Partial,
                       std::string("Some GD&T or views could not be read: ") + e.GetMessageString() + "."};
        }
    }
    // Meshing leaves many freed blocks in the threads' heaps; hand them back.
    ::malloc_trim(0);
    out = model;
    return partial;
}

} // namespace

Result loadCad(const std::filesystem::path& path, Format format, const LoadOptions& options,
               ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    bool sound = false;
    Handle(XSControl_WorkSession) session; // the file as the light reading parsed it
    if (format == Format::Step)
        noteStepRepairs(0);
    if (format == Format::Step && lightStepHealingAllowed()) {
        const Result r = loadOnce(path, format, options, progress, out, true, sound, session);
        if (sound || r.status == Status::Cancelled) {
            noteStepHealing(true);
            return r;
        }
        out.reset();
        progress.rebase();
    }
    if (format == Format::Step)
        noteStepHealing(false);
    return loadOnce(path, format, options, progress, out, false, sound, session);
}

} // namespace bvxcad::engine
