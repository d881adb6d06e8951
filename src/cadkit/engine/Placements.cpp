/*
 * Binds the placements of a STEP assembly's parts to moved part shapes ahead of the engine's own
 * transfer, and counts the occurrences the assembly trees make. Constructing StepPlacements reads
 * the model into a PlacementLinks, whose tables are keyed by entity handle and point at one
 * another by index. The count needs just these tables, while bind() first checks the settings and
 * the session, then has a Binder work through the placement records, sub-assemblies before what
 * holds them. Results go into the session's transient process, and a placement that Binder cannot
 * read in the plain form stays unbound there. Two process-wide atomics carry the on/off switch and
 * the latest count.
 */
#include "cadkit/engine/Placements.h"

#include "cadkit/engine/Shapes.h"

#include <Geom_Axis2Placement.hxx>
#include <HeaderSection_FileName.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Static.hxx>
#include <Message_ProgressScope.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_Map.hxx>
#include <STEPControl_ActorRead.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepGeom_CartesianTransformationOperator3d.hxx>
#include <StepRepr_ItemDefinedTransformation.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepRepr_RepresentationRelationship.hxx>
#include <StepRepr_ShapeRepresentationRelationshipWithTransformation.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepToGeom.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeBinder.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace bvxcad::engine {
namespace {

// Atomic because the switch and the count are shared by the whole process, whichever thread sets
// or reads them.
std::atomic<bool> g_bind{true};
std::atomic<std::size_t> g_lastBound{0};

// The engine's transfer of one part definition, as its transfer of a placement calls it.
struct PartTransfer : STEPControl_ActorRead {
    // Calls a protected overload of the actor on an object that is not a PartTransfer. Naming the
    // method through the derived class satisfies the access check, and the resulting pointer to a
    // member of the base can then be applied to any STEPControl_ActorRead.
    static Handle(TransferBRep_ShapeBinder)
        run(STEPControl_ActorRead& actor, const Handle(StepBasic_ProductDefinition) & pd,
            const Handle(Transfer_TransientProcess) & tp, const Message_ProgressRange& range)
    {
        using Fn = Handle(TransferBRep_ShapeBinder) (STEPControl_ActorRead::*)(
            const Handle(StepBasic_ProductDefinition)&, const Handle(Transfer_TransientProcess)&,
            const Standard_Boolean, const Message_ProgressRange&);
        // The type Fn picks the overload that takes a product definition, so a change in that
        // signature shows up as a compile error here.
        const Fn fn = &PartTransfer::TransferEntity;
        return (actor.*fn)(pd, tp, Standard_False, range);
    }
};

} // namespace

// What one placement's transfer needs, as its links state it.
struct LinkedPlacement {
    // The placement entity itself, set when the record is made; it is also the key under which the
    // moved shape is bound.
    Handle(StepRepr_NextAssemblyUsageOccurrence) nauo;
    Handle(StepRepr_RepresentationRelationship) relation;
    // Counts every context dependent representation found for the placement, while `relation`
    // keeps just the latest one. Binder takes a record only at exactly 1: at 0 there is no
    // relation, and at 2 or more the choice would be arbitrary.
    int relations = 0; // shape representations of the placement (one is the plain form)
};

