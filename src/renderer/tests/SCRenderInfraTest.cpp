#include "renderer/SCRenderInfra.h"

#include "data/SchemaIds.h"

#include <gtest/gtest.h>

namespace {

// Answers one fixed table for every id and counts the calls.
class CountingFactory : public bvxsg::IFactory
{
public:
    std::shared_ptr<bvxsg::Schema> create(const short& type) override
    {
        asked.push_back(type);
        return answer;
    }
    std::vector<short> asked;
    std::shared_ptr<bvxsg::Schema> answer = std::make_shared<bvxgl::SCRenderInfra>();
};

} // namespace

TEST(SCRenderInfra, FactoryMakesItsOwnIdAndPassesTheRestOn)
{
    auto next = std::make_shared<CountingFactory>();
    auto factory = bvxglr::createFactory(next);

    auto infra = std::dynamic_pointer_cast<bvxgl::SCRenderInfra>(factory->create(bvxsg::SID_RENDER_INFRA));
    ASSERT_TRUE(infra);
    EXPECT_NE(infra, next->answer);
    EXPECT_TRUE(next->asked.empty());
    EXPECT_EQ(infra->type(), 18);
    EXPECT_EQ(bvxgl::SCRenderInfra::TYPE, 18);
    EXPECT_FALSE(infra->canvasFactory);
    EXPECT_FALSE(infra->renderContext);
    EXPECT_FALSE(infra->window);

    EXPECT_EQ(factory->create(bvxsg::SID_RENDERER), next->answer);
    EXPECT_EQ(next->asked, std::vector<short>{bvxsg::SID_RENDERER});

    // At the end of the chain an unknown id gives an empty table.
    EXPECT_FALSE(bvxglr::createFactory(nullptr)->create(bvxsg::SID_RENDERER));
}
