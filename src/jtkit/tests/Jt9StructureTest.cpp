// JT 9 and 10 files: their structure, names, transforms, materials, properties and shapes are
// read with the version numbers each element level carries and the layouts of each version,
// from zlib and LZMA segments.
#include "Jt9ShapeBytes.h"
#include "JtBytes.h"

#include "jtkit/reader/JtFile.h"

#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/Model.h"

#include <gtest/gtest.h>

using namespace bvxjt;
using namespace bvxjt::detail;
using jtbytes::ByteWriter;

namespace {

// A JT 9.5 or 10.x file put together field by field: a partition with a material and a
// transform, an instance of a part "bolt" whose level of detail holds one tri-strip shape,
// text properties in the scene graph and in a meta data segment.
class Jt9File {
public:
    // xtBrep: the part also names an XT B-rep segment.
    explicit Jt9File(int major = 9, int minor = 5, bool lzma = false, bool xtBrep = false) :
        major(major), minor(minor), lzma(lzma), xtBrep(xtBrep)
    { }

    std::vector<std::uint8_t> bytes() const
    {
        return bytes("Version " + std::to_string(major) + "." + std::to_string(minor) + " JT");
    }
    std::vector<std::uint8_t> bytes(const std::string& version) const
    {
        ByteWriter lsg;
        // Partition 1: material 10 and transform 11, child 2.
        element(lsg, guids::PartitionNode, 1, 1, [&](ByteWriter& w) {
            group(w, {10, 11}, {2});
            if (v105())
                v(w);
            w.i32(0); // partition flags
            w.mbString("board.jt");
            box(w);
            w.f32(0); // area
            ranges(w);
        });
        element(lsg, guids::InstanceNode, 0, 2, [&](ByteWriter& w) {
            baseNode(w, {});
            v(w);
            w.i32(3);
        });
        element(lsg, guids::PartNode, 1, 3, [&](ByteWriter& w) {
            group(w, {}, {4});
            v(w); // meta data node
            v(w); // part node
            w.i32(0);
        });
        element(lsg, guids::RangeLODNode, 1, 4, [&](ByteWriter& w) {
            group(w, {}, {5});
            v(w);
            if (major < 10)
                w.i32(0), w.i32(0);       // LOD: reserved vector, reserved
            v(w), w.i32(0);               // range limits
            w.f32(0), w.f32(0), w.f32(0); // centre
        });
        element(lsg, guids::GroupNode, 1, 5, [&](ByteWriter& w) { group(w, {}, {6}); });
        element(lsg, polylines ? guids::PolylineSetShapeNode : guids::TriStripSetShapeNode, 2, 6,
                [&](ByteWriter& w) {
                    baseNode(w, {});
                    v(w);
                    if (major < 10)
                        for (int i = 0; i < 6; ++i)
                            w.f32(0); // reserved box
                    box(w);
                    w.f32(0);
                    ranges(w);
                    w.i32(0), w.f32(0); // size, compression level
                    v(w), w.i32(0), w.i32(0);
                    if (major < 10)
                        w.u8(12), w.u8(0), w.u8(0), w.u8(0); // quantisation
                    if (polylines)
                        v(w), w.f32(1); // polyline set version, area factor
                });
        element(lsg, guids::MaterialAttribute, 3, 10, [&](ByteWriter& w) {
            baseAttribute(w);
            v(w);
            w.u16(0);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    w.f32(c == 1 ? kDiffuse[k] : 0.2f);
            w.f32(40.0f);
            if (major >= 10)
                w.f32(0), w.f32(1); // reflectivity, bumpiness
            attributeTail(w);
        });
        element(lsg, guids::GeometricTransformAttribute, 3, 11, [&](ByteWriter& w) {
            baseAttribute(w);
            v(w);
            w.u16(0xffff);
            for (int i = 0; i < 16; ++i)
                if (f32Matrix)
                    w.f32(static_cast<float>(kMatrix[i]));
                else
                    w.f64(kMatrix[i]);
            attributeTail(w);
        });
        end(lsg);
        const char* texts[] = {
            "JT_PROP_NAME", "Board assembly;0;0:", "bolt;1;0:",           "Material",
            "steel",        "JT_LLPROP_METADATA",  "JT_LLPROP_SHAPEIMPL", "JT_LLPROP_XTBREP"};
        for (int i = 0; i < 8; ++i)
            element(lsg, guids::StringProperty, 5, 100 + i, [&](ByteWriter& w) {
                v(w), w.u32(0), v(w);
                w.mbString(texts[i]);
            });
        for (const auto& [id, segment, type] :
             {std::tuple{110, kMeta, SegMetaData}, std::tuple{111, kShape, SegShapeLOD0},
              std::tuple{112, kBrep, SegXTBRep}})
            element(lsg, guids::LateLoadedProperty, 8, id, [&](ByteWriter& w) {
                v(w), w.u32(0), v(w);
                w.guid(segment);
                w.i32(type);
                w.i32(0);
                if (!v105())
                    w.i32(1); // reserved
            });
        end(lsg);
        std::vector<std::pair<int, std::vector<std::pair<int, int>>>> table = {
            {1, {{100, 101}}},
            {2, {{100, 102}}},
            {3, {{100, 102}, {103, 104}, {105, 110}}},
            {6, {{106, 111}}}};
        if (xtBrep)
            table[2].second.emplace_back(107, 112);
        lsg.i16(1);
        lsg.i32(static_cast<std::int32_t>(table.size()));
        for (const auto& [element, pairs] : table) {
            lsg.i32(element);
            for (const auto& [k, v] : pairs)
                lsg.i32(k), lsg.i32(v);
            lsg.i32(0);
        }

        ByteWriter meta;
        meta.i32(0);
        meta.guid(guids::PropertyProxyMetaData);
        meta.u8(0);
        meta.i32(0), v(meta); // object id, version
        meta.mbString("Supplier"), meta.u8(1), meta.mbString("Acme");
        meta.mbString("");
        meta.patch32(0, static_cast<std::int32_t>(meta.size() - 4));

        const auto shape = polylines ? jt9shape::polylineElement(jt9shape::polylines(), major)
                                     : jt9shape::element(jt9shape::triangle(), major);
        const auto pack = [&](const std::vector<std::uint8_t>& b) {
            return lzma ? jtbytes::lzmaBody(b) : jtbytes::zlibBody(b);
        };
        std::vector<jtbytes::Segment> segments = {{kLsg, SegLSG, pack(lsg.bytes())},
                                                  {kMeta, SegMetaData, pack(meta.bytes())},
                                                  {kShape, SegShapeLOD0, shape}};
        if (xtBrep)
            segments.push_back({kBrep, SegXTBRep, pack({'P', 'S', 0, 0})});
        return jtbytes::container(version, segments);
    }

