// Kit entities written in the published layout of the PMI Manager element (reader/PmiLayout.h).
#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/PmiLayout.h"
#include "jtkit/writer/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace bvxjt::detail {

namespace {

using Vec = std::array<double, 3>;

Vec sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector comes back unchanged, so nothing is divided by zero.
Vec unit(const Vec& v)
{
    const double l = std::sqrt(dot(v, v));
    return l > 0 ? Vec{v[0] / l, v[1] / l, v[2] / l} : v;
}

// The published entity lists, in their order; annotation kinds by the list they go in.
enum class List {
    // Each value is both the index of a list in write() and its place in the output, so reordering
    // these changes the layout. Count must stay last, because it sizes the vector of lists.
    Dimension,
    Note,
    DatumFeature,
    DatumTarget,
    ControlFrame,
    LineWeld,
    SpotWeld,
    SurfaceFinish,
    MeasurementPoint,
    Locator,
    Reference,
    DesignGroup,
    CoordinateSystem,
    Count
};

// Gives false, with list left unset, for types that have no list here. write() then looks for
// model views and balloons, which go behind the string table. Reference points, axes and planes
// share one list.
bool listOf(int type, List& list)
{
    switch (type) {
    case JtkPMI_DIMENSION: list = List::Dimension; return true;
    case JtkPMI_NOTE: list = List::Note; return true;
    case JtkPMI_DATUM_FEATURE_SYMBOL: list = List::DatumFeature; return true;
    case JtkPMI_DATUM_TARGET: list = List::DatumTarget; return true;
    case JtkPMI_FEATURE_CONTROL_FRAME: list = List::ControlFrame; return true;
    case JtkPMI_LINE_WELD: list = List::LineWeld; return true;
    case JtkPMI_SPOT_WELD: list = List::SpotWeld; return true;
    case JtkPMI_SURFACE_FINISH: list = List::SurfaceFinish; return true;
    case JtkPMI_MEASUREMENT_POINT: list = List::MeasurementPoint; return true;
    case JtkPMI_LOCATOR: list = List::Locator; return true;
    case JtkPMI_REFERENCE_POINT:
    case JtkPMI_REFERENCE_AXIS:
    case JtkPMI_REFERENCE_PLANE: list = List::Reference; return true;
    case JtkPMI_DESIGN_GROUP: list = List::DesignGroup; return true;
    case JtkPMI_COORDINATE_SYSTEM: list = List::CoordinateSystem; return true;
    default: return false;
    }
}

// Serves one node. It holds a reference, so the hierarchy must outlive it, and it gathers the
// strings of the whole element while the entities are written.
class PublishedWriter {
public:
    explicit PublishedWriter(const JtkHierarchy& n) : node(n) { }

    void write(ByteWriter& out)
    {
        std::vector<std::vector<const JtkPMIEntity*>> lists(static_cast<std::size_t>(List::Count));
        std::vector<const JtkPMIEntity*> views, balloons;
        for (int i = 0; i < node.numAssociatedEntities(JtkPMI_ENTITY); ++i) {
            const auto* e = dynamic_cast<const JtkPMIEntity*>(node.getAssociatedEntity(JtkPMI_ENTITY, i));
            List list;
            // An entry that is not a PMI entity is skipped, so the counts written below come from
            // the sorted lists and not from the node's own count.
            if (!e)
                continue;
            if (listOf(e->typeID(), list))
                lists[static_cast<std::size_t>(list)].push_back(e);
            else if (e->typeID() == JtkPMI_MODEL_VIEW)
                views.push_back(e);
            else if (e->typeID() == JtkPMI_BALLOON)
                balloons.push_back(e);
        }
        // The string table comes before the views and generic entities that name its strings.
        ByteWriter w, tail;
        w.i16(kPublishedPmiVersion);
        w.i16(0);
        // An empty list still writes its count of 0: the lists carry no tag, and only their
        // position tells them apart.
        for (std::size_t l = 0; l < lists.size(); ++l) {
            w.i32(static_cast<std::int32_t>(lists[l].size()));
            for (const JtkPMIEntity* e : lists[l])
                entity(w, *e, static_cast<List>(l));
        }
        w.i32(0); // associations: in the kit's record, with the ends the published codes do not name
        w.i32(0); // user attributes: in the kit's record, with the entity each belongs to
        tail.i32(static_cast<std::int32_t>(views.size()));
        for (const JtkPMIEntity* e : views)
            modelView(tail, dynamic_cast<const JtkPMIModelView&>(*e));
        tail.i32(static_cast<std::int32_t>(balloons.size()));
        for (const JtkPMIEntity* e : balloons) {
            data2d(tail, dynamic_cast<const JtkPMIVisualEntity&>(*e));
            tail.i32(0); // properties
            // These strings go through the same table as the rest, so many balloons share one
            // "Balloon" entry and one "Note" entry.
            tail.i32(text("Balloon"));
            tail.i32(text("Note"));
            tail.u16(0);
            tail.u16(0);
            tail.u16(0);
        }
        tail.u32(0); // no CAD tags
        // This must follow the last call of text(), those for the tail included. A string added
        // later would get an index past the end of the table already written.
        w.i32(static_cast<std::int32_t>(table.size()));
        for (const auto& s : table)
            w.mbString(s);
        w.raw(tail.bytes().data(), tail.size());
        out.raw(w.bytes().data(), w.size());
    }

private:
    // Gives the index of s in the table and adds it on first use: "A", "B", "A" yield 0, 1, 0. The
    // index is taken from the table size before the push, so it is the slot the string then fills.
    // An empty string gets an entry like any other; callers that want none write -1 instead.
    std::int32_t text(const std::string& s)
    {
        auto [it, added] = strings.emplace(s, static_cast<std::int32_t>(table.size()));
        if (added)
            table.push_back(s);
        return it->second;
    }

