#include "rendermodel/CameraHelper.h"

#include "data/BBox.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "math/PointUtils.h"
#include "math/QuatUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"
#include "rendermodel/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bvxgl {

namespace {

typedef bvxmath::TupleUtils<float, 3> V3;
typedef bvxmath::MatrixUtils MU;

const float kEpsilon = 0.001f;        // matrix inversion threshold
const float kFitHalfAngle = 0.155f;   // half angle of the view a fitted eye distance gives
const float kPi = 3.1415927f;
const float kDegreesPerPixel = 0.3f;
// Smallest sphere radius and visible size: far below any part (a tenth of a micron is 1e-7 in
// the scene's metres), only there to keep an empty scene's projection finite.
const float kMinExtent = 1e-20f;

void addTranslation(bvxmath::Tuple<float, 16>& m, const bvxmath::Tuple<float, 3>& t)
{
    m[12] += t[0];
    m[13] += t[1];
    m[14] += t[2];
}

// The eye lift of perspective mode: the eye moves back so that the visible area at the
// target keeps its size.
float perspectiveLift(bool ortho, float factor, float maxNF)
{
    return ortho || !(factor > 0.0f) ? 0.0f : 1.0f / factor - maxNF;
}

} // namespace

CameraHelper::Matrix CameraHelper::targetTransform(const Camera& cam)
{
    Matrix t = cam.m_baseTransform;
    addTranslation(t, V3::add(V3::add(cam.m_centerOffset, cam.m_sphereOffset),
                              cam.m_targetOffset));
    return t;
}

void CameraHelper::calculateMaxNFRadius(CameraPtr cam)
{
    Camera& c = *cam;
    const Vector shifted = V3::add(V3::add(c.m_targetOffset, c.m_modelTranslation), c.m_target);
    c.m_maxNFRadius = c.m_radius + V3::distance(c.m_sphereCenter, shifted);
}

void CameraHelper::adjustProjection(CameraPtr cam)
{
    Camera& c = *cam;
    // A scene of no extent (a radius of 0) would give a depth slab and a visible area of size
    // 0 and non-finite matrices; a tiny floor keeps them finite.
    c.m_halfWidth = std::max(c.m_orbit, kMinExtent);
    c.m_halfHeight = c.m_halfWidth;
    calculateMaxNFRadius(cam);
    c.m_maxNFRadius = std::max(c.m_maxNFRadius, kMinExtent);
    c.m_nearExtent = 1.5f * c.m_maxNFRadius;
    c.m_farExtent = -2.5f * c.m_maxNFRadius;

    // A zero height (a minimised window) is taken as one pixel so that no division by zero
    // leaves non-finite numbers in the matrix.
    const float w = static_cast<float>(std::max(c.m_width, 1u));
    const float h = static_cast<float>(std::max(c.m_height, 1u));
    const float aspect = w / h;
    if (aspect >= 1.0f)
        c.m_halfWidth = aspect * c.m_halfWidth;
    else
        c.m_halfHeight = c.m_halfHeight / aspect;

    const float a = c.m_nearExtent;
    const float b = c.m_farExtent;
    const float z = c.m_zoomFactor;
    Matrix p;  // all zero
    if (c.m_isOrtho) {
        c.m_perspectiveFactor = 0.0f;
        p[0] = 1.0f / (c.m_halfWidth * z);
        p[5] = 1.0f / (c.m_halfHeight * z);
        p[10] = -2.0f / (a - b);
        p[14] = (a + b) / (a - b);
        p[15] = 1.0f;
    } else {
        c.m_perspectiveFactor = std::tan(c.m_fov * 0.5f) / c.m_maxNFRadius;
        const float d = 1.0f / c.m_perspectiveFactor;
        p[0] = d / (c.m_halfWidth * z);
        p[5] = d / (c.m_halfHeight * z);
        p[10] = -(2.0f * d - (a + b)) / (a - b);
        p[11] = -1.0f;
        p[14] = -2.0f * ((d - (a + b)) * d + a * b) / (a - b);
    }
    c.m_projection = p;
}

void CameraHelper::adjustModelView(CameraPtr cam)
{
    Camera& c = *cam;
    const Matrix t = targetTransform(c);
    Matrix r = c.m_modelRotation;
    addTranslation(r, c.m_modelTranslation);
    // The lift is applied to a copy, so the stored view keeps the plain orbit distance.
    Matrix view = c.m_view;
    view[14] -= perspectiveLift(c.m_isOrtho, c.m_perspectiveFactor, c.m_maxNFRadius);
    c.m_modelView = MU::multiply(view, MU::multiply(r, t));
}

