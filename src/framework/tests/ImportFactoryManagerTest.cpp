#include "FixturePaths.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoader.h"
#include "framework/imp/ImportFactoryCreator.h"
#include "framework/imp/ImportFactoryManager.h"

#include <gtest/gtest.h>

namespace {

class Factory : public bvximp::IImportFactory {
public:
    explicit Factory(bool accepts) : m_accepts(accepts) {}
    bool isLoaderAvailable(const wchar_t*, std::shared_ptr<bvx::IDocument>) const override { return m_accepts; }
    std::shared_ptr<bvximp::ILoader> createLoader(const wchar_t*, std::shared_ptr<bvx::IDocument>) override { return {}; }
    bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument>) const override { return m_accepts; }
    std::shared_ptr<bvximp::IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument>) override { return {}; }

private:
    bool m_accepts;
};

class Info : public bvxsg::Schema {
public:
    Info() : bvxsg::Schema(8) {}
    short type() const override { return typeId(); }
};

} // namespace

TEST(ImportFactoryManager, FirstAcceptingFactoryWins)
{
    bvximp::ImportFactoryManager manager;
    auto doc = std::make_shared<bvx::DocumentImpl>();
    EXPECT_FALSE(manager.forLoader(L"a", doc));
    EXPECT_FALSE(manager.forDisplayer(doc));
    auto no = std::make_shared<Factory>(false), yes1 = std::make_shared<Factory>(true),
         yes2 = std::make_shared<Factory>(true);
    manager.push_back(no);
    manager.push_back(yes1);
    manager.push_back(yes2);
    EXPECT_EQ(manager.forLoader(L"a", doc), yes1);
    EXPECT_EQ(manager.forDisplayer(doc), yes1);
    auto it = manager.erase(manager.begin() + 1);
    EXPECT_EQ(*it, yes2);
    EXPECT_EQ(manager.forLoader(L"a", doc), yes2);
}

TEST(ImportFactoryCreator, BindsAgentsAndSkipsBadLibraries)
{
    auto manager = std::make_shared<bvximp::ImportFactoryManager>();
    int destroyed = 0;
    {
        const bvximp::ImportFactoryCreator creator(manager);
        for (const wchar_t* file : {L"fw_agent.so", L"fw_agent_nocreate.so", L"fw_agent_nodestroy.so", L"missing.so"})
            creator(fwtest::pluginFile(L"importagent", file));
        creator(fwtest::pluginFile(L"importer", L"zz_notalib.so"));
        creator(fwtest::pluginFile(L"importer", L"fw_createfails.so"));
    }
    ASSERT_EQ(manager->size(), 1u);
    ASSERT_TRUE(fwtest::setDestroyCounter(bvxsys::Module::findLoaded(std::string("fw_agent.so")), &destroyed));

    manager->push_back(std::make_shared<Factory>(true)); // the built-in factory comes last
    auto doc = std::make_shared<bvx::DocumentImpl>();
    auto agent = manager->forLoader(L"/x/m.AGENT", doc);
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent, *manager->begin());
    EXPECT_TRUE(agent->createLoader(L"/x/m.agent", doc));
    EXPECT_NE(manager->forLoader(L"/x/m.stl", doc), agent);
    EXPECT_NE(manager->forDisplayer(doc), agent);
    doc->setSchema(bvxsg::SID_INFO, std::make_shared<Info>());
    EXPECT_EQ(manager->forDisplayer(doc), agent);
    auto displayer = agent->createDisplayer(doc);
    ASSERT_TRUE(displayer);
    EXPECT_EQ(displayer->display(0, nullptr, nullptr, nullptr), 2);
    displayer.reset();
    agent.reset();
    manager.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(fwtest::isLoaded(fwtest::pluginFile(L"importagent", L"fw_agent.so"))); // mapped until exit
}
