// Test main: every test process gets a private home, configuration and temporary folder, so
// that tests which touch the per-user store or temporary files never see each other's state.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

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
