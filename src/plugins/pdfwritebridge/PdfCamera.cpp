#include "PdfCamera.h"

#include "datatools/BBoxUtils.h"

#include <cmath>

namespace bvxpdf3d {

namespace {

float length(const std::array<float, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

bool finite(const std::array<float, 3>& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

bool cameraFor(const bvxsg::BBox& box, const std::array<float, 3>& direction, ViewCamera& camera)
{
    if (!box.valid)
        return false;
    bvxmath::Tuple<float, 3> centre;
    float r = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, r);
    const std::array<float, 3> c{centre[0], centre[1], centre[2]};
    if (!finite(c) || !std::isfinite(r))
        return false;
    std::array<float, 3> d = direction;
    const float dl = length(d);
    if (!finite(d) || !(dl > 0.0f))
        d = {0.0f, 0.0f, -1.0f};
    else
        d = {d[0] / dl, d[1] / dl, d[2] / dl};

    std::array<float, 3> v;
    for (int k = 0; k < 3; ++k)
        v[k] = 2.0f * r * (1.0f + d[k]) - c[k];
    const float vl = length(v);
    ViewCamera out;
    out.centre = c;
    if (vl > 0.0f && std::isfinite(vl)) {
        out.toCamera = {v[0] / vl, v[1] / vl, v[2] / vl};
        out.radius = 1.2f * vl;
    } else {
        // P = c: look along the view's direction from three radii.
        out.toCamera = {-d[0], -d[1], -d[2]};
        out.radius = 3.0f * r;
    }
    if (!(r > 0.0f) || !(out.radius > 0.0f))
        out.radius = 1.0f;
    camera = out;
    return true;
}

} // namespace bvxpdf3d
