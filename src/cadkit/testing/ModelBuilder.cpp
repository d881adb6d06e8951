/*
 * Builds models in memory, record by record, for tests that need no file. Records are created in
 * the deques of a shared Storage and linked to each other by plain pointers, while the model under
 * construction holds the roots and the graphics tables. build() resolves the instances, ties the
 * Storage to the model so that the pointers stay valid as long as the model lives, and leaves the
 * builder with a fresh pair. Links and fields are therefore to be set before build().
 */
#include "bvxcad/testing.h"

#include <algorithm>
#include <cmath>

namespace bvxcad::testing {

// Owns the records. Deques are used because growing one at its end leaves the earlier elements in
// place, so references handed out by the builder and pointers between records stay valid.
struct ModelBuilder::Storage {
    std::deque<Occurrence> occurrences;
    std::deque<PartDefinition> parts;
    std::deque<RepItem> items;
    std::deque<Markup> markups;
    std::deque<Annotation> annotations;
    std::deque<ModelView> views;
    template <class T> std::deque<T>& list();
};
// make() picks the deque by record type through these specialisations. The general template has no
// body, so a record type without one fails to link.
template <> std::deque<Occurrence>& ModelBuilder::Storage::list() { return occurrences; }
template <> std::deque<PartDefinition>& ModelBuilder::Storage::list() { return parts; }
template <> std::deque<RepItem>& ModelBuilder::Storage::list() { return items; }
template <> std::deque<Markup>& ModelBuilder::Storage::list() { return markups; }
template <> std::deque<Annotation>& ModelBuilder::Storage::list() { return annotations; }
template <> std::deque<ModelView>& ModelBuilder::Storage::list() { return views; }

ModelBuilder::ModelBuilder(Modeller modeller, double unitMm, bool unitFromFile) :
    m_store(std::make_shared<Storage>()), m_model(std::make_shared<ModelFile>())
{
    m_model->modeller = modeller;
    m_model->unitMm = unitMm;
    m_model->unitFromFile = unitFromFile;
}

template <class T> T& ModelBuilder::make(const std::string& name)
{
    T& e = m_store->list<T>().emplace_back();
    e.name = name;
    // Numbers run on across record types, and also across build(), so two models from one builder
    // share no id.
    e.id = m_nextId++;
    return e;
}

Occurrence& ModelBuilder::root(const std::string& name)
{
    Occurrence& o = make<Occurrence>(name);
    m_model->roots.push_back(&o);
    return o;
}

Occurrence& ModelBuilder::child(Occurrence& parent, const std::string& name)
{
    Occurrence& o = make<Occurrence>(name);
    parent.sons.push_back(&o);
    return o;
}

Occurrence& ModelBuilder::instance(Occurrence& parent, const Occurrence& proto, const std::string& name)
{
    Occurrence& o = child(parent, name);
    // Just the link is set here. Sons and part are filled in by build(), so a prototype may still
    // be extended after its instances were made.
    o.prototype = &proto;
    return o;
}

// Neither a root nor anyone's son: it is reached through the instances that point to it.
Occurrence& ModelBuilder::prototype(const std::string& name) { return make<Occurrence>(name); }

PartDefinition& ModelBuilder::part(Occurrence& owner, const std::string& name)
{
    PartDefinition& p = make<PartDefinition>(name);
    // A second call for the same owner replaces the link to the first part.
    owner.part = &p;
    return p;
}

RepItem& ModelBuilder::item(PartDefinition& part, ItemKind kind, const std::string& name)
{
    RepItem& r = make<RepItem>(name);
    r.kind = kind;
    part.items.push_back(&r);
    return r;
}

RepItem& ModelBuilder::childItem(RepItem& set, ItemKind kind, const std::string& name)
{
    RepItem& r = make<RepItem>(name);
    r.kind = kind;
    set.children.push_back(&r);
    return r;
}

namespace {
// A new record of type T held by `slot`, returned for filling in.
template <class T> T& attach(std::shared_ptr<const T>& slot)
{
    auto made = std::make_shared<T>();
    // Taken before the move, which empties `made`. The slot holds a pointer to const, so this
    // reference is the way to fill the record in.
    T& ref = *made;
    slot = std::move(made);
    return ref;
}
} // namespace

Brep& ModelBuilder::brep(RepItem& item) { return attach(item.brep); }
Tess3D& ModelBuilder::tess(RepItem& item) { return attach(item.tess); }
TessWire& ModelBuilder::wire(RepItem& item) { return attach(item.wire); }

// Fills both the exact shape and the mesh: 6 faces, 12 shared edges and 24 mesh vertices, four per
// face so that the corners keep sharp normals. `lo` must be below `hi` on each axis, or the
// windings and normals no longer point outwards.
void ModelBuilder::box(RepItem& item, Vec3 lo, Vec3 hi, std::uint16_t faceStyle)
{
    item.kind = ItemKind::Brep;
    item.solid = true;
    auto corner = [&](int i) {
        // Bits 0, 1 and 2 of the number choose the high x, y and z: corner 5 is high x, low y,
        // high z.
        return Vec3{i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]};
    };
    // Corner numbers per face, counter-clockwise seen from outside.
    static const int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // In the order of kFaces: row n is the outward normal of face n.
    static const double kNormals[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                          {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
    Brep& b = brep(item);
    Tess3D& t = tess(item);
    b.hasBox = true;
    b.boxMin = lo;
    b.boxMax = hi;
    // Edges by their lower and higher corner number, so the two faces that meet in an edge share
    // one record.
    std::map<std::pair<int, int>, const Edge*> edges;
    Shell shell{true, {}};
    for (int f = 0; f < 6; ++f) {
        Face& face = b.faces.emplace_back();
        face.surface = Face::Plane;
        face.style = faceStyle;
        face.plane.point = corner(kFaces[f][2]);
        face.plane.normal = {kNormals[f][0], kNormals[f][1], kNormals[f][2]};
        Loop loop{true, {}};
        TessFace tf;
        // Start of this face in the arrays common to the mesh. A face adds 12 indices, so face 2
        // starts at 24.
        tf.firstIndex = static_cast<std::uint32_t>(t.indices.size());
        tf.firstWire = static_cast<std::uint32_t>(t.wireIndices.size());
        tf.sizes = {2};
        if (faceStyle != kNone) {
            tf.styles = {faceStyle};
            tf.behaviour = 0x100;
        }
        const std::uint32_t base = static_cast<std::uint32_t>(t.coords.size() / 3);
        for (int k = 0; k < 4; ++k) {
            Vec3 p = corner(kFaces[f][k]);
            t.coords.insert(t.coords.end(), p.begin(), p.end());
            t.normals.insert(t.normals.end(), kNormals[f], kNormals[f] + 3);
        }
        // Splits the four corners into two triangles. The number is pushed twice, as normal index
        // and as coordinate index; they are equal because both arrays grow in step.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
            t.indices.push_back(base + k);
            t.indices.push_back(base + k);
        }
        for (int k = 0; k < 4; ++k) {
            const int a = kFaces[f][k], c = kFaces[f][(k + 1) % 4];
            // The pair refers to a and c themselves, so both must be named variables that outlive
            // it.
            const auto key = std::minmax(a, c);
            auto [it, fresh] = edges.emplace(key, nullptr);
            // The first face to reach an edge creates it and also carries its wire, so the mesh
            // lists an edge once.
            if (fresh) {
                Edge& e = b.edges.emplace_back();
                e.curve.kind = CurveData::Line;
                e.curve.a = corner(key.first);
                e.curve.b = corner(key.second);
                it->second = &e;
                tf.wireSizes.push_back(2);
                t.wireIndices.push_back(base + k);
                t.wireIndices.push_back(base + (k + 1) % 4);
            }
            // The flag is true where the loop runs from the higher corner to the lower: face 0
            // runs 2 to 0 (true), face 4 runs 0 to 2 (false).
            loop.coedges.push_back({it->second, a != key.first});
        }
        face.loops.push_back(std::move(loop));
        shell.faces.push_back(&face);
        t.faces.push_back(std::move(tf));
    }
    b.connexes.push_back(Connex{{std::move(shell)}});
}

std::uint16_t ModelBuilder::colour(Vec3 rgb)
{
    auto& c = m_model->graphics.colours;
    // Exact comparison: an equal colour reuses its index, one differing by a rounding error gets a
    // new entry.
    auto it = std::find(c.begin(), c.end(), rgb);
    if (it != c.end())
        return static_cast<std::uint16_t>(it - c.begin());
    c.push_back(rgb);
    return static_cast<std::uint16_t>(c.size() - 1);
}

std::uint16_t ModelBuilder::style(const Style& s)
{
    // Not merged: equal styles get separate indices, unlike colours.
    m_model->graphics.styles.push_back(s);
    return static_cast<std::uint16_t>(m_model->graphics.styles.size() - 1);
}

std::uint16_t ModelBuilder::colourStyle(Vec3 rgb, std::uint8_t opacity)
{
    Style s;
    s.colour = colour(rgb);
    // 255 means fully opaque and is stored as having no opacity of its own.
    s.hasOpacity = opacity != 255;
    s.opacity = opacity;
    return style(s);
}

std::uint16_t ModelBuilder::layer(const std::string& name)
{
    m_model->graphics.layers.push_back(name);
    return static_cast<std::uint16_t>(m_model->graphics.layers.size() - 1);
}

Markup& ModelBuilder::markup(MarkupKind kind, const std::string& name)
{
    Markup& m = make<Markup>(name);
    m.kind = kind;
    return m;
}

Annotation& ModelBuilder::annotation(Annotation::Kind kind, const std::string& name)
{
    Annotation& a = make<Annotation>(name);
    a.kind = kind;
    return a;
}

ModelView& ModelBuilder::view(const std::string& name) { return make<ModelView>(name); }

std::shared_ptr<const ModelFile> ModelBuilder::build()
{
    // Instances list their prototype's sons and part; deepest prototype first so chains resolve.
    for (Occurrence& o : m_store->occurrences) {
        // The walk starts at the nearest prototype and fills just what is still empty, so an
        // instance's own sons or part win, then the nearest prototype's. The sons are shared
        // pointers to the same records, not copies. The guard ends a chain that loops.
        const Occurrence* p = o.prototype;
        for (int guard = 0; p && guard < 64; ++guard, p = p->prototype) {
            if (o.sons.empty())
                o.sons = p->sons;
            if (!o.part)
                o.part = p->part;
        }
    }
    // The records are owned through this member; without it the roots would dangle once the
    // builder lets go of its Storage.
    m_model->engine = m_store;
    std::shared_ptr<const ModelFile> done = std::move(m_model);
    m_store = std::make_shared<Storage>();
    m_model = std::make_shared<ModelFile>();
    return done;
}

Transform translation(Vec3 t)
{
    Transform tr;
    tr.form = Transform::General;
    // The offset fills elements 12 to 14: a move by 50 along x puts 50 at m[12], and the same in
    // the origin.
    tr.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
    tr.origin = t;
    return tr;
}

} // namespace bvxcad::testing
