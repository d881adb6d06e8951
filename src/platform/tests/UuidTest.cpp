#include "platform/Uuid.h"

#include <gtest/gtest.h>

#include <set>

using namespace bvxsys;

TEST(Uuid, GenerateGivesDistinctNonNullValues)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        const Uuid u = Uuid::generate();
        EXPECT_FALSE(u.isNull());
        EXPECT_TRUE(seen.insert(u).second);
    }
    EXPECT_TRUE(Uuid().isNull());
}

TEST(Uuid, ParseAcceptsBothCasesAndBracesAndFormatsLowerCase)
{
    const auto lower = Uuid::parse(std::string_view("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    const auto upper = Uuid::parse(std::wstring_view(L"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(upper->toString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(upper->toBracedString(), "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}");
    EXPECT_EQ(upper->toWString(), L"3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(lower->bytes()[0], 0x3f);
    EXPECT_EQ(lower->bytes()[15], 0x01);
    const Uuid g = Uuid::generate();
    EXPECT_EQ(Uuid::parse(g.toString()), g);
}

TEST(Uuid, ParseRejectsMalformedText)
{
    for (const char* bad : {"", "3f2504e0-4f89-11d3-9a0c-0305e82c330", "3f2504e0-4f89-11d3-9a0c-0305e82c33011",
                            "3f2504e04f8911d39a0c0305e82c3301", "3f2504e0-4f89-11d3-9a0c+0305e82c3301",
                            "3g2504e0-4f89-11d3-9a0c-0305e82c3301", "{3f2504e0-4f89-11d3-9a0c-0305e82c3301",
                            "(3f2504e0-4f89-11d3-9a0c-0305e82c3301)", " 3f2504e0-4f89-11d3-9a0c-0305e82c3301"})
        EXPECT_FALSE(Uuid::parse(std::string_view(bad))) << bad;
    EXPECT_FALSE(Uuid::parse(std::wstring_view(L"3f2504e0-4f89-11d3-9a0c-0305e82c33\u0661\u0661")));
}
