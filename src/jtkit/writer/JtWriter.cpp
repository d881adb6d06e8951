/*
 * Turns a product tree into one or more JT files that are put in place together. A builder walks
 * the tree depth first, writing each shape and PMI segment as soon as it is encoded, while nodes,
 * attributes and property atoms gather in memory. After the walk these become the scene graph
 * segment, followed by the table of contents and the patched header. In a multi-file export a
 * nested builder writes each part below the root to its own file, sharing the GUID source, name
 * map, file set and first system error with the outer one. The set is committed only after every
 * build has succeeded.
 */
#include "jtkit/writer/JtWriter.h"

#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/PmiLayout.h"
#include "jtkit/writer/ByteWriter.h"
#include "platform/SafeReplace.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cctype>
#include <map>
#include <random>
#include <set>

namespace bvxjt::detail {

namespace {

// The byte beginElement() puts after the type GUID. Instance nodes and the PMI manager element
// pass 0 instead of one of these.
constexpr std::uint8_t kBaseGroup = 1, kBaseShape = 2, kBaseAttribute = 3, kBaseProperty = 5,
                       kBaseLateLoaded = 8, kBaseShapeLOD = 4;
// Bits that are or-ed into one binding word: normals with texture coordinates but no colours give
// 0x3.
constexpr std::uint32_t kBindNormal = 0x1, kBindTexture = 0x2, kBindColour = 0x4;
// Bounds the recursion of visit(). An instance and its original each take a level, so the limit is
// reached with fewer assembly levels than this.
const int kMaxDepth = 256;

const char* unitName(int code)
{
    // Entry 0 is the fallback for codes outside 1 to 11, so "Meters" stands there as well as under
    // code 5. Code 2 gives "Millimeters"; 0 and 12 both give "Meters".
    static const char* kNames[] = {"Meters", "Micrometers", "Millimeters", "Centimeters", "Decimeters", "Meters",
                                   "Kilometers", "Inches", "Feet", "Yards", "Miles", "Mils"};
    return code >= 1 && code <= 11 ? kNames[code] : kNames[0];
}

// Makes GUIDs from one random base and a counter. One instance serves all files of an export, so
// segment ids differ between files too, until the 32-bit counter wraps.
class GuidSource {
public:
    GuidSource()
    {
        std::random_device rd;
        for (auto& b : base.b)
            b = static_cast<std::uint8_t>(rd());
    }
    Guid next()
    {
        Guid g = base;
        const std::uint32_t n = ++counter;
        // Only the first four bytes change. XOR with a fixed base keeps different counter values
        // different: n = 0x0102 alters byte 0 by 0x02 and byte 1 by 0x01.
        for (int i = 0; i < 4; ++i)
            g.b[i] = static_cast<std::uint8_t>(g.b[i] ^ (n >> (8 * i)));
        return g;
    }
private:
    Guid base;
    std::uint32_t counter = 0;
};

// One element: I32 length of what follows, type GUID, base type, then (scene graph only) the
// object id. end() fills in the length.
std::size_t beginElement(ByteWriter& w, const Guid& type, std::uint8_t base)
{
    // The writer may already hold other elements, so the caller has to keep this position of the
    // length field for endElement().
    const std::size_t at = w.size();
    w.i32(0);
    w.guid(type);
    w.u8(base);
    return at;
}

void endElement(ByteWriter& w, std::size_t at)
{
    // The length leaves out its own four bytes: an element with only a GUID and a base type counts
    // 16 + 1 = 17.
    w.patch32(at, static_cast<std::int32_t>(w.size() - at - 4));
}

void endOfElements(ByteWriter& w)
{
    // The end marker is a bare GUID without a base type, hence 16 and not 17.
    w.i32(16);
    w.guid(guids::EndOfElements);
}

// Bounds of points: v[0..2] holds the minimum, v[3..5] the maximum. While set is false the zeros
// mean "no points", not a point at the origin.
struct Box {
    bool set = false;
    float v[6] = {0, 0, 0, 0, 0, 0};
    void add(const float* p)
    {
        for (int k = 0; k < 3; ++k) {
            // The first point replaces the zeros instead of being compared with them; otherwise x
            // values 5 and 8 would give 0 to 8 rather than 5 to 8.
            v[k] = set ? std::min(v[k], p[k]) : p[k];
            v[k + 3] = set ? std::max(v[k + 3], p[k]) : p[k];
        }
        set = true;
    }
    void add(const Box& b)
    {
        // An empty box is skipped, so a child without geometry does not stretch its parent to the
        // origin.
        if (b.set) {
            add(b.v);
            add(b.v + 3);
        }
    }
};

// Shape LOD element of one shape: all strips with the arrays every strip has.
std::vector<std::uint8_t> shapeElement(const JtkShape& shape, Box& box, int& vertices)
{
    const bool lines = shape.typeID() == JtkLINE_STRIP_SET;
    const int sets = shape.numOfSets();
    // An array is written only if every usable strip has one entry per vertex, because one binding
    // and one stride hold for the whole element. A single strip without normals drops the normals
    // of all strips.
    bool hasN = sets > 0, hasC = sets > 0, hasT = sets > 0;
    // Running vertex totals that mark where strips begin and end: strips of 4 and 3 vertices give
    // 0, 4, 7.
    std::vector<std::int32_t> bounds{0};
    vertices = 0;
    for (int s = 0; s < sets; ++s) {
        const float *v, *n, *c, *t;
        int vc, nc, cc, tc;
        if (!shape.getInternal(s, v, vc, n, nc, c, cc, t, tc) || vc <= 0)
            continue;
        hasN = hasN && nc == vc;
        hasC = hasC && cc == vc;
        hasT = hasT && tc == vc;
        vertices += vc;
        bounds.push_back(vertices);
    }
    const std::uint32_t binding = (hasN ? kBindNormal : 0u) | (hasT ? kBindTexture : 0u) | (hasC ? kBindColour : 0u);
    // Bytes per vertex: three floats of position, two of texture, three each of colour and normal.
    // With everything present that is 12 + 8 + 12 + 12 = 44.
    const std::size_t stride = 12 + (hasT ? 8 : 0) + (hasC ? 12 : 0) + (hasN ? 12 : 0);
    const std::size_t rawSize = stride * static_cast<std::size_t>(vertices);
    ByteWriter w;
    w.bytes().reserve(rawSize + 64 + 4 * bounds.size());
    const std::size_t at = beginElement(w, lines ? guids::PolylineSetShapeLOD : guids::TriStripSetShapeLOD, kBaseShapeLOD);
    w.i16(1);
    w.u32(binding);
    w.u32(0);  // no quantisation: lossless
    if (lines)
        w.f32(1.0f);  // area factor
    w.i16(1);
    w.u32(binding);
    w.u8(0);
    w.u32(0);
    // With no usable strip, bounds holds just its leading 0, and an empty list is written in its
    // place.
    writeInt32Packet(w, bounds.size() > 1 ? bounds : std::vector<std::int32_t>{}, 1);
    w.i32(static_cast<std::int32_t>(rawSize));
    w.i32(0);  // stored, not compressed
    // Per vertex: texture coordinate, colour, normal, position.
    for (int s = 0; s < sets; ++s) {
        const float *v, *n, *c, *t;
        int vc, nc, cc, tc;
        // Must skip the same strips as the counting loop above, or the bytes written would no
        // longer match rawSize and the strip bounds.
        if (!shape.getInternal(s, v, vc, n, nc, c, cc, t, tc) || vc <= 0)
            continue;
        for (int i = 0; i < vc; ++i) {
            if (hasT)
                w.raw(t + 2 * i, 8);
            if (hasC)
                w.raw(c + 3 * i, 12);
            if (hasN)
                w.raw(n + 3 * i, 12);
            w.raw(v + 3 * i, 12);
            box.add(v + 3 * i);
        }
    }
    endElement(w, at);
    // bytes() is an accessor on w, so without the move the whole vertex buffer would be copied on
    // return.
    return std::move(w.bytes());
}

// One JT file written while it is made: the header first, each segment as soon as it is
// encoded, then the scene graph segment (which needs what the others found) and the table of
// contents; the header's offset of the table and its name of the scene graph segment are
// filled in last. The table lists the scene graph segment first. Small segments are gathered
// into larger writes.
class SegmentFile {
public:
    explicit SegmentFile(bvxsys::SafeReplace& file) : out(file) {}

