#include "jtkit/reader/Lsg.h"

namespace bvxjt::detail {

namespace guids {
namespace {
const std::uint8_t kA[8] = {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97};
const std::uint8_t kB[8] = {0xa5, 0x06, 0x00, 0x60, 0x97, 0xbd, 0xc6, 0xe1};
const std::uint8_t kL[8] = {0xa3, 0xa7, 0x00, 0xaa, 0x00, 0xd1, 0x09, 0x54};
const std::uint8_t kF[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
Guid a(std::uint32_t d1) { return makeGuid(d1, 0x2ac8, 0x11d1, kA); }
Guid b(std::uint32_t d1) { return makeGuid(d1, 0x38fb, 0x11d1, kB); }
} // namespace
const Guid EndOfElements = makeGuid(0xffffffff, 0xffff, 0xffff, kF);
const Guid PartitionNode = a(0x10dd103e);
const Guid GroupNode = a(0x10dd101b);
const Guid InstanceNode = a(0x10dd102a);
const Guid LODNode = a(0x10dd102c);
const Guid RangeLODNode = a(0x10dd104c);
const Guid SwitchNode = a(0x10dd10f3);
const Guid MetaDataNode = b(0xce357245);
const Guid PartNode = b(0xce357244);
const Guid TriStripSetShapeNode = a(0x10dd1077);
const Guid PolylineSetShapeNode = a(0x10dd1046);
const Guid MaterialAttribute = a(0x10dd1030);
const Guid GeometricTransformAttribute = a(0x10dd1083);
const Guid StringProperty = a(0x10dd106e);
const Guid IntegerProperty = a(0x10dd102b);
const Guid FloatProperty = a(0x10dd1019);
const Guid DateProperty = b(0xce357246);
const Guid LateLoadedProperty = makeGuid(0xe0b05be5, 0xfbbd, 0x11d1, kL);
const Guid ObjectReferenceProperty = a(0x10dd1004);
const Guid TriStripSetShapeLOD = a(0x10dd10ab);
const Guid PolylineSetShapeLOD = a(0x10dd10a1);
const Guid PMIManagerMetaData = b(0xce357249);
const Guid PropertyProxyMetaData = b(0xce357247);
} // namespace guids

namespace {

enum BaseType : std::uint8_t { BaseGraphNode = 0, GroupGraphNode = 1, ShapeGraphNode = 2, BaseAttribute = 3,
                               BaseProperty = 5, ObjectReference = 6, LateLoadedProperty = 8 };

void readIds(ByteReader& r, std::vector<std::int32_t>& ids)
{
    const std::int32_t n = r.count(4);
    ids.resize(static_cast<std::size_t>(n));
    for (auto& id : ids)
        id = r.i32();
}

void readBox(ByteReader& r, float* box)
{
    for (int i = 0; i < 6; ++i)
        box[i] = r.f32();
}

// The layout generation of a file: JT 9 puts an I16 version number before the fields of each
// level of an element's layout, JT 10 a single byte.
struct Layout {
    int major = 8, minor = 0;
    bool v9() const { return major >= 9; }
    bool v10() const { return major >= 10; }
    bool v105() const { return major > 10 || (major == 10 && minor >= 5); }
};

void version(ByteReader& r, const Layout& l)
{
    if (l.v10())
        r.u8();
    else if (l.v9())
        r.i16();
}

void readBaseNode(ByteReader& r, LsgNode& n, const Layout& l)
{
    version(r, l);
    r.u32();  // node flags
    readIds(r, n.attributes);
}

void readGroupNode(ByteReader& r, LsgNode& n, const Layout& l)
{
    readBaseNode(r, n, l);
    version(r, l);
    readIds(r, n.children);
}

void readShapeNode(ByteReader& r, LsgNode& n, const Layout& l)
{
    readBaseNode(r, n, l);
    version(r, l);
    // JT 8 and 9 keep a reserved box before the untransformed one; JT 10 dropped it.
    if (!l.v10()) {
        float reserved[6];
        readBox(r, reserved);
    }
    readBox(r, n.box);
    n.hasBox = true;
    r.f32();  // area
    r.i32();
    n.vertexCount = r.i32();
}

NodeKind kindOf(const Guid& g, std::uint8_t base)
{
    using namespace guids;
    if (g == PartitionNode) return NodeKind::Partition;
    if (g == InstanceNode) return NodeKind::Instance;
    if (g == PartNode) return NodeKind::Part;
    if (g == MetaDataNode) return NodeKind::MetaData;
    if (g == RangeLODNode) return NodeKind::RangeLOD;
    if (g == LODNode) return NodeKind::LOD;
    if (g == SwitchNode) return NodeKind::Switch;
    if (g == TriStripSetShapeNode) return NodeKind::TriStripShape;
    if (g == PolylineSetShapeNode) return NodeKind::PolylineShape;
    if (g == GroupNode || base == GroupGraphNode) return NodeKind::Group;
    if (base == ShapeGraphNode) return NodeKind::OtherShape;
    return NodeKind::Base;
}

bool readNode(ByteReader& r, const Guid& g, std::uint8_t base, std::int32_t id, const Layout& l, Lsg& out)
{
    LsgNode n;
    n.id = id;
    n.kind = kindOf(g, base);
    switch (n.kind) {
    case NodeKind::Instance:
        readBaseNode(r, n, l);
        version(r, l);
        n.children.push_back(r.i32());
        break;
    case NodeKind::Partition: {
        readGroupNode(r, n, l);
        if (l.v105())
            version(r, l); // 10.5 gives the partition level a version number of its own
        r.i32();  // partition flags
        n.fileName = r.mbString();
        readBox(r, n.box);
        n.hasBox = true;
        break;
    }
    case NodeKind::TriStripShape:
    case NodeKind::PolylineShape:
    case NodeKind::OtherShape: readShapeNode(r, n, l); break;
    case NodeKind::Base: readBaseNode(r, n, l); break;
    default: readGroupNode(r, n, l); break;
    }
    if (!r.ok())
        return false;
    out.nodeOrder.push_back(id);
    out.nodes[id] = std::move(n);
    return true;
}

bool readAttribute(ByteReader& r, const Guid& g, std::int32_t id, const Layout& l, Lsg& out)
{
    LsgAttribute a;
    version(r, l);
    r.u8();   // state flags
    r.u32();  // field inhibit flags
    if (l.v10())
        r.u32(); // field final flags
    if (g == guids::MaterialAttribute) {
        version(r, l);
        const std::uint16_t flags = r.u16();
        // Before JT 10, ambient, specular and emission may be stored as one common RGB value.
        const bool common[4] = {!l.v10() && (flags & 0x2) != 0, false, !l.v10() && (flags & 0x4) != 0,
                                !l.v10() && (flags & 0x8) != 0};
        for (int c = 0; c < 4; ++c) {
            if (common[c]) {
                const float v = r.f32();
                a.colours[c][0] = a.colours[c][1] = a.colours[c][2] = v;
                a.colours[c][3] = 1.0f;
            } else {
                for (int k = 0; k < 4; ++k)
                    a.colours[c][k] = r.f32();
            }
        }
        a.shininess = r.f32();
        a.kind = AttrKind::Material;
    } else if (g == guids::GeometricTransformAttribute) {
        version(r, l);
        // The stored elements end the element (10.5 follows them with one I32). JT 8 writes
        // them as F32, later versions as F64, though some writers of those keep F32: the
        // bytes left decide.
        const std::uint16_t mask = r.u16();
        int stored = 0;
        for (int i = 0; i < 16; ++i)
            stored += (mask >> i) & 1;
        const std::size_t left = r.remaining() - (l.v105() && r.remaining() >= 4 ? 4 : 0);
        bool wide = l.v9();
        if (l.v9() && stored > 0 && left == static_cast<std::size_t>(stored) * 4)
            wide = false;
        for (int i = 0; i < 16; ++i)
            if (mask & (0x8000u >> i))
                a.matrix[i] = wide ? static_cast<float>(r.f64()) : r.f32();
        a.kind = AttrKind::Transform;
    }
    if (!r.ok())
        return false;
    out.attributes[id] = a;
    return true;
}

bool readAtom(ByteReader& r, const Guid& g, std::int32_t id, const Layout& l, Lsg& out)
{
    LsgAtom a;
    version(r, l);
    r.u32();  // state flags
    const bool known = g == guids::StringProperty || g == guids::IntegerProperty ||
        g == guids::FloatProperty || g == guids::DateProperty || g == guids::LateLoadedProperty ||
        g == guids::ObjectReferenceProperty;
    if (known)
        version(r, l);
    if (g == guids::StringProperty) {
        a.kind = AtomKind::String;
        a.text = r.mbString();
    } else if (g == guids::IntegerProperty) {
        a.kind = AtomKind::Integer;
        a.intValue = r.i32();
    } else if (g == guids::FloatProperty) {
        a.kind = AtomKind::Float;
        a.floatValue = r.f32();
    } else if (g == guids::DateProperty) {
        a.kind = AtomKind::Date;
        for (auto& d : a.date)
            d = r.i16();
    } else if (g == guids::LateLoadedProperty) {
        a.kind = AtomKind::LateLoaded;
        a.segment = r.guid();
        a.segmentType = r.i32();
    } else if (g == guids::ObjectReferenceProperty) {
        a.kind = AtomKind::ObjectRef;
        a.intValue = r.i32();
    }
    if (!r.ok())
        return false;
    out.atoms[id] = a;
    return true;
}

// Reads elements up to the end-of-elements marker; false with a message on broken data.
bool readElements(ByteReader& r, bool atoms, const Layout& l, Lsg& out, std::string& error)
{
    while (true) {
        const std::int32_t length = r.count(1);
        ByteReader e = r.sub(static_cast<std::size_t>(length));
        if (!r.ok() || length < 16) {
            error = "broken scene graph: element length past the segment";
            return false;
        }
        const Guid g = e.guid();
        if (g == guids::EndOfElements)
            return true;
        const std::uint8_t base = e.u8();
        const std::int32_t id = e.i32();
        if (!e.ok()) {
            error = "broken scene graph: element header past its length";
            return false;
        }
        bool ok = true;
        if (atoms)
            ok = readAtom(e, g, id, l, out);
        else if (base == BaseAttribute)
            ok = readAttribute(e, g, id, l, out);
        else if (base <= ShapeGraphNode)
            ok = readNode(e, g, base, id, l, out);
        if (!ok) {
            error = "broken scene graph: element " + std::to_string(id) + " is shorter than its fields";
            return false;
        }
    }
}

} // namespace

int Lsg::count(NodeKind kind) const
{
    int n = 0;
    for (const auto& [id, node] : nodes)
        n += node.kind == kind;
    return n;
}

std::string Lsg::text(std::int32_t element, const std::string& key) const
{
    auto it = properties.find(element);
    if (it == properties.end())
        return {};
    for (const auto& [k, v] : it->second) {
        auto ka = atoms.find(k), va = atoms.find(v);
        if (ka != atoms.end() && va != atoms.end() && ka->second.text == key && va->second.kind == AtomKind::String)
            return va->second.text;
    }
    return {};
}

const LsgAtom* Lsg::lateLoaded(std::int32_t element, const std::string& key) const
{
    auto it = properties.find(element);
    if (it == properties.end())
        return nullptr;
    for (const auto& [k, v] : it->second) {
        auto ka = atoms.find(k), va = atoms.find(v);
        if (ka != atoms.end() && va != atoms.end() && ka->second.text == key && va->second.kind == AtomKind::LateLoaded)
            return &va->second;
    }
    return nullptr;
}

bool readLsg(const std::vector<std::uint8_t>& bytes, bool bigEndian, Lsg& out, std::string& error, int major,
             int minor)
{
    out = Lsg();
    ByteReader r(bytes.data(), bytes.size(), bigEndian);
    const Layout layout{major, minor};
    if (!readElements(r, false, layout, out, error) || !readElements(r, true, layout, out, error))
        return false;
    if (out.nodeOrder.empty()) {
        error = "broken scene graph: no nodes";
        return false;
    }
    r.i16();  // table version
    const std::int32_t tables = r.count(8);
    for (std::int32_t t = 0; t < tables && r.ok(); ++t) {
        const std::int32_t element = r.i32();
        auto& list = out.properties[element];
        while (r.ok()) {
            const std::int32_t key = r.i32();
            if (key == 0)
                break;
            const std::int32_t value = r.i32();
            list.emplace_back(key, value);
        }
    }
    if (!r.ok()) {
        error = "broken scene graph: property table past the segment";
        return false;
    }
    out.tableEnd = r.pos();
    return true;
}

} // namespace bvxjt::detail
