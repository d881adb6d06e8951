// The default view's camera from the model's box and the program's viewing direction.
#include "PdfCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bvxsg::BBox box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    bvxsg::BBox b;
    b.min = bvxmath::Tuple<float, 3>(x0, y0, z0);
    b.max = bvxmath::Tuple<float, 3>(x1, y1, z1);
    b.valid = true;
    return b;
}

struct Case {
    const char* name;
    bvxsg::BBox box;
    std::array<float, 3> direction;
    std::array<float, 3> centre, toCamera;
    float radius;
};

class CameraTable : public ::testing::TestWithParam<Case> {};

TEST_P(CameraTable, CentreDirectionAndOrbit)
{
    const Case& c = GetParam();
    bvxpdf3d::ViewCamera camera;
    ASSERT_TRUE(bvxpdf3d::cameraFor(c.box, c.direction, camera));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(camera.centre[k], c.centre[k], 1e-4) << k;
        EXPECT_NEAR(camera.toCamera[k], c.toCamera[k], 1e-4) << k;
        EXPECT_TRUE(std::isfinite(camera.toCamera[k]));
    }
    EXPECT_NEAR(camera.radius, c.radius, 1e-3);
}

const float s3 = 1.0f / std::sqrt(3.0f);
const float r3 = std::sqrt(3.0f); // the sphere radius of a box of edge 2

// A box of edge 2 about the origin has r = sqrt(3); P = 2 r ((1, 1, 1) + d).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraTable,
    ::testing::Values(
        // Looking down -z: P = 2 r (1, 1, 0).
        Case{"Front", box(-1, -1, -1, 1, 1, 1), {0, 0, -1}, {0, 0, 0}, {0.70710677f, 0.70710677f, 0},
             1.2f * 2 * r3 * std::sqrt(2.0f)},
        // The isometric view from (1, 1, 1): P = 2 r (1 - 1/sqrt 3) (1, 1, 1).
        Case{"Isometric", box(-1, -1, -1, 1, 1, 1), {-s3, -s3, -s3}, {0, 0, 0}, {s3, s3, s3},
             1.2f * 2 * r3 * (1 - s3) * std::sqrt(3.0f)},
        // A direction not of unit length is made one.
        Case{"LongDirection", box(-1, -1, -1, 1, 1, 1), {0, 0, -5}, {0, 0, 0}, {0.70710677f, 0.70710677f, 0},
             1.2f * 2 * r3 * std::sqrt(2.0f)},
        // Off the origin: P - c.
        Case{"Shifted", box(9, -1, -1, 11, 1, 1), {0, 0, -1}, {10, 0, 0},
             {(2 * r3 - 10) / std::hypot(2 * r3 - 10, 2 * r3), 2 * r3 / std::hypot(2 * r3 - 10, 2 * r3), 0},
             1.2f * std::hypot(2 * r3 - 10, 2 * r3)},
        // A point at the origin: P = c; the camera looks along d from 1 unit.
        Case{"PointAtOrigin", box(0, 0, 0, 0, 0, 0), {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, 1.0f},
        // A point elsewhere: direction P - c, orbit 1.
        Case{"Point", box(3, 0, 4, 3, 0, 4), {0, 0, -1}, {3, 0, 4}, {-0.6f, 0, -0.8f}, 1.0f},
        // No direction (a camera without one): the default (0, 0, -1).
        Case{"NoDirection", box(-1, -1, -1, 1, 1, 1), {0, 0, 0}, {0, 0, 0}, {0.70710677f, 0.70710677f, 0},
             1.2f * 2 * r3 * std::sqrt(2.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, EmptyOrBrokenModelHasNone)
{
    bvxpdf3d::ViewCamera camera;
    camera.radius = 7;
    EXPECT_FALSE(bvxpdf3d::cameraFor(bvxsg::BBox(), {0, 0, -1}, camera));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(bvxpdf3d::cameraFor(box(0, 0, 0, inf, 1, 1), {0, 0, -1}, camera));
    EXPECT_EQ(camera.radius, 7);
}

} // namespace