    void begin()
    {
        // The header takes 80 + 1 + 4 + 4 + 16 = 105 bytes, and its last 20 are overwritten by
        // finish().
        ByteWriter w;
        std::string version = "Version 8.1 JT";
        version.resize(80, ' ');
        w.raw(version.data(), 80);
        w.u8(0);  // little-endian
        w.i32(0);
        w.i32(0);          // the table of contents' offset and
        w.guid(Guid{});    // the scene graph segment's name, both filled in by finish()
        put(w.bytes());
    }

    // False when the file failed or the segment would take it past the format's 2 GB.
    bool segment(const Guid& id, int type, const std::vector<std::uint8_t>& body)
    {
        // The 24 bytes are the segment's own header: GUID 16, type 4, length 4. The stored length
        // includes them.
        const std::int64_t length = 24 + static_cast<std::int64_t>(body.size());
        // Checked in 64 bits before anything is recorded or written, so the casts of offset and
        // length to I32 cannot overflow.
        if (offset + length > kMaxSize) {
            tooLarge = true;
            return false;
        }
        if (out.failed())
            return false;
        // Has to come before the put() calls, since offset is still the start of the segment here.
        toc.push_back({id, offset, length, type});
        ByteWriter header;
        header.guid(id);
        header.i32(type);
        header.i32(static_cast<std::int32_t>(length));
        put(header.bytes());
        put(body);
        return !out.failed();
    }