    // n counts single numbers, not points. With n at 0 v is not read, so it may then be the null
    // data() of an empty vector.
    static void f32s(ByteWriter& w, const double* v, int n)
    {
        for (int i = 0; i < n; ++i)
            w.f32(static_cast<float>(v[i]));
    }

    // Polyline bounds are 16-bit point indices: the lines past that many points are left to
    // the kit's record.
    static std::vector<int> shortBounds(const std::vector<int>& bounds)
    {
        std::vector<int> out;
        // 65535 still fits and 65536 does not: {0, 40000, 65535, 70000} becomes {0, 40000, 65535},
        // which keeps two lines of three.
        for (int b : bounds)
            if (b <= std::numeric_limits<std::uint16_t>::max())
                out.push_back(b);
        // A line needs a start and an end, so a single bound left over, as from {0, 70000}, counts
        // as no lines at all.
        return out.size() < 2 ? std::vector<int>() : out;
    }

    // The count takes 32 bits but each value 16, so values must be cut to that range first, as
    // shortBounds() does for the upper end.
    static void vecI16(ByteWriter& w, const std::vector<int>& v)
    {
        w.i32(static_cast<std::int32_t>(v.size()));
        for (int x : v)
            w.u16(static_cast<std::uint16_t>(x));
    }

    // The head of a 2D or 3D entity. The flag byte tells whether nine frame floats follow:
    // data3d() passes a null frame and writes none.
    void base(ByteWriter& w, const JtkPMIEntity& e, const double* frame, double height)
    {
        w.i32(e.getId());
        w.u8(frame ? 1 : 0);
        if (frame)
            f32s(w, frame, 9);
        w.f32(static_cast<float>(height));
        w.u8(1); // symbol valid
    }

