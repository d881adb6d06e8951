// Kit entities written as the kit's own PMI record, and the element that carries it (layouts in
// reader/PmiLayout.h).
#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/PmiLayout.h"
#include "jtkit/writer/ByteWriter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

namespace bvxjt::detail {

namespace {

// Writes one node's record. Entities get ordinals first, since associations and attributes refer
// to them by ordinal; strings are numbered while the body is written.
class PmiWriter {
public:
    // Both references are kept, not copied, so the node and the id function must live until
    // write() returns.
    PmiWriter(const JtkHierarchy& n, const NodeIdOf& ids) : node(n), idOf(ids) { }

    // Returns false and leaves out untouched when the node has neither an entity to write nor an
    // association. Associations alone are enough for a record.
    bool write(ByteWriter& out)
    {
        const int count = node.numAssociatedEntities(JtkPMI_ENTITY);
        // One list per entry of kPmiFamilies, under the same index, so that the form can be looked
        // up by it when the list is written.
        std::vector<std::vector<const JtkPMIEntity*>> families(std::size(kPmiFamilies));
        std::vector<const JtkPMIEntity*> views, generic;
        for (int i = 0; i < count; ++i) {
            const auto* e = dynamic_cast<const JtkPMIEntity*>(node.getAssociatedEntity(JtkPMI_ENTITY, i));
            if (!e)
                continue;
            PmiForm form = PmiForm::Annotation;
            // A family is tried first, then the view type, then the generic forms. A type that
            // matches none is left out and gets no ordinal.
            if (const int f = pmiFamilyOf(e->typeID()); f >= 0)
                families[static_cast<std::size_t>(f)].push_back(e);
            else if (e->typeID() == JtkPMI_MODEL_VIEW)
                views.push_back(e);
            else if (pmiGenericForm(e->typeID(), form))
                generic.push_back(e);
        }
        // Ordinals must follow the order in which the entities are written: families, generic
        // ones, views. With two family entities, one generic and one view they are 0 and 1, 2, and
        // 3. Numbering is complete before associations() and attributes() look anything up.
        for (const auto& list : families)
            number(list);
        number(generic);
        number(views);
        if (ordinals.empty() && node.numPMIAttrAssociations() == 0)
            return false;

        // Strings are numbered as the body is written; the table goes in before the views.
        ByteWriter w;
        w.i16(kPmiManagerVersion);
        w.i16(0);
        for (std::size_t f = 0; f < families.size(); ++f) {
            w.i32(static_cast<std::int32_t>(families[f].size()));
            for (const auto* e : families[f])
                entity(w, *e, kPmiFamilies[f].form);
        }
        // Both go into w, ahead of the string table, and attributes() adds strings of its own.
        associations(w);
        attributes(w);
        ByteWriter tail;
        tail.i32(static_cast<std::int32_t>(generic.size()));
        for (const auto* e : generic) {
            PmiForm form = PmiForm::Annotation;
            // The type passed this test when it was sorted, so the call is made just to get the
            // form again.
            pmiGenericForm(e->typeID(), form);
            // The generic list mixes types, so each entry starts with its type ID.
            tail.i32(e->typeID());
            entity(tail, *e, form);
        }
        tail.i32(static_cast<std::int32_t>(views.size()));
        for (const auto* e : views)
            entity(tail, *e, PmiForm::ModelView);
        // The table is complete only now that body and tail are both built; no text() call may
        // come after this.
        w.i32(static_cast<std::int32_t>(table.size()));
        for (const auto& s : table)
            w.mbString(s);
        w.raw(tail.bytes().data(), tail.size());
        out.raw(w.bytes().data(), w.size());
        return true;
    }

private:
    // The size is read before the insertion, so the first entity gets 0. One that is already
    // numbered keeps its ordinal.
    void number(const std::vector<const JtkPMIEntity*>& list)
    {
        for (const auto* e : list)
            ordinals.emplace(e, static_cast<std::int32_t>(ordinals.size()));
    }

    // Equal strings share one index. These indices count in this record's own table, not in the
    // one of the published layout.
    std::int32_t text(const std::string& s)
    {
        auto [it, added] = strings.emplace(s, static_cast<std::int32_t>(table.size()));
        if (added)
            table.push_back(s);
        return it->second;
    }
    // -1 stands for no string, which keeps empty names and colours out of the table.
    std::int32_t optionalText(const std::string& s) { return s.empty() ? -1 : text(s); }

    static void f32s(ByteWriter& w, const double* v, int n)
    {
        for (int i = 0; i < n; ++i)
            w.f32(static_cast<float>(v[i]));
    }

