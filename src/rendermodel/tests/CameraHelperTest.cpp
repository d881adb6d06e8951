// Camera operations checked against independently computed matrices and screen positions.
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"

#include "data/BBox.h"
#include "math/MatrixUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using bvxgl::Camera;
using bvxgl::CameraHelper;
typedef bvxmath::Tuple<float, 3> V;
typedef bvxmath::Tuple<float, 16> M;

namespace {

const double kPi = 3.14159265358979323846;

// Reference gluLookAt (column-major), computed in double from the GLU definition.
M refLookAt(const V& eye, const V& center, const V& up)
{
    auto normalise = [](double v[3]) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double f[3], s[3], u[3];
    for (int i = 0; i < 3; ++i)
        f[i] = double(center[i]) - double(eye[i]);
    double upn[3] = {up[0], up[1], up[2]};
    normalise(f);
    normalise(upn);
    cross(f, upn, s);
    normalise(s);
    cross(s, f, u);
    M m;
    for (int c = 0; c < 3; ++c) {
        m[c * 4 + 0] = float(s[c]);
        m[c * 4 + 1] = float(u[c]);
        m[c * 4 + 2] = float(-f[c]);
    }
    m[15] = 1.0f;
    double e[3] = {eye[0], eye[1], eye[2]};
    m[12] = float(-(s[0] * e[0] + s[1] * e[1] + s[2] * e[2]));
    m[13] = float(-(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]));
    m[14] = float(f[0] * e[0] + f[1] * e[1] + f[2] * e[2]);
    return m;
}

// Reference gluPerspective.
M refPerspective(double fovyDeg, double aspect, double zNear, double zFar)
{
    const double f = 1.0 / std::tan(fovyDeg * kPi / 360.0);
    M m;
    m[0] = float(f / aspect);
    m[5] = float(f);
    m[10] = float((zFar + zNear) / (zNear - zFar));
    m[11] = -1.0f;
    m[14] = float(2.0 * zFar * zNear / (zNear - zFar));
    return m;
}

// Reference glOrtho.
M refOrtho(double l, double r, double b, double t, double n, double f)
{
    M m;
    m[0] = float(2.0 / (r - l));
    m[5] = float(2.0 / (t - b));
    m[10] = float(-2.0 / (f - n));
    m[12] = float(-(r + l) / (r - l));
    m[13] = float(-(t + b) / (t - b));
    m[14] = float(-(f + n) / (f - n));
    m[15] = 1.0f;
    return m;
}

void expectMatrixNear(const M& actual, const M& expected, float tol, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tol * std::max(1.0f, std::fabs(expected[i])))
            << what << " element " << i;
}

// Window position (pixels, y down) of a model point.
V toWindow(const std::shared_ptr<Camera>& cam, const V& p)
{
    const M mvp = CameraHelper::getModelToScreen(cam);
    const V ndc = bvxmath::MatrixUtils::transformPoint(mvp, p);
    return V((ndc[0] + 1.0f) * 0.5f * float(cam->width()),
             (1.0f - ndc[1]) * 0.5f * float(cam->height()), ndc[2]);
}

// Model point on the plane through target parallel to the screen, under window point (x, y).
V underCursor(const std::shared_ptr<Camera>& cam, float x, float y, const V& target)
{
    const M mvp = CameraHelper::getModelToScreen(cam);
    const float depth = bvxmath::MatrixUtils::transformPoint(mvp, target)[2];
    const V ndc(2.0f * x / float(cam->width()) - 1.0f, 1.0f - 2.0f * y / float(cam->height()),
                depth);
    return bvxmath::MatrixUtils::transformPoint(bvxmath::MatrixUtils::inverse(mvp, 1e-12f), ndc);
}

std::shared_ptr<Camera> camera(const V& center, float radius, unsigned w, unsigned h)
{
    auto cam = std::make_shared<Camera>();
    CameraHelper::init(center, radius, cam);
    CameraHelper::setViewport(w, h, cam);
    return cam;
}

} // namespace