// The links of the file gathered in one pass: each representation's one shape definition's part
// (null when several definitions or another kind of definition hold it), each placement's
// relationship, the placements of each assembly, and each representation's items when asked.
class PlacementLinks {
public:
    explicit PlacementLinks(const Handle(StepData_StepModel) & model) : m_model(model)
    {
        // Model entities are numbered from 1. Their order in the file does not matter, because a
        // relationship may arrive before its placement or after it and both reach the same record
        // through placement().
        for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
            const Handle(Standard_Transient)& e = model->Value(i);
            if (e.IsNull())
                continue;
            if (e->IsKind(STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation)))
                addDefinition(Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(e));
            else if (e->IsKind(STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation)))
                addRelation(Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(e));
            else if (e->IsKind(STANDARD_TYPE(StepRepr_NextAssemblyUsageOccurrence)))
                addPlacement(Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(e));
        }
    }

    std::vector<LinkedPlacement>& placements() { return m_placements; }
    const Handle(StepData_StepModel) & model() const { return m_model; }
    // Indices into placements() of what the assembly `pd` places, or null when `pd` is no
    // assembly.
    const std::vector<std::size_t>* placementsOf(const Handle(StepBasic_ProductDefinition) & pd) const
    {
        const std::size_t* at = m_assemblies.Seek(pd);
        return at ? &m_children[*at] : nullptr;
    }
    // A null result means either that no definition holds the representation or that its part is
    // ambiguous; sides() treats both as not plain.
    Handle(StepBasic_ProductDefinition) partOf(const Handle(StepRepr_Representation) & rep) const
    {
        const Handle(StepBasic_ProductDefinition)* pd = m_parts.Seek(rep);
        return pd ? *pd : Handle(StepBasic_ProductDefinition)();
    }
    // Whether `item` is listed by `rep`, compared by identity. The items are put in a set the
    // first time a representation is asked about, so a part placed many times has its item list
    // walked once. `rep` must not be null.
    bool holds(const Handle(StepRepr_Representation) & rep, const Handle(Standard_Transient) & item)
    {
        std::size_t at = m_items.size();
        if (const std::size_t* known = m_itemsAt.Seek(rep)) {
            at = *known;
        } else {
            // `at` is still the size of m_items before the new set is added, which is the index
            // that set gets.
            m_itemsAt.Bind(rep, at);
            m_items.emplace_back();
            for (Standard_Integer k = 1; k <= rep->NbItems(); ++k)
                m_items.back().Add(rep->ItemsValue(k));
        }
        return m_items[at].Contains(item);
    }

    // How many occurrences the assemblies' trees place, each assembly that is placed nowhere a
    // root, up to `cap` + 1. Parts that are neither placed nor assemblies are not counted.
    std::uint64_t occurrences(std::uint64_t cap) const
    {
        // Collects everything that is placed somewhere; an assembly missing from this set is a
        // root. Assemblies that only place one another in a ring have no root and add nothing to
        // the total.
        NCollection_Map<Handle(Standard_Transient)> placed;
        for (const LinkedPlacement& p : m_placements)
            placed.Add(p.nauo->RelatedProductDefinition());
        // Counts already worked out, so a sub-assembly used in many places is walked once however
        // often it is placed.
        NCollection_DataMap<Handle(Standard_Transient), std::uint64_t> counted;
        NCollection_Map<Handle(Standard_Transient)> visiting;
        std::uint64_t total = 0;
        for (NCollection_DataMap<Handle(Standard_Transient), std::size_t>::Iterator it(m_assemblies);
             it.More(); it.Next())
            if (!placed.Contains(it.Key()))
                total = std::min(cap + 1, total + occurrencesOf(it.Key(), cap, counted, visiting, 0));
        // A result of `cap` + 1 means more than `cap`: with a cap of 100, both 101 and 5000
        // occurrences return 101. Cutting at every addition also keeps the sums from overflowing,
        // provided twice `cap` + 1 fits in 64 bits.
        return total;
    }

