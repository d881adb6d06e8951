#include "plugins/meshformats/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string fast(float v, int width)
{
    char text[64];
    return std::string(text, bvxmesh::putFixedWidth(text, v, width));
}

std::string general(float v, int width)
{
    std::string text;
    bvxmesh::appendFixedWidth(text, v, width);
    return text;
}

} // namespace

// The float road gives the general conversion's text byte for byte: exact halves (k / 128 and
// k / 2^20 round to even), signs of zero and of values that round to zero, widths shorter than
// the number, and values too large for the integer road.
TEST(TextFormat, FloatFixedWidthMatchesTheGeneralConversion)
{
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1.0f / 128, 3.0f / 128, -5.0f / 128, 1.0f / 1048576,
                           3.0f / 1048576, -1e-9f, 1e-7f, 0.0000005f, 123.456789f, -98765.4321f, 1e9f, 8.9e9f,
                           9.1e9f, 1e12f, -3.4e38f, 3.4e38f, 1e-38f, INFINITY, -INFINITY, NAN};
    for (float v : cases)
        for (int width : {0, 10, 14})
            EXPECT_EQ(fast(v, width), general(v, width)) << v << " width " << width;
    for (int k = -4096; k <= 4096; ++k)
        ASSERT_EQ(fast(static_cast<float>(k) / 128.0f, 10), general(static_cast<float>(k) / 128.0f, 10)) << k;
    std::mt19937 random(7);
    for (int i = 0; i < 400000; ++i) {
        std::uint32_t bits = random();
        float v;
        std::memcpy(&v, &bits, 4);
        if (i % 2)
            v = std::ldexp(static_cast<float>(static_cast<std::int32_t>(bits)) / 2147483648.0f,
                           static_cast<int>(random() % 40) - 20);
        ASSERT_EQ(fast(v, 10), general(v, 10)) << v;
    }
}