    bool finish(const Guid& lsgId, const std::vector<std::uint8_t>& lsgBody)
    {
        // Taken before the scene graph is appended, so it is also the index at which that segment
        // lands in toc.
        const std::size_t others = toc.size();
        if (!segment(lsgId, SegLSG, lsgBody))
            return false;
        const std::int64_t tocOffset = offset;
        // The table itself must fit as well: a count of 4 bytes and 28 per entry, so three
        // segments need 4 + 84 = 88.
        if (tocOffset + 4 + 28 * static_cast<std::int64_t>(toc.size()) > kMaxSize) {
            tooLarge = true;
            return false;
        }
        ByteWriter w;
        w.i32(static_cast<std::int32_t>(toc.size()));
        auto entry = [&](const Entry& e) {
            w.guid(e.id);
            w.i32(static_cast<std::int32_t>(e.offset));
            w.i32(static_cast<std::int32_t>(e.length));
            // The type sits in the top byte of the word; a type of 1 would be stored as
            // 0x01000000.
            w.u32(static_cast<std::uint32_t>(e.type) << 24);
        };
        entry(toc[others]);
        for (std::size_t i = 0; i < others; ++i)
            entry(toc[i]);
        put(w.bytes());
        // The buffer has to be emptied before writeAt(): in a small file even the header may still
        // be waiting there, and writing it later would undo the patch.
        flush();
        ByteWriter at;
        at.i32(static_cast<std::int32_t>(tocOffset));
        at.guid(lsgId);
        return out.writeAt(kTocOffsetAt, at.bytes().data(), at.size()) && !out.failed();
    }

    // Covers both ways a file can fail. The size limit has a flag of its own because no system
    // error belongs to it.
    bool failed() const { return tooLarge || out.failed(); }
    bool tooLarge = false;

private:
    static constexpr std::int64_t kMaxSize = 0x7fffffff;
    // Skips the version text, the byte order flag and one I32, so position 85. The offset and the
    // GUID lie side by side there and are patched in one write.
    static constexpr std::uint64_t kTocOffsetAt = 80 + 1 + 4;
    static constexpr std::size_t kBuffer = 1u << 20;

    void put(const std::vector<std::uint8_t>& bytes)
    {
        // Counts buffered bytes too, so offset is the logical end of the file, whatever has
        // reached the disk.
        offset += static_cast<std::int64_t>(bytes.size());
        // Large blocks bypass the buffer, which must be flushed first to keep the bytes in order.
        if (bytes.size() >= kBuffer) {
            flush();
            out.write(bytes.data(), bytes.size());
            return;
        }
        if (buffer.size() + bytes.size() > kBuffer)
            flush();
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    }

    void flush()
    {
        if (!buffer.empty())
            out.write(buffer.data(), buffer.size());
        buffer.clear();
    }

    struct Entry {
        Guid id;
        std::int64_t offset;
        std::int64_t length;
        int type;
    };
    bvxsys::SafeReplace& out;
    std::vector<std::uint8_t> buffer;
    std::int64_t offset = 0;
    std::vector<Entry> toc;
};

// A scene graph node kept in memory until writeNode(). Attributes and children are element ids,
// not indices into nodes. The kind picks the layout of the fields; a part node keeps kind Group
// and differs by its type only.
struct NodeRec {
    Guid type;
    std::uint8_t base = kBaseGroup;
    std::int32_t id = 0;
    std::vector<std::int32_t> attributes;
    std::vector<std::int32_t> children;
    enum Kind { Group, Partition, Instance, Shape, RangeLOD } kind = Group;
    std::string fileName;  // partitions
    Box box;
    std::int32_t vertices = 0;
};

// What failed first while the files of an export were written: its errno value.
struct WriteFailure {
    int error = 0;
};

// Builds one file of an export and writes it as it goes (see SegmentFile); the part files of a
// multi-file export are built by builders of their own, into the same set of files.
class FileBuilder {
public:
    FileBuilder(GuidSource& g, bool single, std::string folder, std::map<const JtkHierarchy*, std::string>& files,
                bvxsys::SafeReplaceSet& outFiles, WriteFailure& failure)
        : guidSource(g), oneFile(single), dir(std::move(folder)), partFiles(files), output(outFiles),
          writeFailure(failure) {}