TEST(CameraHelper, WorkedExampleOrthographicThenPerspective)
{
    auto cam = camera(V(0, 0, 0), 2.0f, 200, 100);
    EXPECT_FLOAT_EQ(cam->orbit(), 2.0f);
    EXPECT_FLOAT_EQ(cam->halfWidth(), 4.0f);
    EXPECT_FLOAT_EQ(cam->halfHeight(), 2.0f);
    EXPECT_FLOAT_EQ(cam->maxNFRadius(), 2.0f);
    EXPECT_FLOAT_EQ(cam->nearExtent(), 3.0f);
    EXPECT_FLOAT_EQ(cam->farExtent(), -5.0f);
    M ortho;
    ortho[0] = 0.25f; ortho[5] = 0.5f; ortho[10] = -0.25f; ortho[14] = -0.25f; ortho[15] = 1.0f;
    expectMatrixNear(cam->projection(), ortho, 1e-6f, "ortho");
    // The same slab as glOrtho(-hw z, hw z, -hh z, hh z, -near, -far).
    expectMatrixNear(cam->projection(), refOrtho(-4, 4, -2, 2, -3, 5), 1e-6f, "glOrtho");

    CameraHelper::setOrthographic(false, cam);
    EXPECT_NEAR(cam->perspectiveFactor(), 0.2071068f, 1e-6f);
    M persp;
    persp[0] = 1.2071068f; persp[5] = 2.4142136f; persp[10] = -1.4571068f; persp[11] = -1.0f;
    persp[14] = -4.4926407f;
    expectMatrixNear(cam->projection(), persp, 1e-5f, "perspective");
    EXPECT_NEAR(cam->modelView()[14], -4.8284271f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->view()[14], -2.0f);  // the lift is not kept in the view
}

struct LookAtCase { V eye, target, up; };

TEST(CameraHelper, LookAtAgreesWithGluLookAtAndSurvivesRecomputation)
{
    const LookAtCase cases[] = {
        {V(0, 0, 10), V(0, 0, 0), V(0, 1, 0)},
        {V(3, 4, 5), V(1, -2, 0.5f), V(0, 0, 1)},
        {V(-7, 2, -1), V(10, 20, 30), V(0.3f, 1, 0.2f)},
        {V(100, 0, 0), V(0, 0, 0), V(0, 1, 1)},
    };
    for (const LookAtCase& c : cases) {
        auto cam = camera(c.target, 5.0f, 300, 200);
        CameraHelper::lookAt(c.eye, c.target, c.up, false, c.target, cam);
        const M ref = refLookAt(c.eye, c.target, c.up);
        expectMatrixNear(cam->modelView(), ref, 2e-5f, "lookAt");
        // Rebuilding the model-view from the decomposed state gives the same matrix.
        CameraHelper::rotate(0, 0, cam);
        expectMatrixNear(cam->modelView(), ref, 1e-4f, "recomputed");
        V eye, target, dir, up;
        CameraHelper::getEyeTargetUp(cam, eye, target, dir, up, false);
        for (unsigned char i = 0; i < 3; ++i) {
            EXPECT_NEAR(target[i], c.target[i], 1e-3f);
            EXPECT_NEAR(eye[i], c.eye[i], 1e-3f);
        }
    }
}

TEST(CameraHelper, PerspectiveMatchesGluPerspectiveOfTheSameFrustum)
{
    struct Case { unsigned w, h; float fov; float zoom; };
    const Case cases[] = {{200, 100, 0.7853982f, 1.0f}, {100, 300, 0.5f, 1.0f},
                          {640, 480, 1.2f, 0.5f}, {50, 50, 0.3f, 2.0f}};
    for (const Case& c : cases) {
        auto cam = camera(V(1, 2, 3), 4.0f, c.w, c.h);
        CameraHelper::SetFOV(c.fov, cam);
        CameraHelper::zoomBy(c.zoom - 1.0f, cam);
        CameraHelper::setOrthographic(false, cam);
        const double d = 1.0 / cam->perspectiveFactor();
        const double a = cam->nearExtent(), b = cam->farExtent();
        const double aspect = double(c.w) / c.h;
        const double halfH = double(cam->halfHeight()) * c.zoom;
        const double fovy = 2.0 * std::atan(halfH / d) * 180.0 / kPi;
        expectMatrixNear(cam->projection(), refPerspective(fovy, aspect, d - a, d - b), 1e-5f,
                         "gluPerspective");
    }
}

