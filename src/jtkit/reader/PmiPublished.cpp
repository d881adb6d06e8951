// The published layouts of the PMI Manager element read into kit entities (PmiLayout.h).
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/PmiLayout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

namespace bvxjt::detail {

namespace {

using Vec = std::array<double, 3>;

// Deleter that gives back one reference instead of deleting, because kit entities are reference
// counted; create() takes the matching reference.
struct Unref {
    void operator()(JtkRefCounted* e) const { e->unref(); }
};

// What a 2D or 3D data block holds, before its strings are known.
struct Text {
    // Index into the string table, which comes after the entity lists in the element, so it can
    // only be looked up later.
    std::int32_t string;
    std::int32_t font;
    double box[6];
};
struct Data {
    std::int32_t label = 0;
    bool hasFrame = false;
    // Origin, x point and y point. The default maps a stored pair (x, y) to (x, y, 0), which is
    // what a block without a frame gets.
    double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    double height = 0;
    std::vector<Text> texts;
    // Point index where each polyline starts, closed by the point count: 0, 2, 5 means one line
    // over points 0 to 1 and another over points 2 to 4.
    std::vector<int> bounds;
    std::vector<double> coords; // as stored: 2 or 3 per point
    int dimension = 3;
};

// A kind of annotation named by a JT 10 generic entity's type name.
int kindOfName(std::string name)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values, which bytes above 127 can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Row {
        const char* word;
        int type;
    };
    // The first word found in the name wins, so longer phrases stand before the words they
    // contain: "datum target" before "datum", "spot weld" before "weld". Swapped, a "Spot Weld 3"
    // would become a line weld.
    static const Row rows[] = {{"balloon", JtkPMI_BALLOON},
                               {"datum target", JtkPMI_DATUM_TARGET},
                               {"datum", JtkPMI_DATUM_FEATURE_SYMBOL},
                               {"feature control", JtkPMI_FEATURE_CONTROL_FRAME},
                               {"fcf", JtkPMI_FEATURE_CONTROL_FRAME},
                               {"gtol", JtkPMI_FEATURE_CONTROL_FRAME},
                               {"surface finish", JtkPMI_SURFACE_FINISH},
                               {"spot weld", JtkPMI_SPOT_WELD},
                               {"weld", JtkPMI_LINE_WELD},
                               {"locator", JtkPMI_LOCATOR},
                               {"measurement point", JtkPMI_MEASUREMENT_POINT},
                               {"dimension", JtkPMI_DIMENSION}};
    for (const Row& r : rows)
        if (name.find(r.word) != std::string::npos)
            return r.type;
    return JtkPMI_NOTE;
}

// Reads in two passes. The first walks the bytes in order, creates entities and queues in texts
// the work that needs strings; the second runs that queue once the table is complete. The node is
// touched only after both succeed, so a failed read adds nothing to it.
class PublishedReader {
public:
    // A JT 10 file sets both jt9 and jt10, so tests for jt10 must come first where the layouts
    // differ. From 10.5 on, the hidden flag of a property atom is one byte instead of four.
    PublishedReader(ByteReader& reader, std::string& message, int major, int minor) :
        r(reader), error(message), jt9(major >= 9), jt10(major >= 10),
        hiddenByte(major > 10 || (major == 10 && minor >= 5))
    { }

    bool read(JtkHierarchy& node, ByteReader* kitRecord)
    {
        if (jt9)
            r.i32(); // object id
        version = jt10 ? r.u8() : r.i16();
        r.i16();
        if (!r.ok())
            return fail("broken PMI segment: header past the element");
        // The version decides which fields are present, so an unknown one is refused before
        // anything is read by it. JT 10 numbers its element separately, hence the wider range.
        if (version < 1 || version > (jt10 ? 255 : kPublishedPmiVersion))
            return fail("PMI data of version " + std::to_string(version) + " not readable");
        if (jt10 ? !readJt10() : !readJt8())
            return false;
        if (!r.ok())
            return fail("broken PMI segment: entities past the element");
        // With the CAD tag flag set, the remaining bytes are tag data and stay unread. Otherwise
        // leftover bytes must be the kit's record, or the layout was misread.
        if (!jt10 && !cadTags && r.remaining() > 0) {
            // The kit's record after the published data, or bytes the layout does not explain.
            if (r.remaining() < 8 || r.u32() != kKitRecordTag)
                return fail("broken PMI segment: data after the PMI");
            const std::int32_t n = r.count(1);
            // A negative count would turn into a huge size_t, so it is raised to 0. The record
            // must then use up the element exactly.
            ByteReader record = r.sub(static_cast<std::size_t>(std::max(n, 0)));
            if (!r.ok() || r.remaining() != 0)
                return fail("broken PMI segment: data after the PMI");
            if (kitRecord)
                *kitRecord = record;
            // Returns before the queued work runs, so the node stays as it was and the entities
            // built so far are released with the reader. The caller reads the record instead.
            return true;
        }
        // Each queued step may fail on a bad string id or bad bounds, so all of them run before
        // the first entity is attached.
        for (auto& set : texts)
            if (!set())
                return false;
        for (auto& e : entities)
            node.addAssociatedEntity(e.get());
        return true;
    }

private:
    bool fail(const std::string& message)
    {
        error = message;
        return false;
    }

