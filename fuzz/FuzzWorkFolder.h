#pragma once
// A private folder for the files a fuzz target writes: made once below the temporary folder,
// emptied for every input, removed at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

inline const std::string& workFolder()
{
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& folder = *new std::string([] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/bvxfuzz.XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workFolder(), ec);
        });
        return templ;
    }());
    return folder;
}

// A folder inside the work folder that outlasts the inputs (settings a target makes once).
inline const std::string& keptFolder()
{
    static const std::string& folder = *new std::string([] {
        const std::string f = workFolder() + "/kept";
        std::error_code ec;
        std::filesystem::create_directories(f, ec);
        return f;
    }());
    return folder;
}

// The work folder, emptied (but for the kept folder).
inline const std::string& freshWorkFolder()
{
    const std::string& folder = workFolder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename() != "kept")
            std::filesystem::remove_all(entry.path(), ec);
    return folder;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace fuzzsupport