TEST(CameraHelper, FitToBoxLooksAtItsCentreFromItsReducedRadius)
{
    struct Case { V min, max; V center; float orbit; };
    const Case cases[] = {
        {V(-1, -1, -1), V(1, 1, 1), V(0, 0, 0), std::sqrt(3.0f) * 0.88f},
        {V(10, 0, 0), V(14, 3, 0), V(12, 1.5f, 0), 2.5f * 0.88f},
        {V(5, 5, 5), V(5, 5, 5), V(5, 5, 5), 1.0f},  // degenerate: radius 1
    };
    for (const Case& c : cases) {
        auto cam = camera(V(0, 0, 0), 1.0f, 400, 300);
        bvxsg::BBox box;
        box.min = c.min;
        box.max = c.max;
        box.valid = true;
        CameraHelper::lookAt(box, cam);
        EXPECT_NEAR(cam->orbit(), c.orbit, 1e-4f);
        V center;
        float r = 0;
        CameraHelper::getSphere(cam, center, r);
        V eye, target, dir, up;
        CameraHelper::getEyeTargetUp(cam, eye, target, dir, up, false);
        for (unsigned char i = 0; i < 3; ++i) {
            EXPECT_NEAR(center[i], c.center[i], 1e-4f);
            EXPECT_NEAR(target[i], c.center[i], 1e-3f);
        }
        // The box centre is drawn at the viewport centre.
        const V w = toWindow(cam, c.center);
        EXPECT_NEAR(w[0], 200.0f, 1e-2f);
        EXPECT_NEAR(w[1], 150.0f, 1e-2f);
    }
    // A box that holds no point: radius 1 about the origin, nothing non-finite.
    auto cam = camera(V(0, 0, 0), 1.0f, 400, 300);
    CameraHelper::lookAt(bvxsg::BBox(), cam);
    EXPECT_FLOAT_EQ(cam->orbit(), 1.0f);
}

TEST(CameraHelper, RotatePanAndZoomMoveTheModelOnScreenAsExpected)
{
    // Rotation: 0.3 degree per pixel about the screen y axis for dx.
    auto cam = camera(V(0, 0, 0), 10.0f, 400, 400);
    CameraHelper::rotate(300, 0, cam);  // 90 degrees
    const V px = bvxmath::MatrixUtils::transformVector(cam->modelRotation(), V(1, 0, 0));
    EXPECT_NEAR(px[0], 0.0f, 1e-5f);
    EXPECT_NEAR(px[2], -1.0f, 1e-5f);
    CameraHelper::rotate(-300, 0, cam);
    expectMatrixNear(cam->modelRotation(), bvxmath::MatrixUtils::createIdentity(), 1e-5f,
                     "rotation undone");

    // Pan: one pixel of drag moves the model by one pixel, y down; in perspective the point
    // at the target's depth, also once the depth range has grown past the orbit (a model
    // panned aside and turned, then panned again).
    struct Pan {
        int dx, dy;
        bool perspective;
    };
    for (const Pan& p :
         {Pan{10, 0, false}, Pan{0, -25, false}, Pan{-7, 13, false}, Pan{40, 0, true}, Pan{-15, 30, true}}) {
        auto c = camera(V(1, 1, 1), 3.0f, 320, 240);
        if (p.perspective) {
            CameraHelper::setOrthographic(false, c);
            CameraHelper::translate(120, -80, c);
            CameraHelper::rotate(40, 25, c);
            CameraHelper::zoom(60, 50, 1.2f, false, c); // recomputes the depth range
        }
        CameraHelper::translate(0, 0, c);  // init leaves the model-view to the next operation
        const V at = p.perspective ? c->target() : V(2, 0, 1);
        const V before = toWindow(c, at);
        CameraHelper::translate(p.dx, p.dy, c);
        const V after = toWindow(c, at);
        EXPECT_NEAR(after[0] - before[0], float(p.dx), 1e-2f) << p.dx << "," << p.dy;
        EXPECT_NEAR(after[1] - before[1], float(p.dy), 1e-2f) << p.dx << "," << p.dy;
    }

    // Zoom keeps the model point under the cursor, in and out (orthographic: in perspective
    // the pan also widens the depth range, which moves the eye).
    struct Zoom { int x, y; float factor; bool out; };
    const Zoom zooms[] = {{100, 50, 1.1f, false}, {300, 200, 1.5f, true},
                          {200, 150, 2.0f, false}, {20, 280, 1.1f, false}, {390, 10, 1.3f, true}};
    for (const Zoom& z : zooms) {
        auto c = camera(V(0, 0, 0), 5.0f, 400, 300);
        CameraHelper::translate(0, 0, c);
        const V p = underCursor(c, float(z.x), float(z.y), V(0, 0, 0));
        const float z0 = c->zoomFactor();
        CameraHelper::zoom(z.x, z.y, z.factor, z.out, c);
        EXPECT_NEAR(c->zoomFactor(), z.out ? z0 * z.factor : z0 / z.factor, 1e-6f);
        const V w = toWindow(c, p);
        EXPECT_NEAR(w[0], float(z.x), 0.05f) << "zoom at " << z.x << "," << z.y;
        EXPECT_NEAR(w[1], float(z.y), 0.05f) << "zoom at " << z.x << "," << z.y;
    }
}