    // Type ID for reference geometry only, then id and name, then what the form adds. The
    // reference casts throw std::bad_cast if the class does not fit the form.
    void entity(ByteWriter& w, const JtkPMIEntity& e, PmiForm form)
    {
        if (form == PmiForm::Reference)
            w.i32(e.typeID());
        w.i32(e.getId());
        w.i32(optionalText(e.getName()));
        switch (form) {
        case PmiForm::Annotation: annotation(w, dynamic_cast<const JtkPMIAnnotation&>(e)); break;
        case PmiForm::Reference: reference(w, dynamic_cast<const JtkPMIReferenceGeometry&>(e)); break;
        case PmiForm::ModelView: modelView(w, dynamic_cast<const JtkPMIModelView&>(e)); break;
        case PmiForm::ViewSet: {
            const auto& set = dynamic_cast<const JtkPMIViewSet&>(e);
            // The count goes ahead of the views, as for each list of variable length in this
            // record.
            w.i32(set.numModelViews());
            for (int i = 0; i < set.numModelViews(); ++i)
                w.i32(set.getModelView(i));
            break;
        }
        case PmiForm::Section: {
            const auto& s = dynamic_cast<const JtkPMISection&>(e);
            double v[6];
            s.getPosition(v);
            s.getNormal(v + 3);
            f32s(w, v, 6);
            w.i32(s.getCapDisplay());
            w.i32(s.getCurveDisplay());
            break;
        }
        // A design group has nothing beyond its id and name.
        case PmiForm::DesignGroup: break;
        }
    }