private:
    // The same limit as Binder::kMaxDepth; the two are separate constants and must be changed
    // together for the count to follow the binding.
    static constexpr int kMaxDepth = 64;

    // The occurrences one placement of `pd` makes (itself and all it places); an assembly met
    // again inside itself or deeper than the transfer goes counts as itself alone.
    std::uint64_t occurrencesOf(const Handle(Standard_Transient) & pd, std::uint64_t cap,
                                NCollection_DataMap<Handle(Standard_Transient), std::uint64_t>& counted,
                                NCollection_Map<Handle(Standard_Transient)>& visiting, int depth) const
    {
        // Example: a root places assembly A twice and A places a part three times. A counts 1 + 3
        // = 4, is remembered, and the root counts 1 + 4 + 4 = 9.
        if (const std::uint64_t* known = counted.Seek(pd))
            return *known;
        const std::size_t* at = m_assemblies.Seek(pd);
        // Add returns false when `pd` is already on the current path, which ends a cycle. It is
        // tested last so that `pd` enters the set only when the walk goes on to the matching
        // Remove below.
        if (!at || depth > kMaxDepth || !visiting.Add(pd))
            return 1;
        std::uint64_t n = 1;
        for (const std::size_t k : m_children[*at])
            n = std::min(cap + 1,
                         n +
                             occurrencesOf(m_placements[k].nauo->RelatedProductDefinition(), cap, counted,
                                           visiting, depth + 1));
        // Taken off the path again, since meeting the same assembly in a sibling branch is no
        // cycle.
        visiting.Remove(pd);
        counted.Bind(pd, n);
        return n;
    }

    void addDefinition(const Handle(StepShape_ShapeDefinitionRepresentation) & sdr)
    {
        // Without a representation there is nothing to key the entry on, so the definition is
        // skipped.
        const Handle(StepRepr_Representation) rep = sdr->UsedRepresentation();
        if (rep.IsNull())
            return;
        Handle(StepBasic_ProductDefinition) pd;
        const Handle(StepRepr_ProductDefinitionShape) pds =
            Handle(StepRepr_ProductDefinitionShape)::DownCast(sdr->Definition().PropertyDefinition());
        // The engine reads the part of a definition of exactly this kind.
        if (!pds.IsNull() && sdr->DynamicType() == STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation))
            pd = pds->Definition().ProductDefinition();
        // A second definition of the same representation makes its part ambiguous. Bind replaces
        // the stored value with null, and the key stays bound, so a third definition cannot bring
        // a part back.
        if (m_parts.IsBound(rep))
            pd.Nullify();
        m_parts.Bind(rep, pd);
    }
    void addRelation(const Handle(StepShape_ContextDependentShapeRepresentation) & cdsr)
    {
        // The chain runs from the representation through its product definition shape to the
        // placement; a relationship whose chain ends elsewhere is ignored and leaves no record.
        const Handle(StepRepr_ProductDefinitionShape) pds = cdsr->RepresentedProductRelation();
        if (pds.IsNull())
            return;
        const Handle(StepRepr_NextAssemblyUsageOccurrence) nauo =
            Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(
                pds->Definition().ProductDefinitionRelationship());
        if (nauo.IsNull())
            return;
        LinkedPlacement& p = placement(nauo);
        p.relation = cdsr->RepresentationRelation();
        ++p.relations;
    }
    void addPlacement(const Handle(StepRepr_NextAssemblyUsageOccurrence) & nauo)
    {
        // (Each entity once: its relationship may have made its record already.)
        placement(nauo);
        // The index is stored rather than a reference, because m_placements still grows during the
        // pass and may move its records.
        const std::size_t at = m_placementAt.Find(nauo);
        const Handle(StepBasic_ProductDefinition) assembly = nauo->RelatingProductDefinition();
        // The record stays in m_placements without an assembly; sides() later turns it down.
        if (assembly.IsNull())
            return;
        if (!m_assemblies.IsBound(assembly)) {
            m_assemblies.Bind(assembly, m_children.size());
            m_children.emplace_back();
        }
        m_children[m_assemblies.Find(assembly)].push_back(at);
    }
    // Finds or makes the record of a placement. The reference returned holds only until the next
    // record is added, as that may reallocate the vector.
    LinkedPlacement& placement(const Handle(StepRepr_NextAssemblyUsageOccurrence) & nauo)
    {
        if (const std::size_t* at = m_placementAt.Seek(nauo))
            return m_placements[*at];
        m_placementAt.Bind(nauo, m_placements.size());
        m_placements.emplace_back();
        m_placements.back().nauo = nauo;
        return m_placements.back();
    }

    Handle(StepData_StepModel) m_model;
    // Representation to its part, null when ambiguous. A bound null differs from a missing key for
    // addDefinition, which looks at the key.
    NCollection_DataMap<Handle(Standard_Transient), Handle(StepBasic_ProductDefinition)> m_parts;
    NCollection_DataMap<Handle(Standard_Transient), std::size_t> m_placementAt;
    std::vector<LinkedPlacement> m_placements;
    NCollection_DataMap<Handle(Standard_Transient), std::size_t> m_assemblies;
    // One list for each assembly, at the index that m_assemblies gives; each list holds indices
    // into m_placements.
    std::vector<std::vector<std::size_t>> m_children;
    NCollection_DataMap<Handle(Standard_Transient), std::size_t> m_itemsAt;
    std::vector<NCollection_Map<Handle(Standard_Transient)>> m_items;
};

