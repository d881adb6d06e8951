// The slide exporter in the program as a user's export reaches it: the program loads the
// plug-in from its folder, and exporting the sample STEP assembly to ".pptx" on the loader
// thread (the pictures drawn on the view's context) writes a deck that LibreOffice opens with
// the overview and the seven standard views. Saves slidewriter_program_window.png and
// slidewriter_program_overview.png in the tests folder.
#include "PackageChecker.h"

#include "app/window/tests/gui/FrameTestSupport.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class SlideProgramGui : public guitest::ProgramTest
{
};

TEST_F(SlideProgramGui, TheSampleAssemblyExportsAsADeckThatLibreOfficeOpens)
{
    startOn(kSample);
    const fs::path folder = fs::path(::testing::TempDir()) / "slides-program";
    fs::create_directories(folder);
    const fs::path target = folder / "sample-assembly.pptx";
    ASSERT_EQ(exportAndWait(target), 0) << statusText();
    shot("slidewriter_program_window");

    const slidetest::Package package = slidetest::readPackage(target.string());
    for (const std::string& problem : slidetest::checkPackage(package))
        ADD_FAILURE() << problem;
    const std::vector<std::string> slides = package.slides();
    ASSERT_EQ(slides.size(), 8u);
    EXPECT_EQ(package.title(slides[0]), "sample-assembly");
    const std::string overview = package.body(slides[0]);
    EXPECT_EQ(overview.rfind("DIMENSIONS\nLength : ", 0), 0u) << overview;
    // An assembly's overview gives its placed parts' properties summed. Density and mass come
    // from the properties computed in the background after the open: the export, made at once,
    // waits for them.
    for (const char* line :
         {"\nArea : 60096.31 mm", "\nVolume : 203649.54 mm", "\nDensity : 7860.00Kg/m", "\nMass : 1.601 Kg"})
        EXPECT_NE(overview.find(line), std::string::npos) << line << "\n" << overview;
    EXPECT_EQ(package.title(slides[1]), "Isometric View");
    EXPECT_EQ(package.title(slides[7]), "Left View");
    for (const std::string& slide : slides) {
        ASSERT_EQ(package.pictures(slide).size(), 1u) << slide;
        EXPECT_GT(package.parts.at(package.pictures(slide)[0]).size(), 2000u) << slide << ": a picture of the model";
    }

    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    if (bvxsys::Process::run({"soffice", "--version"}, 120000, nullptr, quiet) != 0)
        GTEST_SKIP() << "LibreOffice is not installed (tools/deps)";
    ASSERT_EQ(bvxsys::Process::run({"soffice", "--headless", "--norestore",
                                    "-env:UserInstallation=file://" + (folder / "profile").string(), "--convert-to",
                                    "pdf", "--outdir", folder.string(), target.string()},
                                   240000, nullptr, quiet),
              0);
    std::string info;
    ASSERT_EQ(bvxsys::Process::run({"pdfinfo", (folder / "sample-assembly.pdf").string()}, 60000, &info), 0);
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 8) << info;
    ASSERT_EQ(bvxsys::Process::run({"pdftoppm", "-r", "60", "-png", "-f", "1", "-l", "1", "-singlefile",
                                    (folder / "sample-assembly.pdf").string(),
                                    std::string(BVX_TEST_BIN_DIR) + "/slidewriter_program_overview"},
                                   60000),
              0);
}

} // namespace
