#include "framework/GUID.h"

#include <gtest/gtest.h>

#include <memory>

TEST(GUID, ParsesBracedTextInAnyCase)
{
    const bvx::GUID upper(L"{6B84A25E-C494-41A0-A85B-719D28C9238F}");
    const bvx::GUID lower(L"{6b84a25e-c494-41a0-a85b-719d28c9238f}");
    EXPECT_TRUE(upper == lower);
    EXPECT_EQ(upper.toString(), L"{6b84a25e-c494-41a0-a85b-719d28c9238f}");
    EXPECT_EQ(upper.bytes()[0], 0x6B);
    // The closing brace is not read.
    EXPECT_TRUE(bvx::GUID(L"{6B84A25E-C494-41A0-A85B-719D28C9238F") == upper);
}

TEST(GUID, BadTextGivesNil)
{
    for (const wchar_t* text : {L"", L"6B84A25E-C494-41A0-A85B-719D28C9238F", L"{not a guid}", L"{6B84A25E}"}) {
        const bvx::GUID g(text);
        EXPECT_TRUE(g.isNull()) << text;
        EXPECT_EQ(g.toString(), L"{00000000-0000-0000-0000-000000000000}");
    }
    EXPECT_TRUE(bvx::GUID(nullptr).isNull());
}

TEST(GUID, NewValuesDifferAndCopiesAreIndependent)
{
    const bvx::GUID a, b;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.isNull());
    auto source = std::make_unique<bvx::GUID>(L"{6B84A25E-C494-41A0-A85B-719D28C9238F}");
    const bvx::GUID copy(*source);
    bvx::GUID assigned;
    assigned = *source;
    source.reset();
    EXPECT_EQ(copy.toString(), L"{6b84a25e-c494-41a0-a85b-719d28c9238f}");
    EXPECT_TRUE(copy == assigned);
}