    // Writes the file at path and completes it (synced and closed; the set puts it in place).
    bool build(JtkHierarchy* root, const std::string& fileName, const std::string& path, std::string& error)
    {
        ownName = fileName;
        // The reference is held during the whole walk, in which nested builders add files to the
        // same set, so add() must leave earlier entries where they are.
        bvxsys::SafeReplace& out = output.add(path);
        SegmentFile segments(out);
        // Points to a local object, so shapeNode() and pmi() may use it only while build() runs.
        file = &segments;
        // Fills in error and returns false, so callers can return its result. The size limit is
        // tested first, as it has no errno; the shared failure keeps only the first system error.
        const auto writeFailed = [&] {
            if (segments.tooLarge) {
                error = "model too large for one JT file";
                return false;
            }
            if (!writeFailure.error)
                writeFailure.error = out.error();
            error = "cannot write " + path + ": " + std::strerror(out.error());
            return false;
        };
        if (!out.isOpen())
            return writeFailed();
        segments.begin();
        const bool visited = visit(root, 0, true) >= 0;
        // Problems in the tree or in a part file are reported before a write failure of this file.
        // A walk that ends without a message, as with a null child, becomes "nothing to export".
        if (!firstError.empty() || !visited) {
            error = firstError.empty() ? "nothing to export" : firstError;
            return false;
        }
        if (segments.failed())
            return writeFailed();
        // Only complete after the walk, which collects the nodes, attributes, atoms and property
        // table that go into it.
        std::vector<std::uint8_t> lsg = sceneGraph();
        if (!segments.finish(guidSource.next(), lsg) || !out.complete())
            return writeFailed();
        return true;
    }

private:
    // Nodes, attributes and atoms share one sequence per file. It starts at 1 because 0 ends a
    // list of pairs in the property table.
    std::int32_t newId() { return nextId++; }

    std::int32_t atom(const Guid& type, std::uint8_t base, const std::function<void(ByteWriter&)>& fields)
    {
        const std::int32_t id = newId();
        const std::size_t at = beginElement(atoms, type, base);
        atoms.i32(id);
        atoms.u32(0);  // state flags
        // The callback must write plain fields only. Creating another atom in it would nest that
        // atom inside this element.
        fields(atoms);
        endElement(atoms, at);
        return id;
    }

    std::int32_t text(const std::string& s)
    {
        // Equal strings share one atom within a file, whether they serve as key or as value.
        auto it = texts.find(s);
        if (it != texts.end())
            return it->second;
        const std::int32_t id = newId();
        appendStringAtom(atoms, id, s);
        texts[s] = id;
        return id;
    }

    void property(std::int32_t element, const std::string& key, std::int32_t value)
    {
        table[element].emplace_back(text(key), value);
    }

    void properties(const JtkHierarchy& h, std::int32_t element)
    {
        // Name and units come from the node itself; the loop below passes over properties with
        // these two keys so that they are not added twice.
        property(element, "JT_PROP_NAME", text(h.getName() + ";0;0:"));
        property(element, "JT_PROP_MEASUREMENT_UNITS", text(unitName(h.getUnits())));
        for (int i = 0; i < h.numProperties(); ++i) {
            std::string key;
            JtkProperty* p = nullptr;
            if (!h.getProperty(i, key, p) || !p || key.empty() || key == "JT_PROP_NAME" ||
                key == "JT_PROP_MEASUREMENT_UNITS" || key.compare(0, 8, "JT_LLPROP") == 0)
                continue;
            int type = 0;
            p->getValueType(type);
            std::int32_t value = 0;
            switch (type) {
            case JtkProperty::Integer: {
                int v = 0;
                p->getInt(v);
                value = atom(guids::IntegerProperty, kBaseProperty, [&](ByteWriter& w) { w.i32(v); });
                break;
            }
            case JtkProperty::Real: {
                double v = 0;
                p->getReal(v);
                // The file holds 32-bit reals, so a double loses precision here.
                value = atom(guids::FloatProperty, kBaseProperty, [&](ByteWriter& w) { w.f32(static_cast<float>(v)); });
                break;
            }
            case JtkProperty::Date: {
                short d[6];
                p->getDate(d);
                value = atom(guids::DateProperty, kBaseProperty, [&](ByteWriter& w) {
                    for (short x : d)
                        w.i16(x);
                });
                break;
            }
            // Any type without a case of its own is stored as its text.
            default: {
                std::string v;
                p->getString(v);
                value = text(v);
                break;
            }
            }
            property(element, key, value);
        }
    }

