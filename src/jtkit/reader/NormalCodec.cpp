#include "jtkit/reader/NormalCodec.h"

#include <algorithm>
#include <cmath>

namespace bvxjt::detail {

namespace {

// The octant's bits give the signs of x, y and z (a clear bit negates).
void signAndStore(int octant, double x, double y, double z, float out[3])
{
    if (!(octant & 4))
        x = -x;
    if (!(octant & 2))
        y = -y;
    if (!(octant & 1))
        z = -z;
    const double len = std::sqrt(x * x + y * y + z * z);
    out[0] = static_cast<float>(x / len);
    out[1] = static_cast<float>(y / len);
    out[2] = static_cast<float>(z / len);
}

constexpr double kPsiMax = 0.615479709;

} // namespace

bool decodeNormal(int numBits, std::int32_t sextant, std::int32_t octant, std::int32_t theta, std::int32_t psi,
                  float out[3])
{
    const std::int32_t range = 1 << numBits;
    if (sextant < 0 || sextant > 5 || octant < 0 || octant > 7 || theta < 0 || theta > range || psi < 0 ||
        psi > range)
        return false;
    // One 48th of the sphere: the two codes step the angles of the patch, whose edge lies at
    // asin(1/sqrt(3)); the sextant orders the axes and the octant gives the signs.
    const double psiMax = kPsiMax;
    const double t = std::asin(std::tan(psiMax * (range - theta) / range));
    const double p = psiMax * (range - psi) / range;
    const double b[3] = {std::cos(t) * std::cos(p), std::sin(p), std::sin(t) * std::cos(p)};
    static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}};
    const int* axes = kAxes[sextant];
    double x = b[axes[0]], y = b[axes[1]], z = b[axes[2]];
    signAndStore(octant, x, y, z, out);
    return true;
}

bool decodeSphereNormal(int numBits, std::int32_t sextant, std::int32_t octant, std::int32_t theta,
                        std::int32_t psi, float out[3])
{
    constexpr int kGridBits = 13;
    constexpr std::int32_t kGrid = 1 << kGridBits;
    if (numBits < 1 || numBits > kGridBits || sextant < 0 || sextant > 5 || octant < 0 || octant > 7 ||
        theta < 0 || theta > (1 << numBits) || psi < 0 || psi > (1 << numBits))
        return false;
    const int shift = kGridBits - numBits;
    const std::int32_t ti = std::min(kGrid, (theta + (sextant & 1)) << shift), pi = psi << shift;
    const double t = std::asin(std::tan(kPsiMax * (kGrid - ti) / kGrid));
    const double p = kPsiMax * pi / kGrid;
    const double x = std::cos(p) * std::cos(t), y = std::sin(p), z = std::cos(p) * std::sin(t);
    // The sextant permutes the axes of the patch.
    const double v[6][3] = {{x, y, z}, {z, y, x}, {y, z, x}, {y, x, z}, {z, x, y}, {x, z, y}};
    signAndStore(octant, v[sextant][0], v[sextant][1], v[sextant][2], out);
    return true;
}

} // namespace bvxjt::detail
