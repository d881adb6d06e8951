#include "renderer/measure/AnnotationFrame.h"

#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "rendermodel/Camera.h"
#include "rendertools/VecOps.h"

#include <algorithm>
#include <cmath>

namespace bvxgl {

using namespace bvxglutils::vec;
typedef bvxmath::Tuple<float, 3> Vec3;

bvxmath::Tuple<float, 16> annotationFrame(const std::shared_ptr<Camera>& camera, const Vec3& direction,
                                          const Vec3& normal)
{
    typedef bvxmath::Tuple<float, 16> Matrix;
    const float kTolerance = 0.001f;
    Matrix inv = bvxmath::MatrixUtils::createIdentity();
    if (camera)
        inv = bvxmath::MatrixUtils::inverse(camera->modelView(), kTolerance);
    const Vec3 X(inv[0], inv[1], inv[2]);     // camera right
    const Vec3 Y(inv[4], inv[5], inv[6]);     // camera up
    const Vec3 Z(inv[8], inv[9], inv[10]);    // camera backward
    const Vec3 P(inv[12], inv[13], inv[14]);  // camera position

    // A zero normal reads as the direction towards the viewer.
    Vec3 n = length(normal) > 0.0f ? normalized(normal) : Z;
    const float zn = dot(Z, n);
    const float yn = dot(Y, n);
    Vec3 axis = Y;
    float angle = 0.0f;
    if (std::fabs(1.0f - std::fabs(yn)) <= kTolerance) {
        if (yn < 0.0f)
            n = -n;
        // Turning about the line to the camera; a camera at the origin gives no such line
        // and then no rotation.
        if (length(P) > kTolerance) {
            axis = -P;
            angle = 1.5707964f;
        }
    } else if (std::fabs(1.0f - std::fabs(zn)) <= kTolerance) {
        if (zn < 0.0f)
            n = -n;
    } else {
        if (zn < 0.0f)
            n = -n;
        axis = normalized(cross(Z, n));
        angle = static_cast<float>(std::acos(std::min(1.0f, std::fabs(zn))));
    }
    const Matrix R = bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(axis, angle));
    const Vec3 Yr = bvxmath::MatrixUtils::transformVector(R, Y);
    const Vec3 Pr = bvxmath::MatrixUtils::transformVector(R, P);

    // The reading direction; one that is zero or along the normal takes the camera's axes.
    Vec3 t = direction;
    const Vec3 candidates[] = {direction, X, Y};
    for (const Vec3& c : candidates) {
        const float len = length(c);
        if (len > 0.0f && length(cross(n, c / len)) > kTolerance) {
            t = c / len;
            break;
        }
    }
    if (dot(Pr, t) < 0.0f)
        t = -t;
    Vec3 u = normalized(cross(n, t));
    if (dot(u, Yr) < 0.0f)
        u = -u;
    t = cross(u, n);

    Matrix m;
    for (unsigned char i = 0; i < 3; ++i) {
        m[i] = t[i];
        m[4 + i] = u[i];
        m[8 + i] = n[i];
    }
    m[15] = 1.0f;
    return m;
}

} // namespace bvxgl
