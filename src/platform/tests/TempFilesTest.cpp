#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace bvxsys;
namespace fs = std::filesystem;

TEST(TempFiles, PrivateFolderIsMadeOnceBelowTmpdirWithMode0700)
{
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = privateTempDir(); });
    for (auto& t : threads)
        t.join();
    const std::string dir = seen[0];
    ASSERT_FALSE(dir.empty());
    for (const std::string& s : seen)
        EXPECT_EQ(s, dir);
    EXPECT_EQ(fs::path(dir).parent_path(), fs::canonical(std::getenv("TMPDIR")));
    EXPECT_EQ(fs::path(dir).filename().string().rfind("bvx_tmp", 0), 0u);
    struct stat st;
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempFiles, CreatedFilesAreNewEmptyAndPrivate)
{
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        const std::string p = createTempFile(i % 2 ? ".zip" : "");
        ASSERT_FALSE(p.empty());
        EXPECT_TRUE(names.insert(p).second);
        EXPECT_EQ(fs::path(p).parent_path(), fs::path(privateTempDir()));
        EXPECT_EQ(fs::path(p).filename().string().rfind("bvx_tmp", 0), 0u);
        EXPECT_EQ(fs::path(p).extension(), i % 2 ? ".zip" : "");
        EXPECT_EQ(fs::file_size(p), 0u);
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    int fd = -1;
    const std::string p = createTempFile(fd);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    EXPECT_EQ(fs::file_size(p), 3u);
    EXPECT_EQ(createTempFile(fd, "/x"), "");
    EXPECT_EQ(fd, -1);
}

TEST(TempFiles, ContainmentAndRemovalStayInsideThePrivateFolder)
{
    const std::string scratch = std::getenv("BVX_TEST_SCRATCH");
    const std::string outside = scratch + "/keep.txt";
    std::ofstream(outside) << "x";
    EXPECT_FALSE(isInPrivateTempDir(outside)); // before the folder exists, too

    const std::string dir = privateTempDir();
    const std::string file = createTempFile();
    fs::create_directory(dir + "/sub");
    fs::create_directory_symlink(scratch, dir + "/out");
    const std::string rel = fs::relative(file, fs::current_path()).string();

    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {file, true},
        {dir + "/sub/../" + fs::path(file).filename().string(), true},
        {dir + "/not-yet-there", true},
        {dir + "/out", true},          // the link itself is an entry of the folder
        {rel, true},
        {dir, false},
        {dir + "/", false},
        {dir + "/.", false},
        {dir + "/..", false},
        {dir + "/../keep.txt", false},
        {dir + "/out/keep.txt", false}, // through a link that leaves the folder
        {dir + "x/file", false},        // a sibling whose name starts the same
        {outside, false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInPrivateTempDir(c.path), c.inside) << c.path;

    EXPECT_FALSE(removeTempFile(outside));
    EXPECT_FALSE(removeTempFile(dir + "/out/keep.txt"));
    EXPECT_TRUE(fs::exists(outside));

    // ".." after a link steps out of the link's target, not back into the folder: a file
    // of the same name in the folder must not make the outside one removable.
    fs::create_directories(scratch + "/a/b");
    fs::create_directory_symlink(scratch + "/a/b", dir + "/deep");
    const std::string victim = scratch + "/a/victim.txt";
    std::ofstream(victim) << "x";
    std::ofstream(dir + "/victim.txt") << "y";
    EXPECT_FALSE(isInPrivateTempDir(dir + "/deep/../victim.txt"));
    EXPECT_FALSE(removeTempFile(dir + "/deep/../victim.txt"));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(dir + "/victim.txt"));
    EXPECT_TRUE(removeTempFile(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(removeTempFile(file));
}
