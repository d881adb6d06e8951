#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bvxsys;
namespace fs = std::filesystem;

namespace {

const std::wstring kWorkspace = L"Software\\Brimvex\\brimvex\\Workspace";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

std::vector<fs::path> damagedCopies()
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Registry::storeFolder()))
        if (e.path().filename().string().rfind("registry.txt.damaged-", 0) == 0)
            out.push_back(e.path());
    return out;
}

// A store file of the given records ("K\t..." and "V\t..." lines) with its end record.
std::string storeOf(const std::vector<std::string>& records)
{
    std::string out = "BVXREG\t1\n";
    for (const std::string& r : records)
        out += r + "\n";
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : out) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    return out + "E\t" + std::to_string(records.size()) + "\t" + sum + "\n";
}

// Runs body in a child process; true when it answered true within the time (a hang or crash
// is a failure, not a stuck test run).
bool inChildWithin(unsigned seconds, const std::function<bool()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Holds an exclusive lock on the file at path until destroyed.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0600))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    int fd() const { return fd_; }
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string lockFile() { return Registry::storeFolder() + "/registry.lock"; }

} // namespace

TEST(Registry, StoreFolderFollowsTheEnvironment)
{
    EXPECT_EQ(Registry::storeFolder(), std::getenv("BRIMVEX_CONFIG_HOME"));
    EXPECT_EQ(Registry::storeFile(), Registry::storeFolder() + "/registry.txt");
    const std::string own = std::getenv("BRIMVEX_CONFIG_HOME");
    const std::string xdg = std::getenv("XDG_CONFIG_HOME");
    unsetenv("BRIMVEX_CONFIG_HOME");
    EXPECT_EQ(Registry::storeFolder(), xdg + "/brimvex");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::storeFolder(), std::string(std::getenv("HOME")) + "/.config/brimvex");
    // The later tests of this process keep their private store.
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("BRIMVEX_CONFIG_HOME", own.c_str(), 1);
}

TEST(Registry, TypedValuesRoundTripWithCaseInsensitiveNames)
{
    EXPECT_FALSE(RegistryKey::open(kWorkspace, false));
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.path(), kWorkspace);
    EXPECT_TRUE(Registry::keyExists(L"software\\BRIMVEX"));
    EXPECT_TRUE(fs::exists(Registry::storeFile()));

    const std::wstring oddText = std::wstring(L"tab\there\nnew\\line\r ") + wchar_t(0) + L"nul \U0001F600 " +
                                 wchar_t(0xD800) + L" \u00e9\u30de " + wchar_t(0x7F) + L"=";
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x10, 0x0A};
    EXPECT_TRUE(key.writeNumber(L"Count", 0xFFFFFFFFu));
    EXPECT_TRUE(key.writeText(L"Lang", L"de"));
    EXPECT_TRUE(key.writeText(L"Odd Name\t\\", oddText));
    EXPECT_TRUE(key.writeText(L"", L"default value"));
    EXPECT_TRUE(key.writeBinary(L"Blob", bytes, sizeof bytes));
    EXPECT_TRUE(key.writeBinary(L"Empty", nullptr, 0));

    // Read back through another spelling of the key, as another process would see it.
    const RegistryKey other = RegistryKey::open(L"\\SOFTWARE\\brimvex\\\\Brimvex\\workspace\\", false);
    ASSERT_TRUE(other);
    EXPECT_EQ(other.readNumber(L"count"), 0xFFFFFFFFu);
    EXPECT_EQ(other.readText(L"LANG"), L"de");
    EXPECT_EQ(other.readText(L"odd name\t\\"), oddText);
    EXPECT_EQ(other.readText(L""), L"default value");
    EXPECT_EQ(other.readBinary(L"blob"), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(other.readBinary(L"Empty"), std::vector<std::uint8_t>());
    EXPECT_EQ(other.valueNames(), (std::vector<std::wstring>{L"", L"Blob", L"Count", L"Empty", L"Lang", L"Odd Name\t\\"}));

    // A value of another type, or a missing one, reads as nothing; writing changes the type.
    EXPECT_FALSE(other.readText(L"Count"));
    EXPECT_FALSE(other.readNumber(L"Lang"));
    EXPECT_FALSE(other.readNumber(L"Missing"));
    EXPECT_EQ(other.readValue(L"Count")->type, RegType::Number);
    EXPECT_TRUE(key.writeNumber(L"LANG", 7));
    EXPECT_EQ(key.readNumber(L"Lang"), 7u);
    EXPECT_EQ(key.valueNames()[4], L"Lang"); // the first spelling is kept

    EXPECT_TRUE(key.deleteValue(L"lang"));
    EXPECT_FALSE(key.deleteValue(L"lang"));
    EXPECT_FALSE(key.readValue(L"Lang"));

    // Case is ignored beyond ASCII too, whatever the process locale.
    EXPECT_TRUE(key.subKey(L"\u00dcber\u00c9t\u00c9").writeNumber(L"\u0414", 1));
    EXPECT_EQ(key.subKey(L"\u00fcber\u00e9t\u00e9", false).readNumber(L"\u0434"), 1u);

    RegValue bad;
    bad.type = static_cast<RegType>(2);
    EXPECT_FALSE(key.writeValue(L"Bad", bad));
    EXPECT_FALSE(RegistryKey::open(L"\\\\", true));
    EXPECT_FALSE(RegistryKey().writeNumber(L"x", 1));
}

