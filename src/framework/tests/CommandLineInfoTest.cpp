#include "framework/CommandFlagParam.h"
#include "framework/CommandLineInfo.h"

#include <gtest/gtest.h>

TEST(CommandLineInfo, FlagParametersAreNeverOpened)
{
    struct Case {
        std::vector<std::wstring> items;
        std::vector<std::wstring> files;
        int flagCount;
        int paramsOfFirst;
    };
    const Case cases[] = {
        {{L"-x", L"a", L"b", L"c.step"}, {}, 1, 3},
        {{L"/models/c.step", L"-x"}, {L"/models/c.step"}, 1, 0},
        {{L"--automation"}, {}, 1, 0},
        {{L"-", L"m.stl"}, {L"-", L"m.stl"}, 0, 0},
    };
    for (const Case& c : cases) {
        bvx::CommandLineInfo info;
        std::vector<std::wstring> files;
        info.parse(c.items, files);
        EXPECT_EQ(files, c.files);
        ASSERT_EQ(info.count(), c.flagCount);
        if (c.flagCount) {
            EXPECT_EQ(info.get(0)->count(), c.paramsOfFirst);
        }
    }
    bvx::CommandLineInfo info;
    std::vector<std::wstring> files;
    info.parse({L"-x", L"a", L"--Yy", L"b"}, files);
    EXPECT_EQ(info.get(0)->flag(), L"x");
    EXPECT_EQ(info.get(1)->flag(), L"Yy");
    EXPECT_EQ(std::wstring(info.get(1)->get(0)), L"b");
}

TEST(CommandFlagParam, IndexOutsideGivesNothing)
{
    bvx::CommandFlagParam flag(L"x");
    EXPECT_EQ(flag.count(), 0);
    EXPECT_EQ(flag.get(0), nullptr);
    flag.add(L"a");
    EXPECT_EQ(flag.get(1), nullptr);
    EXPECT_EQ(flag.get(-1), nullptr);
    bvx::CommandLineInfo info;
    info.add(std::make_shared<bvx::CommandFlagParam>(flag));
    const bvx::CommandLineInfo copy = info;
    EXPECT_EQ(copy.get(0), info.get(0)); // copies share the flags
    EXPECT_FALSE(info.get(1));
}
