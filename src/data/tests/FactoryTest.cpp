#include "data/ChainedFactory.h"
#include "data/SCAnalytics.h"
#include "data/SCFactory.h"
#include "data/SCFeatures.h"
#include "data/SCScene2D.h"
#include "data/SCSceneTopo.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"

#include "StubResizer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A table of another layer.
class OtherTable : public bvxsg::Schema
{
public:
    explicit OtherTable(short id) : Schema(id) {}
    short type() const override { return typeId(); }
};

// A layer's factory that makes the given ids and passes the rest on.
class LayerFactory : public bvxsg::ChainedFactory
{
public:
    LayerFactory(std::shared_ptr<bvxsg::IFactory> next, std::initializer_list<short> own)
        : ChainedFactory(std::move(next)), m_own(own)
    {
    }

protected:
    std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override
    {
        for (short id : m_own)
            if (id == type)
                return std::make_shared<OtherTable>(type);
        return {};
    }

private:
    std::vector<short> m_own;
};

const short kSceneGraphIds[] = {0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 24};

} // namespace

TEST(Factory, MakesEveryTableOfTheSceneGraphWithItsId)
{
    auto factory = bvxsg::createFactory();
    for (short id : kSceneGraphIds) {
        std::shared_ptr<bvxsg::Schema> table = factory->create(id);
        ASSERT_TRUE(table) << id;
        EXPECT_EQ(table->type(), id);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxsg::SCSceneTopo>(factory->create(12)));
    EXPECT_TRUE(std::dynamic_pointer_cast<bvxsg::SCAnalytics>(factory->create(24)));
}

TEST(Factory, AnswersEmptyForIdsItDoesNotMake)
{
    auto factory = bvxsg::createFactory();
    for (short id : {2, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, -1, 17675})
        EXPECT_FALSE(factory->create(id)) << id;
}

TEST(Factory, ChainRoutesEachIdToTheLayerThatKnowsIt)
{
    // Render data innermost over the scene graph, the framework around it, the renderer outside.
    auto renderData = std::make_shared<LayerFactory>(bvxsg::createFactory(),
                                                     std::initializer_list<short>{2, 9, 14, 15, 17, 21, 23});
    auto framework = std::make_shared<LayerFactory>(renderData, std::initializer_list<short>{16, 19, 20});
    auto renderer = std::make_shared<LayerFactory>(framework, std::initializer_list<short>{18});

    for (short id : {2, 9, 16, 18, 19, 23}) {
        auto table = renderer->create(id);
        ASSERT_TRUE(table) << id;
        EXPECT_EQ(table->type(), id);
        EXPECT_TRUE(std::dynamic_pointer_cast<OtherTable>(table)) << id;
    }
    for (short id : kSceneGraphIds) {
        auto table = renderer->create(id);
        ASSERT_TRUE(table) << id;
        EXPECT_FALSE(std::dynamic_pointer_cast<OtherTable>(table)) << id;
    }
    EXPECT_FALSE(renderer->create(22));
    EXPECT_FALSE(renderer->create(25));
    EXPECT_FALSE(renderer->create(999));

    // Even a layer that claims them makes no table of the directly built ids.
    LayerFactory claiming(renderer, {22, 25});
    EXPECT_FALSE(claiming.create(22));
    EXPECT_FALSE(claiming.create(25));
    EXPECT_TRUE(claiming.create(18));

    LayerFactory alone(nullptr, {18});
    EXPECT_FALSE(alone.create(0));
    EXPECT_TRUE(alone.create(18));
}

TEST(Factory, DirectlyBuiltTablesCarryTheirIds)
{
    EXPECT_EQ(bvxsg::SCFeatures().type(), bvxsg::SID_FEATURES);
    EXPECT_EQ(bvx2d::SCScene2D().type(), bvxsg::SID_SCENE_2D);
}

TEST(Schema, BaseResizeReleasesTheResizerAndAsksNothing)
{
    OtherTable table(30000);
    auto r = resizer({{10, 5}});
    std::weak_ptr<StubResizer> watch = r;
    table.resize(std::move(r));
    EXPECT_TRUE(watch.expired());
    table.cleanup();
    EXPECT_EQ(table.type(), 30000);

    auto kept = resizer({{10, 5}});
    bvxsg::SCFeatures features;
    features.resize(kept);
    EXPECT_EQ(kept.use_count(), 1);   // the table kept no reference
    EXPECT_EQ(features.nodeHoles.size(), 6);
}