CameraHelper::Matrix CameraHelper::getModelView(const Vector& eye, const Vector& target,
                                                const Vector& up)
{
    Vector f = V3::subtract(target, eye);
    Vector s = bvxmath::PointUtils::cross(f, up);
    if (V3::magnitude(s) < 1e-12f * std::max(1.0f, V3::magnitude(f))) {
        // up along the view direction: any up perpendicular to it keeps the frame sound.
        const Vector axes[3] = {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)};
        int best = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(V3::dot(axes[i], f)) < std::fabs(V3::dot(axes[best], f)))
                best = i;
        }
        s = bvxmath::PointUtils::cross(f, axes[best]);
    }
    Vector u = bvxmath::PointUtils::cross(s, f);
    V3::normalize(s);
    V3::normalize(u);
    V3::normalize(f);
    Matrix frame;
    for (int i = 0; i < 3; ++i) {
        frame[i] = s[static_cast<unsigned char>(i)];
        frame[4 + i] = u[static_cast<unsigned char>(i)];
        frame[8 + i] = -f[static_cast<unsigned char>(i)];
        frame[12 + i] = eye[static_cast<unsigned char>(i)];
    }
    frame[15] = 1.0f;
    return MU::inverse(frame, kEpsilon);
}

void CameraHelper::init(const Vector& center, const float& radius, CameraPtr cam)
{
    Camera& c = *cam;
    const Matrix identity = MU::createIdentity();
    c.m_projection = c.m_modelView = c.m_baseTransform = c.m_modelRotation = c.m_view = identity;
    c.m_maxNFRadius = c.m_zoomFactor = c.m_halfWidth = c.m_halfHeight = c.m_nearExtent = 1.0f;
    c.m_farExtent = -1.0f;
    c.m_perspectiveFactor = 0.0f;
    c.m_isOrtho = true;
    c.m_spin = false;
    c.m_fov = kPi / 4.0f;
    c.m_radius = radius;
    c.m_center = c.m_sphereCenter = c.m_target = center;
    c.m_orbit = radius;
    c.m_modelTranslation = c.m_targetOffset = c.m_sphereOffset = Vector();
    c.m_centerOffset = V3::scale(center, -1.0f);
    c.m_view[14] = -radius;
}

void CameraHelper::reInit(const Vector& center, const float& radius, CameraPtr cam)
{
    if (!(radius > cam->m_radius))
        return;
    cam->m_radius = radius;
    cam->m_center = center;
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::place(const Vector& eye, const Vector& target, const Vector& up, bool fit,
                         const Vector& sphereCenter, bool resetTarget, Camera& c)
{
    c.m_modelView = getModelView(eye, target, up);
    const float distance = V3::distance(target, eye);
    const float o = fit ? distance * 2.0f * std::tan(kFitHalfAngle) : distance;
    c.m_view[14] = -o;
    c.m_orbit = o;
    c.m_sphereCenter = sphereCenter;
    c.m_target = target;
    c.m_sphereOffset = V3::subtract(c.m_center, c.m_sphereCenter);
    if (resetTarget) {
        c.m_targetOffset = V3::subtract(c.m_sphereCenter, c.m_target);
        c.m_zoomFactor = 1.0f;
    }
    const Matrix t = targetTransform(c);
    Matrix o4 = MU::multiply(MU::multiply(MU::inverse(c.m_view, kEpsilon), c.m_modelView),
                             MU::inverse(t, kEpsilon));
    c.m_modelTranslation = Vector(o4[12], o4[13], o4[14]);
    o4[12] = o4[13] = o4[14] = 0.0f;
    c.m_modelRotation = o4;
}

void CameraHelper::lookAt(const Vector& eye, const Vector& target, const Vector& up, bool fit,
                          const Vector& sphereCenter, CameraPtr cam)
{
    // Only an eye on its target gives no view; a part of a tenth of a millimetre near the
    // origin is looked at like any other.
    if (!(V3::distance(eye, target) > 0.0f))
        return;
    place(eye, target, up, fit, sphereCenter, true, *cam);
    adjustProjection(cam);
    if (!cam->m_isOrtho)
        adjustModelView(cam);
}

void CameraHelper::lookAtSpinCenter(const Vector& eye, const Vector& target, const Vector& up,
                                    bool fit, const Vector& sphereCenter, CameraPtr cam)
{
    place(eye, target, up, fit, sphereCenter, false, *cam);
    adjustProjection(cam);
    if (!cam->m_isOrtho)
        adjustModelView(cam);
}

void CameraHelper::lookAt(const Vector& center, const float& distance, CameraPtr cam)
{
    Vector eye, target, direction, up;
    getEyeTargetUp(cam, eye, target, direction, up, false);
    const Vector newEye = V3::subtract(center, V3::scale(direction, distance));
    lookAt(newEye, center, up, false, center, cam);
}

void CameraHelper::lookAt(const bvxsg::BBox& box, CameraPtr cam)
{
    Vector center;
    float radius = 0.0f;
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, center, radius);
    bvxsgutils::BBoxUtils::updateCameraPosition(radius);
    // Any size fits (a part of a tenth of a micron as well as a plant); an empty box or one
    // with non-finite corners gets a unit sphere.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        radius = 1.0f;
    lookAt(center, radius, cam);
}