namespace {

// Files whose assemblies the engine transfers otherwise than by their placements' links.
bool plainAssemblies(const Handle(StepData_StepModel) & model)
{
    // These settings are process-wide and are read at each bind, so they must already hold the
    // values the coming transfer will use.
    if (!TCollection_AsciiString(Interface_Static::CVal("read.step.product.mode")).IsEqual("ON"))
        return false;
    const Standard_Integer level = Interface_Static::IVal("read.step.assembly.level");
    if (level != 1 && level != 2)
        return false;
    // The engine reads the shapes of one maker's files in a way of their own.
    for (Interface_EntityIterator it = model->Header(); it.More(); it.Next()) {
        // Header entities of other kinds cast to null and are passed over; Search gives -1 when
        // the text does not occur.
        const Handle(HeaderSection_FileName) name = Handle(HeaderSection_FileName)::DownCast(it.Value());
        if (!name.IsNull() && !name->PreprocessorVersion().IsNull() &&
            name->PreprocessorVersion()->Search("I-DEAS") != -1)
            return false;
    }
    return true;
}

// Does the binding for one call of StepPlacements::bind. It holds references to the links and the
// actor, so both must outlive it, and its set of parts in progress is shared by the whole
// recursion.
class Binder {
public:
    Binder(PlacementLinks& links, STEPControl_ActorRead& actor,
           const Handle(Transfer_TransientProcess) & tp) :
        m_links(links),
        m_actor(actor), m_tp(tp)
    { }

    // Binds placement `at` (and first those of its part, when the part is an assembly).
    void place(std::size_t at, const Message_ProgressRange& range, int depth = 0)
    {
        // The reference stays good through the recursion below, because no record is added once
        // the links are built.
        LinkedPlacement& p = m_links.placements()[at];
        // The loop in bind() visits each record by index, including those already bound as part of
        // a sub-assembly; IsBound makes those a no-op. It also respects whatever was bound before
        // this run.
        if (m_tp->IsBound(p.nauo) || p.relations != 1 || p.relation.IsNull() || depth > kMaxDepth)
            return;
        bool reversed = false;
        Handle(StepRepr_Representation) rep;
        if (!sides(p, reversed, rep))
            return;
        gp_Trsf trsf;
        if (!transformation(p.relation, trsf))
            return;
        const Handle(StepBasic_ProductDefinition) pd = p.nauo->RelatedProductDefinition();
        // A binder left by an earlier placement of the same part is reused, so ten placements of a
        // part cost one part transfer and ten moves.
        Handle(Transfer_Binder) binder = m_tp->Find(pd);
        if (binder.IsNull()) {
            // The part is already being worked on further up, so the assembly contains itself;
            // going on would not end.
            if (m_visiting.Contains(pd))
                return;
            m_visiting.Add(pd);
            // The inner placements must be bound before the part is run: the engine then finds
            // them done while it builds the assembly. They get empty progress ranges, as the range
            // given here belongs to the part's own transfer.
            if (const std::vector<std::size_t>* inner = m_links.placementsOf(pd))
                for (const std::size_t k : *inner)
                    place(k, Message_ProgressRange(), depth + 1);
            m_visiting.Remove(pd);
            binder = PartTransfer::run(m_actor, pd, m_tp, range);
        }
        TopoDS_Shape shape = TransferBRep::ShapeResult(binder);
        // A part that yields no shape leaves the placement unbound, so it falls to the engine's
        // transfer.
        if (shape.IsNull())
            return;
        // `shape` is a handle to shared geometry with a location of its own, so Move places this
        // occurrence without touching the part's result or copying geometry. In the reversed form
        // the transformation leads from assembly to part and has to be inverted.
        if (trsf.Form() != gp_Identity)
            shape.Move(TopLoc_Location(reversed ? trsf.Inverted() : trsf));
        m_tp->Bind(p.nauo, new TransferBRep_ShapeBinder(shape));
        ++m_bound;
    }
    std::size_t bound() const { return m_bound; }

private:
    static constexpr int kMaxDepth = 64;