    // The transform's elements as F32, as some JT 9 writers store them.
    bool f32Matrix = false;
    // The part's shape is a polyline set (jt9shape::polylines()) instead of the triangle.
    bool polylines = false;

    static constexpr float kDiffuse[4] = {0.8f, 0.1f, 0.1f, 1.0f};
    static constexpr double kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25, -2.5, 1e-3, 1};

private:
    int major, minor;
    bool lzma, xtBrep;
    bool v105() const { return major > 10 || (major == 10 && minor >= 5); }
    // An element level's version number: I16 before JT 10, a byte from it on.
    void v(ByteWriter& w) const
    {
        if (major >= 10)
            w.u8(1);
        else
            w.i16(1);
    }
    void attributeTail(ByteWriter& w) const
    {
        if (v105())
            w.i32(-1);
    }

    static Guid id(std::uint8_t n)
    {
        Guid g{};
        g.b[0] = n;
        g.b[15] = 0x95;
        return g;
    }
    const Guid kLsg = id(1), kMeta = id(2), kShape = id(3), kBrep = id(4);

    template <class Fields>
    static void element(ByteWriter& w, const Guid& type, std::uint8_t base, std::int32_t id, Fields fields)
    {
        const std::size_t at = w.size();
        w.i32(0);
        w.guid(type);
        w.u8(base);
        w.i32(id);
        fields(w);
        w.patch32(at, static_cast<std::int32_t>(w.size() - at - 4));
    }
    static void end(ByteWriter& w)
    {
        w.i32(16);
        w.guid(guids::EndOfElements);
    }
    static void ids(ByteWriter& w, const std::vector<std::int32_t>& list)
    {
        w.i32(static_cast<std::int32_t>(list.size()));
        for (auto i : list)
            w.i32(i);
    }
    void baseNode(ByteWriter& w, const std::vector<std::int32_t>& attributes) const
    {
        v(w);
        w.u32(0);
        ids(w, attributes);
    }
    void group(ByteWriter& w, const std::vector<std::int32_t>& attributes,
               const std::vector<std::int32_t>& children) const
    {
        baseNode(w, attributes);
        v(w);
        ids(w, children);
    }
    void baseAttribute(ByteWriter& w) const
    {
        v(w);
        w.u8(0);
        w.u32(0);
        if (major >= 10)
            w.u32(0); // field final flags
    }
    static void box(ByteWriter& w)
    {
        for (int i = 0; i < 6; ++i)
            w.f32(i < 3 ? -1.0f : 1.0f);
    }
    static void ranges(ByteWriter& w)
    {
        for (int i = 0; i < 6; ++i)
            w.i32(3);
    }
};