TEST(Registry, SubKeysListAndDeleteWithTheirContents)
{
    RegistryKey settings = RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings");
    ASSERT_TRUE(settings);
    RegistryKey stl = settings.subKey(L"StlSaver");
    ASSERT_TRUE(stl);
    EXPECT_TRUE(stl.writeNumber(L"Binary", 1));
    EXPECT_TRUE(settings.subKey(L"objLoader").subKey(L"Deep").writeNumber(L"x", 2));
    EXPECT_EQ(settings.subKeyNames(), (std::vector<std::wstring>{L"objLoader", L"StlSaver"}));

    EXPECT_TRUE(Registry::deleteKey(L"software\\brimvex\\brimvex\\settings\\OBJLOADER"));
    EXPECT_FALSE(Registry::keyExists(L"Software\\Brimvex\\brimvex\\Settings\\objLoader\\Deep"));
    EXPECT_FALSE(Registry::deleteKey(L"Software\\Brimvex\\brimvex\\Settings\\objLoader"));
    EXPECT_EQ(settings.subKeyNames(), std::vector<std::wstring>{L"StlSaver"});
    EXPECT_EQ(stl.readNumber(L"binary"), 1u);

    // A key deleted elsewhere reads as empty and comes back on the next write.
    EXPECT_TRUE(Registry::deleteKey(L"Software\\Brimvex\\brimvex\\Settings\\StlSaver"));
    EXPECT_FALSE(stl.readNumber(L"Binary"));
    EXPECT_TRUE(stl.writeValues({{L"A", RegValue{RegType::Number, 1, {}, {}}},
                                 {L"B", RegValue{RegType::Text, 0, L"b", {}}}}));
    EXPECT_EQ(stl.valueNames(), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST(Registry, ChangesOfOtherProcessesAreSeenAtOnce)
{
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key.writeText(L"Lang", L"de"));
    ASSERT_EQ(key.readText(L"Lang"), L"de"); // now cached in this process
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = RegistryKey::open(kWorkspace).readText(L"Lang") == std::wstring(L"de") &&
                        RegistryKey::open(kWorkspace).writeText(L"Lang", L"ja");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(key.readText(L"Lang"), L"ja");
}

TEST(Registry, ProcessesWritingAtOnceLoseNothing)
{
    constexpr int kProcesses = 6;
    constexpr int kValues = 40;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(gate[1]);
            char c;
            if (read(gate[0], &c, 1) != 0) // every child starts when the gate closes
                _exit(2);
            RegistryKey key = RegistryKey::open(kWorkspace);
            bool ok = key.isValid();
            for (int v = 0; v < kValues; ++v)
                ok = key.writeNumber(L"P" + std::to_wstring(p) + L"V" + std::to_wstring(v),
                                     static_cast<std::uint32_t>(p * 1000 + v)) && ok;
            RegistryKey own = RegistryKey::open(kWorkspace + L"\\Proc" + std::to_wstring(p));
            ok = own.writeText(L"Done", L"yes") && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const RegistryKey key = RegistryKey::open(kWorkspace, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.valueNames().size(), static_cast<std::size_t>(kProcesses * kValues));
    for (int p = 0; p < kProcesses; ++p) {
        for (int v = 0; v < kValues; ++v)
            EXPECT_EQ(key.readNumber(L"p" + std::to_wstring(p) + L"v" + std::to_wstring(v)),
                      static_cast<std::uint32_t>(p * 1000 + v));
        EXPECT_EQ(key.subKey(L"Proc" + std::to_wstring(p), false).readText(L"Done"), L"yes");
    }
    EXPECT_TRUE(damagedCopies().empty());
    // No temporary files are left behind.
    for (const auto& e : fs::directory_iterator(Registry::storeFolder()))
        EXPECT_TRUE(e.path().filename() == "registry.txt" || e.path().filename() == "registry.lock") << e.path();
}

TEST(Registry, DamagedStoreIsMovedAsideAndAFreshOneBegins)
{
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key.writeText(L"Lang", L"fr"));
    ASSERT_TRUE(key.writeNumber(L"Count", 12));
    const std::string good = readFile(Registry::storeFile());
    const std::size_t lang = good.find("Lang\tS\tfr");
    ASSERT_NE(lang, std::string::npos);

    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before the last newline", good.substr(0, good.size() - 1)},
        {"end record missing", good.substr(0, good.rfind("E\t"))},
        {"one byte changed", std::string(good).replace(lang + 7, 2, "de")},
        {"foreign file", "[Workspace]\nLang=de\n"},
        {"data after the end", good + "V\tx\tN\t1\n"},
        {"binary junk", std::string("\0\xFF\x01", 3)},
    };
    for (const Case& c : cases) {
        for (const fs::path& p : damagedCopies())
            fs::remove(p);
        writeFile(Registry::storeFile(), c.data);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(key.readText(L"Lang")) << c.name; // a fresh, empty store
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("damaged"), std::string::npos) << c.name << ": " << err;
        const std::vector<fs::path> aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_NE(err.find(aside[0].string()), std::string::npos) << c.name;
        EXPECT_EQ(readFile(aside[0].string()), c.data) << c.name; // kept for the user, unchanged
        EXPECT_TRUE(key.writeText(L"Lang", L"ko")) << c.name;
        EXPECT_EQ(key.readText(L"Lang"), L"ko") << c.name;
        EXPECT_FALSE(key.readNumber(L"Count")) << c.name;
    }

    // Damage found by a write (no read before it) is handled the same way.
    for (const fs::path& p : damagedCopies())
        fs::remove(p);
    writeFile(Registry::storeFile(), good.substr(0, good.size() / 3));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RegistryKey::open(L"Software\\Other").writeNumber(L"n", 5));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    EXPECT_EQ(damagedCopies().size(), 1u);
    EXPECT_EQ(RegistryKey::open(L"Software\\Other", false).readNumber(L"n"), 5u);

    // An empty file holds nothing to lose: it is simply an empty store.
    writeFile(Registry::storeFile(), "");
    EXPECT_FALSE(Registry::keyExists(L"Software"));
    EXPECT_EQ(damagedCopies().size(), 1u);
}

