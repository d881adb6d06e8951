#include "app/core/AppUtils.h"

#include "math/ColorUtils.h"

#include <algorithm>
#include <cmath>

bvxmath::Tuple<float, 4> toColorTuple(std::uint32_t c)
{
    return bvxmath::ColorUtils::create(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                                       static_cast<unsigned char>((c >> 16) & 0xFF), 255);
}

std::uint32_t toColorRef(const bvxmath::Tuple<float, 4>& color)
{
    auto channel = [&color](int i) {
        const double v = std::clamp(static_cast<double>(color[i]), 0.0, 1.0);
        return static_cast<std::uint32_t>(static_cast<long>(std::floor(v * 255.0))) & 0xFFu;
    };
    return channel(0) | channel(1) << 8 | channel(2) << 16;
}
