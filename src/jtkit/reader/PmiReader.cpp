// The kit's own PMI record read into kit entities, and the element read in either layout
// (layouts in PmiLayout.h).
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/PmiLayout.h"

#include <functional>
#include <memory>

namespace bvxjt::detail {

namespace {

// Smallest stored sizes, for the counts read from the data.
constexpr std::size_t kTextBytes = 4 * 4 + 6 * 4 + 4, kMemberBytes = 16, kEndBytes = 20;

// Deleter that gives up one counted reference instead of deleting. entity() takes that reference
// right after creating the object, so a pointer held in the entity list stands for exactly one
// reference.
struct Unref {
    void operator()(JtkRefCounted* e) const { e->unref(); }
};

// Reads the record front to back in one pass. Entities name strings and other entities that may be
// stored later, so such uses are queued as fixups and run once the data is read. The node is
// touched only after the last fixup succeeds, so a broken record adds nothing to it.
class PmiReader {
public:
    PmiReader(ByteReader& reader, std::string& message) : r(reader), error(message) {}

    bool read(JtkHierarchy& node)
    {
        const std::int16_t version = r.i16();
        r.i16();
        if (!r.ok())
            return fail("broken PMI segment: header past the element");
        if (version < 1 || version > kPmiManagerVersion)
            return fail("PMI data of version " + std::to_string(version) + " not readable");
        // The families come in the fixed order of the table, each with its own count. The record
        // may stop at a section boundary, and the sections after it then count as empty.
        for (const PmiFamily& family : kPmiFamilies) {
            if (ended())
                break;
            // Eight bytes are the least an entity takes here: its id and the string id of its
            // name.
            const std::int32_t n = r.count(8);
            // Reference geometry gets -1 because its type stands in the data and entity() reads it
            // there.
            for (std::int32_t i = 0; i < n && r.ok(); ++i)
                if (!entity(family.form, family.form == PmiForm::Reference ? -1 : family.type, &family))
                    return false;
            if (!r.ok())
                return fail("broken PMI segment: entities past the element");
        }
        if (!ended() && !associations())
            return false;
        if (!ended() && !attributes())
            return false;
        if (!ended() && !strings())
            return false;
        // Generic entities carry their type in front, which makes the least size 12 bytes instead
        // of 8. They follow the string table but use it through fixups like the others.
        if (!ended()) {
            const std::int32_t n = r.count(12);
            for (std::int32_t i = 0; i < n && r.ok(); ++i) {
                const std::int32_t type = r.i32();
                PmiForm form = PmiForm::Annotation;
                if (r.ok() && !pmiGenericForm(type, form))
                    return fail("broken PMI segment: generic entity of type " + std::to_string(type));
                if (r.ok() && !entity(form, type, nullptr))
                    return false;
            }
        }
        if (!ended()) {
            const std::int32_t n = r.count(8);
            for (std::int32_t i = 0; i < n && r.ok(); ++i)
                if (!entity(PmiForm::ModelView, JtkPMI_MODEL_VIEW, nullptr))
                    return false;
        }
        if (!r.ok())
            return fail("broken PMI segment: entities past the element");
        // Run in the order they were queued, which keeps texts and view members in stored order.
        // The string table and the entity list are complete by now, so ids and ordinals can be
        // checked against their final sizes.
        for (auto& apply : fixups)
            if (!apply())
                return false;
        // Complete: only now does the node take the entities.
        for (auto& e : entities)
            node.addAssociatedEntity(e.get());
        // The ends already point at their entities, since the fixups filled them in. The reader's
        // own references last until it is destroyed, after these calls.
        for (const auto& a : links)
            node.addPMIAttrAssociation(a);
        return true;
    }

private:
    // The result is false in every case, so callers and fixups can set the message and leave in
    // one statement.
    bool fail(const std::string& message)
    {
        error = message;
        return false;
    }
    // A reader that has failed is not at its end: the next section is then tried and reports the
    // failure, instead of the record passing as complete.
    bool ended() const { return r.ok() && r.remaining() == 0; }

    // A string id: its text is set once the table is read.
    void text(std::function<void(const std::string&)> set)
    {
        const std::int32_t id = r.i32();
        // No text: the setter is not called and the entity keeps what it had.
        if (id == -1)
            return;
        // The id can't be checked yet, as the table may not have been read. The setter may hold a
        // plain pointer to its entity, because growing the entity list moves only the owning
        // pointers, not the objects.
        fixups.push_back([this, id, set = std::move(set)] {
            if (id < 0 || static_cast<std::size_t>(id) >= table.size())
                return fail("broken PMI segment: string " + std::to_string(id) + " outside the string table");
            set(table[static_cast<std::size_t>(id)]);
            return true;
        });
    }