TEST(Registry, UnreadableStoreIsNeitherShownNorReplaced)
{
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key.writeText(L"Lang", L"zh"));
    const std::string file = Registry::storeFile();
    const std::string before = readFile(file);

    // Something that is no file stands in the store's place: nothing is shown or replaced.
    fs::rename(file, file + ".saved");
    fs::create_directory(file);
    EXPECT_FALSE(key.readText(L"Lang"));
    EXPECT_FALSE(RegistryKey::open(kWorkspace, false));
    EXPECT_FALSE(key.writeText(L"Lang", L"en"));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(damagedCopies().empty());
    fs::remove(file);
    fs::rename(file + ".saved", file);

    if (geteuid() != 0) { // root reads every file
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        EXPECT_FALSE(key.writeText(L"Lang", L"en"));
        EXPECT_FALSE(RegistryKey::open(L"Software\\New"));
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    }
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(key.readText(L"Lang"), L"zh");
}

TEST(Registry, FileFormatStaysReadable)
{
    // Stores written by earlier builds must keep loading: a change here turns every user's
    // settings into a "damaged" store.
    const std::string stored = "BVXREG\t1\n"
                               "K\tSoftware\n"
                               "K\tSoftware\tBrimvex\n"
                               "V\tB\tB\t00ff\n"
                               "V\tLang\tS\tde\\tx\\\\\\u0000d800\n"
                               "V\tN\tN\t42\n"
                               "E\t5\t80404de2f691e523\n";
    const std::wstring text = std::wstring(L"de\tx\\") + wchar_t(0xD800);
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF};

    fs::create_directories(Registry::storeFolder());
    writeFile(Registry::storeFile(), stored);
    const RegistryKey read = RegistryKey::open(L"Software\\Brimvex", false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.readBinary(L"B"), bytes);
    EXPECT_EQ(read.readText(L"Lang"), text);
    EXPECT_EQ(read.readNumber(L"N"), 42u);

    fs::remove(Registry::storeFile());
    RegistryKey key = RegistryKey::open(L"Software\\Brimvex");
    ASSERT_TRUE(key.writeBinary(L"B", bytes.data(), bytes.size()));
    ASSERT_TRUE(key.writeText(L"Lang", text));
    ASSERT_TRUE(key.writeNumber(L"N", 42));
    EXPECT_EQ(readFile(Registry::storeFile()), stored);
}

