// The usage code and the Analytics pane's rows of usage tables.
#include "PaneRows.h"
#include "UsageCode.h"
#include "UsageMerge.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using bvxsg::SCAnalytics;
using bvxusage::PaneGroup;

namespace {
constexpr std::int64_t kNow = 1700000000;
}

TEST(UsageCode, ImportsExportsCommandsAndDays)
{
    struct Case {
        SCAnalytics::EventMap events;
        std::wstring code;
    };
    const Case cases[] = {
        // prt counts for three families, in table order.
        {{{L"fileimported-PRT", L"2"}, {L"fileimported-step", L"1"}}, L"2B2F1H2Q-00-00-0D"},
        {{{L"time", std::to_wstring(kNow - 3 * 86400 - 43200)}}, L"00-00-00-3D"},
        {{{L"area", L"2"}, {L"tapemeasure", L"1"}, {L"explode", L"4"}, {L"part", L"1"}}, L"00-00-3M4X1Y-0D"},
        {{{L"fileexported-anlt", L"5"}, {L"fileexported-jt", L"2"}, {L"fileexported-jpeg", L"1"}}, L"00-1E2J-00-0D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bvxusage::usageCode(c.events, kNow).text, c.code);
    EXPECT_EQ(bvxusage::usageCode(cases[1].events, kNow).days, 3);
}

TEST(UsageCode, TheTableKeepsItsFunctorAndGoesWithIt)
{
    // The table keeps the functor that writes its code: the two must not hold each other.
    auto analytics = std::make_shared<SCAnalytics>();
    analytics->pushEvent(L"explode", L"4");
    analytics->setCodeFunctor(std::make_shared<bvxusage::AnalyticCodeFunctor>(analytics));
    analytics->codeFunctor()->execute(0);
    EXPECT_NE(analytics->usageCode().find(L"4X"), std::wstring::npos);
    const std::weak_ptr<SCAnalytics> table = analytics;
    const std::weak_ptr<bvxsg::IActionFunctor> functor = analytics->codeFunctor();
    analytics.reset();
    EXPECT_TRUE(table.expired()) << "the table outlives its document";
    EXPECT_TRUE(functor.expired());
}

TEST(UsagePane, RowsGroupedWithTotalsAndTheUsageFileLeftOut)
{
    const SCAnalytics::EventMap events = {{L"area", L"2"},          {L"fileexported-anlt", L"3"},
                                          {L"fileexported-stl", L"1"}, {L"fileimported-step", L"4"},
                                          {L"fileimported-jt", L"1"},  {L"time", L"100"}, {L"angular", L"1"}};
    const std::vector<PaneGroup> groups = bvxusage::paneRows(events, L"Total");
    ASSERT_EQ(groups.size(), 4u);
    // In map order: area (Measure), fileexported-stl (Exported), fileimported-jt (Imported).
    EXPECT_EQ(groups[0].kind, PaneGroup::Measure);
    EXPECT_EQ(groups[1].kind, PaneGroup::Exported);
    EXPECT_EQ(groups[2].kind, PaneGroup::Imported);
    EXPECT_EQ(groups[3].kind, PaneGroup::General);
    using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(groups[0].rows, (Rows{{L"area", L"2"}, {L"Total", L"2"}}));
    EXPECT_EQ(groups[1].rows, (Rows{{L"stl", L"1"}, {L"Total", L"1"}}));
    EXPECT_EQ(groups[2].rows, (Rows{{L"jt", L"1"}, {L"step", L"4"}, {L"Total", L"5"}}));
    EXPECT_EQ(groups[3].rows, (Rows{{L"angular", L"1"}, {L"time", L"100"}}));

    // Groups without rows still show their total.
    const std::vector<PaneGroup> bare = bvxusage::paneRows({}, L"Total");
    ASSERT_EQ(bare.size(), 4u);
    EXPECT_EQ(bare[0].kind, PaneGroup::Measure);
    EXPECT_EQ(bare[2].rows, (Rows{{L"Total", L"0"}}));
}

// Two instances side by side: whichever ends last, the counts each added are kept.
TEST(UsageMerge, EachInstanceAddsItsOwnCountsToThoseStoredNow)
{
    using Map = bvxsg::SCAnalytics::EventMap;
    const Map base = {{L"time", L"1700000000"}, {L"fileimported-stp", L"4"}, {L"print", L"1"}};
    // The other instance ended first: it opened two STEP files and measured once.
    const Map stored = {{L"time", L"1700000000"}, {L"fileimported-stp", L"6"}, {L"print", L"1"}, {L"area", L"1"}};
    // This one opened one STEP file and exported a PDF.
    const Map mine = {{L"time", L"1700000000"}, {L"fileimported-stp", L"5"}, {L"print", L"1"},
                      {L"fileexported-pdf", L"1"}};
    EXPECT_EQ(bvxusage::mergeUsage(stored, base, mine),
              (Map{{L"time", L"1700000000"}, {L"fileimported-stp", L"7"}, {L"print", L"1"}, {L"area", L"1"},
                   {L"fileexported-pdf", L"1"}}));
    // Counts this instance emptied after an upload are stored as it has them now; those the
    // other emptied stay empty.
    EXPECT_EQ(bvxusage::mergeUsage(stored, base, {{L"fileexported-pdf", L"1"}}),
              (Map{{L"fileexported-pdf", L"1"}, {L"area", L"1"}}));
    EXPECT_EQ(bvxusage::mergeUsage({{L"area", L"1"}}, base, mine),
              (Map{{L"fileimported-stp", L"5"}, {L"fileexported-pdf", L"1"}, {L"area", L"1"}}));
}

TEST(UsageMerge, OnlyARegularUsageFileOfSaneSizeIsRead)
{
    const std::string folder = ::testing::TempDir() + "/usage-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo.anlt", link = folder + "/zero.anlt", big = folder + "/big.anlt";
    ::unlink(fifo.c_str());
    ::unlink(link.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", link);
    std::ofstream(big) << "{\"a\":\"" << std::string(2 << 20, '1') << "\"}";
    for (const std::string& path : {fifo, link, big, folder + "/missing.anlt"}) {
        bvxsg::SCAnalytics table;
        EXPECT_FALSE(bvxusage::readUsageFile(table, bvxsys::fromUtf8(path))) << path;
        EXPECT_TRUE(table.events().empty()) << path;
    }
    std::filesystem::remove_all(folder);
}