TEST(CameraHelper, ZoomBoxCentresTheBoxAndMagnifiesByWholeSteps)
{
    struct Case { int x1, y1, x2, y2; int steps; };
    // Viewport 400 x 300: m = 300, n = trunc(600 / s).
    const Case cases[] = {{100, 100, 200, 150, 6}, {0, 0, 400, 300, 1}, {50, 60, 50, 60, 0},
                          {0, 0, 700, 10, 0}};
    for (const Case& c : cases) {
        auto cam = camera(V(0, 0, 0), 5.0f, 400, 300);
        const V boxCentre = underCursor(cam, float((c.x1 + c.x2) / 2), float((c.y1 + c.y2) / 2),
                                        V(0, 0, 0));
        const M projectionBefore = cam->projection();
        CameraHelper::zoomBox(c.x1, c.y1, c.x2, c.y2, cam);
        EXPECT_NEAR(cam->zoomFactor(), std::pow(1.1f, -float(c.steps)), 1e-5f);
        if (c.steps == 0) {
            // Only the pan changed; the matrices follow at the next recomputation.
            expectMatrixNear(cam->projection(), projectionBefore, 0.0f, "unchanged");
            CameraHelper::translate(0, 0, cam);
        }
        const V w = toWindow(cam, boxCentre);
        EXPECT_NEAR(w[0], 200.0f, 0.05f);
        EXPECT_NEAR(w[1], 150.0f, 0.05f);
    }
}