std::map<std::string, std::string> texts(const JtkHierarchy& h)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < h.numProperties(); ++i) {
        std::string key, value;
        JtkProperty* p = nullptr;
        if (h.getProperty(i, key, p) && p->getFlag() == 0 && p->getString(value))
            out[key] = value;
    }
    return out;
}

} // namespace

struct Version {
    int major, minor;
    bool lzma;
    bool f32Matrix = false;
    Jt9File file() const
    {
        Jt9File f(major, minor, lzma);
        f.f32Matrix = f32Matrix;
        return f;
    }
};
const Version kVersions[] = {
    {9, 5, false}, {9, 5, false, true}, {10, 0, false}, {10, 0, true}, {10, 5, true}};

std::string label(const Version& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + (v.lzma ? " LZMA" : " zlib") +
        (v.f32Matrix ? " F32 matrix" : "");
}

TEST(Jt9Structure, NodesNamesTransformsMaterialsPropertiesAndShapesAreRead)
{
    for (const Version& v : kVersions) {
        SCOPED_TRACE(label(v));
        std::string error;
        JtkHandle<JtkHierarchy> root(
            importJtBytes(v.file().bytes(), "/tmp/board.jt", ImportOptions(), error));
        ASSERT_TRUE(root) << error;
        EXPECT_EQ(root->getName(), "Board assembly");
        ASSERT_TRUE(root->getTransform());
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(root->getTransform()->elements()[i], static_cast<float>(Jt9File::kMatrix[i]))
                << i;
        ASSERT_TRUE(root->getMaterial());
        float diffuse[4];
        root->getMaterial()->getDiffuseColor(diffuse);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(diffuse[k], Jt9File::kDiffuse[k]);
        ASSERT_EQ(root->numChildren(), 1);
        auto* instance = dynamic_cast<JtkInstance*>(root->getChild(0));
        ASSERT_TRUE(instance);
        EXPECT_EQ(instance->getName(), "bolt");
        auto* part = dynamic_cast<JtkPart*>(instance->getOriginal());
        ASSERT_TRUE(part);
        EXPECT_EQ(part->getName(), "bolt");
        EXPECT_EQ(texts(*part),
                  (std::map<std::string, std::string>{{"Material", "steel"}, {"Supplier", "Acme"}}));
        ASSERT_EQ(part->numPolyLODs(), 1);
        ASSERT_EQ(part->numPolyShapes(0), 1);
        const JtkShape* shape = part->getPolyShape(0, 0);
        EXPECT_EQ(shape->loadError(), "");
        // The triangle of the shape element, with its normal.
        ASSERT_EQ(shape->numOfSets(), 1);
        const float *p, *n, *c, *t;
        int np, nn, nc, nt;
        shape->getInternal(0, p, np, n, nn, c, nc, t, nt);
        ASSERT_EQ(np, 3);
        ASSERT_EQ(nn, 3);
        const auto triangle = jt9shape::triangle();
        EXPECT_EQ(std::vector<float>(p, p + 9), triangle.points);
        EXPECT_EQ(std::vector<float>(n, n + 9), triangle.normals);
        EXPECT_EQ(part->brepSegmentType(), 0);
        // The part's box is its shape's: the layouts put it after the version numbers and, before
        // JT 10, a reserved box.
        double lo[3], hi[3];
        ASSERT_TRUE(part->getBBox(lo, hi));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(lo[k] == -1.0 && hi[k] == 1.0) << k;
        // The part that names an XT B-rep keeps its kind for the import road.
        JtkHandle<JtkHierarchy> withBrep(importJtBytes(Jt9File(v.major, v.minor, v.lzma, true).bytes(),
                                                       "/tmp/board.jt", ImportOptions(), error));
        ASSERT_TRUE(withBrep && withBrep->numChildren() == 1) << error;
        auto* brepPart =
            dynamic_cast<JtkPart*>(dynamic_cast<JtkInstance*>(withBrep->getChild(0))->getOriginal());
        ASSERT_TRUE(brepPart);
        EXPECT_EQ(brepPart->brepSegmentType(), SegXTBRep);
    }
}

// A part whose shape is a polyline set gets a line-strip shape of its polylines, as a JT 8
// part does.
TEST(Jt9Structure, APolylineSetShapeComesInAsLines)
{
    for (const Version& v : kVersions) {
        SCOPED_TRACE(label(v));
        Jt9File file = v.file();
        file.polylines = true;
        std::string error;
        JtkHandle<JtkHierarchy> root(importJtBytes(file.bytes(), "/tmp/board.jt", ImportOptions(), error));
        ASSERT_TRUE(root && root->numChildren() == 1) << error;
        auto* part = dynamic_cast<JtkPart*>(dynamic_cast<JtkInstance*>(root->getChild(0))->getOriginal());
        ASSERT_TRUE(part && part->numPolyLODs() == 1 && part->numPolyShapes(0) == 1);
        const JtkShape* shape = part->getPolyShape(0, 0);
        EXPECT_EQ(shape->typeID(), JtkLINE_STRIP_SET);
        EXPECT_EQ(shape->numOfSets(), 2);
        EXPECT_EQ(shape->loadError(), "");
        EXPECT_EQ(shape->numVertices(), 5);
    }
}

