#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    // Below the temporary folder the process had when the folder was first asked for: the test
    // main gives each test one of its own below the scratch folder's "tmp".
    EXPECT_EQ(fs::path(dir).parent_path().parent_path(),
              fs::canonical(std::string(std::getenv("BVX_TEST_SCRATCH")) + "/tmp"));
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

namespace {

// Runs the test program that makes its private folder below `root` and ends as `mode` says;
// answers how it ended (the wait status) and the folder it made.
int runChild(const std::string& root, const char* mode, std::string& folder)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::setenv("TMPDIR", root.c_str(), 1);
        // The child ends by the signals as a program started from a terminal does, even where
        // this test runs in the background with SIGINT ignored.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::execl(BVX_TEST_TEMP_ENDS, BVX_TEST_TEMP_ENDS, mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n = 0;
    folder.clear();
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        folder.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (!folder.empty() && folder.back() == '\n')
        folder.pop_back();
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

// The private folder, with what is in it, goes when the process ends: by exit, SIGTERM or
// SIGINT (the process still ends by the signal). A new process sweeps away the folders of
// processes that are gone and leaves a live one's.
TEST(TempFiles, ThePrivateFolderGoesWithItsProcessHoweverItEnds)
{
    const std::string root = std::string(std::getenv("BVX_TEST_SCRATCH")) + "/temp-ends";
    fs::create_directories(root);
    struct Case {
        const char* mode;
        int signal; // 0: exit
    };
    for (const Case c : {Case{"exit", 0}, Case{"term", SIGTERM}, Case{"int", SIGINT}}) {
        SCOPED_TRACE(c.mode);
        std::string folder;
        const int status = runChild(root, c.mode, folder);
        ASSERT_FALSE(folder.empty());
        EXPECT_FALSE(fs::exists(folder));
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }

    // A folder left by a process killed outright, and one of a process that still runs.
    std::string killed;
    runChild(root, "kill", killed);
    ASSERT_TRUE(fs::exists(killed + "/.owner"));
    const std::string live = root + "/bvx_tmp.live";
    fs::create_directories(live);
    std::ofstream(live + "/kept") << "kept";
    const int lock = ::open((live + "/.owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    std::string next;
    runChild(root, "exit", next);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live + "/kept"));
    ::close(lock);
    fs::remove_all(root);

    // A child forked without a new program is not the folder's process: its end leaves the
    // folder to its parent.
    const std::string mine = privateTempDir();
    const pid_t child = ::fork();
    if (child == 0)
        std::exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(fs::exists(mine));
}