TEST(CameraHelper, GuardedOperationsChangeNothingOrStaySound)
{
    auto cam = camera(V(1, 2, 3), 4.0f, 200, 100);
    const Camera before = *cam;

    CameraHelper::reInit(V(9, 9, 9), 4.0f, cam);  // equal radius: nothing, not even the centre
    CameraHelper::reInit(V(9, 9, 9), 3.0f, cam);
    EXPECT_FLOAT_EQ(cam->center()[0], 1.0f);
    // An eye on its target gives no view; a small view near the origin is a view like any other.
    CameraHelper::lookAt(V(0.0005f, 0, 0), V(0.0005f, 0, 0), V(0, 1, 0), false, V(), cam);
    expectMatrixNear(cam->modelView(), before.modelView(), 0.0f, "eye on its target");
    EXPECT_FLOAT_EQ(cam->orbit(), before.orbit());
    {
        auto small = camera(V(1, 2, 3), 4.0f, 200, 100);
        CameraHelper::lookAt(V(0.0005f, 0, 0), V(0, 0, -0.0005f), V(0, 1, 0), false, V(), small);
        EXPECT_NEAR(small->orbit(), std::sqrt(2.0f) * 0.0005f, 1e-7f) << "a small view near the origin";
    }
    CameraHelper::reInit(V(9, 9, 9), 6.0f, cam);
    EXPECT_FLOAT_EQ(cam->radius(), 6.0f);
    EXPECT_FLOAT_EQ(cam->center()[0], 9.0f);

    // An up vector along the view direction still gives a rigid, finite view.
    CameraHelper::lookAt(V(0, 0, 5), V(0, 0, 0), V(0, 0, 1), false, V(), cam);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(cam->modelView()[i])) << i;
    EXPECT_NEAR(bvxmath::MatrixUtils::determinant(cam->modelView()), 1.0f, 1e-4f);

    // A scene of no extent and a zoom factor of 0 give finite matrices.
    auto point = camera(V(1, 1, 1), 0.0f, 200, 100);
    CameraHelper::setOrthographic(false, point);
    CameraHelper::zoom(10, 10, 0.0f, false, point);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(point->projection()[i])) << i;
        EXPECT_TRUE(std::isfinite(point->modelView()[i])) << i;
    }
    EXPECT_FLOAT_EQ(point->zoomFactor(), 1.0f);

    // A window of zero height gives finite matrices.
    CameraHelper::setViewport(300, 0, cam);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(cam->projection()[i])) << i;

    // lookAtSpinCenter keeps the zoom that lookAt resets.
    CameraHelper::setViewport(300, 200, cam);
    CameraHelper::zoomBy(1.0f, cam);
    CameraHelper::lookAtSpinCenter(V(0, 0, 8), V(0, 0, 0), V(0, 1, 0), false, V(), cam);
    EXPECT_FLOAT_EQ(cam->zoomFactor(), 2.0f);
    CameraHelper::lookAt(V(0, 0, 8), V(0, 0, 0), V(0, 1, 0), false, V(), cam);
    EXPECT_FLOAT_EQ(cam->zoomFactor(), 1.0f);

    // copy takes everything but the spin flag.
    auto other = std::make_shared<Camera>();
    CameraHelper::setSpin(true, other);
    CameraHelper::copy(cam, other);
    EXPECT_TRUE(CameraHelper::getSpin(other));
    EXPECT_FLOAT_EQ(other->orbit(), cam->orbit());
    expectMatrixNear(other->modelView(), cam->modelView(), 0.0f, "copied");
}

TEST(CameraHelper, FittedLookAtKeepsTheDirectionAndNarrowsTheOrbit)
{
    const LookAtCase cases[] = {{V(0, 0, 50), V(0, 0, 0), V(0, 1, 0)},
                                {V(12, -3, 7), V(2, 2, 2), V(0, 0, 1)}};
    for (const LookAtCase& c : cases) {
        auto cam = camera(c.target, 3.0f, 640, 480);
        CameraHelper::lookAt(c.eye, c.target, c.up, true, c.target, cam);
        const float distance = std::sqrt(
            (c.eye[0] - c.target[0]) * (c.eye[0] - c.target[0]) +
            (c.eye[1] - c.target[1]) * (c.eye[1] - c.target[1]) +
            (c.eye[2] - c.target[2]) * (c.eye[2] - c.target[2]));
        EXPECT_NEAR(cam->orbit(), distance * 2.0f * std::tan(0.155f), 1e-4f);
        // The view direction is that of the eye to the target; the fitted eye lies on it.
        V eye, target, dir, up;
        CameraHelper::getEyeTargetUp(cam, eye, target, dir, up, true);
        for (unsigned char i = 0; i < 3; ++i) {
            EXPECT_NEAR(dir[i], (c.target[i] - c.eye[i]) / distance, 1e-5f);
            // orbit x 0.5 / tan(0.155) is the original eye distance again.
            EXPECT_NEAR((target[i] - eye[i]) / distance, dir[i], 1e-4f);
        }

        // The billboard rotation undoes the view's rotation.
        M billboard;
        CameraHelper::getBillboardRotation(cam, billboard);
        M rotation = cam->modelView();
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        expectMatrixNear(bvxmath::MatrixUtils::multiply(rotation, billboard),
                         bvxmath::MatrixUtils::createIdentity(), 1e-5f, "billboard");
    }
}