    void f32s(double* out, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] = r.f32();
    }

    // Creates one entity, reads the id and name that all forms share, then the part belonging to
    // the form. The family is needed for reference geometry only, so it may be null for the other
    // forms.
    bool entity(PmiForm form, int type, const PmiFamily* family)
    {
        if (form == PmiForm::Reference) {
            type = r.i32();
            // A family of reference geometry allows two types, and the stored one must be either
            // of them.
            if (r.ok() && type != family->type && type != family->also)
                return fail("broken PMI segment: reference geometry of type " + std::to_string(type));
        }
        std::unique_ptr<JtkPMIEntity, Unref> owned(JtkEntityFactory::createPMI(type, nullptr));
        if (!owned)
            return fail("broken PMI segment: entity of type " + std::to_string(type));
        // Must come before anything that can drop the pointer, or Unref would give up a reference
        // that was never taken.
        owned->ref();
        JtkPMIEntity* e = owned.get();
        // Listed before its body is read: the position in this list is the ordinal that
        // associations and attributes use, so the order of these calls must stay the order of the
        // data.
        entities.push_back(std::move(owned));
        e->setId(r.i32());
        text([e](const std::string& s) { e->setName(s); });
        // The casts below rely on the form fitting the class that the factory made for the type.
        switch (form) {
        case PmiForm::Annotation: annotation(*static_cast<JtkPMIAnnotation*>(e)); break;
        case PmiForm::Reference: reference(*static_cast<JtkPMIReferenceGeometry*>(e)); break;
        case PmiForm::ModelView: modelView(*static_cast<JtkPMIModelView*>(e)); break;
        case PmiForm::ViewSet: {
            auto* set = static_cast<JtkPMIViewSet*>(e);
            const std::int32_t n = r.count(4);
            for (std::int32_t i = 0; i < n && r.ok(); ++i)
                set->addModelView(r.i32());
            break;
        }
        case PmiForm::Section: {
            auto* s = static_cast<JtkPMISection*>(e);
            double v[6];
            f32s(v, 6);
            s->setPosition(v[0], v[1], v[2]);
            s->setNormal(v[3], v[4], v[5]);
            s->setCapDisplay(r.i32());
            s->setCurveDisplay(r.i32());
            break;
        }
        // Nothing is stored beyond the id and the name.
        case PmiForm::DesignGroup: break;
        }
        // annotation() may have set a more exact message before failing the reader, and that one
        // is kept. This works only if the message was empty when reading began.
        if (!r.ok())
            return error.empty() ? fail("broken PMI segment: entity past the element") : false;
        return true;
    }

    // The fixups queued here keep a reference to the annotation, which stays valid because the
    // entity list owns it until the reader goes.
    void annotation(JtkPMIAnnotation& a)
    {
        const bool frame = r.u8() != 0;
        double f[9];
        // The nine floats are stored even when the flag is zero, so they are read in either case
        // to keep the place in the data.
        f32s(f, 9);
        if (frame && r.ok())
            a.setVisualFrame(f, f + 3, f + 6);
        const std::int32_t texts = r.count(kTextBytes);
        for (std::int32_t i = 0; i < texts && r.ok(); ++i) {
            // Shared because std::function needs a callable that can be copied, which a captured
            // unique_ptr would prevent.
            auto data = std::make_shared<JtkPMITextData>();
            const std::int32_t id = r.i32();
            data->fontCode = r.i32();
            data->height = r.f32();
            f32s(data->points, 6);
            data->option = r.i32();
            // Texts keep their order: each is added once its string is known.
            fixups.push_back([this, &a, id, data] {
                if (id < 0 || static_cast<std::size_t>(id) >= table.size())
                    return fail("broken PMI segment: string " + std::to_string(id) + " outside the string table");
                a.addVisualTextData(table[static_cast<std::size_t>(id)], data->points, data->fontCode, data->height,
                                    data->option);
                return true;
            });
        }
        const std::int32_t nb = r.count(4);
        std::vector<int> bounds;
        for (std::int32_t i = 0; i < nb && r.ok(); ++i)
            bounds.push_back(r.i32());
        // Twelve bytes are the three floats of one point.
        const std::int32_t np = r.count(12);
        // The max keeps a negative count from becoming a huge size in the cast.
        std::vector<double> coords(3 * static_cast<std::size_t>(std::max(np, 0)));
        for (auto& c : coords)
            c = r.f32();
        // Without bounds the points are still read past, but no polyline is set.
        if (r.ok() && !bounds.empty()) {
            // The last bound must equal the number of points: with 5 points, a list ending in 5
            // passes and one ending in 4 is refused.
            if (bounds.back() != np ||
                !a.setVisualPolylineData(3, nb, 1, bounds.data(), nullptr, coords.data(), 0, nullptr)) {
                error = "broken PMI segment: polyline bounds do not match their points";
                // This method returns nothing, so the failure travels through the reader's state,
                // which entity() tests after the switch.
                r.fail();
                return;
            }
        }
        text([&a](const std::string& s) { a.setTextColour(s); });
        text([&a](const std::string& s) { a.setSymbolColour(s); });
    }

