// The per-user settings store read back from whatever bytes are on disk: a damaged store must be
// set aside and answered as empty, never crash or hang.
#include "platform/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& storeFolder()
{
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& folder = *new std::string([] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/bvxfuzz.XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        setenv("BRIMVEX_CONFIG_HOME", templ.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(storeFolder(), ec);
        });
        return templ;
    }());
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    const std::string& folder = storeFolder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);

    if (std::FILE* f = std::fopen(bvxsys::Registry::storeFile().c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", false);
    if (key) {
        for (const auto& name : key.valueNames())
            (void)key.readValue(name);
        (void)key.subKeyNames();
    }
    (void)bvxsys::Registry::keyExists(L"Software\\Brimvex");
    return 0;
}
