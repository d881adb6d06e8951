#include "platform/SafeReplace.h"

#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace bvxsys;
namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(SafeReplace, ReplacesOnlyWhenCommittedAndNeverWritesThroughALink)
{
    const fs::path dir = freshFolder("replace");
    put(dir / "victim.txt", "victim");
    put(dir / "model.stl", "old");
    fs::create_symlink(dir / "victim.txt", dir / "link.stl");
    {
        SafeReplace file((dir / "model.stl").string());
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(fs::path(file.tempPath()).parent_path(), dir);
        EXPECT_TRUE(file.write("new"));
        EXPECT_EQ(bvxtest::folderSnapshot(dir).at("model.stl"), "old") << "not before commit";
        // Dropped without a commit: the target as it was and no temporary file.
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir).size(), 3u);
    EXPECT_EQ(bvxtest::folderSnapshot(dir).at("model.stl"), "old");

    SafeReplace link((dir / "link.stl").string());
    ASSERT_TRUE(link.write("through?") && link.commit());
    EXPECT_FALSE(fs::is_symlink(dir / "link.stl"));
    const auto after = bvxtest::folderSnapshot(dir);
    EXPECT_EQ(after.at("link.stl"), "through?");
    EXPECT_EQ(after.at("victim.txt"), "victim");
    EXPECT_EQ(after.size(), 3u);
}

TEST(SafeReplace, FailuresKeepTheTargetAndSayWhy)
{
    const fs::path dir = freshFolder("failures");
    put(dir / "model.obj", "old obj");
    {  // a full disk (a file size limit fails the write as a full disk does)
        SafeReplace file((dir / "model.obj").string());
        ASSERT_TRUE(file.isOpen());
        bvxtest::FileSizeLimit limit(4);
        EXPECT_FALSE(file.write(std::string(100, 'x')));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EFBIG);
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir), (std::map<std::string, std::string>{{"model.obj", "old obj"}}));
    {  // a missing folder, a folder at the target's name
        SafeReplace missing((dir / "missing" / "model.obj").string());
        EXPECT_FALSE(missing.isOpen());
        EXPECT_EQ(missing.error(), ENOENT);
        fs::create_directory(dir / "folder.obj");
        SafeReplace folder((dir / "folder.obj").string());
        EXPECT_FALSE(folder.isOpen());
        EXPECT_EQ(folder.error(), EISDIR);
        fs::remove(dir / "folder.obj");
    }
    if (bvxtest::ReadOnlyFolder::meaningful()) {
        bvxtest::ReadOnlyFolder readOnly(dir);
        SafeReplace file((dir / "model.obj").string());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), EACCES);
        EXPECT_FALSE(file.write("x") || file.commit());
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir), (std::map<std::string, std::string>{{"model.obj", "old obj"}}));
}

TEST(SafeReplace, ASetReplacesNoTargetUnlessEveryFileIsComplete)
{
    const fs::path dir = freshFolder("set");
    put(dir / "model.obj", "old obj");
    put(dir / "model.mtl", "old mtl");
    {
        SafeReplaceSet set;
        ASSERT_TRUE(set.add((dir / "model.mtl").string()).write("new mtl"));
        SafeReplace& obj = set.add((dir / "model.obj").string());
        {
            bvxtest::FileSizeLimit limit(4);
            EXPECT_FALSE(obj.write(std::string(100, 'x')));
        }
        EXPECT_FALSE(set.commit());
        EXPECT_EQ(set.error(), EFBIG);
        EXPECT_EQ(set.failedTarget(), (dir / "model.obj").string());
    }
    const std::map<std::string, std::string> old{{"model.mtl", "old mtl"}, {"model.obj", "old obj"}};
    EXPECT_EQ(bvxtest::folderSnapshot(dir), old);

    // A file completed early (its descriptor closed while others are still written) is placed
    // with the set; bytes overwritten at an offset leave the end where it was.
    SafeReplaceSet set;
    SafeReplace& mtl = set.add((dir / "model.mtl").string());
    ASSERT_TRUE(mtl.write("new ???") && mtl.writeAt(4, "mtl", 3) && mtl.complete());
    EXPECT_EQ(bvxtest::folderSnapshot(dir).at("model.mtl"), "old mtl") << "not before the set's commit";
    set.add((dir / "model.obj").string()).write("new obj");
    ASSERT_TRUE(set.commit());
    const std::map<std::string, std::string> written{{"model.mtl", "new mtl"}, {"model.obj", "new obj"}};
    EXPECT_EQ(bvxtest::folderSnapshot(dir), written);
}

// Many files of one set, each completed as soon as it is written (as the part files of a model
// are), need few open descriptors: far more files than the process may hold open at once are
// replaced together.
TEST(SafeReplace, ASetOfManyFilesStaysWithinTheOpenFileLimit)
{
    const fs::path dir = freshFolder("many");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    bool committed = false;
    {
        rlimit few = old;
        few.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
        SafeReplaceSet set;
        bool written = true;
        for (int i = 0; i < 300 && written; ++i) {
            SafeReplace& f = set.add((dir / ("part" + std::to_string(i) + ".jt")).string());
            written = f.write("part " + std::to_string(i)) && f.complete();
        }
        EXPECT_TRUE(written);
        committed = set.commit();
        ::setrlimit(RLIMIT_NOFILE, &old);
    }
    EXPECT_TRUE(committed);
    const auto files = bvxtest::folderSnapshot(dir);
    EXPECT_EQ(files.size(), 300u);
    EXPECT_EQ(files.at("part299.jt"), "part 299");
}

TEST(SafeReplace, TemporaryFilesOfAKilledWriterGoWithTheNextWrite)
{
    const fs::path dir = freshFolder("leftovers");
    // One left by a killed writer (old, unlocked), one of a writer still at work (locked), one
    // of another target, and a link planted at such a name.
    const fs::path stale = dir / ".model.jt.bvx_tmpAbc123";
    const fs::path busy = dir / ".model.jt.bvx_tmpXyz789";
    const fs::path other = dir / ".other.jt.bvx_tmpAbc123";
    put(stale, "half");
    put(busy, "busy");
    put(other, "other");
    put(dir / "victim", "victim");
    fs::create_symlink(dir / "victim", dir / ".model.jt.bvx_tmpLnk456");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& p : {stale, busy, other})
        fs::last_write_time(p, old);
    const int held = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    int error = 0;
    ASSERT_TRUE(replaceFile((dir / "model.jt").string(), "jt", 2, error));
    ::close(held);
    const auto files = bvxtest::folderSnapshot(dir);
    EXPECT_EQ(files.count(stale.filename().string()), 0u);
    EXPECT_EQ(files.count(busy.filename().string()), 1u);
    EXPECT_EQ(files.count(other.filename().string()), 1u);
    EXPECT_TRUE(fs::is_symlink(dir / ".model.jt.bvx_tmpLnk456"));
    EXPECT_EQ(files.at("victim"), "victim");
    EXPECT_EQ(files.at("model.jt"), "jt");
}
