#include "data/Node.h"
#include "data/PrimitiveInfo.h"
#include "data/SCFactory.h"
#include "data/SCAnalytics.h"
#include "data/SCAnimation.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCFeatures.h"
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "framework/SCDocFrame.h"
#include "framework/SCFactory.h"
#include "framework/SCFileDataCache.h"
#include "framework/SchemaOf.h"
#include "framework/SchemaResizer.h"
#include "framework/imp/CopyDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A table of a given id that carries a marker, so tests can tell objects apart.
class Marked : public bvxsg::Schema {
public:
    Marked(short id, int mark) : bvxsg::Schema(id), mark(mark) {}
    short type() const override { return typeId(); }
    int mark;
};

std::vector<short> ids(const bvx::IDocument& doc)
{
    std::vector<short> out;
    for (const auto& s : doc)
        out.push_back(s->type());
    return out;
}

} // namespace

TEST(IDocument, OneSchemaPerIdInAscendingOrder)
{
    bvx::DocumentImpl doc;
    for (short id : {12, 0, 19, 3})
        doc.setSchema(id, std::make_shared<Marked>(id, 1));
    doc.setSchema(3, std::make_shared<Marked>(3, 2));
    EXPECT_EQ(ids(doc), (std::vector<short>{0, 3, 12, 19}));
    EXPECT_EQ(std::static_pointer_cast<Marked>(doc.getSchema(3))->mark, 2);
    EXPECT_FALSE(doc.getSchema(4));
    doc.setSchema(12, nullptr); // an empty schema removes the id
    EXPECT_EQ(ids(doc), (std::vector<short>{0, 3, 19}));
    doc.clear();
    EXPECT_TRUE(ids(doc).empty());
}

TEST(IDocument, CopiesShareSchemasStoredBefore)
{
    bvx::DocumentImpl doc;
    doc.setSchema(0, std::make_shared<Marked>(0, 1));
    bvx::DocumentImpl copy(doc);
    doc.setSchema(5, std::make_shared<Marked>(5, 1));
    EXPECT_EQ(copy.getSchema(0), doc.getSchema(0));
    EXPECT_FALSE(copy.getSchema(5));
}

TEST(SCFactory, MakesOwnIdsAndChainsTheRest)
{
    const auto factory = bvx::createFactory(bvxsg::createFactory());
    auto app = std::dynamic_pointer_cast<bvx::SCApplication>(factory->create(bvxsg::SID_APPLICATION));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->type(), 19);
    EXPECT_EQ(app->application, nullptr);
    EXPECT_TRUE(app->commandLine);
    auto frame = std::dynamic_pointer_cast<bvx::SCDocFrame>(factory->create(bvxsg::SID_DOC_FRAME));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->allowInsert, 1);
    EXPECT_EQ(frame->replaceAnswer, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<bvx::SCFileDataCache>(factory->create(bvxsg::SID_FILE_DATA_CACHE)));
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxsg::SCScene>(factory->create(bvxsg::SID_SCENE)));
    EXPECT_FALSE(factory->create(bvxsg::SID_FEATURES));
    EXPECT_FALSE(bvx::createFactory(nullptr)->create(bvxsg::SID_SCENE)); // end of chain
}

TEST(SchemaResizer, LastKeyPerKind)
{
    auto doc = std::make_shared<bvx::DocumentImpl>();
    bvx::SchemaResizer resizer(doc);
    for (short kind = -1; kind <= 18; ++kind)
        EXPECT_EQ(resizer.lastKey(kind), -1) << kind; // no tables at all

    auto scene = std::make_shared<bvxsg::SCScene>();
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    auto pmi = std::make_shared<bvxsg::SCPmi>();
    for (const auto& s : std::vector<std::shared_ptr<bvxsg::Schema>>{scene, res, topo, pmi})
        doc->setSchema(s->type(), s);
    // Meshes only in the resource table: its last key answers.
    res->meshPrimitives.resizeToFitKey(4, bvxsg::PrimitiveInfo());
    EXPECT_EQ(resizer.lastKey(6), 4);
    scene->meshes.resizeToFitKey(1, nullptr);
    EXPECT_EQ(resizer.lastKey(6), 1); // the scene table first
    scene->points.resizeToFitKey(2, bvxmath::Tuple<float, 3>());
    EXPECT_EQ(resizer.lastKey(8), 2);
    topo->nodes.resizeToFitKey(7, bvxsg::Node());
    EXPECT_EQ(resizer.lastKey(10), 7);
    EXPECT_EQ(resizer.lastKey(11), -1); // topology columns answer even when empty
    pmi->views.resizeToFitKey(0, nullptr);
    EXPECT_EQ(resizer.lastKey(17), 0);
    EXPECT_EQ(resizer.lastKey(2), -1);
    EXPECT_EQ(resizer.lastKey(4), -1);
    EXPECT_EQ(resizer.lastKey(9), -1);
}

