#include "platform/FontLookup.h"

#include "platform/TextCodec.h"
#include "platform/TextCase.h"

#include <fontconfig/fontconfig.h>

#include <cwctype>

namespace bvxsys {

namespace {

struct FaceAlias
{
    const wchar_t* windows;
    const wchar_t* debian;
};

// Windows faces that documents and settings name, and the Debian faces that replace them.
const FaceAlias kAliases[] = {
    {L"arial", L"Liberation Sans"},
    {L"helvetica", L"Liberation Sans"},
    {L"times new roman", L"Liberation Serif"},
    {L"courier new", L"Liberation Mono"},
    {L"century", L"C059"},
    {L"century schoolbook", L"C059"},
    {L"arial unicode ms", L"Noto Sans CJK JP"},
    {L"meiryo", L"Noto Sans CJK JP"},
    {L"meiryo ui", L"Noto Sans CJK JP"},
    {L"ms gothic", L"Noto Sans CJK JP"},
    {L"ms pgothic", L"Noto Sans CJK JP"},
    {L"ms ui gothic", L"Noto Sans CJK JP"},
    {L"ms mincho", L"Noto Serif CJK JP"},
    {L"yu gothic", L"Noto Sans CJK JP"},
    {L"malgun gothic", L"Noto Sans CJK KR"},
    {L"gulim", L"Noto Sans CJK KR"},
    {L"microsoft yahei", L"Noto Sans CJK SC"},
    {L"simsun", L"Noto Serif CJK SC"},
    {L"simhei", L"Noto Sans CJK SC"},
    {L"microsoft jhenghei", L"Noto Sans CJK TC"},
    {L"pmingliu", L"Noto Serif CJK TC"},
    {L"segoe ui", L"Noto Sans"},
    {L"tahoma", L"DejaVu Sans"},
    {L"verdana", L"DejaVu Sans"},
    {L"myriad cad", L"Noto Sans"},
};


} // namespace

std::wstring debianFaceName(const std::wstring& face)
{
    const std::wstring key = bvxsys::lower(face);
    for (const FaceAlias& alias : kAliases)
        if (key == alias.windows)
            return alias.debian;
    return face;
}

bool anyFontInstalled()
{
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    const bool any = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return any;
}

bool addProcessFonts(const std::string& folder)
{
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
    return anyFontInstalled();
}

bool findFont(const std::wstring& face, bool bold, bool italic, FontFile& found, char32_t character)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    // The name goes in as a value, never parsed as a pattern, whatever a document holds.
    const std::string family = toUtf8(debianFaceName(face));
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* wanted = nullptr;
    if (character != 0) {
        wanted = FcCharSetCreate();
        if (wanted && FcCharSetAddChar(wanted, static_cast<FcChar32>(character)))
            FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (wanted)
        FcCharSetDestroy(wanted);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path && *path;
    if (ok && character != 0) {
        FcCharSet* held = nullptr;
        ok = FcPatternGetCharSet(match, FC_CHARSET, 0, &held) == FcResultMatch && held &&
             FcCharSetHasChar(held, static_cast<FcChar32>(character));
    }
    if (ok) {
        found.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &found.index) != FcResultMatch)
            found.index = 0;
        FcChar8* name = nullptr;
        found.family = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name
                           ? reinterpret_cast<const char*>(name)
                           : std::string();
    }
    FcPatternDestroy(match);
    return ok;
}

} // namespace bvxsys