    void reference(JtkPMIReferenceGeometry& g)
    {
        const std::int32_t n = r.count(12);
        std::vector<double> p(3 * static_cast<std::size_t>(std::max(n, 0)));
        for (auto& v : p)
            v = r.f32();
        if (r.ok() && n > 0)
            g.setPoints(p.data(), n);
        // Bits 0 to 3 stand for ambient, diffuse, specular and emission. Only colours whose bit is
        // set are stored, four floats each: a mask of 5 means ambient and specular, 32 bytes in
        // all.
        const std::uint8_t mask = r.u8();
        // Each setter called by name, as the writer calls the getters (GCC 12's bounds check
        // misreads calls through an array of member-function pointers).
        float c[4][4];
        bool has[4] = {};
        for (int k = 0; k < 4; ++k)
            if (mask & (1u << k)) {
                for (auto& v : c[k])
                    v = r.f32();
                // Stays false when the data ran out, so a partly read colour is not set.
                has[k] = r.ok();
            }
        if (has[0])
            g.setMaterialAmbientColour(c[0]);
        if (has[1])
            g.setMaterialDiffuseColour(c[1]);
        if (has[2])
            g.setMaterialSpecularColour(c[2]);
        if (has[3])
            g.setMaterialEmissionColour(c[3]);
        // The flag only decides whether the value is used; the float after it is stored either
        // way.
        const bool shiny = r.u8() != 0;
        const float s = r.f32();
        if (shiny && r.ok())
            g.setMaterialShininess(s);
        g.setDrawStyleWidth(r.i32());
    }

    void modelView(JtkPMIModelView& v)
    {
        v.setViewId(r.i32());
        double d[10];
        // Ten floats in a row: four for the eye direction, three for the eye position, three for
        // the target point.
        f32s(d, 10);
        v.setEyeDirection(d[0], d[1], d[2], d[3]);
        v.setEyePosition(d[4], d[5], d[6]);
        v.setTargetPoint(d[7], d[8], d[9]);
        const std::int32_t n = r.count(kMemberBytes);
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            auto m = std::make_shared<JtkPMIMember>();
            m->id = r.i32();
            m->type = r.i32();
            const std::int32_t path = r.i32();
            m->option = r.i32();
            // Only the path needs the string table, but the whole member waits for it, so that
            // members with and without a path keep their stored order. A path of -1 leaves the
            // member's path as constructed.
            fixups.push_back([this, &v, m, path] {
                if (path != -1) {
                    if (path < 0 || static_cast<std::size_t>(path) >= table.size())
                        return fail("broken PMI segment: string " + std::to_string(path) +
                                    " outside the string table");
                    m->path = table[static_cast<std::size_t>(path)];
                }
                v.addMember(m->id, m->type, m->path, m->option);
                return true;
            });
        }
    }

    // An entity ordinal resolved once all entities are read.
    std::function<bool(JtkRefCounted*&)> ordinal(std::int32_t n)
    {
        // Ordinals count entities in reading order across all sections: with 3 family entities and
        // 2 generic ones, ordinal 3 is the first generic entity and 5 the first model view. The
        // value -1 means no entity and succeeds with a null pointer.
        return [this, n](JtkRefCounted*& out) {
            out = nullptr;
            if (n == -1)
                return true;
            if (n < 0 || static_cast<std::size_t>(n) >= entities.size())
                return fail("broken PMI segment: entity " + std::to_string(n) + " does not exist");
            out = entities[static_cast<std::size_t>(n)].get();
            return true;
        };
    }

