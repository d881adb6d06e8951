// The view tools' texts as the built resource modules carry them: every id they use in all six
// languages, and the two names by which the viewing tool finds the program's Home category and
// View panel equal to the program's.
#include "platform/Module.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The language folders below Lang/ and the codes of their tables.
const struct
{
    const char* folder;
    const char* code;
} kLanguages[] = {{"de_DE", "de"}, {"en", "en"}, {"fr_FR", "fr"}, {"ja_JP", "ja"}, {"ko_KR", "ko"}, {"zh_CN", "zh"}};

bvxsys::Module module(const char* folder, const char* name)
{
    return bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/" + folder + "/" + name);
}

// The program shows its ribbon labels without '&' and without the part after a line break.
std::wstring ribbonLabel(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&')
            out += c;
    return out.substr(0, out.find(L'\n'));
}

TEST(ResGuiToolsStrings, EveryUsedIdHasATextInEveryLanguage)
{
    const int used[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116,
                        117, 118, 119, 120, 121, 122, 123, 124, 125, 136, 141, 218, 219, 227, 228,
                        229, 230, 231, 238, 239, 240, 241, 133, 134, 135, 215};
    for (const auto& language : kLanguages) {
        const bvxsys::Module tools = module(language.folder, "resguitools.so");
        ASSERT_FALSE(tools.isNull()) << language.folder;
        for (int id : used) {
            const auto text = bvxsys::loadString(tools, static_cast<std::uint32_t>(id), language.code);
            EXPECT_TRUE(text && !text->empty()) << language.code << " " << id;
        }
    }
}

TEST(ResGuiToolsStrings, NamesMatchTheProgramsRibbonInEveryLanguage)
{
    const struct
    {
        int tool;
        int program;
    } pairs[] = {{104, 274}, {218, 105}};
    for (const auto& language : kLanguages) {
        const bvxsys::Module tools = module(language.folder, "resguitools.so");
        const bvxsys::Module program = module(language.folder, "resbrimvex.so");
        ASSERT_FALSE(tools.isNull() || program.isNull()) << language.folder;
        for (const auto& p : pairs) {
            const auto tool = bvxsys::loadString(tools, static_cast<std::uint32_t>(p.tool), language.code);
            const auto shown = bvxsys::loadString(program, static_cast<std::uint32_t>(p.program), language.code);
            ASSERT_TRUE(tool && shown) << language.code << " " << p.tool;
            EXPECT_EQ(*tool, ribbonLabel(*shown)) << "string " << p.tool << ", " << language.code;
        }
    }
}

} // namespace