    // Which side of the relationship is the part: the first representation belongs to the part
    // and the second to the assembly, or (reversed) the other way round; else the engine reads it.
    bool sides(const LinkedPlacement& p, bool& reversed, Handle(StepRepr_Representation) & rep) const
    {
        const Handle(StepRepr_Representation) rep1 = p.relation->Rep1();
        const Handle(StepRepr_Representation) rep2 = p.relation->Rep2();
        if (rep1.IsNull() || rep2.IsNull())
            return false;
        const Handle(StepBasic_ProductDefinition) pd1 = m_links.partOf(rep1), pd2 = m_links.partOf(rep2);
        const Handle(StepBasic_ProductDefinition) part = p.nauo->RelatedProductDefinition();
        const Handle(StepBasic_ProductDefinition) assembly = p.nauo->RelatingProductDefinition();
        // Needed before the comparisons below: partOf gives null for an ambiguous representation,
        // and a null part would otherwise compare equal to it.
        if (part.IsNull() || assembly.IsNull())
            return false;
        if (pd1 == part && pd2 == assembly)
            reversed = false;
        else if (pd2 == part && pd1 == assembly)
            reversed = true;
        else
            return false;
        rep = reversed ? rep2 : rep1;
        return true;
    }

    // The relationship's transformation as the engine computes it, taking each representation's
    // units; only axes that belong to their representations (else the engine mends or warns).
    bool transformation(const Handle(StepRepr_RepresentationRelationship) & relation, gp_Trsf& trsf)
    {
        // Starts as the identity, which is what the returns with true before any computation hand
        // back: the part then stays where it is. A false return means the placement is left alone.
        trsf = gp_Trsf();
        const Handle(StepRepr_ShapeRepresentationRelationshipWithTransformation) with =
            Handle(StepRepr_ShapeRepresentationRelationshipWithTransformation)::DownCast(relation);
        if (with.IsNull())
            return true;
        const StepRepr_Transformation t = with->TransformationOperator();
        // An operator is handed to the actor whole.
        if (!Handle(StepGeom_CartesianTransformationOperator3d)::DownCast(t.Value()).IsNull()) {
            m_actor.ComputeSRRWT(relation, m_tp, trsf);
            return true;
        }
        const Handle(StepRepr_ItemDefinedTransformation) item = t.ItemDefinedTransformation();
        if (item.IsNull())
            return true;
        const Handle(StepGeom_Axis2Placement3d) origin =
            Handle(StepGeom_Axis2Placement3d)::DownCast(item->TransformItem1());
        const Handle(StepGeom_Axis2Placement3d) target =
            Handle(StepGeom_Axis2Placement3d)::DownCast(item->TransformItem2());
        if (origin.IsNull() || target.IsNull())
            return true;
        const Handle(StepRepr_Representation) rep1 = relation->Rep1(), rep2 = relation->Rep2();
        // Each axis must be an item of its own side's representation, the origin of the first and
        // the target of the second; the units taken for it below come from that representation.
        if (!m_links.holds(rep1, origin) || !m_links.holds(rep2, target))
            return false;
        // The order matters: units are prepared for a representation just before its axis is
        // converted, since the two sides may state different units. Sides that share one
        // representation need this once.
        m_actor.PrepareUnits(rep1, m_tp);
        const Handle(Geom_Axis2Placement) from = StepToGeom::MakeAxis2Placement(origin);
        if (rep2 != rep1)
            m_actor.PrepareUnits(rep2, m_tp);
        const Handle(Geom_Axis2Placement) to = StepToGeom::MakeAxis2Placement(target);
        m_actor.PrepareUnits(Handle(StepRepr_Representation)(), m_tp);
        if (from.IsNull() || to.IsNull())
            return false;
        // The target goes first. With the origin axes at (0, 0, 0) and the target at (100, 0, 0),
        // both with standard directions, the result moves a shape by +100 along X; swapping the
        // arguments would give -100.
        trsf.SetTransformation(gp_Ax3(to->Ax2()), gp_Ax3(from->Ax2()));
        return true;
    }