void CameraHelper::lookAtSpinCenter(const Vector& point, CameraPtr cam, bool)
{
    Vector eye, target, direction, up;
    getSpinEyeTargetUp(cam, eye, target, direction, up, false);
    lookAtSpinCenter(eye, target, up, false, point, cam);
}

void CameraHelper::rotate(int dx, int dy, CameraPtr cam)
{
    const float perPixel = kDegreesPerPixel * kPi / 180.0f;
    const Matrix rx = bvxmath::QuatUtils::create(
        bvxmath::QuatUtils::create(Vector(1, 0, 0), static_cast<float>(dy) * perPixel));
    const Matrix ry = bvxmath::QuatUtils::create(
        bvxmath::QuatUtils::create(Vector(0, 1, 0), static_cast<float>(dx) * perPixel));
    cam->m_modelRotation = MU::multiply(MU::multiply(rx, ry), cam->m_modelRotation);
    adjustModelView(cam);
}

void CameraHelper::rotateBy(const Quat& rotation, CameraPtr cam)
{
    cam->m_modelRotation =
        MU::multiply(cam->m_modelRotation, bvxmath::QuatUtils::create(rotation));
    adjustModelView(cam);
}

void CameraHelper::setRotation(const Matrix& rotation, CameraPtr cam)
{
    cam->m_modelRotation = rotation;
    cam->m_modelTranslation = Vector();
    cam->m_zoomFactor = 1.0f;
    cam->m_targetOffset = Vector();
    adjustProjection(cam);
    adjustModelView(cam);
}

namespace {

// The shorter viewport side as a float; at least one pixel.
float shorterSide(const Camera& c)
{
    return static_cast<float>(std::max(std::min(c.width(), c.height()), 1u));
}

} // namespace

void CameraHelper::translate(int dx, int dy, CameraPtr cam)
{
    Camera& c = *cam;
    // A pixel's width at the target's depth: in perspective the target lies 1 / factor deep
    // when the depth range is as wide as the orbit, and farther (its pixels wider) by the
    // lift the wider range adds; so the point grabbed at the target's depth stays under the
    // pointer.
    const float depth = c.m_isOrtho || !(c.m_perspectiveFactor > 0.0f) ? 1.0f
                                                                       : c.m_perspectiveFactor *
            (c.m_orbit + perspectiveLift(false, c.m_perspectiveFactor, c.m_maxNFRadius));
    const float step = c.m_orbit * 2.0f * c.m_zoomFactor * depth / shorterSide(c);
    c.m_modelTranslation = V3::add(
        c.m_modelTranslation,
        Vector(static_cast<float>(dx) * step, -(static_cast<float>(dy) * step), 0.0f));
    adjustModelView(cam);
}

