// Test main: every test process gets a private home, configuration and temporary folder, so
// that tests which touch the per-user store or temporary files never see each other's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// gtest's own filter form: ':'-separated patterns with '*' and '?', negative ones after '-'.
bool globMatches(const char* pattern, const char* text)
{
    if (*pattern == '\0' || *pattern == ':')
        return *text == '\0';
    if (*pattern == '*')
        return globMatches(pattern + 1, text) || (*text != '\0' && globMatches(pattern, text + 1));
    return *text != '\0' && (*pattern == '?' || *pattern == *text) && globMatches(pattern + 1, text + 1);
}

bool anyMatches(const std::string& patterns, const std::string& name)
{
    for (std::size_t at = 0; at <= patterns.size();) {
        if (globMatches(patterns.c_str() + at, name.c_str()))
            return true;
        const std::size_t next = patterns.find(':', at);
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return false;
}

bool selected(const std::string& filter, const std::string& name)
{
    const std::size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return anyMatches(positive.empty() ? "*" : positive, name) && !anyMatches(negative, name);
}

// Window test programs (tools/with-screen sets BVX_TEST_PROCESS_PER_TEST) run each selected
// test in a process of its own also when the program is run whole, as ctest runs them: the
// toolkit keeps process-wide state from its first start that a second start in the same
// process trips over. The order is gtest's choice of flags (shuffled with its seed when asked);
// answers -1 when the program is to run its tests itself.
int runEachTestInItsOwnProcess(char** argv)
{
    if (!std::getenv("BVX_TEST_PROCESS_PER_TEST") || std::getenv("BVX_TEST_CHILD") ||
        GTEST_FLAG_GET(list_tests))
        return -1;
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> names;
    testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
            const bool disabled =
                name.rfind("DISABLED_", 0) == 0 || name.find(".DISABLED_") != std::string::npos;
            if (selected(filter, name) && (!disabled || GTEST_FLAG_GET(also_run_disabled_tests)))
                names.push_back(name);
        }
    }
    if (names.size() < 2)
        return -1;
    if (GTEST_FLAG_GET(shuffle)) {
        const int seed = GTEST_FLAG_GET(random_seed);
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed ? seed : ::getpid()));
        std::shuffle(names.begin(), names.end(), random);
    }
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("BVX_TEST_CHILD", "1", 1);
            const std::string only = "--gtest_filter=" + name;
            ::execl("/proc/self/exe", argv[0], only.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed.push_back(name);
    }
    std::printf("[==========] %zu tests, each in a process of its own: %zu failed\n", names.size(),
                failed.size());
    for (const std::string& name : failed)
        std::printf("[  FAILED  ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

std::string makeScratch()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/bvxtest.XXXXXX";
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}

// Each test also begins with an empty per-user store and data folder and a temporary folder
// of its own, as it does when ctest runs it in a process of its own: a whole test program run
// at once behaves the same. (No suite prepares files for all its tests. The earlier tests'
// temporary folders stay, as the program keeps its private folder in the first one for the
// whole process.)
class FreshUserFolders : public testing::EmptyTestEventListener
{
public:
    explicit FreshUserFolders(std::string scratch) : m_scratch(std::move(scratch)) {}
    void OnTestStart(const testing::TestInfo&) override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_scratch + "/config/brimvex", ec);
        std::filesystem::remove_all(m_scratch + "/data/brimvex", ec);
        const std::string tmp = m_scratch + "/tmp/" + std::to_string(++m_tests);
        std::filesystem::create_directories(tmp, ec);
        setenv("TMPDIR", tmp.c_str(), 1);
    }

private:
    std::string m_scratch;
    int m_tests = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    if (const int rc = runEachTestInItsOwnProcess(argv); rc >= 0)
        return rc;

    const std::string scratch = makeScratch();
    if (!scratch.empty()) {
        namespace fs = std::filesystem;
        fs::create_directories(scratch + "/home");
        fs::create_directories(scratch + "/config");
        fs::create_directories(scratch + "/tmp");
        setenv("HOME", (scratch + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
        setenv("BRIMVEX_CONFIG_HOME", (scratch + "/config/brimvex").c_str(), 1);
        setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
        setenv("BRIMVEX_DATA_HOME", (scratch + "/data/brimvex").c_str(), 1);
        setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
        setenv("BVX_TEST_SCRATCH", scratch.c_str(), 1);
        testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders(scratch));
    }

    const int rc = RUN_ALL_TESTS();

    if (!scratch.empty() && !std::getenv("BVX_KEEP_SCRATCH")) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return rc;
}
