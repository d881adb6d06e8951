#include "app/window/FrameGeometry.h"

#include "platform/Registry.h"

#include <algorithm>

namespace bvxview {

namespace {

const wchar_t* const kWindowKey = L"Software\\Brimvex\\brimvex\\Window";

// Kept numbers beyond any screen are taken for none.
constexpr int kLargest = 1 << 15;

int keptNumber(const bvxsys::RegistryKey& key, const wchar_t* name)
{
    const auto value = key ? key.readNumber(name) : std::nullopt;
    return value && *value < static_cast<std::uint32_t>(kLargest) ? static_cast<int>(*value) : 0;
}

} // namespace

wxRect fitFrame(const wxRect& workArea, const FrameLayout& kept)
{
    const bool hasKept = kept.width > 0 && kept.height > 0;
    const int width = std::min(hasKept ? kept.width : kDefaultFrameWidth, workArea.width);
    const int height = std::min(hasKept ? kept.height : kDefaultFrameHeight, workArea.height);
    return wxRect(workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2, width,
                  height);
}

int fitOutlookWidth(int kept, int wanted, int minimum, int frameWidth)
{
    const int width = std::max(kept > 0 ? kept : wanted, minimum);
    return std::max(minimum, std::min(width, frameWidth / 2));
}

FrameLayout readFrameLayout()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWindowKey, false);
    FrameLayout layout;
    layout.width = keptNumber(key, L"Width");
    layout.height = keptNumber(key, L"Height");
    layout.outlookWidth = keptNumber(key, L"OutlookWidth");
    return layout;
}

void writeFrameLayout(const FrameLayout& layout)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWindowKey, true);
    if (!key)
        return;
    using V = bvxsys::RegValue;
    auto number = [](int n) {
        V v;
        v.type = bvxsys::RegType::Number;
        v.number = static_cast<std::uint32_t>(std::max(n, 0));
        return v;
    };
    key.writeValues({{L"Width", number(layout.width)},
                     {L"Height", number(layout.height)},
                     {L"OutlookWidth", number(layout.outlookWidth)}});
}

} // namespace bvxview
