// Size culling, overlay, clip-plane, markup and measure geometry.
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/OverlayGeometry.h"
#include "rendertools/PrintableData.h"
#include "rendertools/SizeCuller.h"

#include "RuntimeFixture.h"

#include "data/BBox.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"
#include "math/MatrixUtils.h"
#include "platform/TextCodec.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "testsupport/StandardAssembly.h"

#include <gtest/gtest.h>

using namespace bvxglutils;
typedef bvxmath::Tuple<float, 3> V3;

namespace {

void expectNear(const V3& a, const V3& b, float tol = 1e-4f)
{
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

bvxsg::BBox box(V3 lo, V3 hi)
{
    bvxsg::BBox b;
    b.min = lo;
    b.max = hi;
    b.valid = true;
    return b;
}

} // namespace

TEST(SizeCuller, ThresholdIsStrict)
{
    auto rt = rtfixture::makeRuntime({{0, -1, -1}, {1, -1, -1}, {-1, -1, -1}, {7, -1, -1}},
                                     {{1, -1, -1}});
    rt->nodeSize.insert(0.0f);
    rt->nodeSize.insert(1.5f);
    MeshPairSizeCuller mesh(rt);
    PolylinePairSizeCuller line(rt);
    VertexPairSizeCuller vertex(rt);
    EXPECT_FALSE(mesh.apply(0));   // size 0 against threshold 0
    EXPECT_TRUE(mesh.apply(1));
    EXPECT_TRUE(mesh.apply(2));    // no node
    EXPECT_TRUE(mesh.apply(3));    // node beyond the sizes
    EXPECT_TRUE(mesh.apply(99));   // row beyond the table
    mesh.setValue(1.5f);
    line.setValue(1.5f);
    EXPECT_FALSE(mesh.apply(1));
    EXPECT_FALSE(line.apply(0));
    mesh.setValue(1.4999f);
    EXPECT_TRUE(mesh.apply(1));
    EXPECT_TRUE(vertex.apply(0));
}

TEST(PrintableData, HidesAndRestoresChainsInOrder)
{
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    auto a = std::make_shared<PolylinePairHider>(rt), b = std::make_shared<PolylinePairHider>(rt);
    rt->visibility.filter2.push_front(a);
    rt->visibility.filter2.push_front(b);
    rt->visibility.filter4.push_front(b);
    PrintableData print(rt);
    print.set();
    EXPECT_EQ(rt->visibility.filter2.size(), 1);
    EXPECT_FALSE(rt->visibility.filter2.apply(0));
    EXPECT_FALSE(rt->visibility.filter4.apply(0));
    EXPECT_TRUE(rt->visibility.filter1.apply(0));   // meshes still drawn
    print.reset();
    ASSERT_EQ(rt->visibility.filter2.size(), 2);
    EXPECT_EQ(rt->visibility.filter4.size(), 1);
    bvxsg::PairFunctorHelper expected;
    expected.push_front(a);
    expected.push_front(b);
    bvxsg::PairFunctorHelper copy;
    rt->visibility.filter2.copyTo(copy);
    copy.pop_front(a);
    copy.pop_front(b);
    EXPECT_TRUE(copy.empty());   // exactly the two predicates, hider gone
}

TEST(OverlayGeometry, BackgroundCrossHairAndZoomBox)
{
    const auto mesh = BackgroundUtils::createMesh({1, 1, 1, 1}, {0, 0, 0, 1});
    ASSERT_EQ(mesh->colorVertices.size(), 4u);
    EXPECT_EQ(mesh->colorVertices[0].color[0], 0.0f);
    EXPECT_EQ(mesh->colorVertices[1].color[0], 0.0f);
    EXPECT_EQ(mesh->colorVertices[2].color[0], 1.0f);
    expectNear(mesh->colorVertices[3].position, V3(1, 1, 0));

    auto cross = std::make_shared<bvxsg::Polyline>();
    CrossHairUtils::createCrossHair(100, 50, cross);
    EXPECT_EQ(cross->starts, (std::vector<int>{0, 2, 4, 6}));
    expectNear(cross->points[0], V3(95, 50, 0));
    expectNear(cross->points[1], V3(105, 50, 0));
    expectNear(cross->points[3], V3(100, 55, 0));
    expectNear(cross->points[5], V3(100, 45, 0));

    auto camera = std::make_shared<bvxgl::Camera>();
    bvxgl::CameraHelper::setViewport(800, 600, camera);
    const auto zb = ZoomboxUtils::createGeometry(camera, 10, 100, 30, 200);
    ASSERT_EQ(zb.first->vertices.size(), 4u);
    expectNear(zb.first->vertices[0].position, V3(10, 500, 0));
    expectNear(zb.first->vertices[1].position, V3(10, 400, 0));
    expectNear(zb.first->vertices[2].position, V3(30, 500, 0));
    EXPECT_EQ(zb.second->starts, (std::vector<int>{0, 5}));
    expectNear(zb.second->points[4], zb.second->points[0]);
}

TEST(ClipplaneUtils, PlaneThroughBox)
{
    const bvxsg::BBox b = box(V3(0, 0, 0), V3(10, 20, 30));
    auto mesh = std::make_shared<bvxsg::Mesh>();
    auto outline = std::make_shared<bvxsg::Polyline>();
    const auto plane = ClipplaneUtils::createClipPlane(b, V3(0, 0, 1), mesh, outline);
    EXPECT_NEAR(plane[2], 1.0f, 1e-6f);
    EXPECT_NEAR(plane[3], -15.0f, 1e-4f);
    ASSERT_EQ(mesh->vertices.size(), 4u);
    const float margin = 37.416573f / 50.0f;
    EXPECT_NEAR(ClipBBoxUtils(b).diagonal(), 37.416573f, 1e-4f);
    // Half extents 5 + margin along x, 10 + margin along y, at z = 15.
    expectNear(mesh->vertices[0].position, V3(5 - (5 + margin), 10 - (10 + margin), 15), 1e-3f);
    expectNear(mesh->vertices[3].position, V3(5 + (5 + margin), 10 + (10 + margin), 15), 1e-3f);
    EXPECT_EQ(outline->starts, (std::vector<int>{0, 5}));
    expectNear(outline->points[2], mesh->vertices[3].position);

    // The auxiliary axis flips for normals along x.
    for (float sx : {1.0f, -1.0f}) {
        auto m = std::make_shared<bvxsg::Mesh>();
        ClipplaneUtils::createClipPlane(b, V3(sx, 0, 0), m, nullptr);
        ASSERT_EQ(m->vertices.size(), 4u);
        EXPECT_NEAR(m->vertices[0].position[0], 5.0f, 1e-4f);
        EXPECT_NEAR(m->vertices[0].normal[0], sx, 1e-6f);
    }

    // A plane moved by a translation: the new quad lies in the moved plane.
    auto m2 = std::make_shared<bvxsg::Mesh>();
    V3 centre;
    const auto moved = ClipplaneUtils::updateClipPlane(
        b, bvxmath::MatrixUtils::createTranslation(V3(0, 0, -5)), V3(5, 10, 15), V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0),
        m2, nullptr, centre);
    expectNear(centre, V3(5, 10, 20));
    EXPECT_NEAR(moved[3], -20.0f, 1e-4f);
}

