// The bill-of-materials PDF in the program as a user's export reaches it: the sample STEP
// assembly exported to ".bompdf" with a part selected in the view. Every item's picture shows
// that item alone, whole, on the view's background and not in the selection's colour; the
// pages are read back by poppler.
// Saves bomtablewriter_program_page1.png (the first page).
#include "app/window/tests/gui/FrameTestSupport.h"

#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/SelectionUtils.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/PpmPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

std::string run(const std::string& command)
{
    return bvxtest::commandOutput(command);
}

using bvxtest::readPpm;
using Picture = bvxtest::PpmPicture;

// The sample's colours: the gears red and green, the bolts brass, the bracket orange.
bool gearRed(const unsigned char* c) { return c[0] > 120 && c[1] < 70 && c[2] < 70; }
bool gearGreen(const unsigned char* c) { return c[1] > 90 && c[0] < 80 && c[2] < 90; }
bool boltBrass(const unsigned char* c) { return c[0] > 90 && c[1] * 100 > c[0] * 78 && c[2] * 100 < c[0] * 55; }
bool bracketOrange(const unsigned char* c)
{
    return c[0] > 120 && c[1] * 100 > c[0] * 40 && c[1] * 100 < c[0] * 72 && c[2] * 100 < c[0] * 30;
}

class BomPdfProgramGui : public guitest::ProgramTest
{
};

TEST_F(BomPdfProgramGui, ItemPicturesShowTheirItemAloneWithoutTheSelection)
{
    startOn(kSample);
    if (std::system("command -v pdfimages >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "poppler-utils missing";
    // The bracket selected in the view.
    auto topo = std::dynamic_pointer_cast<bvxsg::SCSceneTopo>(document()->getSchema(bvxsg::SID_SCENE_TOPO));
    auto runtime = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(document()->getSchema(bvxsg::SID_SCENE_RT));
    ASSERT_TRUE(topo && runtime);
    int bracket = -1;
    for (int n = 0; n < topo->nodes.size() && bracket < 0; ++n)
        if (std::wstring(topo->nodes.getValue(n).name()) == L"Bracket")
            bracket = n;
    ASSERT_GE(bracket, 0);
    runtime->selection.nodes.insert(bracket);
    bvxsgutils::SelectionUtils::seperate(topo->nodeTree, nullptr, runtime, bvxsgutils::SelectionUtils::NODES, true);
    shot("bomtablewriter_program_selected");

    const fs::path folder = fs::path(::testing::TempDir()) / "bompdf_program";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(exportAndWait(folder / "sample.bompdf"), 0) << statusText();
    const fs::path pdf = folder / "sample.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    run("pdftoppm -r 50 -png -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + std::string(BVX_TEST_BIN_DIR) +
        "/bomtablewriter_program_page1' 2>/dev/null");
    fs::copy_file(pdf, fs::path(BVX_TEST_BIN_DIR) / "bomtablewriter_program.pdf", fs::copy_options::overwrite_existing);

    // The rows' names in order, and the pictures in the order they are drawn (one per row).
    const std::string text = run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int number = 0;
        std::string name, word;
        if (!(words >> number) || number != static_cast<int>(names.size()) + 1)
            continue;
        // The name runs up to the quantity (the next number standing alone).
        while (words >> word && word.find_first_not_of("0123456789") != std::string::npos)
            name += (name.empty() ? "" : " ") + word;
        names.push_back(name);
    }
    ASSERT_GE(names.size(), 4u) << text;
    // One row per part, under the part's name: the bolt's head and shank solids make one part.
    EXPECT_EQ(names, (std::vector<std::string>{"Base plate", "Bracket", "Bolt M8", "Gear z24"})) << text;
    // The table as CSV holds the same rows, each part with its count and its properties (the
    // bolt's of both its solids).
    ASSERT_EQ(exportAndWait(folder / "sample.csv"), 0) << statusText();
    const std::string csv = run("cat '" + (folder / "sample.csv").string() + "'");
    const std::pair<const char*, const char*> rows[] = {{"\"1\",Base plate,\"1\",", "156984.07"},
                                                        {"\"2\",Bracket,\"1\",", "19680.00"},
                                                        {"\"3\",Bolt M8,\"6\",", "1393.22"},
                                                        {"\"4\",Gear z24,\"2\",", "9313.04"}};
    for (const auto& [start, volume] : rows) {
        const std::size_t at = csv.find(start);
        ASSERT_NE(at, std::string::npos) << start << "\n" << csv;
        EXPECT_NE(csv.substr(at, csv.find('\n', at) - at).find(volume), std::string::npos) << start << "\n" << csv;
    }
    EXPECT_EQ(csv.find("\"5\","), std::string::npos) << csv;
    run("pdfimages '" + pdf.string() + "' '" + (folder / "item").string() + "'");
    for (std::size_t i = 0; i < names.size(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "item-%03zu.ppm", i);
        const Picture p = readPpm((folder / file).string());
        ASSERT_GT(p.width, 100) << names[i];
        int red = 0, green = 0, orange = 0, onEdge = 0;
        const std::string& n = names[i];
        // The gears' row carries their part's name ("Gear z24").
        const bool gear = n.find("Gear") != std::string::npos || n.find("gear") != std::string::npos;
        bool (*own)(const unsigned char*) = n == "Bracket" ? bracketOrange
            : gear                                      ? gearRed
            : n.find("Bolt") != std::string::npos       ? boltBrass
                                                        : nullptr;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* c = p.at(x, y);
                red += gearRed(c);
                green += gearGreen(c);
                orange += bracketOrange(c);
                if (own && (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1))
                    onEdge += own(c);
            }
        // The item whole, inside the picture; every picture on the same background.
        EXPECT_EQ(onEdge, 0) << n << ": the item is cut at the picture's edge";
        if (i > 0) {
            const Picture first = readPpm((folder / "item-000.ppm").string());
            const unsigned char* a = first.at(first.width / 2, 1);
            const unsigned char* b = p.at(p.width / 2, 1);
            EXPECT_LT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 30) << n << ": its background";
        }
        const int some = p.width * p.height / 400;
        if (!gear) {
            EXPECT_LT(red + green, some) << n << ": no gear in its picture";
        } else {
            EXPECT_GT(red + green, some * 10) << n << ": the gear in its picture";
        }
        if (n == "Bracket") {
            EXPECT_GT(orange, some * 10) << n << ": the bracket in its own colour, not the selection's";
        } else {
            EXPECT_LT(orange, some) << n << ": no bracket in its picture";
        }
    }
}

} // namespace
