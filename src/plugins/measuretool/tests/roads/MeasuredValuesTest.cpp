// The lengths the measuring tools show, on a model of every import road (STEP, IGES, STL, OBJ,
// 3DS, VRML, JT) opened through the importer plug-ins as the program opens it. Each file is
// written here with numbers known beforehand (a 100 x 40 x 20 mm box, a cylinder of radius
// 5.4 mm), so the expected values come from the file, not from the code under test. The
// values are taken the way the labels take them: scene lengths (metres) times the factor of
// the measurement settings' unit, here millimetres, as a user who chose millimetres on the
// Measurement page has it for every model that follows.
#include "../ReportTexts.h"
#include "AnalysisSections.h"
#include "BomCsv.h"
#include "BomTableWriter.h"
#include "FaceReport.h"
#include "SectionReader.h"
#include "SlideTexts.h"
#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "cadkit/engine/Fixtures.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PrimitiveInfo.h"
#include "data/RuntimeRecords.h"
#include "data/SCAttributes.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "framework/IBackgroundTask.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDocument.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "math/MatrixUtils.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/InfoSections.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/MeasureUtils.h"
#include "testsupport/FakeApplication.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/RecordingStatus.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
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
constexpr double kSteel = 7860; // kg/m³, the density setting's default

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

// The file read through the importer plug-in; with properties, the work the program runs after
// the read (the physical properties of the bodies) run too and handed to the document.
Opened open(const std::string& library, const fs::path& file, bool withProperties = false)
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
    if (withProperties && o.result == 0) {
        bvx::IBackgroundTask* task = importer->postCompute();
        EXPECT_TRUE(task && task->callback) << "no properties to compute";
        if (task && task->callback) {
            task->execute();
            bvxtest::FakeApplication app;
            app.document = o.doc;
            task->callback(task, &app); // deletes the task
        } else {
            delete task;
        }
    }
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

// A face's area and perimeter (its boundary: each edge once, a seam that closes the face on
// itself not at all).
struct FaceSize {
    double area = 0, perimeter = 0;
    std::string source;
};

// The faces of a STEP file as the engine integrates them itself, in millimetres.
std::vector<FaceSize> engineFaces(const fs::path& file)
{
    std::vector<FaceSize> out;
    STEPControl_Reader reader;
    if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0)
        return out;
    const TopoDS_Shape shape = reader.OneShape();
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        FaceSize f;
        GProp_GProps surface;
        BRepGProp::SurfaceProperties(e.Current(), surface);
        f.area = surface.Mass();
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(e.Current(), TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
            if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, TopoDS::Face(e.Current())))
                continue;
            GProp_GProps line;
            BRepGProp::LinearProperties(edges(i), line);
            f.perimeter += line.Mass();
        }
        out.push_back(f);
    }
    return out;
}

// The face rows of a face report: area, perimeter and source of every face.
std::vector<FaceSize> reportFaces(const std::string& csv)
{
    std::vector<FaceSize> out;
    std::istringstream in(csv);
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, ','))
            fields.push_back(field);
        if (n < 3 || fields.size() < 6)
            continue;
        out.push_back({std::stod(fields[3]), std::stod(fields[4]), fields[5]});
    }
    return out;
}

using measuretest::reportText;