    void annotation(ByteWriter& w, const JtkPMIAnnotation& a)
    {
        double f[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        // The flag tells whether the entity has a frame, but nine floats follow either way, unlike
        // in the published head, where they are left out.
        w.u8(a.getVisualFrame(f, f + 3, f + 6) ? 1 : 0);
        f32s(w, f, 9);
        w.i32(a.numVisualTextData());
        for (int i = 0; i < a.numVisualTextData(); ++i) {
            JtkPMITextData t;
            a.getVisualTextData(i, t);
            w.i32(text(t.text));
            w.i32(t.fontCode);
            // Each text item keeps its own height and option here; the published layout holds just
            // the first height and no option.
            w.f32(static_cast<float>(t.height));
            f32s(w, t.points, 6);
            w.i32(t.option);
        }
        std::vector<int> bounds;
        std::vector<double> coords;
        a.getVisualPolylineData(bounds, coords);
        // All bounds in full 32 bits, including those past 65535 that the published layout has to
        // leave out.
        w.i32(static_cast<std::int32_t>(bounds.size()));
        for (int b : bounds)
            w.i32(b);
        w.i32(static_cast<std::int32_t>(coords.size() / 3));
        // Whole points only, to agree with the count above: 7 numbers give 2 points and 6 floats.
        f32s(w, coords.data(), static_cast<int>(coords.size() / 3 * 3));
        w.i32(optionalText(a.getTextColour()));
        w.i32(optionalText(a.getSymbolColour()));
    }

    void reference(ByteWriter& w, const JtkPMIReferenceGeometry& g)
    {
        const int n = g.numPoints();
        std::vector<double> p(3 * static_cast<std::size_t>(n));
        g.getPoints(p.data(), n);
        w.i32(n);
        f32s(w, p.data(), 3 * n);
        // Each getter called by name: GCC 12's bounds check misreads the index of a call through
        // an array of member-function pointers, which stops the sanitizer build's tests.
        float c[4][4];
        const bool has[4] = {g.getMaterialAmbientColour(c[0]), g.getMaterialDiffuseColour(c[1]),
                             g.getMaterialSpecularColour(c[2]), g.getMaterialEmissionColour(c[3])};
        // Bit k is set when colour k is present, and only those colours follow, four floats each.
        // Diffuse and emission alone give 2 + 8 = 10 and eight floats. A colour whose getter
        // returned false is not read, since c has no starting values.
        std::uint8_t mask = 0;
        for (int k = 0; k < 4; ++k)
            if (has[k])
                mask = static_cast<std::uint8_t>(mask | (1u << k));
        w.u8(mask);
        for (int k = 0; k < 4; ++k)
            if (mask & (1u << k))
                for (float v : c[k])
                    w.f32(v);
        float s = 0;
        const bool shiny = g.getMaterialShininess(s);
        // Unlike the colours, the value follows even when the flag is 0.
        w.u8(shiny ? 1 : 0);
        w.f32(s);
        w.i32(g.getDrawStyleWidth());
    }

    void modelView(ByteWriter& w, const JtkPMIModelView& v)
    {
        w.i32(v.getViewId());
        // The same ten numbers in the same order as in the published view: direction, the second
        // value of getEyeDirection, position, target.
        double d[10];
        v.getEyeDirection(d, d[3]);
        v.getEyePosition(d + 4);
        v.getTargetPoint(d + 7);
        f32s(w, d, 10);
        w.i32(v.numMembers());
        for (int i = 0; i < v.numMembers(); ++i) {
            JtkPMIMember m;
            v.getMember(i, m);
            w.i32(m.id);
            w.i32(m.type);
            w.i32(optionalText(m.path));
            w.i32(m.option);
        }
    }

    std::int32_t ordinalOf(const JtkRefCounted* e) const
    {
        // Gives -1 for null, for an object that is not a PMI entity and for an entity that got no
        // ordinal. Null entries were skipped in write(), so a failed cast finds nothing in the
        // map.
        auto it = ordinals.find(dynamic_cast<const JtkPMIEntity*>(e));
        return it == ordinals.end() ? -1 : it->second;
    }

    // A face or edge end that holds its part node, or names this node, names the part by its
    // id in the file.
    std::int32_t partIdOf(const JtkPMIAssociationEnd& end) const
    {
        // An id that is already set, or an end of another type, passes through unchanged. Only
        // negative ids of face and edge ends go further.
        if (end.partId >= 0 || (end.type != JtkPMI_FACE_END && end.type != JtkPMI_EDGE_END))
            return end.partId;
        const auto* part =
            end.partId == JtkPMI_OWN_PART ? &node : dynamic_cast<const JtkHierarchy*>(end.entity);
        // No part node to name, so the negative id is written as it stands.
        if (!part)
            return end.partId;
        // An empty idOf falls back to the node's own id.
        return idOf ? idOf(*part) : part->getId();
    }

    void associations(ByteWriter& w)
    {
        const int n = node.numPMIAttrAssociations();
        w.i32(n);
        for (int i = 0; i < n; ++i) {
            JtkPMIAttrAssociation a;
            // Each init is paired with a fini, which comes after both ends are written because
            // their entity pointers are read until then.
            node.init_PMIAttrAssociation(i, a);
            // Five numbers per end, first end before second, so ten per association.
            for (const auto* end : {&a.first, &a.second}) {
                w.i32(ordinalOf(end->entity));
                w.i32(end->type);
                w.i32(end->id);
                w.i32(partIdOf(*end));
                w.i32(end->identifier);
            }
            node.fini_PMIAttrAssociation(a);
        }
    }

    void attributes(ByteWriter& w)
    {
        // Rows are collected first because their count goes ahead of them, and because text() must
        // number their strings before the table is written.
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, int>> rows;
        std::vector<std::pair<const JtkPMIEntity*, std::int32_t>> order(ordinals.begin(), ordinals.end());
        // The map is ordered by address, which can change from run to run. Sorting by ordinal
        // keeps the order of the rows, and with it the numbering of the strings, independent of
        // that.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [e, ordinal] : order)
            if (const auto* g = dynamic_cast<const JtkPMIGenericEntity*>(e))
                for (int i = 0; i < g->numProperties(); ++i) {
                    std::string key, value;
                    int flag = 0;
                    // A property that cannot be read makes no row, so the count is that of the
                    // rows and not of numProperties().
                    if (g->getAttrProperty(i, key, value, flag))
                        rows.emplace_back(ordinal, text(key), text(value), flag);
                }
        w.i32(static_cast<std::int32_t>(rows.size()));
        for (const auto& [ordinal, key, value, flag] : rows) {
            w.i32(ordinal);
            w.i32(key);
            w.i32(value);
            w.i32(flag);
        }
    }

    const JtkHierarchy& node;
    const NodeIdOf& idOf;
    // The entities are borrowed from the node. The keys also serve attributes(), which goes
    // through them in order of ordinal.
    std::map<const JtkPMIEntity*, std::int32_t> ordinals;
    std::map<std::string, std::int32_t> strings;
    std::vector<std::string> table;
};

} // namespace

// False means that the node has nothing to record and w is unchanged.
bool writeKitPmiRecord(ByteWriter& w, const JtkHierarchy& node, const NodeIdOf& idOf)
{
    return PmiWriter(node, idOf).write(w);
}

bool writePmiManagerBody(ByteWriter& w, const JtkHierarchy& node, const NodeIdOf& idOf)
{
    // The record is built in a buffer of its own for two reasons: its result decides whether
    // anything is written at all, and its size must stand ahead of its bytes. On false, w is left
    // as it was.
    ByteWriter record;
    if (!writeKitPmiRecord(record, node, idOf))
        return false;
    // The published layout comes first, then the tag, the record's length in bytes and the record.
    // The record repeats the entities and adds what the published part leaves out, such as
    // associations and properties.
    writePublishedPmi(w, node);
    w.u32(kKitRecordTag);
    w.i32(static_cast<std::int32_t>(record.size()));
    w.raw(record.bytes().data(), record.size());
    return true;
}

} // namespace bvxjt::detail
