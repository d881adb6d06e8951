// Text through the glyph service: Latin and CJK strings drawn with Debian faces, and texts
// whose face or glyphs are missing (nothing drawn, no crash, one clear line on stderr).
#include "data/Font.h"
#include "data/Text.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Font.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/LeafRenderers.h"
#include "platform/TextCodec.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>
#include <fontconfig/fontconfig.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::shared_ptr<bvxgl::Font> makeFont(const wchar_t* face)
{
    bvxsg::Font font;
    font.setName(face);
    font.size = -24;
    return std::make_shared<bvxgl::Font>(font);
}

// A text 1.6 units wide whose baseline starts at (-0.8, y).
bvxsg::Text makeText(const wchar_t* string, float y)
{
    bvxsg::Text text;
    text.set(string);
    text.width = 1.6f;
    text.placement = bvxmath::MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(-0.8f, y, 0.0f));
    return text;
}

class TextTest : public bvxtest::GLTest
{
protected:
    TextTest() : GLTest(256, 128) {}
    void SetUp() override
    {
        GLTest::SetUp();
        glDisable(GL_LIGHTING);
        glColor3f(1, 1, 1);
    }
};

TEST_F(TextTest, DrawsLatinAndCjkWithDebianFaces)
{
    const auto latin = makeFont(L"Arial");
    const auto cjk = makeFont(L"Meiryo");
    ASSERT_TRUE(latin->isValid());
    ASSERT_TRUE(cjk->isValid());
    EXPECT_NE(latin->face()->family().find("Liberation Sans"), std::string::npos) << latin->face()->family();
    EXPECT_NE(cjk->face()->family().find("Noto Sans CJK"), std::string::npos) << cjk->face()->family();

    const bvxgl::TextRenderer title(nullptr, latin, makeText(L"Brimvex Ag", 0.45f));
    const bvxgl::TextRenderer kanji(nullptr, cjk, makeText(L"漢字かな表示", -0.15f));
    // CJK characters of a Latin face come from a face that holds them.
    const bvxgl::TextRenderer mixed(nullptr, latin, makeText(L"Ab 日本語", -0.75f));
    for (const bvxgl::TextRenderer* text : {&title, &kanji, &mixed})
        EXPECT_TRUE(text->drawsGlyphs());
    title.render();
    const int latinPixels = countDiffering({0, 0, 0});
    kanji.render();
    const int withCjk = countDiffering({0, 0, 0});
    mixed.render();
    EXPECT_GT(latinPixels, 500);
    EXPECT_GT(withCjk - latinPixels, 800);
    EXPECT_GT(countDiffering({0, 0, 0}) - withCjk, 300);
    EXPECT_FALSE(saveFrame(testName()).empty());
    // The model-view matrix is as it was.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_F(TextTest, ScalesToTheStoredWidthOrHeight)
{
    const auto font = makeFont(L"Arial");
    float width = 0, height = 0;
    font->create(nullptr, 2, L"AB", width, height);
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(height, 0.0f);

    bvxsg::Text text;
    text.set(L"AB");
    text.width = 2.0f;
    bvxgl::TextRenderer byWidth(nullptr, font, text);
    EXPECT_FLOAT_EQ(byWidth.placement()[0], 2.0f / width);
    EXPECT_FLOAT_EQ(byWidth.placement()[5], 2.0f / width);
    EXPECT_FLOAT_EQ(byWidth.placement()[10], 1.0f);

    text.width = 0.0f;
    text.height = 1.5f;
    bvxgl::TextRenderer byHeight(nullptr, font, text);
    EXPECT_FLOAT_EQ(byHeight.placement()[0], 1.5f / height);

    text.set(L"");
    bvxgl::TextRenderer empty(nullptr, font, text);
    EXPECT_FLOAT_EQ(empty.placement()[0], 1.0f);
}

TEST_F(TextTest, MissingFaceDrawsNothingAndSaysSo)
{
    // A fontconfig configuration without any font: no face can be found.
    FcConfig* saved = FcConfigReference(nullptr);
    FcConfig* empty = FcConfigCreate();
    ASSERT_TRUE(FcConfigSetCurrent(empty));
    testing::internal::CaptureStderr();
    const auto font = makeFont(L"Arial");
    const bvxgl::TextRenderer text(nullptr, font, makeText(L"Missing", 0.0f));
    text.render();
    const std::string log = testing::internal::GetCapturedStderr();
    FcConfigSetCurrent(saved);
    FcConfigDestroy(saved);
    FcConfigDestroy(empty);

    EXPECT_FALSE(font->isValid());
    EXPECT_FALSE(text.drawsGlyphs());
    EXPECT_EQ(countDiffering({0, 0, 0}), 0);
    EXPECT_NE(log.find("no font could be loaded for the face \"Arial\""), std::string::npos) << log;
    EXPECT_NE(log.find("the text \"Missing\" is not drawn"), std::string::npos) << log;
    float width = 1, height = 1;
    EXPECT_FALSE(font->create(nullptr, 3, L"abc", width, height));
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
}

TEST_F(TextTest, TextWithoutAnyLoadableGlyphDrawsNothing)
{
    const auto font = makeFont(L"Arial");
    ASSERT_TRUE(font->isValid());
    testing::internal::CaptureStderr();
    // Private-use characters of plane 16, which no installed face holds.
    const bvxgl::TextRenderer text(nullptr, font, makeText(L"\U0010FFFD\U0010FFFC", 0.0f));
    text.render();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(text.drawsGlyphs());
    EXPECT_FLOAT_EQ(text.placement()[0], 1.0f);   // no division by a zero width
    EXPECT_EQ(countDiffering({0, 0, 0}), 0);
    EXPECT_NE(log.find("holds none of its characters"), std::string::npos) << log;
}

TEST_F(TextTest, LettersTakeTheReferenceGlyphMetricsOnlyWhereTheFaceHasIt)
{
    // Liberation Sans has no U+5F5F: each letter keeps its own advance.
    const auto latin = makeFont(L"Arial");
    ASSERT_FALSE(latin->face()->hasGlyph(0x5F5F));
    bvxgl::GlyphMetrics own;
    ASSERT_TRUE(latin->face()->outlineMetrics(U'A', own));
    float width = 0, height = 0;
    const auto letters = latin->create(nullptr, 2, L"AA", width, height);
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->glyphCount(), 2u);
    EXPECT_FLOAT_EQ(width, 2 * own.cellIncX);
    EXPECT_FLOAT_EQ(height, own.blackBoxY);

    // Noto Sans CJK has it: letters are measured with its metrics, digits with their own.
    const auto cjk = makeFont(L"Meiryo");
    ASSERT_TRUE(cjk->face()->hasGlyph(0x5F5F));
    bvxgl::GlyphMetrics reference, digit;
    ASSERT_TRUE(cjk->face()->outlineMetrics(0x5F5F, reference));
    ASSERT_TRUE(cjk->face()->outlineMetrics(U'1', digit));
    cjk->create(nullptr, 2, L"A1", width, height);
    EXPECT_FLOAT_EQ(width, reference.cellIncX + digit.cellIncX);
}

