#include "app/core/PictureSettings.h"

#include "data/Value.h"
#include "framework/FilePath.h"
#include "framework/Preferences.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cmath>

namespace bvxapp {

namespace {

const wchar_t* const kWorkspace = L"Software\\Brimvex\\brimvex\\Workspace";
const wchar_t* const kWidth = L"PictureWidth";
const wchar_t* const kHeight = L"PictureHeight";
const wchar_t* const kKeepAspect = L"PictureKeepAspect";
const wchar_t* const kTransparent = L"PictureTransparent";

bool hasExtension(const std::wstring& path, std::initializer_list<const wchar_t*> extensions)
{
    const std::wstring extension = bvx::FilePath(path.c_str()).getExt();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const wchar_t* e) { return bvxsys::equalNoCase(extension, e); });
}

int side(const bvxsys::RegistryKey& key, const wchar_t* name)
{
    const std::uint32_t v = key ? key.readNumber(name).value_or(0) : 0;
    return v <= static_cast<std::uint32_t>(kLargestPictureSide) ? static_cast<int>(v) : 0;
}

} // namespace

bool isPictureTarget(const std::wstring& path)
{
    return hasExtension(path, {L".png", L".bmp", L".jpg", L".jpeg", L".tif", L".tiff"});
}

bool pictureKeepsAlpha(const std::wstring& path)
{
    return hasExtension(path, {L".png", L".bmp", L".tif", L".tiff"});
}

int heightInProportion(int width, int viewWidth, int viewHeight)
{
    if (width <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return std::max(viewHeight, 0);
    const double h = std::round(static_cast<double>(width) * viewHeight / viewWidth);
    return static_cast<int>(std::clamp(h, 1.0, static_cast<double>(kLargestPictureSide)));
}

PictureChoice readPictureChoice()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, false);
    PictureChoice c;
    c.width = side(key, kWidth);
    c.height = side(key, kHeight);
    if (key) {
        c.keepAspect = key.readNumber(kKeepAspect).value_or(1) != 0;
        c.transparent = key.readNumber(kTransparent).value_or(0) != 0;
    }
    return c;
}

void writePictureChoice(const PictureChoice& c)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspace, true);
    if (!key)
        return;
    const auto number = [](std::uint32_t n) {
        bvxsys::RegValue v;
        v.type = bvxsys::RegType::Number;
        v.number = n;
        return v;
    };
    key.writeValues(
        {{kWidth, number(static_cast<std::uint32_t>(std::clamp(c.width, 0, kLargestPictureSide)))},
         {kHeight, number(static_cast<std::uint32_t>(std::clamp(c.height, 0, kLargestPictureSide)))},
         {kKeepAspect, number(c.keepAspect ? 1 : 0)},
         {kTransparent, number(c.transparent ? 1 : 0)}});
}

std::shared_ptr<bvx::Preferences> pictureOptions(const PictureChoice& c)
{
    auto options = std::make_shared<bvx::Preferences>();
    options->add(std::make_shared<bvxsg::Value<int, 3>>(L"IMAGE_WIDTH", c.width), nullptr);
    options->add(std::make_shared<bvxsg::Value<int, 3>>(L"IMAGE_HEIGHT", c.height), nullptr);
    options->add(std::make_shared<bvxsg::Value<bool, 0>>(L"IMAGE_TRANSPARENT", c.transparent), nullptr);
    return options;
}

} // namespace bvxapp
