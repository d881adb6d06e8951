#include "datatools/AttributeUtils.h"

#include "data/SCAttributes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"

#include <gtest/gtest.h>

namespace {

using bvxsgutils::AttributeUtils;

class AttributeUtilsTest : public testing::Test
{
protected:
    void add(int node, const wchar_t* name, const wchar_t* value, unsigned char flag)
    {
        const int key = attrs->attributes.insert(
            std::make_shared<bvxsg::StringValue>(name, bvxsg::makeSharedString(value)));
        attrs->owners.addChild(node, key);
        attrs->flags.insert(key, flag, 1);
    }
    std::vector<long> names(int node, const std::wstring& text)
    {
        std::vector<long> out;
        EXPECT_EQ(AttributeUtils::SearchOnPropNames(attrs, node, text, out), 1);
        return out;
    }
    std::vector<long> values(int node, const std::wstring& text)
    {
        std::vector<long> out;
        EXPECT_EQ(AttributeUtils::SearchOnPropValues(attrs, node, text, out), 1);
        return out;
    }

    std::shared_ptr<bvxsg::SCAttributes> attrs = std::make_shared<bvxsg::SCAttributes>();
};

TEST_F(AttributeUtilsTest, PositionsSkipFlagEight)
{
    add(0, L"Part Number", L"A-100", 1);
    add(0, L"part name", L"Bracket", 8);
    add(0, L"PARTMATERIAL", L"Steel", 1);
    add(1, L"other", L"x", 1);
    EXPECT_EQ(names(0, L"part"), (std::vector<long>{0, 1}));
    EXPECT_EQ(names(0, L"PART"), (std::vector<long>{0, 1}));
    EXPECT_EQ(names(0, L""), (std::vector<long>{0, 1}));
    EXPECT_EQ(names(0, L"number"), (std::vector<long>{0}));
    EXPECT_EQ(values(0, L"STEEL"), (std::vector<long>{1}));
    EXPECT_EQ(values(0, L"bracket"), (std::vector<long>{}));
    EXPECT_EQ(values(1, L"X"), (std::vector<long>{0}));
}

TEST_F(AttributeUtilsTest, OnlyAsciiLettersFoldAndResultIsAppended)
{
    add(0, L"\u00C9paisseur", L"", 1);
    add(0, L"Name", nullptr, 1);
    EXPECT_EQ(names(0, L"\u00E9paisseur"), (std::vector<long>{}));   // only A-Z fold
    EXPECT_EQ(names(0, L"\u00C9PAISSEUR"), (std::vector<long>{0}));
    EXPECT_EQ(values(0, L""), (std::vector<long>{0, 1}));   // a missing value is empty text

    std::vector<long> out{42};
    AttributeUtils::SearchOnPropNames(attrs, 0, L"name", out);
    EXPECT_EQ(out, (std::vector<long>{42, 1}));

    // Nodes without attributes, and no table.
    EXPECT_TRUE(names(7, L"").empty());
    EXPECT_TRUE(names(-1, L"").empty());
    std::vector<long> none;
    EXPECT_EQ(AttributeUtils::SearchOnPropValues(nullptr, 0, L"", none), 1);
    EXPECT_TRUE(none.empty());
}

TEST(AttributeUtilsInstances, FindInstanceNodes)
{
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    auto node = [&](int id, bool instance, int proto) {
        bvxsg::Node n;
        n.id = id;
        n.isInstance = instance;
        n.prototypeId = proto;
        return topo->nodes.insert(n);
    };
    const int proto = node(10, false, -1);   // 0
    const int inst1 = node(11, true, 10);    // 1
    node(12, false, -1);                     // 2
    const int inst2 = node(13, true, 10);    // 3
    const int lone = node(14, false, -1);    // 4

    std::vector<int> out;
    EXPECT_EQ(AttributeUtils::findInstanceNodes(topo, proto, out), 1);
    EXPECT_EQ(out, (std::vector<int>{inst1, inst2}));

    out.clear();
    EXPECT_EQ(AttributeUtils::findInstanceNodes(topo, inst2, out), 1);
    EXPECT_EQ(out, (std::vector<int>{proto, inst1, inst2}));   // the instance itself included

    out = {99};
    EXPECT_EQ(AttributeUtils::findInstanceNodes(topo, lone, out), 0);
    EXPECT_EQ(out, (std::vector<int>{99}));
    EXPECT_EQ(AttributeUtils::findInstanceNodes(topo, 5, out), 0);
    EXPECT_EQ(AttributeUtils::findInstanceNodes(topo, -1, out), 0);
    EXPECT_EQ(out, (std::vector<int>{99}));
}

TEST(AttributeUtilsCurrentNode, FirstSelectedNode)
{
    EXPECT_EQ(AttributeUtils::getCurrentNode(nullptr), -1);
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    EXPECT_EQ(AttributeUtils::getCurrentNode(rt), 0);
    rt->selection.nodes.insert(7);
    rt->selection.nodes.insert(3);
    EXPECT_EQ(AttributeUtils::getCurrentNode(rt), 7);
}

} // namespace
