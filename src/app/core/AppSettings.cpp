#include "app/core/AppSettings.h"

#include "app/core/AppStrings.h"
#include "app/core/AppUtils.h"

#include "platform/Registry.h"
#include "rendermodel/Settings.h"

#include <cwchar>
#include <string>

namespace bvxapp {
namespace {

const wchar_t* kWorkspace = L"Software\\Brimvex\\brimvex\\Workspace";

std::wstring valueName(unsigned int id, const wchar_t* fallback)
{
    std::wstring name = appString(id);
    return name.empty() ? fallback : name;
}

std::uint32_t readNumber(const bvxsys::RegistryKey& key, unsigned int id, const wchar_t* fallback, std::uint32_t def)
{
    if (!key)
        return def;
    return key.readNumber(valueName(id, fallback)).value_or(def);
}

} // namespace

void LoadCustomState(bvxgl::Settings& s)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, false);
    s.bkgTopColor = toColorTuple(readNumber(key, 399, L"BkgTopColor", 0xFFC0A0));
    s.bkgBtmColor = toColorTuple(readNumber(key, 400, L"BkgBtmColor", 0xFFFFFF));
    s.bkgSheetColor = toColorTuple(readNumber(key, 445, L"BkgSheetColor", 0));
    s.highlightColor = toColorTuple(readNumber(key, 401, L"HighlightColor", 0x7DFF));
    s.shadow = readNumber(key, 402, L"Shadow", 1) != 0;
    s.showOnStartup = readNumber(key, 448, L"showopendlg", 1) != 0;
    for (unsigned char i = 0; i < 3; ++i)
        s.clipPlanePickedColor[i] = s.highlightColor[i];
}

void SaveCustomState(const bvxgl::Settings& s)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, true);
    if (!key)
        return;
    using V = bvxsys::RegValue;
    auto number = [](std::uint32_t n) {
        V v;
        v.type = bvxsys::RegType::Number;
        v.number = n;
        return v;
    };
    key.writeValues({{valueName(399, L"BkgTopColor"), number(toColorRef(s.bkgTopColor))},
                     {valueName(400, L"BkgBtmColor"), number(toColorRef(s.bkgBtmColor))},
                     {valueName(401, L"HighlightColor"), number(toColorRef(s.highlightColor))},
                     {valueName(445, L"BkgSheetColor"), number(toColorRef(s.bkgSheetColor))},
                     {valueName(402, L"Shadow"), number(s.shadow ? 1 : 0)}});
}

int readUpdateDays()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, false);
    const std::wstring text = key ? key.readText(valueName(406, L"UpdateDays")).value_or(L"") : L"";
    if (text.empty())
        return 15;
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

void writeUpdateDays(int days)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, true);
    if (key)
        key.writeText(valueName(406, L"UpdateDays"), std::to_wstring(days));
}

bool readShowOnStartup()
{
    return readNumber(bvxsys::RegistryKey::open(kWorkspace, false), 448, L"showopendlg", 1) != 0;
}

void writeShowOnStartup(bool show)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, true);
    if (key)
        key.writeNumber(valueName(448, L"showopendlg"), show ? 1 : 0);
}

OptionsRecord toRecord(const bvxgl::Settings& s)
{
    OptionsRecord r;
    r.topColor = s.bkgTopColor;
    r.bottomColor = s.bkgBtmColor;
    r.sheetColor = s.bkgSheetColor;
    r.highlightColor = s.highlightColor;
    r.updateInterval = readUpdateDays();
    r.shadow = s.shadow;
    r.phong = s.shaderLighting;
    // The start page's own box writes the value too: the sheet shows what is stored now.
    r.openDialog = readShowOnStartup();
    return r;
}

void fromRecord(const OptionsRecord& r, bvxgl::Settings& s)
{
    s.bkgTopColor = r.topColor;
    s.bkgBtmColor = r.bottomColor;
    s.highlightColor = r.highlightColor;
    s.bkgSheetColor = r.sheetColor;
    const float alpha = s.clipPlaneColor[3];
    s.clipPlanePickedColor = r.highlightColor;
    s.clipPlanePickedColor[3] = alpha;
    s.shadow = r.shadow;
    s.shaderLighting = r.phong;
    s.showOnStartup = r.openDialog;
}

} // namespace bvxapp
