#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

using namespace bvxsys;

namespace {

const std::string kModDir = BVX_TEST_MODULE_DIR;
const std::string kStrings = kModDir + "/bvxtest_strings.so";

std::string canonical(const std::string& p)
{
    return std::filesystem::canonical(p).string();
}

} // namespace

TEST(Module, LoadLookUpAndFree)
{
    EXPECT_FALSE(Module::findLoaded("bvxtest_strings.so"));
    Module m = Module::load(kStrings);
    ASSERT_TRUE(m) << Module::lastError();
    using Fn = int (*)();
    const Fn fn = m.function<Fn>("bvxtest_strings_value");
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_TRUE(m.owns(reinterpret_cast<const void*>(fn)));
    EXPECT_EQ(canonical(m.path()), canonical(kStrings));
    EXPECT_EQ(m.fileName(), "bvxtest_strings.so");
    EXPECT_EQ(canonical(m.folder()), canonical(kModDir));
    EXPECT_EQ(m.widePath(), fromUtf8(m.path()));

    EXPECT_EQ(m.symbol("no_such_symbol"), nullptr);
    EXPECT_FALSE(Module::lastError().empty());

    // Found by file name and by address, both without a reference of their own.
    Module found = Module::findLoaded(std::wstring(L"bvxtest_strings.so"));
    EXPECT_EQ(found, m);
    EXPECT_EQ(Module::containing(reinterpret_cast<const void*>(fn)), m);
    EXPECT_TRUE(found.free()); // gives back nothing: the library stays
    EXPECT_TRUE(found.isNull());
    EXPECT_TRUE(Module::findLoaded("bvxtest_strings.so"));

    EXPECT_TRUE(m.free());
    EXPECT_FALSE(m.free());
    EXPECT_FALSE(Module::findLoaded("bvxtest_strings.so"));
}

TEST(Module, KeptModulesStayMappedAfterFree)
{
    // A copy under a name of its own: the kept library stays for the process, and the other
    // tests of a program run whole see theirs come and go.
    const std::string kept = std::string(std::getenv("BVX_TEST_SCRATCH")) + "/bvxtest_kept.so";
    std::filesystem::copy_file(kStrings, kept, std::filesystem::copy_options::overwrite_existing);
    using Fn = int (*)();
    Module m = Module::load(kept, Module::Unload::Never);
    ASSERT_TRUE(m) << Module::lastError();
    const Fn fn = m.function<Fn>("bvxtest_strings_value");
    ASSERT_NE(fn, nullptr);
    EXPECT_TRUE(m.free());
    EXPECT_TRUE(m.isNull());
    // Code of the library is still there for objects that outlive their wrapper.
    EXPECT_TRUE(Module::findLoaded("bvxtest_kept.so"));
    EXPECT_EQ(fn(), 42);
}

TEST(Module, LoadFailuresAnswerNullWithReason)
{
    const std::string notLib = std::string(std::getenv("BVX_TEST_SCRATCH")) + "/not-a-library.so";
    std::ofstream(notLib) << "plain text\n";
    for (const std::string& path : {std::string(), kModDir + "/missing.so", notLib}) {
        const Module m = Module::load(path);
        EXPECT_TRUE(m.isNull()) << path;
        EXPECT_FALSE(Module::lastError().empty()) << path;
        EXPECT_EQ(m.symbol("x"), nullptr);
        EXPECT_EQ(m.path(), "");
    }
    EXPECT_FALSE(Module::findLoaded(""));
    EXPECT_FALSE(Module::findLoaded(kStrings)); // a path is not a file name
    EXPECT_FALSE(Module::containing(nullptr));
}

TEST(Module, ProgramAndLinkedLibraries)
{
    const std::string exe = programPath();
    EXPECT_EQ(exe, canonical("/proc/self/exe"));
    const Module prog = Module::program();
    ASSERT_TRUE(prog);
    EXPECT_EQ(prog.path(), exe);
    EXPECT_EQ(Module::findLoaded(prog.fileName()), prog);
    static int local = 0;
    EXPECT_EQ(Module::containing(&local), prog);

    // The platform library itself, found by name and by one of its functions.
    const Module platform = Module::findLoaded("libplatform.so");
    ASSERT_TRUE(platform);
    EXPECT_EQ(Module::containing(reinterpret_cast<const void*>(&programPath)), platform);
    EXPECT_EQ(canonical(platform.folder()), canonical(BVX_BIN_DIR));
    EXPECT_FALSE(platform.owns(&local));
}
