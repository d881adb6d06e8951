// The package exporter in the program as a user's save reaches it: the program loads the
// plug-in from its folder, and exporting the sample STEP assembly to ".brimvex" on the loader
// thread writes an archive of the package's entries in writing order, its preview drawn. Saves
// packagewriter_program_saved.png in the tests folder.
#include "app/window/tests/gui/FrameTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

std::vector<std::pair<std::string, zip_uint64_t>> entriesOf(const fs::path& archive)
{
    std::vector<std::pair<std::string, zip_uint64_t>> entries;
    int error = 0;
    if (zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error)) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
            entries.emplace_back(st.name, st.size);
        }
        zip_close(z);
    }
    return entries;
}

class PackageProgramGui : public guitest::ProgramTest
{
};

TEST_F(PackageProgramGui, TheSampleAssemblySavesAsAPackage)
{
    startOn(kSample);
    const fs::path target = fs::path(::testing::TempDir()) / "sample-assembly.brimvex";
    fs::remove(target);
    ASSERT_EQ(exportAndWait(target), 0) << statusText();
    const auto entries = entriesOf(target);
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.first);
    // A mesh model with boxes, a bill of materials and no texture.
    ASSERT_GE(names.size(), 5u);
    const std::vector<std::string> head = {"meshes", "meshtypes", "materials"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), head);
    std::vector<std::string> order = {"meshes", "meshtypes", "transforms", "bboxes", "bom", "polylines",
                                      "polylinetypes", "nodenames", "nodevisibility", "nodemap",
                                      "matpartgeompairmap", "matpartplpairmap", "nodepolylinemap", "geompartmap",
                                      "property", "preview.png"};
    std::size_t at = 0;
    for (const auto& n : names)
        if (at < order.size() && n == order[at])
            ++at;
    EXPECT_EQ(at, order.size()) << "the entries keep the writing order";
    EXPECT_EQ(names.back(), "preview.png");
    for (const auto& e : entries)
        if (e.first == "meshes" || e.first == "preview.png") {
            EXPECT_GT(e.second, 100u) << e.first << ": the preview is drawn on the view's context";
        }
    shot("packagewriter_program_saved");
}

} // namespace