TEST(Registry, DeepKeyPathsAreRefusedAndADeepStoredKeyIsLeftOut)
{
    ASSERT_TRUE(RegistryKey::open(kWorkspace).writeText(L"Lang", L"it"));
    std::wstring deep;
    for (int i = 0; i < 50000; ++i)
        deep += L"k\\";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RegistryKey::open(deep));
    EXPECT_FALSE(RegistryKey::open(deep, false));
    EXPECT_FALSE(Registry::keyExists(deep));
    EXPECT_FALSE(Registry::deleteKey(deep));
    EXPECT_FALSE(RegistryKey::open(L"Software").subKey(deep));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("50000 levels"), std::string::npos);

    // The deepest accepted path works both ways; one level more is refused.
    std::wstring limit = L"Software";
    for (int i = 1; i < 256; ++i)
        limit += L"\\L" + std::to_wstring(i);
    RegistryKey at = RegistryKey::open(limit);
    ASSERT_TRUE(at);
    EXPECT_TRUE(at.writeNumber(L"n", 256));
    EXPECT_EQ(RegistryKey::open(limit, false).readNumber(L"n"), 256u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(at.subKey(L"one-more"));
    testing::internal::GetCapturedStderr();

    // A store holding a key of 200,000 levels keeps its other keys; the deep one is left out and
    // the next change drops it.
    std::string chain = "K";
    for (int i = 0; i < 200000; ++i)
        chain += "\td";
    writeFile(Registry::storeFile(), storeOf({"K\tSoftware", "V\tLang\tS\tpt", chain, "V\tx\tN\t1"}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryKey::open(L"Software", false).readText(L"Lang"), L"pt");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("left out"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RegistryKey::open(L"Software").writeNumber(L"Count", 3));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(RegistryKey::open(L"Software", false).subKeyNames(), std::vector<std::wstring>{});
    EXPECT_EQ(readFile(Registry::storeFile()),
              storeOf({"K\tSoftware", "V\tCount\tN\t3", "V\tLang\tS\tpt"}));
    EXPECT_TRUE(damagedCopies().empty());
}

TEST(Registry, ALockFileReplacedWhileWaitingIsLockedAgain)
{
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key.writeNumber(L"n", 1));
    auto holder = std::make_unique<HeldLock>(lockFile());
    const pid_t pid = fork();
    if (pid == 0) { // waits for the lock, then writes
        close(holder->fd()); // the lock is the parent's alone
        _exit(key.writeNumber(L"n", 2) ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Someone deletes the lock file; the next writer locks a new one at the path.
    ASSERT_EQ(unlink(lockFile().c_str()), 0);
    HeldLock next(lockFile());
    holder.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The waiting writer must not have gone ahead while the new lock is held.
    EXPECT_EQ(RegistryKey::open(kWorkspace, false).readNumber(L"n"), 1u);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
    next.release();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(RegistryKey::open(kWorkspace, false).readNumber(L"n"), 2u);
}

TEST(Registry, OnlyARegularFileOfSaneSizeIsRead)
{
    const std::string file = Registry::storeFile();
    fs::create_directories(Registry::storeFolder());
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        c.make();
        // Answered as an unreadable store: nothing shown, nothing written, quickly.
        EXPECT_TRUE(inChildWithin(5, [] {
            return !RegistryKey::open(kWorkspace, false) && !Registry::keyExists(L"Software") &&
                   !RegistryKey::open(kWorkspace) && !RegistryKey::open(kWorkspace).writeText(L"Lang", L"x");
        }));
        EXPECT_TRUE(damagedCopies().empty());
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)) && fs::file_size(file) < 1000);
    }
    fs::remove(file);
}