    void commonAttributes(const JtkHierarchy& h, NodeRec& rec)
    {
        if (const JtkMaterial* m = h.getMaterial())
            rec.attributes.push_back(material(*m));
        if (const JtkTransform* t = h.getTransform())
            rec.attributes.push_back(transform(t->elements()));
    }

    std::int32_t material(const JtkMaterial& m)
    {
        const std::int32_t id = newId();
        const std::size_t at = beginElement(attrs, guids::MaterialAttribute, kBaseAttribute);
        attrs.i32(id);
        attrs.u8(0);
        attrs.u32(0);
        attrs.u16(0);  // all four colours in full
        float c[4];
        auto put = [&] {
            for (float x : c)
                attrs.f32(x);
        };
        // The order of the colours is part of the layout. Each getter refills c, and put() then
        // writes its four floats.
        m.getAmbientColor(c), put();
        m.getDiffuseColor(c), put();
        m.getSpecularColor(c), put();
        m.getEmissionColor(c), put();
        float s = 0;
        m.getShininess(s);
        attrs.f32(s);
        endElement(attrs, at);
        return id;
    }

    std::int32_t transform(const float* m)
    {
        const std::int32_t id = newId();
        const std::size_t at = beginElement(attrs, guids::GeometricTransformAttribute, kBaseAttribute);
        attrs.i32(id);
        attrs.u8(0);
        attrs.u32(0);
        // A full mask goes with all sixteen matrix values being written, whatever they are.
        attrs.u16(0xFFFF);
        for (int i = 0; i < 16; ++i)
            attrs.f32(m[i]);
        endElement(attrs, at);
        return id;
    }

    std::size_t add(NodeRec rec)
    {
        // Takes a copy and returns an index. The vector grows during the recursion, so a reference
        // to a node would not survive, and later changes must go through nodes[at] and not the
        // caller's rec.
        nodes.push_back(std::move(rec));
        return nodes.size() - 1;
    }

    // The element id of a node (written once however many instances name it), or -1.
    std::int32_t visit(JtkHierarchy* h, int depth, bool isRoot = false)
    {
        if (!h)
            return -1;
        // The root is at depth 0, so depth 256 still passes and 257 fails the export.
        if (depth > kMaxDepth) {
            firstError = "product structure nested too deeply";
            return -1;
        }
        auto done = ids.find(h);
        if (done != ids.end())
            return done->second;
        bool inOtherFile = false;
        NodeRec rec;
        rec.id = newId();
        // Recorded before descending, so a node reached again, even from below itself, yields this
        // id instead of a second element or an endless recursion.
        ids[h] = rec.id;
        const std::int32_t id = rec.id;
        if (auto* inst = dynamic_cast<JtkInstance*>(h)) {
            rec.type = guids::InstanceNode;
            rec.base = 0;
            rec.kind = NodeRec::Instance;
            commonAttributes(*h, rec);
            // Added before its original is visited, so a node always precedes the ones first
            // reached through it and the root comes first in the file.
            const std::size_t at = add(rec);
            const std::int32_t original = visit(inst->getOriginal(), depth + 1);
            if (original < 0) {
                if (firstError.empty())
                    firstError = "instance \"" + h->getName() + "\" names no node";
                return -1;
            }
            nodes[at].children.push_back(original);
            nodes[at].box = boxes[inst->getOriginal()];
            boxes[h] = nodes[at].box;
        } else if (auto* part = dynamic_cast<JtkPart*>(h); part && !oneFile && !isRoot) {
            // The part lives in a file of its own; a partition names it.
            inOtherFile = true;
            rec.type = guids::PartitionNode;
            rec.kind = NodeRec::Partition;
            // Builds the part's whole file before returning. Its material, transform and shapes go
            // there; only the name, units and other properties are repeated on this partition.
            rec.fileName = partFile(part);
            add(rec);
            properties(*h, id);
        } else if (auto* part = dynamic_cast<JtkPart*>(h)) {
            rec.type = guids::PartNode;
            commonAttributes(*h, rec);
            const std::size_t at = add(rec);
            properties(*h, id);
            // A part's shapes hang below two extra nodes: part, range LOD, group, then the shapes.
            NodeRec lod;
            lod.type = guids::RangeLODNode;
            lod.kind = NodeRec::RangeLOD;
            lod.id = newId();
            NodeRec group;
            group.type = guids::GroupNode;
            group.id = newId();
            lod.children.push_back(group.id);
            nodes[at].children.push_back(lod.id);
            add(lod);
            const std::size_t groupAt = add(group);
            Box partBox;
            // Only the shapes of LOD 0 are exported.
            for (int s = 0; s < part->numPolyShapes(0); ++s)
                if (JtkShape* shape = part->getPolyShape(0, s)) {
                    const std::int32_t sid = shapeNode(*shape, partBox);
                    // A negative id means a shape that was left out, which is no error here,
                    // unlike a negative id from visit().
                    if (sid >= 0)
                        nodes[groupAt].children.push_back(sid);
                }
            nodes[at].box = partBox;
            boxes[h] = partBox;
        } else {
            // Only the root assembly becomes a partition, bearing the name of the file being
            // built; assemblies below it are plain groups.
            rec.type = isRoot ? guids::PartitionNode : guids::GroupNode;
            rec.kind = isRoot ? NodeRec::Partition : NodeRec::Group;
            if (isRoot)
                rec.fileName = ownName;
            commonAttributes(*h, rec);
            const std::size_t at = add(rec);
            properties(*h, id);
            Box box;
            for (int i = 0; i < h->numChildren(); ++i) {
                JtkHierarchy* c = h->getChild(i);
                const std::int32_t cid = visit(c, depth + 1);
                // One child that cannot be written ends the walk, and the -1 passes up to build().
                if (cid < 0)
                    return -1;
                nodes[at].children.push_back(cid);
                box.add(boxes[c]);
            }
            nodes[at].box = box;
            boxes[h] = box;
        }
        if (auto* inst = dynamic_cast<JtkInstance*>(h))
            properties(*inst, id);
        // For a part in its own file the nested builder visits it as root and writes its PMI
        // there.
        if (!inOtherFile)
            pmi(*h, id);
        return id;
    }