TEST(ClipplaneUtils, OffsetTextRotationAndFaces)
{
    auto clipping = std::make_shared<bvxgl::SCClipping>();
    auto measure = std::make_shared<bvxgl::SCMeasure>();
    std::wstring text = L"unchanged";
    ClipplaneUtils::getOffsetDist(measure, clipping, text);
    EXPECT_EQ(text, L"unchanged");
    clipping->planes.push_back({0, 0, 1, -12.5f});
    clipping->planePoints.push_back(V3(0, 0, 0));
    clipping->planeTypes.push_back(bvxgl::SCClipping::XY);
    clipping->activePlane = 0;
    ClipplaneUtils::getOffsetDist(measure, clipping, text);
    EXPECT_EQ(text.rfind(L"Active XY-Plane is moved by 12.50 ", 0), 0u) << std::string(text.begin(), text.end());
    clipping->planeTypes[0] = 5;
    ClipplaneUtils::getOffsetDist(measure, clipping, text);
    EXPECT_EQ(text.rfind(L"Active  is moved by 12.50", 0), 0u);
    // A tenth of a millimetre in metres keeps its digits.
    clipping->planes[0] = {0, 0, 1, -0.0001f};
    ClipplaneUtils::getOffsetDist(measure, clipping, text);
    EXPECT_EQ(text.rfind(L"Active  is moved by 0.0001000 ", 0), 0u) << bvxsys::toUtf8(text);

    bvxmath::Tuple<float, 16> r;
    ClipplaneUtils::getClipPlaneOrthoRotation(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0),
                                              V3(0, 0, 1), r);
    const auto id = bvxmath::MatrixUtils::createIdentity();
    for (unsigned char i = 0; i < 16; ++i)
        EXPECT_NEAR(r[i], id[i], 1e-6f);
    ClipplaneUtils::getClipPlaneOrthoRotation(V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0),
                                              V3(0, 0, 1), r);
    expectNear(bvxmath::MatrixUtils::transformVector(r, V3(1, 0, 0)), V3(0, 1, 0));

    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    EXPECT_FALSE(ClipplaneUtils::isPlanerFacePresent(topo));
    topo->faces.insert(bvxsg::Face());
    EXPECT_FALSE(ClipplaneUtils::isPlanerFacePresent(topo));
    bvxsg::Face planar;
    planar.planar = true;
    topo->faces.insert(planar);
    EXPECT_TRUE(ClipplaneUtils::isPlanerFacePresent(topo));

    clipping->selectedProfile = 3;
    clipping->profilePoints.resize(2);
    ClipplaneUtils::clearProfileData(clipping);
    EXPECT_TRUE(clipping->profilePoints.empty());
    EXPECT_EQ(clipping->selectedProfile, -1);
}