    bool associations()
    {
        const std::int32_t n = r.count(2 * kEndBytes);
        // Sized once, before any fixup refers to a link by its index.
        links.resize(static_cast<std::size_t>(std::max(n, 0)));
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            for (JtkPMIAssociationEnd* end : {&links[static_cast<std::size_t>(i)].first,
                                              &links[static_cast<std::size_t>(i)].second}) {
                auto resolve = ordinal(r.i32());
                end->type = r.i32();
                end->id = r.i32();
                end->partId = r.i32();
                end->identifier = r.i32();
                // The fixup keeps the index and the side rather than the address of the end, so it
                // doesn't depend on where the vector holds its items.
                const std::size_t at = static_cast<std::size_t>(i);
                const bool first = end == &links[at].first;
                fixups.push_back([this, at, first, resolve] {
                    JtkPMIAssociationEnd& e = first ? links[at].first : links[at].second;
                    return resolve(e.entity);
                });
            }
        }
        if (!r.ok())
            return fail("broken PMI segment: associations past the element");
        return true;
    }

    // Each attribute is four integers: entity ordinal, key string, value string and flag. All but
    // the flag are resolved in the fixup.
    bool attributes()
    {
        const std::int32_t n = r.count(16);
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            auto resolve = ordinal(r.i32());
            const std::int32_t key = r.i32(), value = r.i32(), flag = r.i32();
            fixups.push_back([this, resolve, key, value, flag] {
                JtkRefCounted* e = nullptr;
                if (!resolve(e))
                    return false;
                // Null both for ordinal -1 and for an entity of another class. Either is refused
                // below, since an attribute needs an owner.
                auto* g = dynamic_cast<JtkPMIGenericEntity*>(e);
                for (std::int32_t id : {key, value})
                    if (id < 0 || static_cast<std::size_t>(id) >= table.size())
                        return fail("broken PMI segment: string " + std::to_string(id) +
                                    " outside the string table");
                if (!g)
                    return fail("broken PMI segment: attribute of no entity");
                g->addAttrProperty(table[static_cast<std::size_t>(key)], table[static_cast<std::size_t>(value)], flag);
                return true;
            });
        }
        if (!r.ok())
            return fail("broken PMI segment: attributes past the element");
        return true;
    }

    // A string's position in the table is the id by which the fixups look it up, so empty strings
    // must be kept too.
    bool strings()
    {
        const std::int32_t n = r.count(4);
        for (std::int32_t i = 0; i < n && r.ok(); ++i)
            table.push_back(r.mbString());
        if (!r.ok())
            return fail("broken PMI segment: string table past the element");
        return true;
    }

    ByteReader& r;
    std::string& error;
    // In reading order, one counted reference each.
    std::vector<std::unique_ptr<JtkPMIEntity, Unref>> entities;
    std::vector<JtkPMIAttrAssociation> links;
    std::vector<std::string> table;
    std::vector<std::function<bool()>> fixups;
};

} // namespace

// The reader lives for this call only and gives up its entity references on return. A false result
// comes with a message in every case.
bool readKitPmiRecord(ByteReader& r, JtkHierarchy& node, std::string& error)
{
    PmiReader reader(r, error);
    if (reader.read(node))
        return true;
    if (error.empty())
        error = "broken PMI segment";
    return false;
}

bool readPmiManagerBody(ByteReader& r, JtkHierarchy& node, std::string& error, int major, int minor)
{
    // Each layout is tried on a copy of the reader, so a failed attempt leaves the caller's
    // position where it was.
    ByteReader published = r, record;
    std::string why;
    if (readPublishedPmi(published, node, why, major, minor, &record)) {
        r = published;
        // The published layout may carry the kit's record inside it. An empty one means there is
        // none, and the published data alone is enough.
        return record.size() == 0 || readKitPmiRecord(record, node, error);
    }
    // JT 9 and later files hold only the published layout.
    if (major >= 9) {
        error = why;
        return false;
    }
    // A file this viewer wrote before: the kit's record alone. When neither layout reads, the
    // one that read further tells why.
    ByteReader kit = r;
    std::string own;
    if (readKitPmiRecord(kit, node, own)) {
        r = kit;
        return true;
    }
    // With the kit layout stopping at byte 40 and the published one at 120, the published message
    // is reported; it also wins a tie.
    error = kit.pos() > published.pos() ? own : why;
    return false;
}

} // namespace bvxjt::detail