    // The node's PMI as a PMI segment named by the element's late-loaded property.
    void pmi(const JtkHierarchy& h, std::int32_t element)
    {
        std::vector<std::uint8_t> body;
        // Parts are visited before the PMI of the nodes above them, which name their faces.
        const auto idOf = [this](const JtkHierarchy& part) {
            const auto found = ids.find(&part);
            return found == ids.end() ? std::int32_t(-1) : found->second;
        };
        // A node without a PMI body uses up neither a GUID nor an id, and gets no property.
        if (!pmiSegmentBody(h, body, idOf))
            return;
        const Guid id = guidSource.next();
        const std::int32_t late = newId();
        appendLateLoadedAtom(atoms, late, id, SegPMI);
        property(element, "JT_LLPROP_PMI", late);
        file->segment(id, SegPMI, body);
    }

    // The shape's node, its segment written at once; -1 for a shape without strips or once the
    // file failed. A shape that can give its strips again lets them go when they are written.
    std::int32_t shapeNode(JtkShape& shape, Box& partBox)
    {
        // Once the file has failed, the remaining shapes are released without being encoded.
        if (file->failed() || shape.numOfSets() == 0) {
            shape.unload();
            return -1;
        }
        NodeRec rec;
        rec.kind = NodeRec::Shape;
        rec.base = kBaseShape;
        rec.type = shape.typeID() == JtkLINE_STRIP_SET ? guids::PolylineSetShapeNode : guids::TriStripSetShapeNode;
        rec.id = newId();
        if (const JtkMaterial* m = shape.getMaterial())
            rec.attributes.push_back(material(*m));
        const Guid id = guidSource.next();
        int vertices = 0;
        // Encoding also fills rec.box and vertices, and it reads the strips, so it must come
        // before unload(). The result is not tested here because build() asks failed() after the
        // walk.
        file->segment(id, SegShapeLOD0, shapeElement(shape, rec.box, vertices));
        shape.unload();
        rec.vertices = vertices;
        partBox.add(rec.box);
        const std::int32_t late = newId();
        appendLateLoadedAtom(atoms, late, id, SegShapeLOD0);
        // This property links node and data: the atom it names carries the GUID of the segment
        // just written.
        property(rec.id, "JT_LLPROP_SHAPEIMPL", late);
        add(rec);
        return rec.id;
    }

