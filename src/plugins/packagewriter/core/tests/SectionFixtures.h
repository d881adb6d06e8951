// Test helpers: a scratch folder for section files and the bytes a record writer produces.
#pragma once

#include "SectionReader.h"

#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/SectionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace bvxpkgtest {

// Empties the folder on every call, so a name must not be used for two folders that are needed at
// the same time.
inline std::wstring scratchFolder(const std::string& name)
{
    const std::filesystem::path p = std::filesystem::temp_directory_path() / ("bvx_package_" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return bvxsys::fromUtf8(p.string());
}

inline std::string sectionPath(const std::wstring& folder, const std::wstring& name)
{
    return bvxsys::toUtf8(folder + L"/" + name);
}

// Each lambda passed in has its own type and thus its own counter, so file names can repeat;
// emptying the folder keeps earlier bytes out.
template <typename Write> std::string bytesOf(Write write)
{
    static int counter = 0;
    const std::wstring folder = scratchFolder("bytes");
    const std::wstring name = L"section" + std::to_wstring(counter++);
    bvxpkg::SectionFile file(folder, name.c_str());
    write(file.out());
    // Finishing comes before reading, as bytes may still be buffered until then.
    const bvxpkg::Section s = file.finish();
    EXPECT_TRUE(s.ok);
    return readFile(bvxsys::toUtf8(s.path));
}

// Copies the value as it lies in memory, which is little-endian only on a little-endian machine.
inline std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

inline std::string lef(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

} // namespace bvxpkgtest
