#include "data/SCAnalytics.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using bvxsg::SCAnalytics;

TEST(SCAnalytics, AddEventCountsFromTheStoredDecimalText)
{
    SCAnalytics usage;
    EXPECT_EQ(usage.type(), 24);
    EXPECT_TRUE(usage.addEvent(L"print"));
    EXPECT_EQ(usage.eventValue(L"print"), L"1");
    usage.addEvent(L"print");
    EXPECT_EQ(usage.eventValue(L"print"), L"2");
    EXPECT_EQ(usage.events().size(), 1u);

    struct Case
    {
        const wchar_t* stored;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"abc", L"1"},  {L"-3", L"-2"},         {L"41", L"42"},      {L"  7x", L"8"},
        {L"+9", L"10"},  {L"", L"1"},            {L"2147483647", L"2147483647"},
        {L"99999999999", L"2147483647"},         {L"-99999999999", L"-2147483647"},
    };
    for (const Case& c : cases) {
        SCAnalytics t;
        t.pushEvent(L"e", c.stored);
        t.addEvent(L"e");
        EXPECT_EQ(t.eventValue(L"e"), c.after) << "stored \"" << std::string(c.stored, c.stored + wcslen(c.stored)) << "\"";
    }
}

TEST(SCAnalytics, PushEventKeepsExistingValues)
{
    SCAnalytics usage;
    usage.addEvent(L"print");
    usage.addEvent(L"print");
    EXPECT_TRUE(usage.pushEvent(L"print", L"7"));
    EXPECT_EQ(usage.eventValue(L"print"), L"2");
    EXPECT_TRUE(usage.pushEvent(L"open", 7));
    EXPECT_EQ(usage.eventValue(L"open"), L"7");
    usage.pushEvent(L"neg", -12);
    EXPECT_EQ(usage.eventValue(L"neg"), L"-12");
    const SCAnalytics::EventMap events = usage.events();
    EXPECT_EQ(events.begin()->first, L"neg");   // ordered by name
}

TEST(SCAnalytics, ClearResetsMapCodeAndCounterOnly)
{
    SCAnalytics usage;
    EXPECT_EQ(usage.usageCode(), L"FF-FF-FF");
    EXPECT_EQ(usage.counter(), 0);
    usage.addEvent(L"x");
    usage.setUsageCode(L"01-02-03");
    usage.setCounter(5);
    usage.setNote(L"kept");
    SCAnalytics copy = usage;
    usage.clear();
    EXPECT_TRUE(usage.events().empty());
    EXPECT_EQ(usage.usageCode(), L"FF-FF-FF");
    EXPECT_EQ(usage.counter(), 0);
    EXPECT_EQ(usage.note(), L"kept");
    EXPECT_EQ(copy.eventValue(L"x"), L"1");
    EXPECT_EQ(copy.counter(), 5);
    usage = copy;
    EXPECT_EQ(usage.usageCode(), L"01-02-03");
}

TEST(SCAnalytics, CountingAndReadingFromTwoThreadsLosesNothing)
{
    SCAnalytics usage;
    std::thread writer([&usage] {
        for (int i = 0; i < 20000; ++i)
            usage.addEvent(i % 2 ? L"a" : L"b");
    });
    size_t seen = 0;
    for (int i = 0; i < 2000; ++i)
        seen += usage.events().size();
    writer.join();
    EXPECT_LE(seen, 4000u);
    EXPECT_EQ(usage.eventValue(L"a"), L"10000");
    EXPECT_EQ(usage.eventValue(L"b"), L"10000");
}