    std::string partFile(JtkPart* part)
    {
        // A part reached by several paths is built once and afterwards only named.
        auto it = partFiles.find(part);
        if (it != partFiles.end())
            return it->second;
        std::string stem;
        for (unsigned char c : part->getName())
            stem += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
        // Leading dots go, so ".a/b" ends up as "a_b.jt". A name of dots alone leaves nothing and
        // becomes "part.jt".
        stem.erase(0, stem.find_first_not_of('.'));
        if (stem.empty())
            stem = "part";
        std::string name = stem + ".jt";
        // Numbering starts at 2: in an export to "model.jt", a part called "model" gets
        // "model_2.jt", since the main file's name counts as taken.
        for (int n = 2; usedNames().count(name); ++n)
            name = stem + "_" + std::to_string(n) + ".jt";
        partFiles[part] = name;
        // The nested builder is in single-file mode, so it never opens further part files. Element
        // ids and string atoms are its own and start afresh.
        FileBuilder sub(guidSource, true, dir, partFiles, output, writeFailure);
        std::string error;
        // The walk goes on after a failed part file, but firstError makes the outer build() fail
        // in the end.
        if (!sub.build(part, name, (std::filesystem::path(dir) / name).string(), error) && firstError.empty())
            firstError = error;
        return name;
    }

    std::set<std::string> usedNames() const
    {
        std::set<std::string> used{ownName};
        for (const auto& [p, n] : partFiles)
            used.insert(n);
        return used;
    }

    void writeNode(ByteWriter& w, const NodeRec& n)
    {
        const std::size_t at = beginElement(w, n.type, n.base);
        w.i32(n.id);
        w.u32(0);  // node flags
        w.i32(static_cast<std::int32_t>(n.attributes.size()));
        for (auto a : n.attributes)
            w.i32(a);
        auto box = [&](const Box& b) {
            for (float f : b.v)
                w.f32(f);
        };
        switch (n.kind) {
        case NodeRec::Instance:
            // An instance stores a single child id without a count, unlike the group-like nodes
            // below.
            w.i32(n.children.empty() ? -1 : n.children.front());
            break;
        case NodeRec::Shape:
            box(Box{});  // reserved
            box(n.box);
            w.f32(0.0f);  // area
            w.i32(n.vertices), w.i32(n.vertices);
            w.i32(1), w.i32(1);  // node count range
            w.i32(0), w.i32(0);  // polygon count range
            w.i32(0);            // size
            w.f32(0.0f);         // compression level
            break;
        default:
            // Groups, parts, partitions and range LODs all start with the counted child list; the
            // last two add fields after it.
            w.i32(static_cast<std::int32_t>(n.children.size()));
            for (auto c : n.children)
                w.i32(c);
            if (n.kind == NodeRec::Partition) {
                w.i32(0);  // partition flags
                w.mbString(n.fileName);
                box(n.box);
                w.f32(0.0f);
                for (int i = 0; i < 6; ++i)
                    w.i32(0);  // vertex, node and polygon count ranges
            } else if (n.kind == NodeRec::RangeLOD) {
                w.i32(0);  // reserved vector
                w.i32(0);
                w.i32(0);  // range limits
                for (int i = 0; i < 3; ++i)
                    w.f32(0.0f);  // centre
            }
            break;
        }
        endElement(w, at);
    }

    // The body of the scene graph segment: the nodes, attributes, property atoms and table.
    std::vector<std::uint8_t> sceneGraph()
    {
        ByteWriter lsg;
        for (const auto& n : nodes)
            writeNode(lsg, n);
        // attrs and atoms already hold finished elements with their lengths, so they can be
        // appended as raw bytes. Each of the two lists needs its own end marker.
        lsg.raw(attrs.bytes().data(), attrs.size());
        endOfElements(lsg);
        lsg.raw(atoms.bytes().data(), atoms.size());
        endOfElements(lsg);
        appendPropertyTable(lsg, 1, table);
        return lsgSegmentBody(lsg.bytes());
    }

