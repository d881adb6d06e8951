#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/IPairFunctor.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Text.h"
#include "datatools/DataTools.h"
#include "math/MatrixUtils.h"
#include "math/TupleEqualTo.h"
#include "testsupport/DocumentBuilder.h"

using bvxmath::MatrixUtils;
using bvxsgutils::DataTools;
using bvxtest::P3;

namespace {

struct Even : bvxsg::IPairFunctor
{
    bool apply(const int& key) const override { return key % 2 == 0; }
};
struct None : bvxsg::IPairFunctor
{
    bool apply(const int&) const override { return false; }
};

DataTools::Rows rowsOf(const std::vector<int>& keys)
{
    DataTools::Rows rows;
    for (int k : keys)
        rows.insert(bvxsg::RuntimeRow(MatrixUtils::createIdentity(), k));
    return rows;
}

DataTools::Flags flagsOf(const std::vector<unsigned char>& bytes)
{
    DataTools::Flags flags;
    for (unsigned char b : bytes)
        flags.insert(b);
    return flags;
}

std::vector<unsigned char> bytes(const DataTools::Flags& f)
{
    return std::vector<unsigned char>(f.begin(), f.end());
}

} // namespace

TEST(DataTools, PopulateRuntimePlacesRowsByTheirAncestors)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.setTranslation(root, 1, 0, 0);
    const int mid = b.addNode(L"Mid", root);
    b.setTranslation(mid, 0, 2, 0);
    const int leaf = b.addNode(L"Leaf", mid);
    b.setTranslation(leaf, 0, 0, 3);
    const int red = b.addMaterial(1, 0, 0);
    const std::vector<P3> tri = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    b.addTriangles(root, tri, -1, red);
    b.addTriangles(leaf, tri, -1, red);
    bvxtest::TestDocument d = b.build();
    const bvxmath::TupleEqualTo<float, 16> eq(1e-6f);

    DataTools::populateRuntime(d.res, d.topo, d.pmi, d.rt, root, -1);
    ASSERT_EQ(d.rt->mesh.rows.size(), 2);
    EXPECT_TRUE(eq(d.rt->mesh.rows.getValue(0).first, MatrixUtils::createTranslation(P3(1, 0, 0))));
    EXPECT_TRUE(eq(d.rt->mesh.rows.getValue(1).first, MatrixUtils::createTranslation(P3(1, 2, 3))));

    // Appending the leaf's subtree again places it the same way.
    DataTools::populateRuntime(d.res, d.topo, d.pmi, d.rt, root, leaf);
    ASSERT_EQ(d.rt->mesh.rows.size(), 3);
    EXPECT_TRUE(eq(d.rt->mesh.rows.getValue(2).first, MatrixUtils::createTranslation(P3(1, 2, 3))));
}

TEST(DataTools, FlagUpdatesTouchOnlyTheirBits)
{
    // updateRenderState: bit 0x02 from the predicate, the others kept.
    const DataTools::Rows rows = rowsOf({0, 1, 0});
    DataTools::Flags flags = flagsOf({0x1D, 0x1F, 0x00});
    Even even;
    EXPECT_TRUE(DataTools::updateRenderState(rows, &even, flags));
    EXPECT_EQ(bytes(flags), (std::vector<unsigned char>{0x1F, 0x1D, 0x02}));
    None none;
    EXPECT_FALSE(DataTools::updateRenderState(rows, &none, flags));
    EXPECT_EQ(bytes(flags), (std::vector<unsigned char>{0x1D, 0x1D, 0x00}));
    DataTools::Flags noFlags;
    EXPECT_FALSE(DataTools::updateRenderState(DataTools::Rows(), &even, noFlags));

    // updatePrimitiveRTFlags: 0x04 and 0x08 copied from the primitive's 0x1 and 0x2.
    bvxsg::Container<int, bvxsg::PrimitiveInfo> primitives;
    bvxsg::PrimitiveInfo p;
    p.flags = 0x3;
    primitives.insert(p);
    p.flags = 0;
    primitives.insert(p);
    DataTools::Flags pf = flagsOf({0x01, 0x1C, 0x0D});
    DataTools::updatePrimitiveRTFlags(rowsOf({0, 1, 0}), primitives, pf);
    EXPECT_EQ(bytes(pf), (std::vector<unsigned char>{0x0D, 0x10, 0x0D}));
    // As many rows as a big mesh's edges make, done in ranges: every row gets its bits, a row
    // of no primitive and the rows past the flags keep theirs.
    {
        std::vector<int> keys;
        std::vector<unsigned char> start;
        for (int i = 0; i < 300001; ++i) {
            keys.push_back(i % 3 == 2 ? 9 : i % 2);
            start.push_back(static_cast<unsigned char>(0x1C + (i & 1)));
        }
        DataTools::Flags many;
        for (unsigned char b : start)
            many.insert(b);
        keys.push_back(0); // a row without flags
        DataTools::updatePrimitiveRTFlags(rowsOf(keys), primitives, many);
        ASSERT_EQ(many.size(), 300001);
        for (int i = 0; i < many.size(); ++i) {
            const unsigned char b = start[std::size_t(i)];
            const unsigned char want = keys[std::size_t(i)] == 9 ? b
                : keys[std::size_t(i)] == 0                      ? static_cast<unsigned char>(b | 0x0C)
                                                                 : static_cast<unsigned char>(b & ~0x0C);
            if (many.getValue(i) != want) {
                ADD_FAILURE() << "row " << i;
                break;
            }
        }
    }

    bvxsg::Container<int, bvxsg::Text> texts;
    bvxsg::Text t;
    t.flags = 0x2;
    texts.insert(t);
    DataTools::Flags tf = flagsOf({0x06, 0x06});
    DataTools::updatetTextRTFlags(rowsOf({0, 5}), texts, tf);   // key 5: no text, left alone
    EXPECT_EQ(bytes(tf), (std::vector<unsigned char>{0x0A, 0x06}));
}

TEST(DataTools, CopySharesPredicatesAndSurvivesSelfCopy)
{
    auto source = std::make_shared<bvxsg::SCSceneRT>();
    source->mesh.rows.insert(bvxsg::RuntimeRow(MatrixUtils::createIdentity(), 4));
    source->nodeSize.insert(2.5f);
    source->selection.nodes.insert(3);
    source->visibility.nodeVisible.assign(3, true);
    auto predicate = std::make_shared<Even>();
    source->visibility.filter1.push_front(predicate);
    auto target = std::make_shared<bvxsg::SCSceneRT>();
    DataTools::copy(source, target);
    EXPECT_EQ(target->mesh.rows.size(), 1);
    EXPECT_FLOAT_EQ(target->nodeSize.getValue(0), 2.5f);
    EXPECT_EQ(target->selection.nodes.getValue(0), 3);
    EXPECT_EQ(target->visibility.nodeVisible.size(), 3u);
    EXPECT_FALSE(target->visibility.filter1.apply(1));   // the same predicate object
    EXPECT_EQ(predicate.use_count(), 3);

    DataTools::copy(source, source);
    EXPECT_EQ(source->mesh.rows.size(), 1);
    EXPECT_EQ(source->selection.nodes.size(), 1);
}