TEST(MarkupUtils, ArrowHeadsAndDimensions)
{
    auto p = std::make_shared<bvxsg::Polyline>();
    MarkupUtils::generateArrowHead(V3(0, 0, 0), V3(20, 0, 0), p);
    ASSERT_EQ(p->points.size(), 4u);
    expectNear(p->points[1], V3(0.9487f, 0.3162f, 0), 1e-3f);
    expectNear(p->points[2], V3(0.9487f, -0.3162f, 0), 1e-3f);
    EXPECT_EQ(p->starts, std::vector<int>{4});
    MarkupUtils::generateArrowHead(V3(1, 1, 1), V3(1, 1, 1.0005f), p);   // too short: nothing
    EXPECT_EQ(p->points.size(), 4u);

    const auto m = MarkupUtils::createMeasureLineMarkup(V3(0, 0, 0), V3(10, 0, 0), V3(0, 1, 0), V3(0, 1, 0), 10,
                                                        V3(0, 0, 0), bvxsg::SCInfo::UNIT_MILLIMETER);
    ASSERT_TRUE(m->label);
    EXPECT_EQ(m->label->text2.rfind(L"~10000.000 ", 0), 0u);
    EXPECT_EQ(m->measureFlag, 1);
    EXPECT_EQ(m->lines->starts.front(), 0);
    EXPECT_EQ(m->lines->points.size(), 12u);   // strip of 4 and two heads
    const auto same = MarkupUtils::createMeasureLineMarkup(V3(1, 1, 1), V3(1, 1, 1), V3(0, 1, 0), V3(0, 1, 0), 3,
                                                           V3(0, 0, 0), bvxsg::SCInfo::UNIT_METER);
    EXPECT_EQ(same->lines->points.size(), 4u);
    EXPECT_EQ(same->label->text2.rfind(L"~0.000 ", 0), 0u);

    const auto pt = MarkupUtils::createMeasurePointMarkup(V3(1, 2, 3), V3(0, 1, 0), 5, V3(0, 0, 0),
                                                          bvxsg::SCInfo::UNIT_METER);
    EXPECT_EQ(pt->label->text2.rfind(L" ( 1.000, 2.000, 3.000) ", 0), 0u);
    // A small distance keeps its digits.
    const auto small = MarkupUtils::createMeasureLineMarkup(
        V3(0, 0, 0), V3(0.0001f, 0, 0), V3(0, 1, 0), V3(0, 1, 0), 1, V3(0, 0, 0), bvxsg::SCInfo::UNIT_METER);
    EXPECT_EQ(small->label->text2.rfind(L"~0.0001000 m", 0), 0u) << bvxsys::toUtf8(small->label->text2);
    EXPECT_EQ(pt->measureFlag, 0);

    auto label = std::make_shared<bvxsg::Measure>();
    label->label = std::make_shared<bvxsg::Text3D>(L"Dimension");
    label->label->text2 = L"abcdef";
    label->measureFlag = 1;
    const auto bk = MarkupUtils::createMeasureBkGeometry(V3(0, 100, 0), label, 16, 7);
    EXPECT_NEAR(bk.first->vertices[1].position[0] - bk.first->vertices[0].position[0], 56.0f, 1e-4f);
    EXPECT_NEAR(bk.first->vertices[2].position[1] - bk.first->vertices[0].position[1], 16.0f, 1e-4f);
    EXPECT_EQ(bk.second->starts, (std::vector<int>{0, 5}));
    label->measureFlag = 0;
    EXPECT_EQ(MarkupUtils::createMeasureBkGeometry(V3(0, 0, 0), label, 16, 7).second->starts,
              (std::vector<int>{0, 5, 7}));

    const auto leader = MarkupUtils::createTextLeaderMarkup(V3(0, 0, 0), V3(10, 0, 0), L"note", L"N1");
    EXPECT_EQ(leader->label->text2, L"note");
    EXPECT_EQ(leader->leader->starts, (std::vector<int>{0, 4, 6}));
}

