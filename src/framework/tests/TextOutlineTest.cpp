#include "framework/Font.h"
#include "framework/StaticWindow.h"
#include "framework/TextOutline.h"

#include "data/BBox.h"
#include "data/Polyline.h"
#include "math/MatrixUtils.h"
#include "platform/Module.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using bvxmath::Tuple;

namespace {

struct Outline {
    std::shared_ptr<bvxsg::Polyline> polyline;
    bvxsg::BBox box;
    int result = 0;
};

Outline outline(const wchar_t* text, const wchar_t* face = L"Arial", int height = -40)
{
    bvx::StaticWindow window;
    bvx::Font font(face, height, 400, false, false);
    bvx::GDIText2Polyline gdi(window.GetSafeHdc(), font.GetSafeFont());
    Outline o;
    o.result = gdi.generate(text, o.polyline, o.box);
    return o;
}

// Every figure of the outline is closed: its last point repeats its first.
void expectClosedFigures(const bvxsg::Polyline& p)
{
    ASSERT_GE(p.starts.size(), 2u);
    EXPECT_EQ(p.starts.front(), 0);
    EXPECT_EQ(p.starts.back(), int(p.points.size()));
    for (std::size_t f = 0; f + 1 < p.starts.size(); ++f) {
        const auto& first = p.points[std::size_t(p.starts[f])];
        const auto& last = p.points[std::size_t(p.starts[f + 1] - 1)];
        EXPECT_EQ(first[0], last[0]);
        EXPECT_EQ(first[1], last[1]);
    }
}

} // namespace

TEST(TextOutlineTest, ArialResolvesToAnInstalledOutlineFace)
{
    bvx::Font font(L"Arial", -40, 400, false, false);
    bvx::GDIText2Polyline gdi(nullptr, font.GetSafeFont());
    ASSERT_TRUE(gdi.isValid());
    EXPECT_NE(gdi.fontFile().find("Liberation"), std::string::npos) << gdi.fontFile();
}

TEST(TextOutlineTest, LettersBecomeClosedFiguresBelowTheTopLine)
{
    const Outline o = outline(L"O");
    ASSERT_TRUE(o.polyline);
    EXPECT_EQ(o.polyline->starts.size(), 3u) << "outer and inner contour, then the total";
    expectClosedFigures(*o.polyline);
    EXPECT_EQ(o.result + 2, int(o.polyline->points.size())) << "one repeated point per figure";
    ASSERT_TRUE(o.box.valid);
    for (const auto& p : o.polyline->points) {
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_LE(p[1], 0.0f);
        EXPECT_GE(p[0], o.box.min[0]);
        EXPECT_LE(p[1], o.box.max[1]);
    }
    EXPECT_GT(o.box.max[0] - o.box.min[0], 20.0f) << "a 40-pixel O is about 30 wide";
    EXPECT_LT(o.box.max[0] - o.box.min[0], 40.0f);

    const Outline l = outline(L"l");
    ASSERT_TRUE(l.polyline);
    EXPECT_EQ(l.result, 4) << "the straight stem is four path points";
    EXPECT_EQ(l.polyline->points.size(), 5u);
    expectClosedFigures(*l.polyline);

    const Outline two = outline(L"l l");
    ASSERT_TRUE(two.polyline);
    EXPECT_EQ(two.polyline->starts.size(), 3u);
    EXPECT_GT(two.polyline->points[5][0], l.box.max[0]) << "the second letter follows the advance";
}

TEST(TextOutlineTest, TextWithoutOutlinesLeavesTheResultAlone)
{
    bvx::Font font(L"Arial", -40, 400, false, false);
    bvx::GDIText2Polyline gdi(nullptr, font.GetSafeFont());
    auto previous = std::make_shared<bvxsg::Polyline>();
    auto kept = previous;
    bvxsg::BBox box;
    EXPECT_NE(gdi.generate(L"   ", kept, box), 0);
    EXPECT_EQ(kept, previous);
    EXPECT_FALSE(box.valid);
    EXPECT_EQ(gdi.generate(nullptr, kept, box), 0);

    bvx::GDIText2Polyline noFont(nullptr, nullptr);
    EXPECT_EQ(noFont.generate(L"O", kept, box), 0);
    EXPECT_EQ(kept, previous);
}

TEST(TextOutlineTest, GlyphFunctionOfALoadedModuleBuildsTheLines)
{
    const fs::path dir = std::getenv("BVX_TEST_SCRATCH");
    const fs::path src = dir / "glyphs.c", so = dir / "libglyphs.so";
    std::ofstream(src) << "#include <stdint.h>\n#include <wchar.h>\n"
                          "static uint16_t b[3] = {0, 3, 7};\n"
                          "static float xy[14] = {0,0, 1,0, 1,1, 2,2, 3,2, 3,3, 2,3};\n"
                          "int glyph(wchar_t c, int user, float* adv, uint16_t** bounds, int* n, float** p)\n"
                          "{ *adv = 10; *bounds = b; *n = 3; *p = xy; return user + (int)c; }\n";
    if (bvxsys::Process::run({"cc", "-shared", "-fPIC", "-o", so.string(), src.string()}, 60000) != 0)
        GTEST_SKIP() << "no C compiler to build the glyph module";

    const Tuple<float, 16> shift = bvxmath::MatrixUtils::createTranslation(Tuple<float, 3>(100, 0, 0));
    bvx::JTText2Polyline notLoaded(L"libglyphs.so", "glyph", 1000, 5, 20, shift);
    EXPECT_FALSE(notLoaded.isValid()) << "the module is not loaded by the outliner";

    bvxsys::Module module = bvxsys::Module::load(so.string());
    ASSERT_FALSE(module.isNull());
    bvx::JTText2Polyline jt(L"libglyphs.so", "glyph", 1000, 5, 20, shift);
    ASSERT_TRUE(jt.isValid());
    EXPECT_FALSE(bvx::JTText2Polyline(L"libglyphs.so", "missing", 0, 5, 20, shift).isValid());

    auto polyline = std::make_shared<bvxsg::Polyline>();
    bvxsg::BBox box;
    EXPECT_EQ(jt.generate(L"A B\r\nC", polyline, box), 1000 + int(L'C'));
    EXPECT_EQ(polyline->starts, (std::vector<int>{0, 3, 7, 10, 14, 17, 21}));
    ASSERT_EQ(polyline->points.size(), 21u);
    EXPECT_EQ(polyline->points[0][0], 100.0f);           // A at x 0, shifted by the transform
    EXPECT_EQ(polyline->points[7][0], 115.0f);           // B after A's advance and a blank
    EXPECT_EQ(polyline->points[14][0], 100.0f);          // C back at x 0 ...
    EXPECT_EQ(polyline->points[14][1], -20.0f);          // ... one line step lower
    EXPECT_FALSE(box.valid);

    auto empty = std::make_shared<bvxsg::Polyline>();
    EXPECT_EQ(jt.generate(L"", empty, box), 0);
    EXPECT_EQ(jt.generate(L"\n", empty, box), 0);
    EXPECT_TRUE(empty->starts.empty());
    std::shared_ptr<bvxsg::Polyline> none;
    EXPECT_EQ(jt.generate(L"A", none, box), 0);
    module.free();
}
