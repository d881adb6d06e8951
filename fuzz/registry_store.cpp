// The per-user settings store read back from whatever bytes are on disk: a damaged store must be
// set aside and answered as empty, never crash or hang.
#include "FuzzWorkFolder.h"

#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = fuzzsupport::freshWorkFolder();
    // The store lives in the work folder (set once, before the store is first asked for).
    static const int storeHere = setenv("BRIMVEX_CONFIG_HOME", folder.c_str(), 1);
    (void)storeHere;
    fuzzsupport::writeFile(bvxsys::Registry::storeFile(), data, size);
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", false);
    if (key) {
        for (const auto& name : key.valueNames())
            (void)key.readValue(name);
        (void)key.subKeyNames();
    }
    (void)bvxsys::Registry::keyExists(L"Software\\Brimvex");
    return 0;
}
