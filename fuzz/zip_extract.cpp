// Zip archives from outside: any bytes must open or be refused, extract or stop cleanly, and
// never write outside the target folder.
#include "FuzzWorkFolder.h"

#include "framework/ZipUnCompressor.h"

#include "platform/TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    const std::string& folder = fuzzsupport::freshWorkFolder();
    const std::string archive = folder + "/in.zip";
    fuzzsupport::writeFile(archive, data, size);
    bvx::UnCompressor unzip(bvxsys::fromUtf8(archive).c_str());
    (void)unzip.mz_uncompress(bvxsys::fromUtf8(folder + "/out/inner").c_str());
    // Nothing may appear beside the archive and the target folder.
    std::error_code ec;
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
