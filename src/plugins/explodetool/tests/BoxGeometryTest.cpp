// The closed-form box and polygon tests the contact search runs on.
#include "ExplodeFixture.h"

#include "math/PlaneUtils.h"

#include <functional>

namespace {

using bvxex::PartBox;
using bvxex::Points;
using extest::boxOf;
using extest::Vec3;

Points square(float z, float x0, float y0, float size)
{
    return {Vec3(x0, y0, z), Vec3(x0 + size, y0, z), Vec3(x0 + size, y0 + size, z), Vec3(x0, y0 + size, z)};
}

bool near(const Vec3& a, const Vec3& b) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-5f; }

struct Case
{
    const char* name;
    std::function<int()> run;
    int expected;
};

TEST(BoxGeometry, CasesOfTheBoxTests)
{
    const Vec3 up(0, 0, 1);
    const auto zPlane = bvxmath::PlaneUtils::create(Vec3(0, 0, 0), up);
    const PartBox cube = boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const PartBox sheetX = boxOf(Vec3(0, 0, 0), Vec3(0, 2, 3));   // no extent along U
    const std::vector<Case> cases = {
        {"flat U box: four corners of face 5", [&] {
             const Points f = sheetX.flatFaces(0.001f);
             const Points face5 = sheetX.faceCorners(5);
             return int(f.size() == 4 && near(f[0], face5[0]) && near(f[1], face5[1]) && near(f[2], face5[2]) &&
                        near(f[3], face5[3]));
         }, 1},
        {"flat U box: normal V x W", [&] {
             Vec3 n;
             return int(sheetX.flatNormal(0.001f, n) && near(n, Vec3(1, 0, 0)));
         }, 1},
        {"a cube is not flat", [&] { Vec3 n; return int(cube.flatNormal(0.001f, n)); }, 0},
        {"identical boxes: oriented test", [&] { return int(PartBox::orientedSeparated(cube, cube, 1e-6f)); }, 0},
        {"identical boxes: separated", [&] { return int(PartBox::separated(cube, cube, 1e-6f)); }, 0},
        {"cubes along x, gap above tolerance", [&] {
             return int(PartBox::separated(cube, boxOf(Vec3(1.01f, 0, 0), Vec3(2.01f, 1, 1)), 0.001f));
         }, 1},
        {"cubes along x, gap below tolerance", [&] {
             return int(PartBox::separated(cube, boxOf(Vec3(1.0001f, 0, 0), Vec3(2.0001f, 1, 1)), 0.001f));
         }, 0},
        {"touching cubes", [&] { return int(PartBox::separated(cube, boxOf(Vec3(0, 0, 1), Vec3(1, 1, 2)), 1e-6f)); }, 0},
        {"sheet on a cube's top face", [&] {
             return int(PartBox::separated(boxOf(Vec3(0.2f, 0.2f, 1), Vec3(0.8f, 0.8f, 1)), cube, 1e-6f));
         }, 0},
        {"sheet above a cube", [&] {
             return int(PartBox::separated(boxOf(Vec3(0.2f, 0.2f, 2), Vec3(0.8f, 0.8f, 2)), cube, 1e-6f));
         }, 1},
        {"coincident squares overlap", [&] { return int(bvxex::polygonsOverlap(square(0, 0, 0, 1), square(0, 0, 0, 1), up, up, 1e-4f)); }, 1},
        {"coincident squares: more than a corner", [&] { return int(bvxex::moreThanCornerTouch(square(0, 0, 0, 1), square(0, 0, 0, 1), 1e-4f)); }, 1},
        {"coincident squares: coverage", [&] { return bvxex::faceCoverageValue(square(0, 0, 0, 1), square(0, 0, 0, 1), 1e-4f); }, 2},
        {"corner-sharing squares: corner only", [&] { return int(bvxex::moreThanCornerTouch(square(0, 0, 0, 1), square(0, 1, 1, 1), 1e-4f)); }, 0},
        {"corner-sharing squares: coverage", [&] { return bvxex::faceCoverageValue(square(0, 0, 0, 1), square(0, 1, 1, 1), 1e-4f); }, 0},
        {"small square inside a large one: coverage", [&] { return bvxex::faceCoverageValue(square(0, 0, 0, 4), square(0, 1, 1, 1), 1e-4f); }, 1},
        {"parallel squares one apart", [&] { return int(bvxex::polygonsOverlap(square(0, 0, 0, 1), square(1, 0, 0, 1), up, up, 1e-4f)); }, 0},
        {"squares side by side with a gap", [&] { return int(bvxex::polygonsOverlap(square(0, 0, 0, 1), square(0, 1.5f, 0, 1), up, up, 1e-4f)); }, 0},
        {"segment in the plane", [&] { Vec3 x; return bvxex::segmentPlane(zPlane, Vec3(0, 0, 0), Vec3(1, 0, 0), 1e-6f, x); }, 2},
        {"segment ending on the plane", [&] { Vec3 x; return bvxex::segmentPlane(zPlane, Vec3(0, 0, 0), Vec3(0, 0, 1), 1e-6f, x); }, 1},
        {"segment starting on the plane", [&] { Vec3 x; return bvxex::segmentPlane(zPlane, Vec3(0, 0, 1), Vec3(0, 0, 0), 1e-6f, x); }, 1},
        {"segment crossing the plane: the point", [&] {
             Vec3 x;
             return int(bvxex::segmentPlane(zPlane, Vec3(1, 2, -1), Vec3(1, 2, 3), 1e-6f, x) == 1 && near(x, Vec3(1, 2, 0)));
         }, 1},
        {"segment beside the plane", [&] { Vec3 x; return bvxex::segmentPlane(zPlane, Vec3(0, 0, 1), Vec3(0, 0, 2), 1e-6f, x); }, 0},
        {"centre of a square: inside", [&] { bool e = false; return int(bvxex::pointInPolygon(square(0, 0, 0, 1), Vec3(0.5f, 0.5f, 0), e)) * 10 + int(e); }, 10},
        {"middle of an edge: inside on the edge", [&] { bool e = false; return int(bvxex::pointInPolygon(square(0, 0, 0, 1), Vec3(0.5f, 0, 0), e)) * 10 + int(e); }, 11},
        {"outside a square", [&] { bool e = false; return int(bvxex::pointInPolygon(square(0, 0, 0, 1), Vec3(2, 0.5f, 0), e)); }, 0},
        {"on a vertex: outside", [&] { bool e = false; return int(bvxex::pointInPolygon(square(0, 0, 0, 1), Vec3(0, 0, 0), e)); }, 0},
        {"an edge through a face", [&] {
             Vec3 x;
             return bvxex::edgeCrossesFace(square(0, 0, 0, 1), up, Vec3(0.5f, 0.5f, -1), Vec3(0.5f, 0.5f, 1), 1e-6f, x);
         }, 1},
        {"an edge through the face's plane beside it", [&] {
             Vec3 x;
             return bvxex::edgeCrossesFace(square(0, 0, 0, 1), up, Vec3(3, 0.5f, -1), Vec3(3, 0.5f, 1), 1e-6f, x);
         }, 0},
        {"width of a cube along z", [&] { return int(std::lround(bvxex::widthAlong(up, cube.centre, cube.corners()) * 100)); }, 100},
        {"edge ids: face 0, corners 1 to 2", [&] { return PartBox::edgeId(0, 1, 2); }, 1},
        {"edge ids: not an edge", [&] { return PartBox::edgeId(0, 0, 2); }, -1},
        {"box contains its centre", [&] { return int(cube.containsPoint(cube.centre)); }, 1},
        {"box contains its corner", [&] { return int(cube.containsPoint(Vec3(1, 1, 1))); }, 1},
        {"box does not contain a point outside", [&] { return int(cube.containsPoint(Vec3(1.5f, 0, 0))); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(BoxGeometry, FacesAndNormalsFollowTheNumbering)
{
    const PartBox b = boxOf(Vec3(0, 0, 0), Vec3(2, 4, 6));
    const Vec3 normals[6] = {Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(-1, 0, 0)};
    for (int f = 0; f < 6; ++f) {
        EXPECT_TRUE(near(b.faceNormal(f), normals[f])) << f;
        // Every corner of a face lies in the face's outer plane.
        for (const Vec3& p : b.faceCorners(f)) {
            const Vec3 d(p[0] - b.centre[0], p[1] - b.centre[1], p[2] - b.centre[2]);
            const float out = d[0] * normals[f][0] + d[1] * normals[f][1] + d[2] * normals[f][2];
            const float half = std::fabs(normals[f][0]) * 1 + std::fabs(normals[f][1]) * 2 + std::fabs(normals[f][2]) * 3;
            EXPECT_NEAR(out, half, 1e-5f) << f;
        }
    }
}

TEST(BoxGeometry, MergeGrowsAlongTheDestinationsAxes)
{
    // An invalid destination takes the source's centre and keeps its own directions.
    PartBox d;
    d.halfAxisU = Vec3(0, 1, 0);
    d.halfAxisV = Vec3(-1, 0, 0);
    d.halfAxisW = Vec3(0, 0, 1);
    const PartBox s = boxOf(Vec3(2, 2, 2), Vec3(4, 6, 8));
    PartBox::mergeInto(d, s);
    EXPECT_TRUE(d.valid);
    EXPECT_TRUE(near(d.centre, s.centre));
    EXPECT_TRUE(near(d.halfAxisU, Vec3(0, 2, 0)));
    EXPECT_TRUE(near(d.halfAxisV, Vec3(-1, 0, 0)));
    EXPECT_TRUE(near(d.halfAxisW, Vec3(0, 0, 3)));

    // A valid destination grows from the middle of both centres to reach both boxes.
    PartBox a = boxOf(Vec3(0, 0, 0), Vec3(1, 1, 1));
    PartBox::mergeInto(a, boxOf(Vec3(0, 0, 1), Vec3(1, 1, 3)));
    EXPECT_TRUE(near(a.centre, Vec3(0.5f, 0.5f, 1.25f)));
    EXPECT_NEAR(a.halfAxisW[2], 1.75f, 1e-5f);
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 1, 3)})
        EXPECT_LE(std::fabs(p[2] - a.centre[2]), std::fabs(a.halfAxisW[2]) + 1e-5f);
}

} // namespace
