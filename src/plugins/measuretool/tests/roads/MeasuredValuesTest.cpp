// The lengths the measuring tools show, on a model of every import road (STEP, IGES, STL, OBJ,
// 3DS, VRML, JT) opened through the importer plug-ins as the program opens it. Each file is
// written here with numbers known beforehand (a 100 x 40 x 20 mm box, a cylinder of radius
// 5.4 mm), so the expected values come from the file, not from the code under test. The
// values are taken the way the labels take them: scene lengths (metres) times the factor of
// the measurement settings' unit, here millimetres, as a user who chose millimetres on the
// Measurement page has it for every model that follows.
#include "FaceReport.h"
#include "cadkit/engine/Fixtures.h"
#include "data/PrimitiveInfo.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/RuntimeRecords.h"
#include "data/VertexInfo.h"
#include "math/MatrixUtils.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "datatools/InfoUtils.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDocument.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "platform/TextCodec.h"
#include "rendertools/MeasureUtils.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/RecordingStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using P3 = std::array<double, 3>;

constexpr double kX = 100, kY = 40, kZ = 20;         // the box, millimetres
constexpr double kRadius = 5.4, kHeight = 30;        // the cylinder, millimetres
constexpr double kBoxArea = 2 * (kX * kY + kX * kZ + kY * kZ);
const double kDiagonal = std::sqrt(kX * kX + kY * kY + kZ * kZ);
constexpr int kShownUnit = bvxsg::SCInfo::UNIT_MILLIMETER;

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "measured-values";
    fs::create_directories(dir);
    return dir / name;
}

// The box's corners and its twelve triangles, outward.
std::vector<P3> corners()
{
    std::vector<P3> c;
    for (int i = 0; i < 8; ++i)
        c.push_back({i & 1 ? kX : 0, i & 2 ? kY : 0, i & 4 ? kZ : 0});
    return c;
}
const int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
std::vector<std::array<int, 3>> triangles()
{
    std::vector<std::array<int, 3>> t;
    for (const auto& q : kQuads) {
        t.push_back({q[0], q[1], q[2]});
        t.push_back({q[0], q[2], q[3]});
    }
    return t;
}

std::string writeStl(const fs::path& file)
{
    std::ofstream out(file);
    const auto c = corners();
    out << "solid box\n";
    for (const auto& t : triangles()) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int i : t)
            out << "   vertex " << c[i][0] << ' ' << c[i][1] << ' ' << c[i][2] << '\n';
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid box\n";
    return out ? "" : "cannot write " + file.string();
}

std::string writeObj(const fs::path& file)
{
    std::ofstream out(file);
    for (const auto& p : corners())
        out << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    for (const auto& q : kQuads)
        out << "f " << q[0] + 1 << ' ' << q[1] + 1 << ' ' << q[2] + 1 << ' ' << q[3] + 1 << '\n';
    return out ? "" : "cannot write " + file.string();
}

std::string writeVrml(const fs::path& file)
{
    std::ofstream out(file);
    out << "#VRML V2.0 utf8\nShape {\n geometry IndexedFaceSet {\n  coord Coordinate { point [\n";
    for (const auto& p : corners())
        out << "   " << p[0] << ' ' << p[1] << ' ' << p[2] << ",\n";
    out << "  ] }\n  coordIndex [\n";
    for (const auto& q : kQuads)
        out << "   " << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3] << ", -1,\n";
    out << "  ]\n }\n}\n";
    return out ? "" : "cannot write " + file.string();
}