    void data2d(ByteWriter& w, const JtkPMIVisualEntity& a)
    {
        // Three points: the origin, a point along x and a point along y. The result of
        // getVisualFrame is not checked, so these values stand wherever it writes nothing.
        double f[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        a.getVisualFrame(f, f + 3, f + 6);
        JtkPMITextData first;
        a.getVisualTextData(0, first);
        // The head has room for one height, so the first text item supplies it; the heights of
        // later items are not written in this layout.
        base(w, a, f, first.height);
        w.i32(a.numVisualTextData());
        for (int i = 0; i < a.numVisualTextData(); ++i) {
            JtkPMITextData t;
            a.getVisualTextData(i, t);
            w.i32(text(t.text));
            w.i32(t.fontCode);
            f32s(w, t.points, 6);
            w.i32(0); // text polylines: drawn from the string
            w.i32(0);
        }
        // Lines as x, y in the frame.
        std::vector<int> bounds;
        std::vector<double> coords;
        a.getVisualPolylineData(bounds, coords);
        // This has to come before the counts and the point loop, which all take their size from
        // the shortened bounds.
        bounds = shortBounds(bounds);
        // The frame holds points, so the origin is subtracted to get directions. With origin (10,
        // 0, 0), x point (12, 0, 0) and y point (10, 3, 0), the axes are (1, 0, 0) and (0, 1, 0),
        // and a line point (15, 4, 7) is written as 5, 4. The part off the plane is dropped.
        const Vec ex = unit(sub(f + 3, f)), ey = unit(sub(f + 6, f));
        vecI16(w, bounds);
        // One type per line, and n bounds enclose n - 1 lines: {0, 3, 5} gives two types.
        w.i32(bounds.empty() ? 0 : static_cast<std::int32_t>(bounds.size() - 1));
        for (std::size_t i = 1; i < bounds.size(); ++i)
            w.u16(0); // polyline type: plain
        // The last bound is one past the last point, so it is also the number of points: {0, 3, 5}
        // gives 5 points and a count of 10 floats.
        const int points = bounds.empty() ? 0 : bounds.back();
        w.i32(2 * points);
        for (int p = 0; p < points; ++p) {
            const Vec d = sub(&coords[3 * static_cast<std::size_t>(p)], f);
            w.f32(static_cast<float>(dot(d, ex)));
            w.f32(static_cast<float>(dot(d, ey)));
        }
    }

    // 3D data: points in model space.
    void data3d(ByteWriter& w, const JtkPMIEntity& e, const std::vector<double>& coords,
                std::vector<int> bounds)
    {
        const auto* visual = dynamic_cast<const JtkPMIVisualEntity*>(&e);
        JtkPMITextData first;
        const bool named = visual && visual->getVisualTextData(0, first);
        // No frame goes with 3D data. The height still comes from the first text item, if the
        // entity is a visual one.
        base(w, e, nullptr, first.height);
        w.i32(named ? text(first.text) : -1); // one string
        w.i16(3);
        // Bounds take 32 bits here, so they need no shortening as in data2d().
        w.i32(static_cast<std::int32_t>(bounds.size()));
        for (int b : bounds)
            w.i32(b);
        const int points = bounds.empty() ? 0 : bounds.back();
        w.i32(3 * points);
        f32s(w, coords.data(), 3 * points);
    }

    // Writes one entity in the form of its list. The list was chosen by type ID, and the reference
    // casts rely on the class agreeing with it.
    void entity(ByteWriter& w, const JtkPMIEntity& e, List list)
    {
        switch (list) {
        case List::SpotWeld:
        case List::MeasurementPoint: {
            const auto& a = dynamic_cast<const JtkPMIVisualEntity&>(e);
            std::vector<int> bounds;
            std::vector<double> coords;
            a.getVisualPolylineData(bounds, coords);
            data3d(w, e, coords, bounds);
            double f[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            a.getVisualFrame(f, f + 3, f + 6);
            const Vec x = unit(sub(f + 3, f)), y = unit(sub(f + 6, f));
            // z is x cross y, so (1, 0, 0) and (0, 1, 0) give (0, 0, 1). It has unit length when
            // the two axes are perpendicular.
            const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                 x[0] * y[1] - x[1] * y[0]};
            // After the 3D data come twelve floats: the frame origin, z, x, and z once more.
            f32s(w, f, 3);
            f32s(w, z, 3);
            f32s(w, x.data(), 3);
            f32s(w, z, 3);
            break;
        }
        case List::Reference: {
            const auto& g = dynamic_cast<const JtkPMIReferenceGeometry&>(e);
            std::vector<double> p(3 * static_cast<std::size_t>(g.numPoints()));
            g.getPoints(p.data(), g.numPoints());
            // All points form one line with bounds {0, n}. Without points the bounds must be
            // empty, so that data3d() writes zero counts and reads no coordinates.
            data3d(w, e, p, g.numPoints() ? std::vector<int>{0, g.numPoints()} : std::vector<int>());
            break;
        }
        case List::DesignGroup:
            // A design group has no head from base(), just its name, or -1 for none, and a zero.
            w.i32(e.getName().empty() ? -1 : text(e.getName()));
            w.i32(0);
            break;
        case List::CoordinateSystem: {
            double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
            dynamic_cast<const JtkPMICoordinateSystem&>(e).getCoordinateFrame(o, x, y);
            w.i32(e.getName().empty() ? -1 : text(e.getName()));
            // Here x and y are directions, unlike the points of a visual frame, so the origin is
            // added: origin (5, 0, 0) with the default axes gives (5, 0, 0), (6, 0, 0), (5, 1, 0).
            const double points[9] = {o[0],        o[1],        o[2],        o[0] + x[0], o[1] + x[1],
                                      o[2] + x[2], o[0] + y[0], o[1] + y[1], o[2] + y[2]};
            f32s(w, points, 9);
            break;
        }
        default:
            // The lists not named above share the 2D form, and a note adds one word behind it.
            data2d(w, dynamic_cast<const JtkPMIVisualEntity&>(e));
            if (list == List::Note)
                w.u32(0); // no URL
            break;
        }
    }

    void modelView(ByteWriter& w, const JtkPMIModelView& v)
    {
        // Slots 0 to 2 take the eye direction, 3 the second value of getEyeDirection, 4 to 6 the
        // eye position and 7 to 9 the target, written in one run.
        double d[10];
        v.getEyeDirection(d, d[3]);
        v.getEyePosition(d + 4);
        v.getTargetPoint(d + 7);
        f32s(w, d, 10);
        for (int i = 0; i < 3; ++i)
            w.f32(0); // view angle
        w.f32(0);     // viewport diameter
        w.f32(0);
        w.i32(0);
        w.i32(0); // active flag
        w.i32(v.getViewId());
        w.i32(v.getName().empty() ? -1 : text(v.getName()));
    }

    const JtkHierarchy& node;
    // Grows together with table: the number held for a string is its position there.
    std::map<std::string, std::int32_t> strings;
    std::vector<std::string> table;
};

} // namespace

// A new writer for each call, so string indices start at 0 for each node and have no relation to
// those of the kit's record.
void writePublishedPmi(ByteWriter& w, const JtkHierarchy& node) { PublishedWriter(node).write(w); }

} // namespace bvxjt::detail