// A store larger than the 32 MB a store may have is never read, so it would never be written
// again either: it is set aside with a message, as a damaged one is, and settings are kept again.
TEST(Registry, AStoreLargerThanTheLimitIsSetAsideAndAFreshOneBegins)
{
    const std::string file = Registry::storeFile();
    fs::create_directories(Registry::storeFolder());
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "found by a read" : "found by a write");
        for (const fs::path& p : damagedCopies())
            fs::remove(p);
        fs::remove(file);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(33) << 20), 0); // sparse
        close(fd);
        testing::internal::CaptureStderr();
        if (readFirst) {
            EXPECT_FALSE(RegistryKey::open(kWorkspace, false).readText(L"Lang"));
        }
        EXPECT_TRUE(RegistryKey::open(kWorkspace).writeText(L"Lang", L"it"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("larger than 32 MB"), std::string::npos) << err;
        const std::vector<fs::path> aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), std::uintmax_t(33) << 20); // kept for the user
        EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
        EXPECT_EQ(RegistryKey::open(kWorkspace, false).readText(L"Lang"), L"it");
        EXPECT_LT(fs::file_size(file), 1000u);
    }
    for (const fs::path& p : damagedCopies())
        fs::remove(p);
}

TEST(Registry, StaleTemporaryFilesAreRemovedByTheNextWrite)
{
    ASSERT_TRUE(RegistryKey::open(kWorkspace).writeNumber(L"n", 1));
    const fs::path folder = Registry::storeFolder();
    const auto make = [&](const char* name, int ageSeconds) {
        writeFile((folder / name).string(), "left over");
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    make("registry.txt.tmpAb12Cd", 120);  // a killed writer's
    make("registry.txt.tmpEf34Gh", 0);    // perhaps a writer at work
    make("registry.txt.tmp-mine-too", 120); // not a name of ours
    make("notes.txt", 120);
    ASSERT_TRUE(RegistryKey::open(kWorkspace).writeNumber(L"n", 2));
    EXPECT_FALSE(fs::exists(folder / "registry.txt.tmpAb12Cd"));
    EXPECT_TRUE(fs::exists(folder / "registry.txt.tmpEf34Gh"));
    EXPECT_TRUE(fs::exists(folder / "registry.txt.tmp-mine-too"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

TEST(Registry, ReadsTakeNoLockAndSeeEveryChange)
{
    RegistryKey key = RegistryKey::open(kWorkspace);
    ASSERT_TRUE(key.writeText(L"Lang", L"de"));
    const struct stat before = [] {
        struct stat st {};
        stat(Registry::storeFile().c_str(), &st);
        return st;
    }();
    {
        // Another process is in the middle of a change: reading, and opening an existing key
        // "with create", go on without waiting for it and write nothing.
        HeldLock busy(lockFile());
        EXPECT_TRUE(inChildWithin(5, [] {
            RegistryKey again = RegistryKey::open(kWorkspace, true);
            return again && again.readText(L"Lang") == std::wstring(L"de") && Registry::keyExists(kWorkspace);
        }));
    }
    struct stat after {};
    ASSERT_EQ(stat(Registry::storeFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A change in place by another program, of the same size and within the same moment, is seen.
    writeFile(Registry::storeFile(), storeOf({"K\tSoftware", "K\tSoftware\tBrimvex", "K\tSoftware\tBrimvex\tbrimvex",
                                              "K\tSoftware\tBrimvex\tbrimvex\tWorkspace", "V\tLang\tS\tfr"}));
    EXPECT_EQ(fs::file_size(Registry::storeFile()), static_cast<std::uintmax_t>(after.st_size));
    EXPECT_EQ(key.readText(L"Lang"), L"fr");
}

TEST(Registry, AStoreThatMayOnlyBeReadIsRead)
{
    ASSERT_TRUE(RegistryKey::open(kWorkspace).writeText(L"Lang", L"nl"));
    const std::string folder = Registry::storeFolder();
    // No lock can be taken: the folder may not be written (root may write anyway, so the lock's
    // place is also taken by something that is no file).
    fs::remove(lockFile());
    fs::create_directory(lockFile());
    ASSERT_EQ(chmod(Registry::storeFile().c_str(), 0400), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    const RegistryKey key = RegistryKey::open(kWorkspace, true);
    EXPECT_TRUE(key);
    EXPECT_EQ(key.readText(L"Lang"), L"nl");
    EXPECT_EQ(RegistryKey::open(L"Software\\Brimvex", true).subKeyNames(), std::vector<std::wstring>{L"brimvex"});
    EXPECT_FALSE(RegistryKey::open(kWorkspace + L"\\New", true)); // a new key cannot be stored
    RegistryKey writable = key;
    EXPECT_FALSE(writable.writeText(L"Lang", L"en"));
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(key.readText(L"Lang"), L"nl");
}