// The string drawn the slow way, one glyph list after the other, as a reference frame.
std::vector<unsigned char> drawGlyphByGlyph(bvxgl::GlyphFace& face, const std::wstring& text,
                                            const bvxmath::Tuple<float, 16>& placement,
                                            const std::function<std::vector<unsigned char>()>& read)
{
    std::vector<GLuint> lists;
    for (wchar_t c : text) {
        const GLuint list = glGenLists(1);
        if (face.compileOutline(static_cast<char32_t>(c), list))
            lists.push_back(list);
        else
            glDeleteLists(list, 1);
    }
    glPushMatrix();
    glMultMatrixf(placement.data());
    for (GLuint list : lists)
        glCallList(list);
    glPopMatrix();
    for (GLuint list : lists)
        glDeleteLists(list, 1);
    return read();
}

TEST_F(TextTest, AStringDrawsInOneCallWithTheSamePixelsAsItsGlyphs)
{
    const auto latin = makeFont(L"Arial");
    const auto cjk = makeFont(L"Meiryo");
    ASSERT_TRUE(latin->isValid());
    ASSERT_TRUE(cjk->isValid());
    struct Case
    {
        std::shared_ptr<bvxgl::Font> font;
        std::wstring text;
        std::size_t glyphs;
        bool ink;
    };
    // Latin with blanks, CJK, CJK through the fallback face, a character no face holds
    // (skipped), nothing but blanks, and the empty string.
    const Case cases[] = {{latin, L"12.5 mm Ag", 10, true}, {cjk, L"漢字かな表示", 6, true},
                          {latin, L"Ab 日本語", 6, true},    {latin, L"a\U0010FFFDb", 2, true},
                          {latin, L"  ", 2, false},         {latin, L"", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(bvxsys::toUtf8(c.text));
        bvxsg::Text text = makeText(c.text.c_str(), -0.2f);
        float width = 0, height = 0;
        const auto glyphs = c.font->create(nullptr, static_cast<int>(c.text.size()), c.text.c_str(), width, height);
        ASSERT_TRUE(glyphs);
        EXPECT_EQ(glyphs->glyphCount(), c.glyphs);
        EXPECT_EQ(glyphs->list() != 0, c.glyphs > 0);
        // Sized as a label would be, so that edges fall everywhere on the pixel grid.
        const float scale = width > 0 ? 1.6f / width : 1.0f;
        text.placement = bvxmath::MatrixUtils::multiply(
            text.placement, bvxmath::MatrixUtils::createScaling(bvxmath::Tuple<float, 3>(scale, scale, 1.0f)));

        clear();
        const auto expected = drawGlyphByGlyph(*c.font->face(), c.text, text.placement, [this] { return pixels(); });
        clear();
        GLfloat after[16], moved[16];
        glPushMatrix();
        glMultMatrixf(text.placement.data());
        glyphs->render();
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glPopMatrix();
        const auto drawn = pixels();
        EXPECT_EQ(countDiffering({0, 0, 0}) > 0, c.ink);
        EXPECT_TRUE(drawn == expected);
        if (drawn != expected)
            saveFrame(testName() + "_" + std::to_string(&c - cases));
        // The pen ends moved by the string's advance, as with the glyphs one by one.
        glPushMatrix();
        glMultMatrixf(text.placement.data());
        glTranslatef(width, 0, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, moved);
        glPopMatrix();
        if (c.font == latin) {   // letters of the CJK face are measured with its reference glyph
            EXPECT_NEAR(after[12], moved[12], 1e-4f);
        }
    }
}

TEST_F(TextTest, CreateReusesTheListOfAText)
{
    const auto font = makeFont(L"Arial");
    float width = 1, height = 1;
    const auto none = font->create(nullptr, 0, L"abc", width, height);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->glyphCount(), 0u);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    const auto first = font->create(nullptr, 3, L"aba", width, height);
    ASSERT_NE(first->list(), 0u);
    const float firstWidth = width;
    const auto again = font->create(nullptr, 3, L"abacus", width, height);   // the first 3 characters
    EXPECT_EQ(again->list(), first->list());
    EXPECT_EQ(width, firstWidth);
    EXPECT_NE(font->create(nullptr, 2, L"ab", width, height)->list(), first->list());
    // A copy shares the cache.
    bvxgl::Font copy(*font);
    EXPECT_EQ(copy.create(nullptr, 3, L"aba", width, height)->list(), first->list());

    // However many other strings are made meanwhile, a string still drawn keeps its list; one
    // whose renderers went is made again, with the same look.
    clear();
    font->create(nullptr, 3, L"xyz", width, height)->render();
    const auto xyz = pixels();
    for (int i = 0; i < 2000; ++i) {
        const std::wstring text = std::to_wstring(i);
        font->create(nullptr, static_cast<int>(text.size()), text.c_str(), width, height);
    }
    EXPECT_EQ(font->create(nullptr, 3, L"aba", width, height)->list(), first->list());
    EXPECT_EQ(width, firstWidth);
    clear();
    font->create(nullptr, 3, L"xyz", width, height)->render();
    EXPECT_GT(countDiffering({0, 0, 0}), 0);
    EXPECT_TRUE(pixels() == xyz);
}