void CameraHelper::translateBy(const Vector& pan, const Vector& sphereDelta,
                               const float& orbitDelta, CameraPtr cam)
{
    Camera& c = *cam;
    c.m_modelTranslation = V3::add(c.m_modelTranslation, pan);
    c.m_sphereCenter = V3::add(c.m_sphereCenter, sphereDelta);
    c.m_target = V3::add(c.m_target, sphereDelta);
    c.m_sphereOffset = V3::subtract(c.m_sphereOffset, sphereDelta);
    c.m_orbit += orbitDelta;
    c.m_view[14] -= orbitDelta;
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::zoom(int x, int y, const float& factor, bool out, CameraPtr cam)
{
    // A factor of 0 or less (or not a number) has no meaningful zoom.
    if (!(factor > 0.0f))
        return;
    Camera& c = *cam;
    const float z0 = c.m_zoomFactor;
    c.m_zoomFactor = out ? z0 * factor : z0 / factor;
    const float k = c.m_orbit * (z0 - c.m_zoomFactor) / shorterSide(c);
    const float w = static_cast<float>(c.m_width);
    const float h = static_cast<float>(c.m_height);
    c.m_modelTranslation = V3::add(
        c.m_modelTranslation, Vector((static_cast<float>(x) - w * 0.5f) * -2.0f * k,
                                     (static_cast<float>(y) - h * 0.5f) * 2.0f * k, 0.0f));
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::zoomBox(int x1, int y1, int x2, int y2, CameraPtr cam)
{
    Camera& c = *cam;
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const int s = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const float m = shorterSide(c);
    const float step = 2.0f * c.m_orbit * c.m_zoomFactor / m;
    const float w = static_cast<float>(c.m_width);
    const float h = static_cast<float>(c.m_height);
    c.m_modelTranslation = V3::add(
        c.m_modelTranslation, Vector((static_cast<float>(cx) - w * 0.5f) * -step,
                                     (static_cast<float>(cy) - h * 0.5f) * step, 0.0f));
    // An empty box has no size to zoom to (and would give an infinite step count).
    if (s <= 0)
        return;
    const int n = static_cast<int>(std::trunc(m * 2.0f / static_cast<float>(s)));
    for (int i = 0; i < n; ++i)
        zoom(static_cast<int>(c.m_width / 2), static_cast<int>(c.m_height / 2), 1.1f, false, cam);
}

void CameraHelper::zoomBy(const float& delta, CameraPtr cam)
{
    cam->m_zoomFactor += delta;
    adjustProjection(cam);
}

void CameraHelper::setOrbit(const float& orbit, CameraPtr cam)
{
    cam->m_orbit = orbit;
    cam->m_view[14] = -orbit;
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::SetFOV(const float& fov, CameraPtr cam)
{
    cam->m_fov = fov;
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::setOrthographic(bool ortho, CameraPtr cam)
{
    cam->m_isOrtho = ortho;
    adjustProjection(cam);
    adjustModelView(cam);
}

void CameraHelper::setSpin(bool spin, CameraPtr cam) { cam->m_spin = spin; }
bool CameraHelper::getSpin(CameraPtr cam) { return cam->m_spin; }

void CameraHelper::setViewport(unsigned int width, unsigned int height, CameraPtr cam)
{
    cam->m_width = width;
    cam->m_height = height;
    adjustProjection(cam);
}

void CameraHelper::getSphere(CameraPtr cam, Vector& center, float& radius)
{
    center = cam->m_sphereCenter;
    radius = cam->m_orbit;
}

void CameraHelper::eyeTargetUp(const Camera& c, float distance, Vector& eye, Vector& target,
                               Vector& direction, Vector& up, bool fit)
{
    const Matrix inv = MU::inverse(c.m_modelView, kEpsilon);
    up = Vector(inv[4], inv[5], inv[6]);
    direction = Vector(-inv[8], -inv[9], -inv[10]);
    const Matrix placed = MU::multiply(inv, c.m_view);
    target = Vector(placed[12], placed[13], placed[14]);
    Vector unit = direction;
    V3::normalize(unit);
    eye = V3::subtract(target, V3::scale(unit, distance));
    if (fit) {
        const Vector v = V3::subtract(eye, target);
        const float l = V3::magnitude(v);
        if (l > 0.0f)
            eye = V3::add(target, V3::scale(v, (l * 0.5f) / std::tan(kFitHalfAngle) / l));
    }
}

void CameraHelper::getEyeTargetUp(CameraPtr cam, Vector& eye, Vector& target, Vector& direction,
                                  Vector& up, bool fit)
{
    eyeTargetUp(*cam, cam->m_zoomFactor * cam->m_orbit, eye, target, direction, up, fit);
}

void CameraHelper::getSpinEyeTargetUp(CameraPtr cam, Vector& eye, Vector& target,
                                      Vector& direction, Vector& up, bool fit)
{
    eyeTargetUp(*cam, cam->m_orbit, eye, target, direction, up, fit);
}

CameraHelper::Matrix CameraHelper::getModelToScreen(CameraPtr cam)
{
    return MU::multiply(cam->m_projection, cam->m_modelView);
}

void CameraHelper::getBillboardRotation(CameraPtr cam, Matrix& rotation)
{
    Matrix m = cam->m_modelView;
    m[12] = m[13] = m[14] = 0.0f;
    rotation = MU::transpose(m);
}

void CameraHelper::copy(CameraPtr from, CameraPtr to)
{
    const bool spin = to->m_spin;
    *to = *from;
    to->m_spin = spin;
}

} // namespace bvxgl