// The face report of a real STEP part gives every face's area and perimeter as the engine
// integrates them over the exact surfaces (not over the triangles drawn), and says so.
TEST(MeasuredValuesOfRealParts, TheFaceReportGivesTheExactSurfacesSizes)
{
    const fs::path samples = "/usr/share/opencascade/data/step";
    if (!fs::exists(samples / "screw.step"))
        GTEST_SKIP() << "occt-misc is not installed";
    for (const char* name : {"screw.step", "linkrods.step"}) {
        SCOPED_TRACE(name);
        const std::vector<FaceSize> expected = engineFaces(samples / name);
        ASSERT_FALSE(expected.empty());
        const Opened o = open("stepigesreader", samples / name);
        ASSERT_EQ(o.result, 0) << o.message;
        measure(o.doc); // the runtime table, as the view has it
        auto settings = std::make_shared<bvxgl::SCMeasure>();
        settings->m_settings->lengthUnit = kShownUnit;
        o.doc->setSchema(settings->type(), settings);
        const fs::path csv = scratch(std::string(name) + ".csv");
        ASSERT_EQ(bvxmeasure::writeFaceReport(o.doc, csv.string(), nullptr, {}, &reportText),
                  bvxmeasure::ReportStatus::WRITTEN);
        std::ifstream in(csv, std::ios::binary);
        const std::vector<FaceSize> shown = reportFaces(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_FALSE(shown.empty());
        // Every face shown is one of the file's faces and every face of the file is shown
        // (a part placed twice lists its faces once), to 0.01 %.
        auto near = [](const FaceSize& a, const FaceSize& b) {
            return std::abs(a.area - b.area) <= 1e-4 * b.area &&
                std::abs(a.perimeter - b.perimeter) <= 1e-4 * b.perimeter;
        };
        double worst = 0;
        for (const FaceSize& f : shown) {
            EXPECT_EQ(f.source, "exact surface");
            double best = 1e300;
            for (const FaceSize& e : expected)
                best = std::min(best, std::abs(f.area - e.area) / e.area);
            worst = std::max(worst, best);
            EXPECT_TRUE(
                std::any_of(expected.begin(), expected.end(), [&](const FaceSize& e) { return near(f, e); }))
                << "area " << f.area << ", perimeter " << f.perimeter;
        }
        for (const FaceSize& e : expected)
            EXPECT_TRUE(
                std::any_of(shown.begin(), shown.end(), [&](const FaceSize& f) { return near(f, e); }))
                << "area " << e.area << ", perimeter " << e.perimeter;
        RecordProperty(std::string("worst_area_deviation_") + name, std::to_string(worst));
    }
}

// What the panes and the face report show of a model, as numbers in metres (to the power of
// their dimension), to compare one model given in two units.
struct Quantities {
    Shown shown;                     // in the shown unit, millimetres
    std::vector<double> analyzeBox;  // Analyze's dimensions, metres
    std::vector<FaceSize> report[2]; // the face report in millimetres and in metres, metres
    // What the bill of materials' CSV, the slides' text and the package write, by the name of
    // the quantity, in metres to its power and kilograms.
    std::map<std::string, double> bom, slides, package;
};

// The factor from a unit's name ("mm", "m\u00b2", "Kg", "mg") to metres to its power or to
// kilograms; none for a name of no such unit.
std::optional<double> siFactor(std::wstring unit)
{
    while (!unit.empty() && unit.front() == L' ')
        unit.erase(0, 1);
    if (unit == L"Kg" || unit == L"kg")
        return 1.0;
    if (unit == L"g")
        return 1e-3;
    if (unit == L"mg")
        return 1e-6;
    int power = 1;
    if (!unit.empty() && (unit.back() == L'\u00b2' || unit.back() == L'\u00b3')) {
        power = unit.back() == L'\u00b2' ? 2 : 3;
        unit.pop_back();
    }
    for (int u = bvxsg::SCInfo::UNIT_METER; u <= bvxsg::SCInfo::UNIT_MIL; ++u)
        if (unit == bvxsgutils::InfoUtils::getUnitName(static_cast<bvxsg::SCInfo::UNITS>(u)))
            return std::pow(
                1.0 / bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<bvxsg::SCInfo::UNITS>(u)),
                power);
    return std::nullopt;
}

// A text "<number> <unit>" in metres to the unit's power or kilograms (NaN when it is none).
double siValue(const std::wstring& text)
{
    const std::optional<double> v = bvxsgutils::quantity::leadingValue(text);
    const std::size_t blank = text.find(L' ');
    const std::optional<double> f =
        blank == std::wstring::npos ? std::nullopt : siFactor(text.substr(blank + 1));
    return v && f ? *v * *f : std::nan("");
}

// The bill of materials (a part table with attributes) as CSV, read back by Python's csv
// module: every column whose heading names a unit ("Mass (Kg)"), by the heading's name.
std::map<std::string, double> bomQuantities(const bvximp::IDocument& doc, const fs::path& csv)
{
    std::map<std::string, double> out;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    const auto info = bvx::schema<bvxsg::SCInfo>(doc);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc);
    if (!topo || !info || !attributes) {
        ADD_FAILURE() << "no tables for the bill of materials";
        return out;
    }
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bom->strategy = bvxsg::PART;
    bom->withAttributes = 1;
    bvxsgutils::BOMUtils::createBOM(topo, bom, info->rootNode);
    bvxbomtable::CsvInput in;
    in.bom = bom.get();
    in.topology = topo;
    in.attributes = attributes.get();
    in.text = bvxbomtable::tableText;
    std::ofstream(csv, std::ios::binary) << bvxbomtable::bomCsv(in);
    // Heading and field of the first entry, a tab between them, a line a column. The attribute
    // columns close both rows; the headings before them come from the plug-in's string table,
    // which this process has not loaded, so the rows are paired from their ends.
    const char* script = "import csv, sys\n"
                         "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                         "for h, v in zip(reversed(rows[0]), reversed(rows[1])): print(h + '\\t' + v)\n";
    std::string lines;
    bvxsys::ProcessOptions options;
    options.captureOutput = true;
    EXPECT_EQ(bvxsys::Process::run({"python3", "-c", script, csv.string()}, 60000, &lines, options), 0)
        << lines;
    std::istringstream rows(lines);
    for (std::string line; std::getline(rows, line);) {
        const std::size_t tab = line.find('\t'), open = line.rfind(" ("), close = line.rfind(')');
        if (tab == std::string::npos || open == std::string::npos || close == std::string::npos ||
            close < open)
            continue;
        const std::optional<double> f = siFactor(bvxsys::fromUtf8(line.substr(open + 2, close - open - 2)));
        double v = std::nan("");
        const std::string field = line.substr(tab + 1);
        std::from_chars(field.data(), field.data() + field.size(), v);
        if (f)
            out[line.substr(0, open)] = v * *f;
    }
    return out;
}

