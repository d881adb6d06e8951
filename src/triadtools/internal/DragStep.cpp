#include "triadtools/internal/DragStep.h"

#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "math/RayUtils.h"
#include "math/TupleUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"

#include <cmath>

namespace bvxglutils {
namespace detail {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;

// Below this length a vector has no usable direction: its squared components would underflow
// and normalising it would divide by zero.
const float kShortest = 1e-12f;

// The determinant below which m counts as singular: the model tolerance times the product of
// the lengths of m's columns, the largest determinant those columns can have. The model-to-
// screen matrix scales with one over the model's size (an orthographic view of a model of
// radius 100 has a determinant near 4e-7), so the tolerance itself would take the camera of
// every larger model for singular and every pick ray for the identity's.
float singularBelow(const Matrix& m, float tolerance)
{
    float scale = 1.0f;
    for (int c = 0; c < 4; ++c) {
        const bvxmath::Tuple<float, 4> column(m.data() + 4 * c);
        scale *= bvxmath::TupleUtils<float, 4>::magnitude(column);
    }
    return std::isfinite(scale) ? tolerance * scale : tolerance;
}

} // namespace

bool isFinite(const Vec3& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool isFinite(const Matrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[static_cast<unsigned char>(i)]))
            return false;
    return true;
}

bool hasDirection(const Vec3& v)
{
    if (!isFinite(v))
        return false;
    const float length = V3::magnitude(v);
    return std::isfinite(length) && length > kShortest;
}

Matrix finiteOrIdentity(const Matrix& m)
{
    return isFinite(m) ? m : bvxmath::MatrixUtils::createIdentity();
}

bool pickRays(const std::shared_ptr<bvx::IDocument>& document, const Pixel& from, const Pixel& to,
              bvxmath::Ray& fromRay, bvxmath::Ray& toRay)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    if (!renderer || !renderer->camera || !info)
        return false;
    const bvxgl::Camera& camera = *renderer->camera;
    const unsigned int width = camera.width(), height = camera.height();
    if (width == 0 || height == 0)
        return false;
    const Matrix toScreen = bvxgl::CameraHelper::getModelToScreen(renderer->camera);
    const Matrix inverse =
        bvxmath::MatrixUtils::inverse(toScreen, singularBelow(toScreen, info->tolerance));
    const bvxmath::Ray a = bvxmath::RayUtils::createRay(from[0], from[1], width, height, inverse);
    const bvxmath::Ray b = bvxmath::RayUtils::createRay(to[0], to[1], width, height, inverse);
    if (!isFinite(a.origin()) || !hasDirection(a.direction()) || !isFinite(b.origin()) ||
        !hasDirection(b.direction()))
        return false;
    fromRay = a;
    toRay = b;
    return true;
}

bool beginStep(const std::shared_ptr<bvx::IDocument>& document, const Pixel& from, const Pixel& to,
               DragStep& step)
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(document);
    if (!triads || !triads->triad)
        return false;
    step.triad = triads->triad;
    step.origin = step.triad->position;
    return isFinite(step.origin) && pickRays(document, from, to, step.fromRay, step.toRay);
}

bool hitBoth(const DragStep& step, const Plane& plane, Vec3& fromHit, Vec3& toHit)
{
    if (!hasDirection(Vec3(plane[0], plane[1], plane[2])) || !std::isfinite(plane[3]))
        return false;
    float t = 0.0f;
    Vec3 a, b;
    if (!bvxmath::RayUtils::intersection(step.fromRay, plane, a, t) ||
        !bvxmath::RayUtils::intersection(step.toRay, plane, b, t) || !isFinite(a) || !isFinite(b))
        return false;
    fromHit = a;
    toHit = b;
    return true;
}

} // namespace detail
} // namespace bvxglutils
