#pragma once
// Where the test plug-ins of tests/fixtures are built, and a counter hook into them.
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fwtest {

inline std::wstring fixtureRoot()
{
    return bvxsys::fromUtf8(BVX_TEST_BIN_DIR "/fixtures/framework/");
}

inline std::wstring pluginFile(const wchar_t* kind, const wchar_t* file)
{
    return fixtureRoot() + L"plugins/" + kind + L"/" + file;
}

using CounterHook = void (*)(int*);

// The hooks a test handed a counter to. The fixture libraries stay mapped until the process
// ends, so a counter on a finished test's stack would be written by a later test that
// destroys an object of the same library: every test's counters are taken back when it ends.
inline std::vector<CounterHook>& counterHooks()
{
    static std::vector<CounterHook> hooks;
    return hooks;
}

class CountersTakenBack : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (CounterHook hook : counterHooks())
            hook(nullptr);
        counterHooks().clear();
    }
};

inline const bool countersListened =
    (::testing::UnitTest::GetInstance()->listeners().Append(new CountersTakenBack), true);

// Hands `counter` to the loaded fixture library: its destroy function increments it until
// the test ends.
inline bool setDestroyCounter(const bvxsys::Module& module, int* counter)
{
    auto fn = module.function<CounterHook>("fixtureSetCounter");
    if (!fn)
        return false;
    fn(counter);
    counterHooks().push_back(fn);
    return true;
}

inline bool isLoaded(const std::wstring& path)
{
    const auto slash = path.rfind(L'/');
    return !bvxsys::Module::findLoaded(path.substr(slash + 1)).isNull();
}

} // namespace fwtest

namespace fwtest {

// The fixture folder's stand-in for the program module (loaded for the caller's lifetime).
inline bvxsys::Module hostModule()
{
    static bvxsys::Module host = bvxsys::Module::load(fixtureRoot() + L"fw_host.so");
    return host;
}

} // namespace fwtest
