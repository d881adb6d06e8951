#pragma once
// Normals coded by sextant, octant and two angle codes of numBits bits each.
#include <cstdint>

namespace bvxjt::detail {

// Writes a unit normal; false when a code is out of its range.
bool decodeNormal(int numBits, std::int32_t sextant, std::int32_t octant, std::int32_t theta, std::int32_t psi,
                  float out[3]);

// The same for JT 9 and later: codes of up to 13 bits on a finer grid of the patch, where the
// theta code of an odd sextant is one step further.
bool decodeSphereNormal(int numBits, std::int32_t sextant, std::int32_t octant, std::int32_t theta,
                        std::int32_t psi, float out[3]);

} // namespace bvxjt::detail