    // size is a lower bound for the bytes one item takes. After a failed read the count is 0, so
    // no vector is sized and no loop entered on a meaningless number.
    std::int32_t count(std::size_t size)
    {
        const std::int32_t n = r.count(size);
        return r.ok() ? n : 0;
    }

    std::vector<int> vecI16()
    {
        std::vector<int> v(static_cast<std::size_t>(count(2)));
        // Read unsigned, so point indices above 32767 stay positive: the bytes of 0xFFFF give
        // 65535, not -1.
        for (auto& x : v)
            x = r.u16();
        return v;
    }
    std::vector<int> vecI32()
    {
        std::vector<int> v(static_cast<std::size_t>(count(4)));
        for (auto& x : v)
            x = r.i32();
        return v;
    }
    std::vector<double> vecF32()
    {
        std::vector<double> v(static_cast<std::size_t>(count(4)));
        for (auto& x : v)
            x = r.f32();
        return v;
    }

    void base(Data& d)
    {
        d.label = r.i32();
        d.hasFrame = r.u8() != 0;
        if (d.hasFrame)
            for (double& v : d.frame)
                v = r.f32();
        d.height = r.f32();
        r.u8(); // symbol valid
    }

    Data data2d()
    {
        Data d;
        base(d);
        // Least size of a text: string and font ids (8), box (24) and two empty vectors (8) make
        // 40; JT 10 adds two reserved words for 48.
        const std::int32_t n = count(jt10 ? 48 : 40);
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            Text t;
            t.string = r.i32();
            t.font = r.i32();
            if (jt10) {
                r.i32();
                r.f32();
            }
            for (double& v : t.box)
                v = r.f32();
            vecI16(); // the text's own strokes: the string is drawn instead
            vecF32();
            d.texts.push_back(t);
        }
        d.bounds = jt10 ? vecI32() : vecI16();
        // JT 10 has the types whatever its element version, since that number does not continue
        // the JT 8 and 9 count.
        if (jt10 || version > 4)
            vecI16(); // polyline types
        if (jt10)
            vecI16(); // widths
        d.coords = vecF32();
        // Only says that pairs are allowed; points() still takes the block as xyz when the number
        // of coordinates fits that.
        d.dimension = 2;
        return d;
    }

    Data data3d()
    {
        Data d;
        base(d);
        const std::int32_t string = r.i32();
        // A 3D block has at most one string and no text box, so it gets font 1 and a box of zeros;
        // -1 means no text.
        if (string != -1)
            d.texts.push_back({string, 1, {0, 0, 0, 0, 0, 0}});
        r.i16(); // dimension: told by the bounds
        d.bounds = vecI32();
        d.coords = vecF32();
        return d;
    }

    // A string of the table, checked once the table is read.
    bool string(std::int32_t id, std::string& out)
    {
        if (id < 0 || static_cast<std::size_t>(id) >= table.size())
            return fail("broken PMI segment: string " + std::to_string(id) + " outside the string table");
        out = table[static_cast<std::size_t>(id)];
        return true;
    }

    // Returns a borrowed pointer; entities holds the reference. Growth of the vector moves the
    // holders, not the entities, so queued steps may keep the pointer.
    JtkPMIEntity* create(int type)
    {
        std::unique_ptr<JtkPMIEntity, Unref> e(JtkEntityFactory::createPMI(type, nullptr));
        e->ref();
        entities.push_back(std::move(e));
        return entities.back().get();
    }