// A 3DS file of chunks: main, editor, one named object, its triangle mesh of a vertex and a
// face list.
std::string write3ds(const fs::path& file)
{
    auto u16 = [](std::vector<char>& b, unsigned v) { b.push_back(char(v & 0xff)); b.push_back(char(v >> 8 & 0xff)); };
    auto u32 = [&](std::vector<char>& b, std::uint32_t v) { u16(b, v & 0xffff); u16(b, v >> 16); };
    auto chunk = [&](unsigned id, const std::vector<char>& body) {
        std::vector<char> b;
        u16(b, id);
        u32(b, static_cast<std::uint32_t>(body.size() + 6));
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    std::vector<char> vertices, faces;
    u16(vertices, 8);
    for (const auto& p : corners())
        for (double v : p) {
            const float f = static_cast<float>(v);
            char bytes[4];
            std::memcpy(bytes, &f, 4);
            vertices.insert(vertices.end(), bytes, bytes + 4);
        }
    const auto tris = triangles();
    u16(faces, static_cast<unsigned>(tris.size()));
    for (const auto& t : tris) {
        for (int i : t)
            u16(faces, static_cast<unsigned>(i));
        u16(faces, 7);
    }
    std::vector<char> mesh = chunk(0x4110, vertices);
    const std::vector<char> f = chunk(0x4120, faces);
    mesh.insert(mesh.end(), f.begin(), f.end());
    std::vector<char> object{'B', 'o', 'x', '\0'};
    const std::vector<char> trimesh = chunk(0x4100, mesh);
    object.insert(object.end(), trimesh.begin(), trimesh.end());
    std::vector<char> version;
    u32(version, 3);
    std::vector<char> main = chunk(0x0002, version);
    const std::vector<char> editor = chunk(0x3D3D, chunk(0x4000, object));
    main.insert(main.end(), editor.begin(), editor.end());
    const std::vector<char> all = chunk(0x4D4D, main);
    std::ofstream out(file, std::ios::binary);
    out.write(all.data(), static_cast<std::streamsize>(all.size()));
    return out ? "" : "cannot write " + file.string();
}

// A JT part in millimetres (JT unit 2) holding the box as triangles.
std::string writeJt(const fs::path& file)
{
    using namespace bvxjt;
    JtkHandle<JtkPart> part(JtkEntityFactory::createPart("Box"));
    part->setUnits(2);
    JtkTriStripSet* strips = JtkEntityFactory::createTriStripSet();
    const auto c = corners();
    for (const auto& t : triangles()) {
        float v[9];
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                v[3 * k + a] = static_cast<float>(c[t[k]][a]);
        strips->addPrimitive(v, 3, nullptr, 0, nullptr, 0, nullptr, 0);
    }
    part->addPolyShape(strips, 0);
    JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
    exporter->setExportOption(16);
    exporter->setExportPath(file.string());
    return exporter->exportJt(part.get()) == 1 ? "" : exporter->lastError();
}

// What the tools show of one opened model, in the shown unit.
struct Shown {
    P3 extent{};                 // the root box: BOM dimensions, the fitted view, Analyze
    double longestEdge = 0;      // straight edges: an edge measured
    double circleRadius = 0;     // circular edges: a radius measured
    double largestFace = 0;      // the largest face: Area on that face
    double faceSum = 0;          // every face: Area over all of them, the face report's sum
    double triangleSum = 0;      // the meshes' triangles, each counted once
    double cornerDistance = 0;   // the farthest pair of vertices: point to point
    int faces = 0;
};

double distance(const bvxmath::Tuple<float, 3>& a, const bvxmath::Tuple<float, 3>& b)
{
    double s = 0;
    for (int i = 0; i < 3; ++i)
        s += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(s);
}

double triangleArea(const bvxmath::Tuple<float, 3>& a, const bvxmath::Tuple<float, 3>& b,
                    const bvxmath::Tuple<float, 3>& c)
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// The world points of the list scene's mesh rows and the area of their triangles.
void meshGeometry(const bvxsg::SCSceneRes& res, const bvxsg::SCSceneRT& runtime,
                  std::vector<bvxmath::Tuple<float, 3>>& points, double& area)
{
    for (int r = 0; r < runtime.mesh.rows.size(); ++r) {
        const bvxsg::RuntimeRow& row = runtime.mesh.rows.getValue(r);
        const int key = row.second;
        if (key < 0 || key >= res.meshPrimitives.size() || key >= res.meshIndexBuffer.size())
            continue;
        const bvxsg::PrimitiveInfo& p = res.meshPrimitives.getValue(key);
        const int ib = res.meshIndexBuffer.getValue(key);
        if (ib < 0 || ib >= res.indexBuffers.size() || ib >= res.indexBufferVertices.size())
            continue;
        const int vb = res.indexBufferVertices.getValue(ib);
        if (vb < 0 || vb >= res.vertexBuffers.size())
            continue;
        const auto& indices = res.indexBuffers.getValue(ib);
        const auto& vertices = res.vertexBuffers.getValue(vb);
        const int stride = bvxsg::VertexInfo::floatsPerVertex(vertices->type);
        const int offset = stride - 3;   // the position comes last in every layout
        auto at = [&](int i) {
            const int v = indices->data[static_cast<std::size_t>(i)];
            const float* q = vertices->data.get() + static_cast<std::ptrdiff_t>(v) * stride + offset;
            return bvxmath::MatrixUtils::transformPoint(row.first, bvxmath::Tuple<float, 3>(q[0], q[1], q[2]));
        };
        std::vector<bvxmath::Tuple<float, 3>> c;
        for (int i = p.first; i < p.first + p.count && i < indices->count; ++i)
            c.push_back(at(i));
        points.insert(points.end(), c.begin(), c.end());
        if (p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLES)
            for (std::size_t i = 0; i + 2 < c.size(); i += 3)
                area += triangleArea(c[i], c[i + 1], c[i + 2]);
        else if (p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP)
            for (std::size_t i = 0; i + 2 < c.size(); ++i)
                area += triangleArea(c[i], c[i + 1], c[i + 2]);
    }
}

// The same of the record scene's meshes, each one triangle strip.
void meshGeometry(const bvxsg::SCScene& scene, const bvxsg::SCSceneRT& runtime,
                  std::vector<bvxmath::Tuple<float, 3>>& points, double& area)
{
    for (int r = 0; r < runtime.mesh.rows.size(); ++r) {
        const bvxsg::RuntimeRow& row = runtime.mesh.rows.getValue(r);
        if (row.second < 0 || row.second >= scene.meshes.size() || !scene.meshes.getValue(row.second))
            continue;
        const bvxsg::Mesh& mesh = *scene.meshes.getValue(row.second);
        std::vector<bvxmath::Tuple<float, 3>> c;
        auto add = [&](const auto& vertices) {
            for (const auto& v : vertices)
                c.push_back(bvxmath::MatrixUtils::transformPoint(row.first, v.position));
        };
        add(mesh.vertices);
        add(mesh.colorVertices);
        add(mesh.textureVertices);
        points.insert(points.end(), c.begin(), c.end());
        for (std::size_t i = 0; i + 2 < c.size(); ++i)
            area += triangleArea(c[i], c[i + 1], c[i + 2]);
    }
}

struct Opened {
    std::shared_ptr<bvximp::IDocument> doc;
    int result = 99;
    std::string message;
};

Opened open(const std::string& library, const fs::path& file)
{
    Opened o;
    bvxtest::ImporterModule importer(BVX_BIN_DIR, library);
    if (!importer.get()) {
        o.message = "no importer " + library;
        return o;
    }
    const std::wstring path = bvxsys::fromUtf8(file.string());
    o.doc = importer->createDocument(bvxsg::createFactory(), path.c_str(), false);
    if (!o.doc) {
        o.message = "no document";
        return o;
    }
    // A road may read in passes (the JT road: structure, then shapes), as the program calls it.
    bvxtest::RecordingStatus status;
    o.result = o.doc->load(-1, -1, nullptr, &status);
    for (int pass = 0; o.result == 0 && !o.doc->isLoaded() && pass < 5; ++pass)
        o.result = o.doc->load(-1, -1, nullptr, &status);
    o.message = bvxsys::toUtf8(status.last);
    return o;
}

Shown measure(const std::shared_ptr<bvximp::IDocument>& doc)
{
    Shown s;
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    auto scene = bvx::schema<bvxsg::SCScene>(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    auto info = bvx::schema<bvxsg::SCInfo>(doc);
    if (!res || !topo || !info)
        return s;
    // An import fills the list scene or, as the JT road does, the record scene.
    const bool records = scene && scene->meshes.size() > 0;
    auto runtime = std::make_shared<bvxsg::SCSceneRT>();
    if (records)
        bvxsgutils::DataTools::populateRuntime(scene, topo, pmi, runtime, info->rootNode, -1);
    else
        bvxsgutils::DataTools::populateRuntime(res, topo, pmi, runtime, info->rootNode, -1);
    runtime->visibility.faceVisible.assign(static_cast<std::size_t>(topo->faces.size()), true);  // as the view sizes it
    doc->setSchema(bvxsg::SID_SCENE_RT, runtime);
    const double f = bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<bvxsg::SCInfo::UNITS>(kShownUnit));
    const bvxsg::BBox box = records ? bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, info->rootNode, false, false)
                                    : bvxsgutils::BBoxUtils::get(res, topo, pmi, runtime, info->rootNode, false, false);
    if (box.valid)
        for (int i = 0; i < 3; ++i)
            s.extent[i] = (double(box.max[i]) - box.min[i]) * f;
    for (const bvxsg::Edge& e : topo->edges) {
        if (e.kind == bvxsg::Edge::KIND_LINE)
            s.longestEdge = std::max(s.longestEdge, double(e.extent) * f);
        if (e.kind == bvxsg::Edge::KIND_CIRCLE)
            s.circleRadius = std::max(s.circleRadius, double(e.extent) * f);
    }
    s.faces = topo->faces.size();
    for (int face = 0; face < topo->faces.size(); ++face) {
        float area = 0;
        bvxglutils::MeasureUtils::getFaceArea(face, scene, res, topo, area);
        s.largestFace = std::max(s.largestFace, double(area) * f * f);
        s.faceSum += double(area) * f * f;
    }
    std::vector<bvxmath::Tuple<float, 3>> points;
    double area = 0;
    if (records)
        meshGeometry(*scene, *runtime, points, area);
    else
        meshGeometry(*res, *runtime, points, area);
    s.triangleSum = area * f * f;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            s.cornerDistance = std::max(s.cornerDistance, distance(points[i], points[j]) * f);
    return s;
}