// The slides' overview text: each line "<name> : <number> <unit>" of a known unit.
std::map<std::string, double> slideQuantities(const bvximp::IDocument& doc)
{
    std::map<std::string, double> out;
    bvxslides::TextLines lines = bvxslides::buildDimensionLines(doc);
    const bvxslides::TextLines properties = bvxslides::buildPropertyLines(doc);
    lines.insert(lines.end(), properties.begin(), properties.end());
    for (const auto& [label, value] : lines) {
        std::wstring name = label.substr(0, label.find(L" :"));
        const double v = siValue(value);
        if (!std::isnan(v))
            out[bvxsys::toUtf8(name)] = v;
    }
    return out;
}

// The package's attribute section read back: the first attribute of each name whose text is a
// number with a known unit.
std::map<std::string, double> packageQuantities(const bvximp::IDocument& doc, const fs::path& folder)
{
    std::map<std::string, double> out;
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(doc);
    fs::create_directories(folder);
    const bvxpkg::Section section = bvxpkg::writeAttributes(folder.wstring(), *attributes);
    EXPECT_TRUE(section.ok);
    bvxpkgtest::SectionReader records(bvxpkgtest::readFile(bvxsys::toUtf8(section.path)));
    for (int k = records.i32(); k > 0; --k) {
        const std::string name = records.text(), text = records.text();
        const double v = siValue(bvxsys::fromUtf8(text));
        if (!std::isnan(v))
            out.emplace(name, v);
    }
    return out;
}

// The number and the unit name of a shown value ("0.1000 m").
std::pair<double, std::wstring> valueAndUnit(const std::wstring& text)
{
    const std::size_t blank = text.find(L' ');
    const std::string number = bvxsys::toUtf8(text.substr(0, blank));
    double v = std::nan("");
    std::from_chars(number.data(), number.data() + number.size(), v);
    return {v, blank == std::wstring::npos ? std::wstring() : text.substr(blank + 1)};
}

Quantities quantitiesOf(const fs::path& file, const std::string& label)
{
    Quantities q;
    const Opened o = open("stepigesreader", file, true);
    EXPECT_EQ(o.result, 0) << o.message;
    if (o.result != 0)
        return q;
    q.shown = measure(o.doc);
    const auto info = bvx::schema<bvxsg::SCInfo>(o.doc);
    const double modelFactor = bvxsgutils::InfoUtils::getMeterToUnitFactor(info->units);
    for (const auto& row : bvxanalysis::AnalyzeBBox(o.doc, info->rootNode).getItems()) {
        const auto [v, unit] = valueAndUnit(row.second);
        EXPECT_EQ(unit, bvxsgutils::InfoUtils::getUnitName(info->units)) << row.second;
        q.analyzeBox.push_back(v / modelFactor);
    }
    q.bom = bomQuantities(*o.doc, scratch(label + "-bom.csv"));
    q.slides = slideQuantities(*o.doc);
    q.package = packageQuantities(*o.doc, scratch(label + "-package"));
    const int units[2] = {bvxsg::SCInfo::UNIT_MILLIMETER, bvxsg::SCInfo::UNIT_METER};
    for (int k = 0; k < 2; ++k) {
        auto settings = std::make_shared<bvxgl::SCMeasure>();
        settings->m_settings->lengthUnit = units[k];
        o.doc->setSchema(settings->type(), settings);
        const fs::path csv = scratch(label + std::to_string(k) + ".csv");
        EXPECT_EQ(bvxmeasure::writeFaceReport(o.doc, csv.string(), nullptr, {}, &reportText),
                  bvxmeasure::ReportStatus::WRITTEN);
        std::ifstream in(csv, std::ios::binary);
        q.report[k] = reportFaces(std::string(std::istreambuf_iterator<char>(in), {}));
        const double f =
            bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<bvxsg::SCInfo::UNITS>(units[k]));
        for (FaceSize& face : q.report[k]) {
            face.area /= f * f;
            face.perimeter /= f;
        }
    }
    return q;
}