    PlacementLinks& m_links;
    STEPControl_ActorRead& m_actor;
    Handle(Transfer_TransientProcess) m_tp;
    NCollection_Map<Handle(Standard_Transient)> m_visiting;
    std::size_t m_bound = 0;
};

} // namespace

void setStepPlacementsBound(bool bound) { g_bind = bound; }
std::size_t lastStepPlacementsBound() { return g_lastBound; }

// A null session, or a model that is not a STEP model, leaves m_links empty; occurrences() then
// answers 0 and bind() binds nothing.
StepPlacements::StepPlacements(const Handle(XSControl_WorkSession) & session) : m_session(session)
{
    // Reset here so that a read whose bind() returns early does not report the count of the read
    // before.
    g_lastBound = 0;
    const Handle(StepData_StepModel) model = session.IsNull()
        ? Handle(StepData_StepModel)()
        : Handle(StepData_StepModel)::DownCast(session->Model());
    if (!model.IsNull())
        m_links = std::make_unique<PlacementLinks>(model);
}

// Defined here because the header only declares PlacementLinks, and the unique_ptr needs the
// complete type to delete it.
StepPlacements::~StepPlacements() = default;

std::uint64_t StepPlacements::occurrences(std::uint64_t cap) const
{
    return m_links ? m_links->occurrences(cap) : 0;
}

BoundPlacements StepPlacements::bind(double lengthUnitMm, ProgressRelay& progress, double from, double to)
{
    BoundPlacements out;
    // m_links is tested before the session is used: when it is set, the session was not null.
    if (!g_bind || !m_links || m_session->TransferReader().IsNull())
        return out;
    const Handle(StepData_StepModel)& model = m_links->model();
    const Handle(XSControl_TransferReader) tr = m_session->TransferReader();
    // The settings are checked first, so a file that is turned down does not start a transfer. The
    // actor and the process are fetched only after BeginTransfer.
    if (!plainAssemblies(model) || !tr->BeginTransfer())
        return out;
    const Handle(STEPControl_ActorRead) actor = Handle(STEPControl_ActorRead)::DownCast(tr->Actor());
    const Handle(Transfer_TransientProcess) tp = tr->TransientProcess();
    if (actor.IsNull() || tp.IsNull())
        return out;
    const std::size_t count = m_links->placements().size();
    if (count == 0)
        return out;
    // The transfer gives the parsed model the document's unit when it starts.
    if (!model->IsInitializedUnit())
        model->SetLocalLengthUnit(lengthUnitMm);
    Handle(Indicator) indicator = new Indicator(progress, from, to);
    // One step for each record, bound or not, so that skipped placements still move the progress
    // on.
    Message_ProgressScope scope(indicator->Start(), nullptr, Standard_Real(count));
    Binder binder(*m_links, *actor, tp);
    try {
        // A cancel is noticed between two records; what was bound up to then stays bound.
        for (std::size_t i = 0; i < count && scope.More(); ++i)
            binder.place(i, scope.Next());
    } catch (const Standard_Failure&) {
        // The engine's transfer meets the same and says what failed.
    }
    // Read after the try block, so placements bound before a failure are counted too.
    out.bound = binder.bound();
    g_lastBound = out.bound;
    out.cancelled = progress.cancelled();
    return out;
}

} // namespace bvxcad::engine
