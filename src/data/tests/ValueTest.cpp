#include "data/SCAttributes.h"
#include "data/Value.h"

#include "StubResizer.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

using namespace bvxsg;

TEST(Value, EveryInstanceReportsItsTag)
{
    EXPECT_EQ(BoolValue(L"b", true).type(), IValue::VT_BOOL);
    EXPECT_EQ(UCharValue(L"u", 200).type(), IValue::VT_UCHAR);
    EXPECT_EQ(IntValue(L"i", -5).type(), 2);
    EXPECT_EQ(Int2Value(L"i", -5).type(), 3);
    EXPECT_EQ(FloatValue(L"f", 1.5f).type(), 4);
    EXPECT_EQ(StringValue(L"s", makeSharedString(L"x")).type(), 5);
    EXPECT_EQ(UShortListValue(L"l", {1, 2}).type(), 6);
    EXPECT_EQ(StringListValue(L"l", {}).type(), 7);
    EXPECT_EQ(UInt32Value(L"c", 0xFFFFFFFFu).type(), 8);
    EXPECT_EQ(UInt32Value(L"c", 0xFFFFFFFFu).get(), 0xFFFFFFFFu);
    EXPECT_EQ(sizeof(UInt32Value(L"c", 0).get()), 4u);
}

TEST(Value, KeyIsAPrivateCopyAndNeverNull)
{
    wchar_t name[] = L"Weight";
    IntValue v(name, 3);
    name[0] = L'X';
    EXPECT_STREQ(v.key(), L"Weight");
    IntValue empty(L"", 0);
    ASSERT_NE(empty.key(), nullptr);
    EXPECT_STREQ(empty.key(), L"");
    IntValue fromNull(nullptr, 0);
    EXPECT_STREQ(fromNull.key(), L"");

    IntValue copy = v;
    copy = IntValue(L"Other", 9);
    EXPECT_STREQ(copy.key(), L"Other");
    EXPECT_EQ(copy.get(), 9);
    EXPECT_STREQ(v.key(), L"Weight");
    copy.set(11);
    EXPECT_EQ(copy.get(), 11);
}

TEST(Value, StringValueCopiesShareTheString)
{
    StringValue a(L"Name", makeSharedString(L"abc"));
    StringValue b = a;
    EXPECT_EQ(a.get().get(), b.get().get());
    a.get().get()[0] = L'z';
    EXPECT_STREQ(b.get().get(), L"zbc");
    b.set(makeSharedString(L"new"));
    EXPECT_STREQ(a.get().get(), L"zbc");
    EXPECT_STREQ(b.get().get(), L"new");
}

TEST(Value, StringListDoesNotOwnItsStrings)
{
    wchar_t first[] = L"one";
    wchar_t second[] = L"two";
    {
        StringListValue list(L"List", {first, second});
        EXPECT_EQ(list.get().size(), 2u);
    }
    EXPECT_STREQ(first, L"one");
    EXPECT_STREQ(second, L"two");
}

TEST(SCAttributes, ResizeGrowsFlagsToTheAttributesWithOne)
{
    SCAttributes table;
    EXPECT_EQ(table.type(), 5);
    EXPECT_EQ(table.attributeValue, 0);
    table.resize(resizer());
    EXPECT_EQ(table.flags.size(), 0);

    for (int i = 0; i < 3; ++i)
        table.attributes.insert(std::make_shared<StringValue>(L"k", makeSharedString(L"v")));
    auto r = resizer({{10, 50}});
    table.resize(r);
    EXPECT_EQ(r->calls, 0);
    ASSERT_EQ(table.flags.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.flags.getValue(i), 1);

    SCAttributes five;
    five.attributes = table.attributes;
    for (int i = 0; i < 5; ++i)
        five.flags.insert(4);
    five.resize(resizer());
    EXPECT_EQ(five.flags.size(), 5);
    EXPECT_EQ(five.flags.getValue(0), 4);

    SCAttributes copy = table;   // the records are shared, not copied
    EXPECT_EQ(copy.attributes.getValue(0).get(), table.attributes.getValue(0).get());
}