// Equal to four significant digits.
void expectSame(double a, double b, const std::string& what)
{
    EXPECT_NEAR(a, b, 5e-5 * std::max(std::abs(a), std::abs(b))) << what;
    EXPECT_GT(std::abs(a), 0.0) << what;
}

// One box part written in millimetres and in metres: every pane, the face report in either
// setting, the measured lengths and areas, the bill of materials' CSV (read by Python's csv
// module), the slides' overview text and the package's attributes give the same quantities.
TEST(MeasuredValuesInUnits, APartInMetresShowsWhatItShowsInMillimetres)
{
    // The density the program's attribute settings hold from its first start.
    ASSERT_TRUE(bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings\\Attribute", true)
                    .writeText(L"Density", L"7860.0"));
    const fs::path mmFile = scratch("box-mm.step"), mFile = scratch("box-m.step");
    ASSERT_EQ(bvxcad::engine::fixtures::writeBox(mmFile, {kX, kY, kZ}, "MM"), "");
    ASSERT_EQ(bvxcad::engine::fixtures::writeBox(mFile, {kX / 1000, kY / 1000, kZ / 1000}, "M"), "");
    const Quantities mm = quantitiesOf(mmFile, "box-mm"), m = quantitiesOf(mFile, "box-m");
    for (int i = 0; i < 3; ++i)
        expectSame(mm.shown.extent[i], m.shown.extent[i], "box size " + std::to_string(i));
    expectSame(mm.shown.longestEdge, m.shown.longestEdge, "an edge measured");
    expectSame(mm.shown.largestFace, m.shown.largestFace, "Area on the largest face");
    expectSame(mm.shown.faceSum, m.shown.faceSum, "Area on every face");
    expectSame(mm.shown.cornerDistance, m.shown.cornerDistance, "point to point");
    expectSame(mm.shown.extent[0], kX, "box length in millimetres");
    ASSERT_EQ(mm.analyzeBox.size(), 3u);
    ASSERT_EQ(m.analyzeBox.size(), 3u);
    for (int i = 0; i < 3; ++i)
        expectSame(mm.analyzeBox[i], m.analyzeBox[i], "Analyze dimension " + std::to_string(i));
    expectSame(mm.analyzeBox[2], kZ / 1000, "Analyze depth");
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "report in millimetres" : "report in metres");
        ASSERT_EQ(mm.report[k].size(), 6u);
        ASSERT_EQ(m.report[k].size(), mm.report[k].size());
        for (std::size_t f = 0; f < m.report[k].size(); ++f) {
            expectSame(mm.report[k][f].area, m.report[k][f].area, "face area " + std::to_string(f));
            expectSame(mm.report[k][f].perimeter, m.report[k][f].perimeter,
                       "face perimeter " + std::to_string(f));
            EXPECT_EQ(m.report[k][f].source, "exact surface");
        }
    }
    // The bill of materials, the slides and the package: the same quantities, the box's own
    // (its mass at the program's density of steel).
    const double volume = kX * kY * kZ * 1e-9, area = kBoxArea * 1e-6, mass = kSteel * volume;
    struct Written {
        const char* what;
        const std::map<std::string, double>& inMillimetres;
        const std::map<std::string, double>& inMetres;
        std::vector<std::pair<std::string, double>> known; // name, value in metres or kilograms
    };
    const Written written[] = {
        {"BOM CSV", mm.bom, m.bom, {{"Area", area}, {"Volume", volume}, {"Mass", mass}}},
        {"slides",
         mm.slides,
         m.slides,
         {{"Area", area},
          {"Volume", volume},
          {"Mass", mass},
          {"Length", kX / 1000},
          {"Width", kY / 1000},
          {"Depth", kZ / 1000}}},
        {"package", mm.package, m.package, {{"Area", area}, {"Volume", volume}, {"Mass", mass}}},
    };
    for (const Written& w : written) {
        SCOPED_TRACE(w.what);
        for (const auto& [name, value] : w.known) {
            ASSERT_TRUE(w.inMillimetres.count(name) && w.inMetres.count(name)) << name;
            expectSame(w.inMillimetres.at(name), w.inMetres.at(name), name);
            expectSame(w.inMetres.at(name), value, name + " as the file says");
        }
        EXPECT_EQ(w.inMillimetres.size(), w.inMetres.size());
        for (const auto& [name, value] : w.inMetres)
            if (w.inMillimetres.count(name))
                expectSame(w.inMillimetres.at(name), value, name);
    }
}

} // namespace
