// The recent-file list: newest first, ten entries, one entry per file, kept in the settings
// store, and an entry whose file is gone leaves the list when it is picked.
#include "app/core/RecentFileList.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each case starts from no stored list: the list is shared by every instance of the program.
class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override { bvxsys::Registry::deleteKey(RecentFileList::kDefaultKey); }
};

std::wstring makeFile(const std::string& name)
{
    const fs::path path = fs::path(::testing::TempDir()) / name;
    std::ofstream(path) << "x";
    return bvxsys::fromUtf8(path.string());
}

TEST_F(RecentFileListTest, KeepsTenNewestFirstWithOneEntryPerFile)
{
    RecentFileList list;
    for (int i = 1; i <= 12; ++i)
        list.add(L"/models/m" + std::to_wstring(i) + L".step");
    ASSERT_EQ(list.entries().size(), 10u);
    EXPECT_EQ(list.entries().front(), L"/models/m12.step");
    EXPECT_EQ(list.entries().back(), L"/models/m3.step");

    // The same file again, spelled differently, moves up instead of being listed twice.
    list.add(L"/models/./m5.step");
    ASSERT_EQ(list.entries().size(), 10u);
    EXPECT_EQ(list.entries().front(), L"/models/./m5.step");
    EXPECT_EQ(std::count_if(list.entries().begin(), list.entries().end(),
                            [](const std::wstring& e) { return e.find(L"m5.") != std::wstring::npos; }),
              1);
    EXPECT_EQ(list.entries()[1], L"/models/m12.step");

    list.add(L"");
    EXPECT_EQ(list.entries().front(), L"/models/./m5.step");
}

TEST_F(RecentFileListTest, IsStoredUnderTheProgramsKeyAndReadBack)
{
    RecentFileList list;
    list.add(L"/a/first.jt");
    list.add(L"/a/second.jt");

    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Recent File List", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.readText(L"File1").value_or(L""), L"/a/second.jt");
    EXPECT_EQ(key.readText(L"File2").value_or(L""), L"/a/first.jt");

    // A hand-edited store: a repeat and an empty value are skipped; entries past ten are ignored.
    key.writeText(L"File3", L"/a/second.jt");
    key.writeText(L"File4", L"");
    key.writeText(L"File5", L"/a/third.jt");
    key.writeText(L"File11", L"/a/eleventh.jt");
    RecentFileList read;
    read.load();
    EXPECT_EQ(read.entries(), (std::vector<std::wstring>{L"/a/second.jt", L"/a/first.jt", L"/a/third.jt"}));

    // Saving a shorter list removes the stored entries beyond it.
    ASSERT_TRUE(read.remove(L"/a/first.jt"));
    EXPECT_FALSE(read.remove(L"/a/never.jt"));
    EXPECT_EQ(key.readText(L"File2").value_or(L""), L"/a/third.jt");
    EXPECT_FALSE(key.readText(L"File3"));
    EXPECT_FALSE(key.readText(L"File5"));
}

TEST_F(RecentFileListTest, APickedEntryWhoseFileIsGoneLeavesTheList)
{
    const std::wstring kept = makeFile("kept.step");
    const std::wstring gone = makeFile("gone.step");
    RecentFileList list;
    list.add(kept);
    list.add(gone);
    fs::remove(bvxsys::toUtf8(gone));

    EXPECT_EQ(list.take(1), kept);
    EXPECT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.take(0), L"");
    EXPECT_EQ(list.entries(), std::vector<std::wstring>{kept});
    EXPECT_EQ(list.take(5), L"");

    RecentFileList stored;
    stored.load();
    EXPECT_EQ(stored.entries(), std::vector<std::wstring>{kept});
}

// Two instances of the program each add files to the list they read at their start: neither
// loses the other's, whichever saves last.
TEST_F(RecentFileListTest, TwoInstancesSideBySideKeepEachOthersFiles)
{
    RecentFileList first, second;
    first.load();
    second.load();
    first.add(L"/a/from-first.jt");
    second.add(L"/a/from-second.jt");
    first.add(L"/a/first-again.jt");
    RecentFileList stored;
    stored.load();
    EXPECT_EQ(stored.entries(),
              (std::vector<std::wstring>{L"/a/first-again.jt", L"/a/from-second.jt", L"/a/from-first.jt"}));
    // A file one instance removes (it was gone) is not brought back by the other.
    ASSERT_TRUE(second.remove(L"/a/from-first.jt"));
    first.add(L"/a/last.jt");
    stored.load();
    EXPECT_EQ(stored.entries(),
              (std::vector<std::wstring>{L"/a/last.jt", L"/a/first-again.jt", L"/a/from-second.jt"}));
}

} // namespace
