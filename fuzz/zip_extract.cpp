// Zip archives from outside: any bytes must open or be refused, extract or stop cleanly, and
// never write outside the target folder.
#include "framework/ZipUnCompressor.h"

#include "platform/TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& workFolder()
{
    static const std::string folder = [] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/bvxfuzz.XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workFolder(), ec);
        });
        return templ;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    const std::string& folder = workFolder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);

    const std::string archive = folder + "/in.zip";
    if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    bvx::UnCompressor unzip(bvxsys::fromUtf8(archive).c_str());
    (void)unzip.mz_uncompress(bvxsys::fromUtf8(folder + "/out/inner").c_str());
    // Nothing may appear beside the archive and the target folder.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "in.zip" && name != "out")
            std::abort();
    }
    for (const auto& entry : fs::directory_iterator(folder + "/out", ec))
        if (entry.path().filename() != "inner")
            std::abort();
    return 0;
}
