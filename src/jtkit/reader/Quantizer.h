#pragma once
// A uniform quantiser: codes of bits bits step evenly from min (code 0) to max (the greatest
// code).
#include <cstdint>

namespace bvxjt::detail {

struct Quantizer {
    float min = 0, max = 0;
    std::uint8_t bits = 0;
    float at(std::int32_t code) const
    {
        if (bits == 0)
            return min;
        const double steps = static_cast<double>((std::uint64_t(1) << bits) - 1);
        return static_cast<float>(min + (max - min) * (static_cast<double>(code) / steps));
    }
    bool valid(std::int32_t code) const
    {
        return bits == 0 || (code >= 0 && static_cast<std::uint64_t>(code) < (std::uint64_t(1) << bits));
    }
};

} // namespace bvxjt::detail