TEST(MeasureUtils, BuildersAndQueries)
{
    auto p = std::make_shared<bvxsg::Polyline>();
    MeasureUtils::createCrossAt(V3(0, 0, 0), V3(1, 0, 0), 5.0f, V3(0, 0, 1), p);
    EXPECT_EQ(p->points.size(), 4u);
    EXPECT_EQ(p->starts, (std::vector<int>{0, 2, 4}));

    auto open = std::make_shared<bvxsg::Polyline>();
    open->starts.push_back(0);
    MeasureUtils::generateArrowHead(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), open, 1.0f, false);
    EXPECT_EQ(open->points.size(), 4u);
    EXPECT_EQ(open->starts.size(), 3u);
    auto shaft = std::make_shared<bvxsg::Polyline>();
    shaft->starts.push_back(0);
    MeasureUtils::generateArrowHead(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), shaft, 1.0f, true);
    EXPECT_EQ(shaft->points.size(), 6u);
    expectNear(shaft->points[1], V3(-2, 0, 0));

    auto ring = std::make_shared<bvxsg::Polyline>();
    std::vector<V3> pts;
    MeasureUtils::getCirclePolyline(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 0), 1.0f, 4, ring, pts);
    EXPECT_EQ(ring->points.size(), 5u);
    EXPECT_EQ(pts.size(), 4u);
    expectNear(ring->points[4], ring->points[0]);
    auto none = std::make_shared<bvxsg::Polyline>();
    MeasureUtils::getCirclePolyline(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 0), 1.0f, 0, none, pts);
    EXPECT_EQ(none->starts, (std::vector<int>{0, 0}));

    auto cone = std::make_shared<bvxsg::Mesh>();
    std::vector<V3> base = {V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0)};
    MeasureUtils::generateConeMesh(cone, V3(0, 0, 1), base);
    EXPECT_EQ(cone->vertices.size(), 15u);

    EXPECT_EQ(MeasureUtils::isPointBetween(V3(0, 0, 0), V3(2, 0, 0), V3(1, 5, 0)), 1);
    EXPECT_EQ(MeasureUtils::isPointBetween(V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 0)), 0);
    EXPECT_EQ(MeasureUtils::isPointBetween(V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 0)), 0);
    EXPECT_EQ(MeasureUtils::shouldCreateDelta(0.0005f, 2, 0), 0);
    EXPECT_EQ(MeasureUtils::shouldCreateDelta(1, 1, 0), 1);

    std::vector<V3> out;
    MeasureUtils::getPointsForActualDistance({V3(0, 0, 0), V3(10, 0, 0), V3(11, 0, 0), V3(20, 0, 0)}, out);
    ASSERT_EQ(out.size(), 2u);
    expectNear(out[0], V3(10, 0, 0));
    expectNear(out[1], V3(11, 0, 0));
    out.clear();
    MeasureUtils::getPointsForActualDistance({V3(0, 0, 0), V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0)}, out);
    expectNear(out[1], V3(1, 0, 0));

    auto dx = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_DY, bvxgl::SAVE_MEASURE);
    EXPECT_EQ(MeasureUtils::isDeltaMeasurement(dx), 1);
    EXPECT_EQ(MeasureUtils::isDeltaMeasurement(
                  std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE)), 0);
    auto measure = std::make_shared<bvxgl::SCMeasure>();
    EXPECT_FALSE(MeasureUtils::isMeasureRTPresent(measure, 7u));
    measure->results[7u] = dx;
    EXPECT_TRUE(MeasureUtils::isMeasureRTPresent(measure, 7u));
    EXPECT_FALSE(MeasureUtils::isMeasureRTPresent(nullptr, 7u));

    auto scene = std::make_shared<bvxsg::SCScene>();
    auto line = std::make_shared<bvxsg::Polyline>();
    line->points = {V3(1, 2, 3)};
    scene->polylines.insert(line);
    V3 first, last;
    float len = -1;
    MeasureUtils::getPolylineExtents(scene, bvxmath::MatrixUtils::createTranslation(V3(1, 0, 0)), 0, true, first, last, len);
    expectNear(first, V3(2, 2, 3));
    expectNear(last, V3(2, 2, 3));
    EXPECT_EQ(len, 0.0f);
}

