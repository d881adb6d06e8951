#pragma once
// Where the test plug-ins of tests/fixtures are built, and a counter hook into them.
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <string>

namespace fwtest {

inline std::wstring fixtureRoot()
{
    return bvxsys::fromUtf8(BVX_TEST_BIN_DIR "/fixtures/framework/");
}

inline std::wstring pluginFile(const wchar_t* kind, const wchar_t* file)
{
    return fixtureRoot() + L"plugins/" + kind + L"/" + file;
}

// Hands `counter` to the loaded fixture library: its destroy function increments it.
inline bool setDestroyCounter(const bvxsys::Module& module, int* counter)
{
    auto fn = module.function<void (*)(int*)>("fixtureSetCounter");
    if (!fn)
        return false;
    fn(counter);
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