    // Points of a block in model space: xy pairs through the frame, or xyz as they are.
    bool points(const Data& d, std::vector<double>& out)
    {
        out.clear();
        if (d.bounds.empty())
            return true;
        const int n = d.bounds.back();
        const std::size_t size = d.coords.size();
        // Start at 0, ascending order and a last bound equal to the point count together keep each
        // bound within the points handed on.
        if (d.bounds.front() != 0 || n < 0 || !std::is_sorted(d.bounds.begin(), d.bounds.end()))
            return fail("broken PMI segment: polyline bounds do not match their points");
        // The stored size tells the dimension: with a last bound of 5, 10 values are pairs (2D
        // blocks only) and 15 are xyz. Other sizes fail.
        const int dim = size == 2 * static_cast<std::size_t>(n) && d.dimension == 2 ? 2
            : size == 3 * static_cast<std::size_t>(n)                               ? 3
                                                                                    : 0;
        if (!dim)
            return fail("broken PMI segment: polyline bounds do not match their points");
        const double* f = d.frame;
        // The frame stores points, not directions, so the origin is subtracted and the length
        // divided out. Origin (10,0,0), x point (12,0,0) and y point (10,0,3) give axes (1,0,0)
        // and (0,0,1); the pair (4,5) becomes (14,0,5).
        Vec ex{f[3] - f[0], f[4] - f[1], f[5] - f[2]}, ey{f[6] - f[0], f[7] - f[1], f[8] - f[2]};
        for (Vec* v : {&ex, &ey}) {
            const double l = std::sqrt((*v)[0] * (*v)[0] + (*v)[1] * (*v)[1] + (*v)[2] * (*v)[2]);
            // A point equal to the origin leaves a zero axis; dividing by its length would put NaN
            // into the coordinates.
            if (l > 0)
                for (double& c : *v)
                    c /= l;
        }
        for (int p = 0; p < n; ++p) {
            const double* c = &d.coords[static_cast<std::size_t>(dim * p)];
            for (int k = 0; k < 3; ++k)
                out.push_back(dim == 3 ? c[k]
                                       : f[k] + c[0] * ex[static_cast<std::size_t>(k)] +
                                      c[1] * ey[static_cast<std::size_t>(k)]);
        }
        return true;
    }

    // An annotation of the kind, filled once the string table is read.
    void annotation(int type, Data d)
    {
        // Created at once so that entities keep file order. The cast requires type to be one of
        // the annotation kinds.
        auto* a = static_cast<JtkPMIVisualEntity*>(create(type));
        a->setId(d.label);
        // The block is captured by value because the parameter is gone by the time the step runs.
        texts.push_back([this, a, d] {
            if (d.hasFrame)
                a->setVisualFrame(d.frame, d.frame + 3, d.frame + 6);
            for (const Text& t : d.texts) {
                std::string s;
                if (!string(t.string, s))
                    return false;
                a->addVisualTextData(s, t.box, t.font, d.height, 0);
            }
            std::vector<double> p;
            if (!points(d, p))
                return false;
            // points() has turned pairs into xyz by now, so the dimension passed is 3 whatever the
            // block stored.
            if (!d.bounds.empty())
                a->setVisualPolylineData(3, static_cast<int>(d.bounds.size()), 1, d.bounds.data(), nullptr,
                                         p.data(), 0, nullptr);
            return true;
        });
    }

    void reference(Data d)
    {
        // The published list has no kind for reference geometry, so the point count picks it: up
        // to 1 a point, 2 an axis, 3 or more a plane. The bounds themselves are checked later by
        // points().
        const int n = d.bounds.empty() ? 0 : d.bounds.back();
        auto* g = static_cast<JtkPMIReferenceGeometry*>(create(n <= 1       ? JtkPMI_REFERENCE_POINT
                                                                   : n == 2 ? JtkPMI_REFERENCE_AXIS
                                                                            : JtkPMI_REFERENCE_PLANE));
        g->setId(d.label);
        texts.push_back([this, g, d] {
            std::vector<double> p;
            if (!points(d, p))
                return false;
            if (!p.empty())
                g->setPoints(p.data(), static_cast<int>(p.size() / 3));
            return true;
        });
    }