TEST(MeasureUtils, PlacementAndFaceMeasures)
{
    // getAnnoPoint: the ray's nearest point to the origin.
    const bvxmath::Ray ray(V3(3, 4, 10), V3(0, 0, -1));
    expectNear(MeasureUtils::getAnnoPoint(ray, nullptr), V3(3, 4, 0));
    const auto plane = MeasureUtils::getPlane(ray, nullptr);
    EXPECT_NEAR(plane[2], -1.0f, 1e-6f);

    // Two unit squares (as strips with a degenerate stitch) sharing edge 1.
    auto scene = std::make_shared<bvxsg::SCScene>();
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    auto square = std::make_shared<bvxsg::Mesh>();
    for (V3 v : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(1, 1, 0)})
        square->vertices.push_back({v, V3(0, 0, 1)});
    scene->meshes.insert(square);
    topo->faceMeshes.addChild(0, 0);
    float area = 0;
    MeasureUtils::getFaceArea(0, scene, nullptr, topo, area);
    EXPECT_NEAR(area, 1.0f, 1e-5f);
    for (int e = 0; e < 3; ++e) {
        bvxsg::Edge edge;
        edge.kind = bvxsg::Edge::KIND_LINE;
        edge.extent = 1.0f + static_cast<float>(e);
        topo->edges.insert(edge);
    }
    topo->faceEdges.addChild(0, 0);
    topo->faceEdges.addChild(0, 1);
    topo->faceEdges.addChild(1, 1);
    topo->faceEdges.addChild(1, 2);
    std::set<int> edges;
    float perimeter = 0;
    MeasureUtils::getFacePerimeter(0, scene, nullptr, topo, edges, perimeter);
    MeasureUtils::getFacePerimeter(1, scene, nullptr, topo, edges, perimeter);
    EXPECT_NEAR(perimeter, 1.0f + 3.0f, 1e-5f);   // the shared edge (2) cancels
}

TEST(MeasureUtils, ListDataExtentsMeasureAfterTheMatrix)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int line = b.addPolyline(root, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    bvxtest::TestDocument doc = b.build();
    V3 first, last;
    float len = 0;
    MeasureUtils::getPolylineExtents(doc.res, bvxmath::MatrixUtils::createScaling(V3(2, 2, 2)), line, true, first,
                                     last, len);
    expectNear(first, V3(0, 0, 0));
    expectNear(last, V3(6, 8, 0));
    EXPECT_NEAR(len, 14.0f, 1e-4f);
    float untouched = -1;
    MeasureUtils::getPolylineExtents(doc.res, bvxmath::MatrixUtils::createIdentity(), 99, true, first, last, untouched);
    EXPECT_EQ(untouched, -1.0f);   // a key outside the column changes nothing
}

TEST(MeasureUtils, PlanarFaceClickTakesTheFaceCentre)
{
    bvxtest::StandardKeys k;
    bvxtest::TestDocument doc = bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, k);
    // A mesh row drawing PartA1's planar face under PartA1's world matrix.
    const int row = doc.rt->mesh.rows.insert(
        bvxsg::RuntimeRow(bvxmath::MatrixUtils::createTranslation(V3(10, 5, 0)), k.meshA1));
    doc.rt->mesh.rowKeys3.insert(row, k.faceA1, -1);
    ASSERT_TRUE(doc.topo->faces.getValue(k.faceA1).planar);
    V3 point(-99, -99, -99);
    bvxmath::Tuple<float, 4> plane;
    const bvxmath::Ray ray(V3(11, 5.5f, 10), V3(0, 0, -1));
    MeasureUtils::getAnnoPlane(ray, doc.scene, nullptr, doc.rt, doc.topo,
                               MeasureUtils::Picked(static_cast<bvxsg::EntityType>(4), row), point, plane);
    EXPECT_NE(point[0], -99.0f);   // moved to the face's box centre
    EXPECT_NEAR(point[2], 0.0f, 1e-4f);
    EXPECT_NEAR(plane[2], -1.0f, 1e-5f);   // the view plane through the ray's nearest point
    // Any other kind: the ray's nearest point to the origin.
    MeasureUtils::getAnnoPlane(ray, doc.scene, nullptr, doc.rt, doc.topo,
                               MeasureUtils::Picked(static_cast<bvxsg::EntityType>(5), 0), point, plane);
    expectNear(point, V3(11, 5.5f, 0));
}

TEST(MeasureUtils, SolidArrowHeadIsAClosedCone)
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    MeasureUtils::generate3DArrowHead(V3(0, 0, 0), V3(0, 0, 10), mesh, 1.0f, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_EQ(mesh->vertices.size(), 80u * 5u);
    for (size_t i = 2; i < mesh->vertices.size(); i += 5)
        expectNear(mesh->vertices[i].position, V3(0, 0, 10));   // every fan meets the apex
}
