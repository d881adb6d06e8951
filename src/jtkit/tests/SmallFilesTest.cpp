// Small JT 8.1 files of our own (tests/data): lossless shapes, attributes, partitions, PMI.
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkPMI.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/Model.h"

#include <gtest/gtest.h>

#include <string>

using namespace bvxjt;

namespace {

JtkHandle<JtkHierarchy> importData(const std::string& name, std::string* error = nullptr)
{
    JtkHandle<JtkCADImporter> importer(new JtkCADImporter);
    JtkHandle<JtkHierarchy> root(importer->import(std::string(BVX_TEST_DATA_DIR) + "/" + name));
    if (error)
        *error = importer->lastError();
    return root;
}

} // namespace

class JtByteOrder : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Files, JtByteOrder, ::testing::Values("tiny.jt", "tiny-big-endian.jt"));

TEST_P(JtByteOrder, LosslessShapeAttributesAndProperties)
{
    std::string error;
    auto root = importData(GetParam(), &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getName(), "tiny.asm");
    EXPECT_EQ(root->getUnits(), 2);
    ASSERT_EQ(root->numChildren(), 1);
    auto* inst = dynamic_cast<JtkInstance*>(root->getChild(0));
    ASSERT_NE(inst, nullptr);
    // Only the translation was stored (mask bits of elements 12-14): the rest is identity.
    ASSERT_NE(inst->getTransform(), nullptr);
    const float* m = inst->getTransform()->elements();
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[12], 10.0f);
    EXPECT_EQ(m[13], 20.0f);
    EXPECT_EQ(m[14], 30.0f);
    auto* part = dynamic_cast<JtkPart*>(inst->getOriginal());
    ASSERT_NE(part, nullptr);
    std::string key;
    JtkProperty* prop = nullptr;
    ASSERT_EQ(part->numProperties(), 1);
    ASSERT_TRUE(part->getProperty(0, key, prop));
    EXPECT_EQ(key, "Colour::");
    EXPECT_EQ(prop->getFlag(), 0);

    ASSERT_EQ(part->numPolyShapes(0), 1);
    JtkShape* shape = part->getPolyShape(0, 0);
    ASSERT_EQ(shape->numOfSets(), 1);
    const float *v, *n, *c, *t;
    int vc, nc, cc, tc;
    ASSERT_TRUE(shape->getInternal(0, v, vc, n, nc, c, cc, t, tc));
    ASSERT_EQ(vc, 3);
    ASSERT_EQ(nc, 3);
    EXPECT_EQ(cc, 0);
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_EQ(v[7], 1.0f);
    EXPECT_EQ(n[2], 1.0f);
    ASSERT_NE(shape->getMaterial(), nullptr);
    float diffuse[4];
    shape->getMaterial()->getDiffuseColor(diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.2f);
    EXPECT_EQ(part->pmiError(), "");
}

TEST(JtSmallFiles, PMIEntitiesThatDoNotDecodeAreReportedOnTheNode)
{
    auto root = importData("pmi-entities.jt");
    ASSERT_TRUE(root);
    auto* part = dynamic_cast<JtkInstance*>(root->getChild(0))->getOriginal();
    EXPECT_EQ(part->numAssociatedEntities(JtkPMI_ENTITY), 0);
    // Its one dimension ends with the element: nothing of it is kept.
    EXPECT_NE(part->pmiError().find("broken PMI segment"), std::string::npos) << part->pmiError();
}

TEST(JtSmallFiles, PartitionsResolveInTheFilesFolderOnly)
{
    auto root = importData("partitions.jt");
    ASSERT_TRUE(root);
    // tiny.jt, ../tiny.jt, /etc/passwd, the file itself, a missing file: only the first loads.
    ASSERT_EQ(root->numChildren(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(root->getChild(i)->numChildren(), i == 0 ? 1 : 0) << i;
    JtkHierarchy* sub = root->getChild(0)->getChild(0);
    EXPECT_EQ(sub->getName(), "tiny.asm");
    std::string file;
    ASSERT_TRUE(sub->getJtFileName(file));
    EXPECT_EQ(file, std::string(BVX_TEST_DATA_DIR) + "/tiny.jt");
}

TEST(JtSmallFiles, LineStripSegmentWithLosslessPoints)
{
    using namespace bvxjt::detail;
    std::vector<std::uint8_t> e;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        e.insert(e.end(), b, b + n);
    };
    auto put32 = [&](std::uint32_t v) { put(&v, 4); };
    auto put16 = [&](std::uint16_t v) { put(&v, 2); };
    put(guids::PolylineSetShapeLOD.b, 16);
    e.push_back(4);
    put16(1);
    put32(0);  // no normals, colours or texture coordinates
    put32(0);  // lossless
    const float area = 1.0f;
    put(&area, 4);
    put16(1);
    put32(0);
    e.push_back(0);
    put32(0);
    // Strip bounds 0, 2 as a bitlength packet: '0' for 0, then widen to 4 bits for 2.
    e.push_back(1);
    put32(9);
    put32(2);
    put32(1);
    put32(0b011100010u << 23);
    const float points[6] = {1, 2, 3, 4, 5, 6};
    put32(sizeof points);
    put32(0);
    put(points, sizeof points);
    std::vector<std::uint8_t> segment;
    const std::uint32_t length = static_cast<std::uint32_t>(e.size());
    segment.insert(segment.end(), reinterpret_cast<const std::uint8_t*>(&length), reinterpret_cast<const std::uint8_t*>(&length) + 4);
    segment.insert(segment.end(), e.begin(), e.end());

    JtkLineStripSet lines;
    std::string error;
    ASSERT_TRUE(decodeShapeSegment(segment, false, lines, error)) << error;
    ASSERT_EQ(lines.numOfSets(), 1);
    const float *v, *n, *c, *t;
    int vc, nc, cc, tc;
    ASSERT_TRUE(lines.getInternal(0, v, vc, n, nc, c, cc, t, tc));
    ASSERT_EQ(vc, 2);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(v[5], 6.0f);
    // The same bytes are no tri-strip set.
    JtkTriStripSet strips;
    EXPECT_FALSE(decodeShapeSegment(segment, false, strips, error));
}
