// Inverting placement matrices of assembly components. The determinant threshold follows the
// matrix's own scale (a millionth of the product of its three axis-column lengths), so a
// component scaled down or up is inverted as it is instead of falling back to the identity.
#pragma once

#include "math/MatrixUtils.h"

#include <cmath>

namespace bvxasm {

inline float determinantThreshold(const bvxmath::Tuple<float, 16>& m)
{
    float product = 1.0f;
    for (int c = 0; c < 3; ++c)
        product *= std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
    return 1e-6f * product;
}

// The inverse; the identity when the matrix is singular for its scale.
inline bvxmath::Tuple<float, 16> inverseOf(const bvxmath::Tuple<float, 16>& m)
{
    const float eps = determinantThreshold(m);
    if (!(eps > 0.0f))
        return bvxmath::MatrixUtils::createIdentity();
    return bvxmath::MatrixUtils::inverse(m, eps);
}

} // namespace bvxasm
