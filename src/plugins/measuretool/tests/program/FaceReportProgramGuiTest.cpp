// The face report in the program, on a STEP box shown in the real window: the CSV and one
// picture of every face are written (the pictures are drawn on the view's render context).
// A mesh file gets no report.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "FaceReport.h"
#include "cadkit/engine/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path folder()
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = fs::path(tmp ? tmp : "/tmp") / "face-report-program";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::wstring english(unsigned int id)
{
    switch (id) {
    case 150: return L"face";
    case 151: return L".png";
    default: return L"";
    }
}

class FaceReportProgram : public guitest::ProgramTest {};

TEST_F(FaceReportProgram, EveryFaceOfTheShownModelGetsItsPicture)
{
    const fs::path dir = folder();
    const fs::path model = dir / "box.step";
    ASSERT_EQ(bvxcad::engine::fixtures::writeBox(model, {100, 40, 20}, "MM"), "");
    startOn(model.string());
    if (HasFatalFailure())
        return;
    const fs::path csv = dir / "box.csv";
    auto pictures = bvxmeasure::makeRendererPictures(document());
    int missing = -1;
    const auto status = bvxmeasure::writeFaceReport(document(), csv.string(), pictures.get(), {}, &english, &missing);
    pictures.reset();
    EXPECT_EQ(status, bvxmeasure::ReportStatus::WRITTEN);
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(fs::exists(csv));
    for (int f = 0; f < 6; ++f) {
        const fs::path picture = dir / ("face" + std::to_string(f) + ".png");
        ASSERT_TRUE(fs::exists(picture)) << picture;
        EXPECT_GT(fs::file_size(picture), 500u) << picture;
        std::ifstream in(picture, std::ios::binary);
        char head[8] = {};
        in.read(head, 8);
        EXPECT_EQ(std::string(head + 1, 3), "PNG") << picture;
    }
    // One picture kept beside the test's screenshots, to be looked at.
    fs::copy_file(dir / "face0.png", fs::path(BVX_TEST_BIN_DIR) / "measuretool_face_report_face0.png",
                  fs::copy_options::overwrite_existing);
    // The view draws again afterwards.
    shot("measuretool_face_report_after");
}

TEST_F(FaceReportProgram, AMeshFileGetsNoReport)
{
    const fs::path dir = folder();
    const fs::path model = dir / "tri.stl";
    std::ofstream(model) << "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n"
                            "   vertex 0 10 0\n  endloop\n endfacet\nendsolid t\n";
    startOn(model.string());
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(bvxmeasure::hasReportFaces(document()));
    EXPECT_EQ(bvxmeasure::writeFaceReport(document(), (dir / "tri.csv").string(), nullptr, {}, &english),
              bvxmeasure::ReportStatus::NO_FACES);
    EXPECT_FALSE(fs::exists(dir / "tri.csv"));
}

} // namespace