// Every prefix of the file, and the file with any one byte changed, ends with a message or
// opens: nothing is read outside the bytes.
TEST(Jt9Structure, PrefixesAndChangedBytesEndWithAMessage)
{
    for (const Version& v : kVersions) {
        SCOPED_TRACE(label(v));
        const std::vector<std::uint8_t> good = v.file().bytes();
        const auto touch = [](const std::vector<std::uint8_t>& bytes) {
            std::string error;
            JtkHandle<JtkHierarchy> root(importJtBytes(bytes, "/tmp/board.jt", ImportOptions(), error));
            if (!root) {
                EXPECT_FALSE(error.empty());
                return;
            }
            for (int i = 0; i < root->numChildren(); ++i)
                if (auto* inst = dynamic_cast<JtkInstance*>(root->getChild(i)))
                    if (auto* part = dynamic_cast<JtkPart*>(inst->getOriginal()))
                        for (int s = 0; s < part->numPolyShapes(0); ++s)
                            part->getPolyShape(0, s)->numOfSets();
        };
        for (std::size_t n = 0; n < good.size(); ++n)
            touch(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        for (std::size_t i = 0; i < good.size(); ++i) {
            std::vector<std::uint8_t> bytes = good;
            bytes[i] ^= 0xa5;
            touch(bytes);
        }
    }
}

// An LZMA segment that unpacks past the caller's limit ends there, with the limit as its
// reason; within the limit it unpacks whole.
TEST(Jt9Structure, AnLzmaBombEndsAtTheLimitWithItsReason)
{
    const std::vector<std::uint8_t> small = {1, 2, 3};
    const auto bytes = jtbytes::container(
        "Version 10.0 JT", {{Guid{}, SegLSG, jtbytes::lzmaBody(small, std::size_t(20) << 20)}});
    std::string error;
    auto file = JtFile::parse(bytes, "/tmp/bomb.jt", error);
    ASSERT_TRUE(file) << error;
    EXPECT_LT(bytes.size(), std::size_t(64) << 10);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(file->segmentData(file->toc().front(), out, error, std::size_t(8) << 20));
    EXPECT_EQ(error, "compressed segment inflates past the limit of 8 MB");
    EXPECT_LE(out.size(), std::size_t(8) << 20);
    ASSERT_TRUE(file->segmentData(file->toc().front(), out, error, std::size_t(32) << 20)) << error;
    EXPECT_EQ(out.size(), small.size() + (std::size_t(20) << 20));
}

// LZMA data whose dictionary would need more memory than the reader gives its decoder ends
// with that reason before anything is taken.
TEST(Jt9Structure, AnLzmaDictionaryPastTheMemoryCapEndsWithItsReason)
{
    std::vector<std::uint8_t> body = jtbytes::lzmaBody({1, 2, 3});
    // After the compression header (9 bytes) and the stream header (12): the block header,
    // whose LZMA2 property byte gives the dictionary size; 40 is the largest, 4 GB.
    const std::size_t block = 9 + 12;
    ASSERT_EQ(body[block + 2], 0x21);
    body[block + 4] = 40;
    const std::size_t headerSize = (body[block] + 1u) * 4;
    const uLong crc = crc32(0, body.data() + block, static_cast<uInt>(headerSize - 4));
    for (int i = 0; i < 4; ++i)
        body[block + headerSize - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    const auto bytes = jtbytes::container("Version 10.0 JT", {{Guid{}, SegLSG, body}});
    std::string error;
    auto file = JtFile::parse(bytes, "/tmp/dictionary.jt", error);
    ASSERT_TRUE(file) << error;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(file->segmentData(file->toc().front(), out, error));
    EXPECT_EQ(error,
              "broken compressed segment (LZMA data damaged or asking for more than 256 MB to unpack)");
    EXPECT_TRUE(out.empty());
}

TEST(Jt9Structure, LaterVersionsEndWithWhatIsRead)
{
    std::string error;
    EXPECT_FALSE(
        importJtBytes(Jt9File(10, 0).bytes("Version 11.0 JT"), "/tmp/board.jt", ImportOptions(), error));
    EXPECT_EQ(error, "JT version 11.0 not readable yet (this reader reads JT 8, 9 and 10 files)");
}
