// Decks of the slide exporter opened by a real office program: headless LibreOffice (with a
// profile folder of its own) converts them to PDF; pdfinfo, pdftotext and pdftoppm check the
// pages, their texts in slide order and the overview's picture. Saves the overview page as
// slidewriter_office_overview.png in the tests folder.
#include "../gl/PlateFixture.h"

#include "platform/Process.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class SlideDeckOffice : public slidetest::PlateFixture
{
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int pages(const fs::path& pdf)
{
    std::string info;
    if (bvxsys::Process::run({"pdfinfo", pdf.string()}, 60000, &info) != 0)
        return -1;
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// True when the words come in this order in the text.
bool inOrder(const std::string& text, const std::vector<std::string>& words)
{
    std::size_t from = 0;
    for (const std::string& w : words) {
        from = text.find(w, from);
        if (from == std::string::npos)
            return false;
        from += w.size();
    }
    return true;
}

} // namespace

TEST_F(SlideDeckOffice, DecksConvertWithTheirPagesTextsAndPictures)
{
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    if (bvxsys::Process::run({"soffice", "--version"}, 120000, nullptr, quiet) != 0)
        GTEST_SKIP() << "LibreOffice is not installed (tools/deps)";
    ASSERT_NE(exporter.get(), nullptr);
    const fs::path folder = target("office");
    fs::create_directories(folder);
    build(false);
    ASSERT_EQ(exporter->save((folder / "plate.pptx").wstring().c_str(), view.doc, nullptr, nullptr), 0);
    build(true);
    // A ".ppt" name holds the same package.
    ASSERT_EQ(exporter->save((folder / "views.ppt").wstring().c_str(), view.doc, nullptr, nullptr), 0);
    fs::copy_file(folder / "views.ppt", folder / "views.pptx");

    const int converted = bvxsys::Process::run(
        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + (folder / "profile").string(),
         "--convert-to", "pdf", "--outdir", folder.string(), (folder / "plate.pptx").string(),
         (folder / "views.pptx").string()},
        240000, nullptr, quiet);
    ASSERT_EQ(converted, 0);
    ASSERT_TRUE(fs::exists(folder / "plate.pdf"));
    ASSERT_TRUE(fs::exists(folder / "views.pdf"));
    EXPECT_EQ(pages(folder / "plate.pdf"), 8);
    EXPECT_EQ(pages(folder / "views.pdf"), 4);

    std::string text;
    ASSERT_EQ(bvxsys::Process::run({"pdftotext", "-layout", (folder / "plate.pdf").string(), "-"}, 60000, &text), 0);
    EXPECT_TRUE(inOrder(text,
                        {"plate", "DIMENSIONS", "Length : 4.000 m", "ATTRIBUTES", "Density : 7850.00Kg/m",
                         "Created by Brimvex", "Isometric View", "Front View", "Top View", "Right View",
                         "Back View", "Bottom View", "Left View", "Created by Brimvex"}))
        << text;
    ASSERT_EQ(bvxsys::Process::run({"pdftotext", (folder / "views.pdf").string(), "-"}, 60000, &text), 0);
    EXPECT_TRUE(inOrder(text, {"plate", "View 3", "View 7", "View 12", "Created by Brimvex"})) << text;

    // The overview page at one pixel a point: the picture (its left 537 x 236 points
    // from (25, 130)) shows the blue plate; the slide around it stays white.
    const fs::path page = folder / "overview";
    ASSERT_EQ(bvxsys::Process::run({"pdftoppm", "-scale-to-x", "960", "-scale-to-y", "540", "-png", "-f", "1", "-l", "1", "-singlefile",
                                    (folder / "plate.pdf").string(), page.string()},
                                   60000),
              0);
    const std::string png = readFile(folder / "overview.png");
    std::ofstream(std::string(BVX_TEST_BIN_DIR) + "/slidewriter_office_overview.png", std::ios::binary) << png;
    const slidetest::Picture p = slidetest::readPicture(png);
    ASSERT_EQ(p.width, 960u);
    ASSERT_EQ(p.height, 540u);
    int blue = 0, outside = 0;
    for (unsigned int y = 0; y < p.height; ++y)
        for (unsigned int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            const bool isBlue = c[2] > 150 && c[0] < 100;
            if (x > 30 && x < 555 && y > 135 && y < 360)
                blue += isBlue;
            else if (y > 400 && y < 500)
                outside += c[0] < 240 || c[1] < 240 || c[2] < 240;
        }
    EXPECT_GT(blue, 5000) << "the plate in the overview picture";
    EXPECT_EQ(outside, 0) << "nothing below the picture and the text";
}

// Slide titles in any script come back from the office program's PDF: quotes and marks of HTML,
// Japanese, Arabic with a number, an emoji and a u-umlaut beside CJK.
TEST_F(SlideDeckOffice, TitlesOfAnyScriptComeBack)
{
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    if (bvxsys::Process::run({"soffice", "--version"}, 120000, nullptr, quiet) != 0)
        GTEST_SKIP() << "LibreOffice is not installed (tools/deps)";
    ASSERT_NE(exporter.get(), nullptr);
    const fs::path folder = target("office-names");
    fs::create_directories(folder);
    build(true, {L"Say \"hi\", <b>bold</b> & =cmd|' /C calc'!A0", L"\u30DC\u30EB\u30C8 M8 \u0645\u0633\u0645\u0627\u0631 3",
                 L"Nut \U0001F529 Gr\u00FC\u00DFe \u90E8\u54C1\u00FC"});
    ASSERT_EQ(exporter->save((folder / "names.pptx").wstring().c_str(), view.doc, nullptr, nullptr), 0);
    ASSERT_EQ(bvxsys::Process::run({"soffice", "--headless", "--norestore",
                                    "-env:UserInstallation=file://" + (folder / "profile").string(), "--convert-to",
                                    "pdf", "--outdir", folder.string(), (folder / "names.pptx").string()},
                                   240000, nullptr, quiet),
              0);
    std::string text;
    ASSERT_EQ(bvxsys::Process::run({"pdftotext", (folder / "names.pdf").string(), "-"}, 60000, &text), 0);
    for (const char* part : {"Say \"hi\", <b>bold</b> & =cmd|' /C calc'!A0", "\xe3\x83\x9c\xe3\x83\xab\xe3\x83\x88 M8",
                             "\xd9\x85\xd8\xb3\xd9\x85\xd8\xa7\xd8\xb1", "Nut \xf0\x9f\x94\xa9",
                             "Gr\xc3\xbc\xc3\x9f" "e \xe9\x83\xa8\xe5\x93\x81\xc3\xbc"})
    {
        // The office program may set a blank where one face gives way to another.
        auto solid = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        EXPECT_NE(solid(text).find(solid(part)), std::string::npos) << part << "\n" << text;
    }
}