TEST(CopyDocument, SharesSchemasAndSkipsRuntimeOnRequest)
{
    auto source = std::make_shared<bvx::DocumentImpl>();
    for (short id : {0, 1, 2, 8})
        source->setSchema(id, std::make_shared<Marked>(id, 1));
    auto target = std::make_shared<bvx::DocumentImpl>();
    target->setSchema(1, std::make_shared<Marked>(1, 9));
    target->setSchema(20, std::make_shared<Marked>(20, 9));

    bvximp::copy(source, target, true);
    EXPECT_EQ(ids(*target), (std::vector<short>{0, 1, 8, 20}));
    EXPECT_EQ(std::static_pointer_cast<Marked>(target->getSchema(1))->mark, 9);
    std::static_pointer_cast<Marked>(target->getSchema(8))->mark = 5;
    EXPECT_EQ(std::static_pointer_cast<Marked>(source->getSchema(8))->mark, 5); // same object

    bvximp::copy(source, target, false);
    EXPECT_EQ(target->getSchema(1), source->getSchema(1));
    EXPECT_EQ(target->getSchema(2), source->getSchema(2));
    bvximp::copy(nullptr, target, false);
    EXPECT_EQ(ids(*target).size(), 5u);
}

namespace {

template <class T>
class TypedSchema : public ::testing::Test {
};

using CommonTables = ::testing::Types<bvxsg::SCScene, bvxsg::SCSceneRT, bvxsg::SCPmi, bvxsg::SCExtFile,
                                      bvxsg::SCAttributes, bvxsg::SCLayer, bvxsg::SCTempGraphics, bvxsg::SCInfo,
                                      bvxsg::SCView, bvxsg::SCAnimation, bvxsg::SCSceneTopo, bvxsg::SCSceneRes,
                                      bvx::SCFileDataCache, bvx::SCApplication, bvx::SCDocFrame,
                                      bvxsg::SCFeatures, bvxsg::SCAnalytics, bvx2d::SCScene2D>;
TYPED_TEST_SUITE(TypedSchema, CommonTables);

} // namespace

// The id a class names is the one its tables carry, and the typed getter finds the table only
// when the one filed under that id is of the class.
TYPED_TEST(TypedSchema, GetterFindsTheTableOfItsClass)
{
    auto table = std::make_shared<TypeParam>();
    EXPECT_EQ(table->type(), TypeParam::TYPE);

    std::shared_ptr<bvx::IDocument> doc = std::make_shared<bvx::DocumentImpl>();
    EXPECT_FALSE(bvx::schema<TypeParam>(doc));
    doc->setSchema(TypeParam::TYPE, table);
    EXPECT_EQ(bvx::schema<TypeParam>(doc), table);
    EXPECT_EQ(bvx::schema<TypeParam>(*doc), table);
    EXPECT_EQ(bvx::schema<TypeParam>(doc.get()), table);

    doc->setSchema(TypeParam::TYPE, std::make_shared<Marked>(TypeParam::TYPE, 1));
    EXPECT_FALSE(bvx::schema<TypeParam>(doc));
    EXPECT_FALSE(bvx::schema<TypeParam>(std::shared_ptr<bvx::IDocument>()));
    EXPECT_FALSE(bvx::schema<TypeParam>(static_cast<const bvx::IDocument*>(nullptr)));
}