TEST_F(TextTest, GlyphFaceAnswersBitmapsAndTextMetrics)
{
    const auto face = bvxgl::GlyphFace::open(L"Arial", -20, false, false);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->pixelSize(), 20);
    const bvxgl::TextMetrics metrics = face->textMetrics();
    EXPECT_GE(metrics.ascent, 15);
    EXPECT_GE(metrics.descent, 3);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.averageCharWidth, 5);
    EXPECT_GE(metrics.maxCharWidth, metrics.averageCharWidth);
    EXPECT_GT(face->textWidth(L"WWW"), face->textWidth(L"iii"));
    // A positive height is the cell height.
    const auto cell = bvxgl::GlyphFace::open(L"Arial", 23, false, false);
    EXPECT_NEAR(cell->textMetrics().height, 23, 1);

    const GLuint base = glGenLists(128);
    ASSERT_TRUE(face->compileBitmaps(0, 128, base));
    glWindowPos2i(20, 20);
    glListBase(base);
    glCallLists(4, GL_UNSIGNED_BYTE, "XYZ#");
    GLfloat position[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    EXPECT_NEAR(position[0] - 20.0f, float(face->textWidth(L"XYZ#")), 2.0f);
    EXPECT_GT(countDiffering({0, 0, 0}), 60);
    saveFrame(testName());
    glDeleteLists(base, 128);
    glListBase(0);
}

} // namespace