    void named(JtkPMIEntity* e, std::int32_t id)
    {
        // -1 leaves the entity unnamed; another id outside the table fails the whole read when the
        // step runs.
        if (id != -1)
            texts.push_back([this, e, id] {
                std::string s;
                if (!string(id, s))
                    return false;
                e->setName(s);
                return true;
            });
    }

    bool strings()
    {
        const std::int32_t n = count(4);
        // Strings are appended in stored order, so their position is the id that the entities
        // refer to.
        for (std::int32_t i = 0; i < n && r.ok(); ++i)
            table.push_back(r.mbString());
        return r.ok() || fail("broken PMI segment: string table past the element");
    }

    void modelViews()
    {
        // 76 bytes: ten floats, seven skipped words, the view id and the name id.
        const std::int32_t n = count(76);
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            // Direction in 0 to 2, angle in 3, eye position in 4 to 6, target in 7 to 9.
            double d[10];
            for (double& v : d)
                v = r.f32();
            for (int k = 0; k < 7; ++k)
                r.u32(); // view angle, viewport diameter, reserved, reserved, active flag
            auto* v = static_cast<JtkPMIModelView*>(create(JtkPMI_MODEL_VIEW));
            v->setEyeDirection(d[0], d[1], d[2], d[3]);
            v->setEyePosition(d[4], d[5], d[6]);
            v->setTargetPoint(d[7], d[8], d[9]);
            v->setViewId(r.i32());
            // The view id also serves as the entity's id, as this layout stores no separate user
            // label for a view.
            v->setId(v->getViewId());
            named(v, r.i32());
            if (jt10)
                properties();
        }
    }

    void properties()
    {
        // Ten bytes is the least for a key and a value atom, each an empty string's count and a
        // one-byte flag. The values are dropped, but must be read to reach what follows.
        const std::int32_t n = count(10);
        for (std::int32_t i = 0; i < n && r.ok(); ++i)
            for (int atom = 0; atom < 2; ++atom) {
                r.mbString();
                if (hiddenByte)
                    r.u8();
                else
                    r.u32();
            }
    }

    void genericEntities()
    {
        const std::int32_t n = count(32);
        for (std::int32_t i = 0; i < n && r.ok(); ++i) {
            Data d = data2d();
            properties();
            const std::int32_t name = r.i32();
            r.i32(); // parent type name
            r.u16();
            r.u16();
            r.u16();
            // An entity cut off by the end of the data is not kept; the caller then reports the
            // failed reader.
            if (r.ok())
                kinds.push_back({name, d}); // its kind is known with the table
        }
    }

    // Design groups: their names; their attributes are not kept.
    bool designGroups()
    {
        for (std::int32_t i = 0, n = count(8); i < n && r.ok(); ++i) {
            named(create(JtkPMI_DESIGN_GROUP), r.i32());
            for (std::int32_t a = 0, m = count(12); a < m && r.ok(); ++a) {
                const std::int32_t type = r.i32();
                // The type fixes the size of the value, 8 bytes for a double and 4 for an integer
                // or string id. With an unknown type the next field cannot be found, so reading
                // stops.
                if (type == 2)
                    r.f64();
                else if (type == 1 || type == 3)
                    r.i32();
                else
                    return fail("broken PMI segment: design group attribute of type " + std::to_string(type));
                r.i32();
                r.i32();
            }
        }
        return true;
    }

    // The lists carry no byte lengths, so each field must be consumed even when its value is
    // unused; one missed word would shift all that follows.
    bool readJt8()
    {
        // Entity lists, in the published order.
        const int annotationLists[] = {JtkPMI_DIMENSION,
                                       JtkPMI_NOTE,
                                       JtkPMI_DATUM_FEATURE_SYMBOL,
                                       JtkPMI_DATUM_TARGET,
                                       JtkPMI_FEATURE_CONTROL_FRAME,
                                       JtkPMI_LINE_WELD};
        for (int type : annotationLists) {
            const std::int32_t n = count(16);
            for (std::int32_t i = 0; i < n && r.ok(); ++i) {
                annotation(type, data2d());
                if (type == JtkPMI_NOTE && version > 5)
                    r.u32(); // URL flag
            }
        }
        for (int type : {JtkPMI_SPOT_WELD, JtkPMI_SURFACE_FINISH, JtkPMI_MEASUREMENT_POINT, JtkPMI_LOCATOR}) {
            const std::int32_t n = count(16);
            for (std::int32_t i = 0; i < n && r.ok(); ++i) {
                // These two kinds store a 3D block and then a point and three directions, 12
                // floats in all; the other two store a 2D block.
                const bool solid = type == JtkPMI_SPOT_WELD || type == JtkPMI_MEASUREMENT_POINT;
                Data d = solid ? data3d() : data2d();
                if (solid)
                    for (int k = 0; k < 12; ++k)
                        r.f32(); // its point and directions
                annotation(type, d);
            }
        }
        for (std::int32_t i = 0, n = count(16); i < n && r.ok(); ++i)
            reference(data3d());
        if (!designGroups())
            return false;
        if (version > 4)
            for (std::int32_t i = 0, n = count(40); i < n && r.ok(); ++i) {
                auto* c = static_cast<JtkPMICoordinateSystem*>(create(JtkPMI_COORDINATE_SYSTEM));
                named(c, r.i32());
                double p[9];
                for (double& v : p)
                    v = r.f32();
                // The frame is stored as three points; subtracting the origin gives the axis
                // vectors, which are passed on without being normalised.
                const double x[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
                const double y[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
                c->setCoordinateFrame(p, x, y);
            }
        for (std::int32_t i = 0, n = count(12); i < n && r.ok(); ++i)
            for (int k = 0; k < 3; ++k)
                r.i32(); // associations: their codes name no kit ends
        for (std::int32_t i = 0, n = count(8); i < n && r.ok(); ++i)
            r.i32(), r.i32(); // user attributes: of no entity
        // Checked here so that an overrun in the lists is not reported as a broken string table.
        if (!r.ok())
            return fail("broken PMI segment: entities past the element");
        if (!strings())
            return false;
        if (version > 5) {
            modelViews();
            genericEntities();
        }
        if (version > 7)
            cadTags = r.u32() == 1;
        // Must run before read() works through texts, because it queues the annotations of the
        // generic entities there.
        return r.ok() ? kindsKnown() : fail("broken PMI segment: entities past the element");
    }

    bool readJt10()
    {
        // JT 10 has no typed entity lists: design groups come first, and annotations arrive only
        // as generic entities after the table.
        if (!designGroups())
            return false;
        for (std::int32_t i = 0, n = count(20); i < n && r.ok(); ++i)
            for (int k = 0; k < 5; ++k)
                r.i32();
        for (std::int32_t i = 0, n = count(8); i < n && r.ok(); ++i)
            r.i32(), r.i32();
        if (!r.ok())
            return fail("broken PMI segment: entities past the element");
        if (!strings())
            return false;
        modelViews();
        genericEntities();
        // Polygon data, CAD tags and fonts follow: nothing of them is drawn here.
        return r.ok() ? kindsKnown() : fail("broken PMI segment: entities past the element");
    }

    // Generic entities become annotations of the kind their type name says.
    bool kindsKnown()
    {
        // An entity without a type name becomes a note, like one whose name matches no known word.
        for (auto& [name, d] : kinds) {
            std::string s;
            if (name != -1 && !string(name, s))
                return false;
            annotation(name == -1 ? JtkPMI_NOTE : kindOfName(s), d);
        }
        return true;
    }

    ByteReader& r;
    std::string& error;
    const bool jt9, jt10, hiddenByte;
    int version = 0;
    bool cadTags = false;
    std::vector<std::unique_ptr<JtkPMIEntity, Unref>> entities;
    // Steps waiting for the string table, run in order by read(); one that returns false has
    // already set the message.
    std::vector<std::function<bool()>> texts;
    std::vector<std::pair<std::int32_t, Data>> kinds;
    std::vector<std::string> table;
};

} // namespace

bool readPublishedPmi(ByteReader& r, JtkHierarchy& node, std::string& error, int major, int minor,
                      ByteReader* kitRecord)
{
    // Cleared first, so that after the call an empty reader tells the caller that no record
    // followed.
    if (kitRecord)
        *kitRecord = ByteReader();
    PublishedReader reader(r, error, major, minor);
    if (reader.read(node, kitRecord))
        return true;
    // Keeps the specific message when there is one, and makes sure a failure does not come back
    // without text.
    if (error.empty())
        error = "broken PMI segment";
    return false;
}

} // namespace bvxjt::detail