void expectClose(double shown, double expected, const char* what)
{
    EXPECT_NEAR(shown, expected, std::abs(expected) * 1e-6) << what;
}

struct Road {
    const char* name;
    const char* file;
    const char* importer;
    std::function<std::string(const fs::path&)> write;
    bool brep;       // edges, circles and faces of their own
};

const Road kRoads[] = {
    {"STEP", "box.step", "stepigesreader", [](const fs::path& p) { return bvxcad::engine::fixtures::writeBox(p, {kX, kY, kZ}, "MM"); }, true},
    {"IGES", "box.igs", "stepigesreader", [](const fs::path& p) { return bvxcad::engine::fixtures::writeBox(p, {kX, kY, kZ}, "MM"); }, true},
    {"STL", "box.stl", "stlreader", writeStl, false},
    {"OBJ", "box.obj", "objloader", writeObj, false},
    {"3DS", "box.3ds", "threedsloader", write3ds, false},
    {"VRML", "box.wrl", "vrmlreader", writeVrml, false},
    {"JT", "box.jt", "jtreader", writeJt, false},
};

class MeasuredValues : public ::testing::TestWithParam<Road> {};

TEST_P(MeasuredValues, TheBoxMeasuresAsItsFileSaysInMillimetres)
{
    const Road& road = GetParam();
    const fs::path file = scratch(road.file);
    ASSERT_EQ(road.write(file), "");
    const Opened o = open(road.importer, file);
    ASSERT_EQ(o.result, 0) << o.message;
    const Shown s = measure(o.doc);
    // The 3DS road turns the file's z-up into y-up: the box's sizes are compared in order.
    P3 sizes = s.extent;
    std::sort(sizes.begin(), sizes.end());
    expectClose(sizes[2], kX, "box length");
    expectClose(sizes[1], kY, "box width");
    expectClose(sizes[0], kZ, "box height");
    expectClose(s.cornerDistance, kDiagonal, "distance between two opposite corners");
    expectClose(s.triangleSum, kBoxArea, "area of the triangles");
    if (road.brep) {
        expectClose(s.longestEdge, kX, "longest edge");
        expectClose(s.largestFace, kX * kY, "largest face");
    }
    if (s.faces > 0)
        expectClose(s.faceSum, kBoxArea, "area of every face");
    // The face report takes B-rep faces; a mesh file's pieces are refused.
    EXPECT_EQ(bvxmeasure::hasReportFaces(o.doc), road.brep);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, MeasuredValues, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

TEST(MeasuredValuesOfCircles, ACylinderRadiusIsTheFilesOnEveryBRepRoad)
{
    for (const char* name : {"cylinder.step", "cylinder.igs"}) {
        SCOPED_TRACE(name);
        const fs::path file = scratch(name);
        ASSERT_EQ(bvxcad::engine::fixtures::writeCylinder(file, kRadius, kHeight), "");
        const Opened o = open("stepigesreader", file);
        ASSERT_EQ(o.result, 0) << o.message;
        const Shown s = measure(o.doc);
        expectClose(s.circleRadius, kRadius, "circle radius");
        expectClose(s.extent[0], 2 * kRadius, "diameter along x");
        expectClose(s.extent[2], kHeight, "height");
    }
}

} // namespace
