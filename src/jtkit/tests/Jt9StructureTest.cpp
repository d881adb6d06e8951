// JT 9 files: their structure, names, transforms, materials and properties are read with the
// version numbers each element level carries, and so are their shapes.
#include "Jt9ShapeBytes.h"
#include "JtBytes.h"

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

// A JT 9.5 file put together field by field: a partition with a material and a transform,
// an instance of a part "bolt" whose level of detail holds one tri-strip shape, text
// properties in the scene graph and in a meta data segment.
class Jt9File {
public:
    std::vector<std::uint8_t> bytes(const std::string& version = "Version 9.5 JT") const
    {
        ByteWriter lsg;
        // Partition 1: material 10 and transform 11, child 2.
        element(lsg, guids::PartitionNode, 1, 1, [&](ByteWriter& w) {
            group(w, {10, 11}, {2});
            w.i32(0); // partition flags
            w.mbString("board.jt");
            box(w);
            w.f32(0); // area
            ranges(w);
        });
        element(lsg, guids::InstanceNode, 0, 2, [&](ByteWriter& w) {
            baseNode(w, {});
            w.i16(1);
            w.i32(3);
        });
        element(lsg, guids::PartNode, 1, 3, [&](ByteWriter& w) {
            group(w, {}, {4});
            w.i16(1); // meta data node
            w.i16(1); // part node
            w.i32(0);
        });
        element(lsg, guids::RangeLODNode, 1, 4, [&](ByteWriter& w) {
            group(w, {}, {5});
            w.i16(1), w.i32(0), w.i32(0); // LOD: version, reserved vector, reserved
            w.i16(1), w.i32(0);           // range limits
            w.f32(0), w.f32(0), w.f32(0); // centre
        });
        element(lsg, guids::GroupNode, 1, 5, [&](ByteWriter& w) { group(w, {}, {6}); });
        element(lsg, guids::TriStripSetShapeNode, 2, 6, [&](ByteWriter& w) {
            baseNode(w, {});
            w.i16(1);
            box(w); // reserved
            box(w);
            w.f32(0);
            ranges(w);
            w.i32(0), w.f32(0);                                                // size, compression level
            w.i16(1), w.i32(0), w.i32(0), w.u8(12), w.u8(0), w.u8(0), w.u8(0); // binding, quantisation
        });
        element(lsg, guids::MaterialAttribute, 3, 10, [&](ByteWriter& w) {
            baseAttribute(w);
            w.i16(1);
            w.u16(0);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    w.f32(c == 1 ? kDiffuse[k] : 0.2f);
            w.f32(40.0f);
        });
        element(lsg, guids::GeometricTransformAttribute, 3, 11, [&](ByteWriter& w) {
            baseAttribute(w);
            w.i16(1);
            w.u16(0xffff);
            for (int i = 0; i < 16; ++i)
                w.f64(kMatrix[i]);
        });
        end(lsg);
        const char* texts[] = {"JT_PROP_NAME", "Board assembly;0;0:", "bolt;1;0:",          "Material",
                               "steel",        "JT_LLPROP_METADATA",  "JT_LLPROP_SHAPEIMPL"};
        for (int i = 0; i < 7; ++i)
            element(lsg, guids::StringProperty, 5, 100 + i, [&](ByteWriter& w) {
                w.i16(1), w.u32(0), w.i16(1);
                w.mbString(texts[i]);
            });
        for (const auto& [id, segment, type] :
             {std::tuple{110, kMeta, SegMetaData}, std::tuple{111, kShape, SegShapeLOD0}})
            element(lsg, guids::LateLoadedProperty, 8, id, [&](ByteWriter& w) {
                w.i16(1), w.u32(0), w.i16(1);
                w.guid(segment);
                w.i32(type);
                w.i32(0), w.i32(0);
            });
        end(lsg);
        const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> table = {
            {1, {{100, 101}}},
            {2, {{100, 102}}},
            {3, {{100, 102}, {103, 104}, {105, 110}}},
            {6, {{106, 111}}}};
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
        meta.i32(0), meta.i16(1); // object id, version
        meta.mbString("Supplier"), meta.u8(1), meta.mbString("Acme");
        meta.mbString("");
        meta.patch32(0, static_cast<std::int32_t>(meta.size() - 4));

        const auto shape = jt9shape::element(jt9shape::triangle());

        return jtbytes::container(version,
                                  {{kLsg, SegLSG, jtbytes::zlibBody(lsg.bytes())},
                                   {kMeta, SegMetaData, jtbytes::zlibBody(meta.bytes())},
                                   {kShape, SegShapeLOD0, shape}});
    }

    static constexpr float kDiffuse[4] = {0.8f, 0.1f, 0.1f, 1.0f};
    static constexpr double kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25, -2.5, 1e-3, 1};

private:
    static Guid id(std::uint8_t n)
    {
        Guid g{};
        g.b[0] = n;
        g.b[15] = 0x95;
        return g;
    }
    const Guid kLsg = id(1), kMeta = id(2), kShape = id(3);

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
    static void baseNode(ByteWriter& w, const std::vector<std::int32_t>& attributes)
    {
        w.i16(1);
        w.u32(0);
        ids(w, attributes);
    }
    static void group(ByteWriter& w, const std::vector<std::int32_t>& attributes,
                      const std::vector<std::int32_t>& children)
    {
        baseNode(w, attributes);
        w.i16(1);
        ids(w, children);
    }
    static void baseAttribute(ByteWriter& w)
    {
        w.i16(1);
        w.u8(0);
        w.u32(0);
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

TEST(Jt9Structure, NodesNamesTransformsMaterialsPropertiesAndShapesAreRead)
{
    std::string error;
    JtkHandle<JtkHierarchy> root(importJtBytes(Jt9File().bytes(), "/tmp/board.jt", ImportOptions(), error));
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getName(), "Board assembly");
    ASSERT_TRUE(root->getTransform());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(root->getTransform()->elements()[i], static_cast<float>(Jt9File::kMatrix[i])) << i;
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
    EXPECT_EQ(shape->numOfSets(), 1);
    EXPECT_EQ(shape->loadError(), "");
}

// Every prefix of the file, and the file with any one byte changed, ends with a message or
// opens: nothing is read outside the bytes.
TEST(Jt9Structure, PrefixesAndChangedBytesEndWithAMessage)
{
    const std::vector<std::uint8_t> good = Jt9File().bytes();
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

TEST(Jt9Structure, LaterVersionsEndWithWhatIsRead)
{
    std::string error;
    EXPECT_FALSE(importJtBytes(Jt9File().bytes("Version 10.0 JT"), "/tmp/board.jt", ImportOptions(), error));
    EXPECT_EQ(
        error,
        "JT version 10.0 not readable yet (this reader reads JT 8 files and the structure of JT 9 files)");
}
