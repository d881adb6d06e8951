#include "RowSources.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bvxhost;
namespace fs = std::filesystem;

namespace {

void writeRecent(const std::vector<std::pair<int, std::wstring>>& values)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kRecentFileKey, true);
    for (const auto& [n, path] : values)
        key.writeText(L"File" + std::to_wstring(n), path);
}

void touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

std::vector<std::wstring> relative(const std::vector<std::wstring>& files, const fs::path& root)
{
    std::vector<std::wstring> out;
    for (const std::wstring& f : files)
        out.push_back(bvxsys::fromUtf8(fs::path(bvxsys::toUtf8(f)).lexically_relative(root).string()));
    return out;
}

} // namespace

TEST(RowSources, RecentFilesAreReadByNumberUpToTheValueCount)
{
    // Values 1, 2 and 4: three values, so 1 to 3 are asked for and 4 is never read.
    writeRecent({{1, L"/models/a/one.stp"}, {2, L"/models/a/two.stp"}, {4, L"/models/b/four.stp"}});
    EXPECT_EQ(readRecentFiles(), (std::vector<std::wstring>{L"/models/a/one.stp", L"/models/a/two.stp"}));
    // A value of 260 characters or more is skipped; with four values, number 4 is read.
    writeRecent({{3, L"/" + std::wstring(300, L'x')}});
    EXPECT_EQ(readRecentFiles(),
              (std::vector<std::wstring>{L"/models/a/one.stp", L"/models/a/two.stp", L"/models/b/four.stp"}));
    EXPECT_TRUE(readRecentFiles(L"Software\\Brimvex\\brimvex\\No Such List").empty());

    // Two files in one folder and one in another: two folders in text order.
    const auto folders = recentFolders({L"/m/b/x.stp", L"/m/a/y.stp", L"/m/b/z.stp"});
    EXPECT_EQ(std::vector<std::wstring>(folders.begin(), folders.end()), (std::vector<std::wstring>{L"/m/a/", L"/m/b/"}));
    std::vector<std::wstring> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(L"/f" + std::to_wstring(i) + L"/m.stp");
    EXPECT_EQ(recentFolders(std::vector<std::wstring>(eight.begin(), eight.begin() + 7)).size(), 7u);
    EXPECT_EQ(recentFolders(eight).size(), 8u);
}

TEST(RowSources, OpenFiltersGiveExtensionsAndAnAnyCaseWildcard)
{
    const std::vector<std::wstring> filters{L"STEP Files (*.stp;*.step)", L"*.stp;*.step;", L"Parts", L"*.PRT; *.prt",
                                            L"All Supported File Formats", L"*.stp;*.step;*.prt;"};
    EXPECT_EQ(openExtensions(filters), (std::vector<std::wstring>{L"stp", L"step", L"prt"}));
    const std::wstring wildcard = dialogWildcard(filters);
    EXPECT_NE(wildcard.find(L"STEP Files (*.stp;*.step)|*.[sS][tT][pP];*.[sS][tT][eE][pP]|"), std::wstring::npos);
    EXPECT_EQ(lastFilterIndex(filters), 2);
    EXPECT_TRUE(openExtensions({}).empty());
}

TEST(RowSources, DropboxWalkListsModelFilesWithoutFollowingLinks)
{
    const fs::path home = fs::path(testing::TempDir()) / "home";
    const fs::path box = home / "Dropbox";
    fs::create_directories(home / ".dropbox");
    std::ofstream(home / ".dropbox/info.json") << R"({"personal": {"path": ")" << box.string() << R"(", "host": 1}})";
    EXPECT_EQ(findDropboxFolder(bvxsys::fromUtf8(home.string())), bvxsys::fromUtf8(box.string()));
    EXPECT_EQ(findDropboxFolder(L"/nonexistent"), L"");

    touch(box / "top.STP");
    touch(box / "notes.txt");
    touch(box / "a/gear.prt");
    touch(box / "a/deep/shaft.stp");
    touch(box / "b/plate.step");
    touch(box / ".hidden/secret.stp");
    touch(box / "x.prt/inside.txt");   // a folder named like a model
    fs::create_directory_symlink(box, box / "a/loop");
    fs::create_symlink(box / "a/gear.prt", box / "b/link.prt");
    const DropboxWalk walk = walkDropbox(bvxsys::fromUtf8(box.string()), {L"prt", L"stp", L"step"});
    EXPECT_EQ(relative(walk.files, box),
              (std::vector<std::wstring>{L"a/gear.prt", L"a/deep/shaft.stp", L"b/plate.step", L"top.STP"}));
    EXPECT_FALSE(walk.truncated);
    EXPECT_TRUE(walkDropbox(bvxsys::fromUtf8(box.string()), {}).files.empty());
    // Bounded: a walk that meets more entries than allowed stops and says so.
    EXPECT_TRUE(walkDropbox(bvxsys::fromUtf8(box.string()), {L"stp"}, 3).truncated);
}