    // The reference members are shared with nested builders and must outlive this object; the
    // containers further down belong to one file.
    GuidSource& guidSource;
    bool oneFile;
    std::string dir;
    std::map<const JtkHierarchy*, std::string>& partFiles;
    bvxsys::SafeReplaceSet& output;
    WriteFailure& writeFailure;
    SegmentFile* file = nullptr;
    std::string ownName;
    std::int32_t nextId = 1;
    std::vector<NodeRec> nodes;
    std::map<const JtkHierarchy*, std::int32_t> ids;
    std::map<const JtkHierarchy*, Box> boxes;
    ByteWriter attrs, atoms;
    std::map<std::string, std::int32_t> texts;
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> table;
    std::string firstError;
};

} // namespace

namespace {

// An atom's object id, state flags and the version numbers of its two levels (I16 in JT 9, a
// byte from JT 10 on, none before JT 9).
void atomHead(ByteWriter& w, std::int32_t id, int major)
{
    // With its two I32 fields the head takes 8 bytes before version 9, 12 for version 9 and 10
    // from version 10 on.
    auto version = [&] { major >= 10 ? w.u8(1) : major >= 9 ? w.i16(1) : void(); };
    w.i32(id);
    version();
    w.u32(0); // state flags
    version();
}

} // namespace

void appendLateLoadedAtom(ByteWriter& w, std::int32_t id, const Guid& segment, std::int32_t type)
{
    const std::size_t at = beginElement(w, guids::LateLoadedProperty, kBaseLateLoaded);
    // Passing 8 selects the head without version numbers.
    atomHead(w, id, 8);
    w.guid(segment);
    w.i32(type);
    endElement(w, at);
}

bool pmiSegmentBody(const JtkHierarchy& node, std::vector<std::uint8_t>& body, const NodeIdOf& idOf)
{
    ByteWriter w;
    const std::size_t at = beginElement(w, guids::PMIManagerMetaData, 0);
    // On false the half-made element is dropped with w, and the caller's body stays untouched.
    if (!writePmiManagerBody(w, node, idOf))
        return false;
    endElement(w, at);
    endOfElements(w);
    body = lsgSegmentBody(w.bytes());
    return true;
}

void appendStringAtom(ByteWriter& w, std::int32_t id, const std::string& text, int major)
{
    const std::size_t at = beginElement(w, guids::StringProperty, kBaseProperty);
    atomHead(w, id, major);
    w.mbString(text);
    endElement(w, at);
}

void appendPropertyTable(ByteWriter& w, std::int16_t version,
                         const std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>>& table)
{
    w.i16(version);
    w.i32(static_cast<std::int32_t>(table.size()));
    for (const auto& [element, pairs] : table) {
        w.i32(element);
        // Pairs carry no count; a 0 in place of a key id ends the list, so no key atom may have id
        // 0.
        for (const auto& [k, v] : pairs)
            w.i32(k), w.i32(v);
        w.i32(0);
    }
}

std::vector<std::uint8_t> lsgSegmentBody(const std::vector<std::uint8_t>& elements)
{
    // compressBound() gives the largest size the result can have. compress2() then sets packed to
    // the real size, and the buffer is cut to it.
    uLongf packed = compressBound(static_cast<uLong>(elements.size()));
    std::vector<std::uint8_t> z(packed);
    compress2(z.data(), &packed, elements.data(), static_cast<uLong>(elements.size()), Z_DEFAULT_COMPRESSION);
    z.resize(packed);
    ByteWriter body;
    body.i32(2);  // compressed
    // The length includes the algorithm byte after it: 100 compressed bytes are announced as 101
    // and make a body of 4 + 4 + 101 = 109.
    body.i32(static_cast<std::int32_t>(z.size() + 1));
    body.u8(2);  // zlib
    body.raw(z.data(), z.size());
    return std::move(body.bytes());
}

namespace {

// The system error stays 0 when the cause is not a failed system call, such as a missing path or a
// tree that cannot be exported.
WriteOutcome failedWrite(std::string error, int systemError = 0)
{
    return {false, std::move(error), systemError};
}

WriteOutcome refusedWrite(const std::string& target, int systemError)
{
    return failedWrite("cannot write " + target + ": " + std::strerror(systemError), systemError);
}

} // namespace

WriteOutcome writeJtFiles(JtkHierarchy* root, const std::string& path, bool oneFile)
{
    if (!root)
        return failedWrite("nothing to export");
    if (path.empty())
        return failedWrite("no export path");
    const std::filesystem::path target(path);
    // These four are declared before the builder because it keeps references to them, also on
    // behalf of the part files.
    GuidSource guidSource;
    std::map<const JtkHierarchy*, std::string> partFiles;
    bvxsys::SafeReplaceSet files;
    WriteFailure failure;
    FileBuilder main(guidSource, oneFile, target.parent_path().string(), partFiles, files, failure);
    std::string error;
    if (!main.build(root, target.filename().string(), path, error))
        return failedWrite(error.empty() ? "the file could not be made" : error, failure.error);
    // Reached only when the main file and all part files are complete; any earlier failure returns
    // without a commit.
    if (!files.commit())
        return refusedWrite(files.failedTarget(), files.error());
    return {true, {}, 0};
}

WriteOutcome commitFiles(const std::vector<OutputFile>& files)
{
    bvxsys::SafeReplaceSet set;
    for (const auto& f : files) {
        bvxsys::SafeReplace& out = set.add(f.path);
        // The first failed write returns before commit(), so files already written to the set are
        // not committed either.
        if (!out.write(f.bytes.data(), f.bytes.size()))
            return refusedWrite(f.path, out.error());
    }
    if (!set.commit())
        return refusedWrite(set.failedTarget(), set.error());
    return {true, {}, 0};
}

} // namespace bvxjt::detail
