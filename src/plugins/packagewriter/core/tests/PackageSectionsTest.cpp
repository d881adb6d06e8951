#include "ExportFixtures.h"
#include "SectionFixtures.h"
#include "StripDecoding.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCAttributes.h"
#include "datatools/BBoxUtils.h"
#include "framework/IStatusManager.h"
#include "math/MatrixUtils.h"
#include "plugins/packagewriter/core/GeometrySections.h"
#include "plugins/packagewriter/core/InfoSections.h"
#include "plugins/packagewriter/core/MeshSections.h"
#include "plugins/packagewriter/core/PackageSections.h"
#include "plugins/packagewriter/core/StructureSections.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using namespace bvxpkgtest;

namespace {

typedef std::map<std::string, SectionReader> Package;

// Writes every section of an export document the way the save road orders them and reads the
// files back.
Package writePackage(const bvxtest::TestDocument& doc, const bvxpkg::ExportOptions& options)
{
    bvxpkg::PackageInput in;
    in.folder = scratchFolder("package");
    in.source = documentOf(doc);
    bvxpkg::ExportDocumentBuilder builder(in.source, options);
    in.exported = builder.build();
    in.nodes = &builder.nodeMap();
    in.options = options;
    in.home = bvxmath::MatrixUtils::createIdentity();
    const bvxpkg::WrittenSections written = bvxpkg::writePackageSections(in);
    EXPECT_TRUE(written.ok);
    Package package;
    for (const auto& s : written.sections) {
        EXPECT_TRUE(s.ok) << bvxsys::toUtf8(s.path);
        const std::string path = bvxsys::toUtf8(s.path);
        package.emplace(path.substr(path.rfind('/') + 1), SectionReader(readFile(path)));
    }
    return package;
}

std::string nameOf(int k) { return "N" + std::to_string(k); }

// A model whose every node carries its own source key: name, translation, box, attribute, a
// mesh strip, a curve polyline and a straight edge all at x = key.
struct Model {
    const char* name;
    std::vector<std::pair<int, int>> edges; // parent, child (nodes made in key order)
    int nodeCount;
    std::vector<int> hidden;
    int viewOwner;
    std::vector<int> viewShows;
};

bvxtest::TestDocument build(const Model& m)
{
    DocumentBuilder b(GeometryForm::Records);
    const int material = b.addMaterial(1, 0, 0);
    const int line = b.addLineMaterial(0, 0, 1);
    for (int k = 0; k < m.nodeCount; ++k) {
        b.addNode(std::wstring(L"N") + std::to_wstring(k));
        const float x = static_cast<float>(k);
        b.setTranslation(k, x, 0, 0);
        b.setBox(k, P3(x, x, x), P3(x + 1, x + 1, x + 1));
        b.addAttribute(k, L"name", std::wstring(L"N") + std::to_wstring(k));
        b.addTriangleStrip(k, {P3(x, 0, 0), P3(x, 1, 0), P3(x, 0, 1), P3(x, 1, 1)}, -1, material);
        // A tessellated PMI of the node, its mesh at the same x.
        auto pmiMesh = std::make_shared<bvxsg::Mesh>();
        pmiMesh->vertices.resize(3);
        for (auto& v : pmiMesh->vertices)
            v.position = P3(x, 2, 2);
        const int meshKey = b.doc().scene->meshes.insert(pmiMesh);
        b.doc().scene->meshMaterial.insert(meshKey, material, -1);
        const int pmi = b.doc().pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(0)));
        b.doc().pmi->nodePmis.addChild(k, pmi);
        b.doc().pmi->pmiMeshes.addChild(pmi, meshKey);
        const int curve = b.addCurve(k);
        const int polyline = b.addPolyline(k, {P3(x, 5, 0), P3(x, 6, 0)}, -1, line);
        b.doc().topo->curvePolylines.addChild(curve, polyline);
        const int edge = b.addEdge(k);
        bvxsg::Edge e;
        e.kind = 0;
        b.doc().topo->edges.setValue(edge, e);
        b.addPolyline(k, {P3(x, 50, 0), P3(x, 51, 0)}, edge, line);
    }
    for (const auto& e : m.edges)
        b.doc().topo->nodeTree.addChild(e.first, e.second);
    b.addView(m.viewOwner, L"View", {}, m.viewShows);
    auto doc = b.build();
    // The part-level bill of materials: one row per leaf, named after it.
    auto bom = std::make_shared<bvxsg::SCBom>(doc.topo);
    bvxsgutils::BOMUtils::createBOM(doc.topo, bom, doc.info->rootNode);
    doc.set(bom);
    for (int h : m.hidden)
        hide(doc, h);
    return doc;
}

} // namespace

// Over models whose numberings coincide and models where they do not, every node reference of
// every section names the same node as "nodenames" does at that index.
TEST(PackageSections, EveryNodeReferenceNamesTheSameNode)
{
    const std::vector<Model> models = {
        {"keys in pre-order, all shown", {{0, 1}, {1, 2}, {0, 3}}, 4, {}, 2, {3}},
        {"one hidden node, hidden export off", {{0, 1}, {1, 2}, {0, 3}}, 4, {1}, 3, {}},
        {"keys out of pre-order", {{0, 3}, {3, 1}, {0, 2}}, 4, {}, 1, {2}},
        {"a node under two parents", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 4, {}, 3, {3}},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        const auto doc = build(m);
        bvxpkg::ExportOptions options;
        options.exportHidden = false;
        Package p = writePackage(doc, options);
        bvxpkg::ExportDocumentBuilder again(documentOf(doc), options);
        again.build();
        const bvxpkg::ExportNodeMap& map = again.nodeMap();
        const bool coincide = map.coincides(m.nodeCount);
        EXPECT_EQ(coincide, m.edges.size() == 3 && m.hidden.empty() && m.edges[0].second == 1);

        // nodenames: the reference numbering.
        SectionReader& nn = p.at("nodenames");
        const int n = nn.i32();
        ASSERT_EQ(n, static_cast<int>(map.exportToSource.size()));
        std::vector<std::string> byIndex;
        std::vector<int> source;
        for (int i = 0; i < n; ++i) {
            byIndex.push_back(nn.text());
            source.push_back(std::stoi(byIndex.back().substr(1)));
            if (coincide) {
                EXPECT_EQ(source.back(), i);
            }
        }
        std::set<int> exportedSources(source.begin(), source.end());

        // transforms and bboxes: record i is node i's (the root carries the model box).
        SectionReader& tr = p.at("transforms");
        ASSERT_EQ(tr.i32(), n);
        SectionReader& bb = p.at("bboxes");
        ASSERT_EQ(bb.i32(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(tr.mat4()[12], static_cast<float>(source[static_cast<std::size_t>(i)])) << i;
            tr.get<std::uint32_t>();
            const V3 min = bb.vec3();
            bb.vec3();
            if (i > 0) {
                EXPECT_FLOAT_EQ(min[1], static_cast<float>(source[static_cast<std::size_t>(i)])) << i;
            }
        }

        // nodevisibility: as stored when the numberings coincide, else per node.
        SectionReader& nv = p.at("nodevisibility");
        const std::vector<bool>& bits = doc.rt->visibility.nodeVisible;
        const int b = nv.i32();
        ASSERT_EQ(b, coincide ? static_cast<int>(bits.size()) : n);
        for (int i = 0; i < b; ++i) {
            const int s = coincide ? i : source[static_cast<std::size_t>(i)];
            EXPECT_EQ(nv.i32(), bits[static_cast<std::size_t>(s)] ? 1 : 0) << i;
        }

        // nodemap: the children of node i are the exported children of its source node.
        const auto children = p.at("nodemap").listOfLists();
        ASSERT_EQ(static_cast<int>(children.size()), n);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> expected;
            for (int c : doc.topo->nodeTree.getValue(source[static_cast<std::size_t>(i)]))
                if (exportedSources.count(c))
                    expected.push_back(nameOf(c));
            std::vector<std::string> got;
            for (int c : children[static_cast<std::size_t>(i)])
                got.push_back(byIndex.at(static_cast<std::size_t>(c)));
            EXPECT_EQ(got, expected) << "children of " << i;
        }

        // Meshes: the strip of a node lies at x = its source key, and every node that places a
        // mesh (geompartmap, matpartgeompairmap) is that node.
        std::vector<float> meshX;
        for (const std::string& record : p.at("meshes").offsetRecords()) {
            const DecodedMesh dm = decodeFloatMesh(record);
            ASSERT_FALSE(dm.positions.empty());
            meshX.push_back(dm.positions.front()[0]);
        }
        const auto placed = p.at("geompartmap").listOfLists();
        ASSERT_EQ(placed.size(), meshX.size());
        std::multiset<int> placements;
        for (std::size_t g = 0; g < placed.size(); ++g)
            for (int i : placed[g]) {
                EXPECT_FLOAT_EQ(meshX[g], static_cast<float>(source.at(static_cast<std::size_t>(i))));
                placements.insert(i);
            }
        EXPECT_EQ(placements.size(), static_cast<std::size_t>(2 * n)); // a strip and a PMI per node
        SectionReader& pairs = p.at("matpartgeompairmap");
        const int groups = pairs.i32();
        std::size_t pairCount = 0;
        for (int a = 0; a < groups; ++a) {
            const int c = pairs.i32();
            for (int k = 0; k < c; ++k, ++pairCount) {
                const int mesh = pairs.i32(), node = pairs.i32();
                EXPECT_FLOAT_EQ(meshX.at(static_cast<std::size_t>(mesh)),
                                static_cast<float>(source.at(static_cast<std::size_t>(node))));
            }
        }
        EXPECT_EQ(pairCount, placements.size());
        EXPECT_TRUE(pairs.atEnd());

        // Polylines of a node (its curve's) and points of a node lie at x = its source key.
        std::vector<float> lineX;
        for (const std::string& record : p.at("polylines").offsetRecords()) {
            SectionReader r(record);
            ASSERT_GT(r.i32(), 0);
            lineX.push_back(r.vec3()[0]);
        }
        const auto nodeLines = p.at("nodepolylinemap").listOfLists();
        ASSERT_EQ(static_cast<int>(nodeLines.size()), n);
        for (int i = 0; i < n; ++i) {
            // Its curve's polyline, stored once for a node exported twice.
            ASSERT_EQ(nodeLines[static_cast<std::size_t>(i)].size(), 1u) << i;
            for (int k : nodeLines[static_cast<std::size_t>(i)])
                EXPECT_FLOAT_EQ(lineX.at(static_cast<std::size_t>(k)),
                                static_cast<float>(source[static_cast<std::size_t>(i)]));
        }
        SectionReader& pts = p.at("points");
        std::vector<V3> points;
        for (int k = pts.i32(); k > 0; --k)
            points.push_back(pts.vec3());
        const auto nodePoints = p.at("nodePoints").listOfLists();
        for (std::size_t i = 0; i < nodePoints.size(); ++i)
            for (int k : nodePoints[i])
                EXPECT_FLOAT_EQ(points.at(static_cast<std::size_t>(k))[0], static_cast<float>(source.at(i)));

        // nodeattributes: as stored when the numberings coincide, else node i lists its source
        // node's attributes.
        const auto owners = p.at("nodeattributes").listOfLists();
        SectionReader& at = p.at("attributes");
        std::vector<std::string> values;
        for (int k = at.i32(); k > 0; --k) {
            at.text();
            values.push_back(at.text());
        }
        ASSERT_EQ(static_cast<int>(owners.size()), coincide ? doc.attributes->owners.size() : n);
        for (std::size_t i = 0; i < owners.size(); ++i)
            for (int a : owners[i])
                EXPECT_EQ(values.at(static_cast<std::size_t>(a)),
                          nameOf(coincide ? static_cast<int>(i) : source[i]));

        // bom: every node of a row is a node of that name.
        SectionReader& bomRows = p.at("bom");
        const int rows = bomRows.i32();
        ASSERT_GT(rows, 0);
        for (int r = 0; r < rows; ++r) {
            const std::string rowName = bomRows.text();
            const std::vector<int> rowNodes = bomRows.ints();
            // A row of nodes that are not exported keeps its name and lists none.
            EXPECT_EQ(rowNodes.empty(), !exportedSources.count(std::stoi(rowName.substr(1)))) << rowName;
            for (int i : rowNodes)
                EXPECT_EQ(byIndex.at(static_cast<std::size_t>(i)), rowName);
        }
        EXPECT_TRUE(bomRows.atEnd());

        // Model views: the view's node, and the nodes it shows with the paths to them.
        SectionReader& cams = p.at("mvcameras");
        ASSERT_EQ(cams.i32(), 1);
        const int owner = cams.i32();
        EXPECT_EQ(byIndex.at(static_cast<std::size_t>(owner)), nameOf(m.viewOwner));
        const auto shown = p.at("mvnodes").listOfLists();
        ASSERT_EQ(shown.size(), 1u);
        std::set<std::string> shownNames;
        for (int i : shown[0])
            shownNames.insert(byIndex.at(static_cast<std::size_t>(i)));
        EXPECT_TRUE(shownNames.count(nameOf(0)));
        EXPECT_TRUE(shownNames.count(nameOf(m.viewOwner)));
        for (int s : m.viewShows)
            EXPECT_TRUE(shownNames.count(nameOf(s)));
        EXPECT_TRUE(std::is_sorted(shown[0].begin(), shown[0].end()));
    }
}

// Every section of a fixture package reads back to the export document's content.
TEST(PackageSections, APackageReadsBackToItsExportDocument)
{
    const Model m{"fixture", {{0, 1}, {1, 2}}, 3, {}, 1, {}};
    const auto doc = build(m);
    bvxpkg::ExportOptions options;
    Package p = writePackage(doc, options);
    bvxpkg::ExportDocumentBuilder builder(documentOf(doc), options);
    const auto exported = builder.build();
    const bvxpkg::DocumentTables t = bvxpkg::DocumentTables::of(*exported);

    const auto meshes = p.at("meshes").offsetRecords();
    ASSERT_EQ(static_cast<int>(meshes.size()), t.scene->meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const DecodedMesh dm = decodeFloatMesh(meshes[i]);
        const bvxsg::Mesh& mesh = *t.scene->meshes.getValue(static_cast<int>(i));
        ASSERT_EQ(dm.positions.size(), mesh.vertices.size());
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
            for (unsigned char c = 0; c < 3; ++c)
                EXPECT_EQ(dm.positions[v][c], mesh.vertices[v].position[c]);
    }
    // Each node's strip, then its PMI's mesh.
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < meshes.size(); ++i)
        types.push_back(i % 2 ? 0x800000u : 0x8000u);
    EXPECT_EQ(p.at("meshtypes").flagTable(), types);
    SectionReader& materials = p.at("materials");
    ASSERT_EQ(materials.i32(), t.rt->appearance.materials.size());
    EXPECT_FLOAT_EQ(materials.colour()[0], t.scene->meshMaterials.getValue(0).ambient[0]);
    EXPECT_FLOAT_EQ(materials.colour()[0], 1.0f);
    EXPECT_EQ(p.count("mattexmap"), 0u);

    const auto lines = p.at("polylines").offsetRecords();
    ASSERT_EQ(static_cast<int>(lines.size()), t.scene->polylines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SectionReader r(lines[i]);
        const bvxsg::Polyline& pl = *t.scene->polylines.getValue(static_cast<int>(i));
        ASSERT_EQ(r.i32(), static_cast<int>(pl.points.size()));
        for (const auto& q : pl.points)
            EXPECT_EQ(r.vec3()[1], q[1]);
        EXPECT_EQ(r.ints(), pl.starts);
        EXPECT_TRUE(r.atEnd());
    }
    // Every export polyline is a curve's.
    EXPECT_EQ(p.at("polylinetypes").flagTable(), std::vector<std::uint32_t>(lines.size(), 0x80u));
    SectionReader& pl = p.at("plmaterials");
    ASSERT_EQ(pl.i32(), static_cast<int>(lines.size()));
    EXPECT_FLOAT_EQ(pl.colour()[2], 1.0f);
    SectionReader& unique = p.at("unqplmaterials");
    EXPECT_EQ(unique.i32(), 1);

    SectionReader& names = p.at("mvnames");
    EXPECT_EQ(names.i32(), 1);
    EXPECT_EQ(names.text(), "View");
    SectionReader& cams = p.at("mvcameras");
    cams.i32();
    EXPECT_EQ(cams.i32(), 1); // the view's node
    EXPECT_EQ(cams.i32(), 1); // with a camera: three vectors
    EXPECT_FLOAT_EQ(cams.vec3()[2], 10.0f);
    cams.vec3();
    EXPECT_FLOAT_EQ(cams.vec3()[1], 1.0f);
    EXPECT_TRUE(cams.atEnd());
    EXPECT_EQ(p.at("mvnodes").listOfLists(), std::vector<std::vector<int>>({{0, 1, 2}}));
    EXPECT_EQ(p.at("sections").i32(), 0);
    EXPECT_EQ(p.at("mvsections").listOfLists(), std::vector<std::vector<int>>({{}}));
    EXPECT_EQ(p.at("mvpolylines").listOfLists(), std::vector<std::vector<int>>({{}}));
}

// A mesh of several arrays in the quantized form: one record holds every triangle of the
// source arrays, the box over all of them, texture values 0 where a vertex has none.
TEST(PackageSections, QuantizedMeshesOfSeveralArraysKeepEveryTriangle)
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    const auto add = [](auto& array, std::initializer_list<V3> points) {
        for (const V3& p : points) {
            typename std::remove_reference<decltype(array)>::type::value_type v{};
            v.position = p;
            v.normal = V3(0, 0, 1);
            array.push_back(v);
        }
    };
    add(mesh->vertices, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)});
    add(mesh->colorVertices, {V3(10, 0, 0), V3(11, 0, 0), V3(10, 1, 0)});
    add(mesh->textureVertices, {V3(-5, 0, 4), V3(-4, 0, 4), V3(-5, 1, 4), V3(-4, 1, 4)});
    for (std::size_t i = 0; i < mesh->textureVertices.size(); ++i)
        mesh->textureVertices[i].texCoord = bvxmath::Tuple<float, 2>(0.25f * static_cast<float>(i), 0.5f);
    bvxpkg::MeshColumn meshes;
    meshes.insert(mesh);
    const std::string bytes =
        bytesOf([&](bvxpkg::RecordStream& out) { bvxpkg::writeQuantizedMeshRecords(out, meshes); });
    SectionReader r(bytes);
    const auto records = r.offsetRecords();
    ASSERT_EQ(records.size(), 1u);
    const DecodedMesh dm = decodeQuantizedMesh(records[0]);
    ASSERT_TRUE(dm.textured);
    ASSERT_EQ(dm.texCoords.size(), dm.positions.size());

    // Snap decoded positions back onto the source vertices and compare the triangles.
    std::vector<V3> all;
    for (const auto& v : mesh->vertices)
        all.push_back(v.position);
    for (const auto& v : mesh->colorVertices)
        all.push_back(v.position);
    for (const auto& v : mesh->textureVertices)
        all.push_back(v.position);
    const auto idOf = [&](const V3& p) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            float d = 0;
            for (unsigned char c = 0; c < 3; ++c)
                d = std::max(d, std::fabs(all[i][c] - p[c]));
            if (d < 1e-3f)
                return static_cast<std::uint32_t>(i);
        }
        ADD_FAILURE() << "a decoded vertex lies on no source vertex";
        return 9999u;
    };
    std::vector<std::uint32_t> ids;
    for (const V3& p : dm.positions)
        ids.push_back(idOf(p));
    std::vector<Tri> decoded;
    stripTriangles(ids, decoded);
    std::sort(decoded.begin(), decoded.end());
    std::vector<Tri> expected;
    std::size_t base = 0;
    for (std::size_t n : {mesh->vertices.size(), mesh->colorVertices.size(), mesh->textureVertices.size()}) {
        std::vector<std::uint32_t> strip;
        for (std::size_t i = 0; i < n; ++i)
            strip.push_back(static_cast<std::uint32_t>(base + i));
        stripTriangles(strip, expected);
        base += n;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decoded, expected);
    // Texture values: 0 for the untextured vertices, the source's for the textured ones.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] >= all.size())
            continue;
        const bool textured = ids[i] >= 8;
        const float u = textured ? mesh->textureVertices[ids[i] - 8].texCoord[0] : 0.0f;
        EXPECT_NEAR(dm.texCoords[i][0], u, 1e-4f) << i;
    }
}

namespace {

class CancellingStatus : public bvx::IStatusManager {
public:
    void setStatusText(const wchar_t*, bool) override { }
    void setProgress(int percent, bool) override { progress.push_back(percent); }
    bool isCancelled() override { return ++asked > cancelAfter; }
    void reset() override { }
    int getProgressCount() override { return 0; }
    void showProgress(bool, bool) override { }
    int cancelAfter = 0;
    int asked = 0;
    std::vector<int> progress;
};

} // namespace

TEST(PackageSections, AFailedOrCancelledSectionEndsTheRoad)
{
    const auto doc = build(Model{"small", {{0, 1}}, 2, {}, 0, {}});
    bvxpkg::PackageInput in;
    in.source = documentOf(doc);
    bvxpkg::ExportDocumentBuilder builder(in.source, {});
    in.exported = builder.build();
    in.nodes = &builder.nodeMap();
    in.home = bvxmath::MatrixUtils::createIdentity();

    in.folder = scratchFolder("gone") + L"/missing";
    bvxpkg::WrittenSections w = bvxpkg::writePackageSections(in);
    EXPECT_FALSE(w.ok);
    ASSERT_EQ(w.sections.size(), 1u); // nothing after the failed "meshes"

    // Cancelled while the meshes are written (after the first of two), and after "meshtypes".
    in.folder = scratchFolder("cancel");
    const int meshCount = in.exported ? bvxpkg::DocumentTables::of(*in.exported).scene->meshes.size() : 0;
    ASSERT_EQ(meshCount, 4);
    for (int after : {1, meshCount}) {
        SCOPED_TRACE(after);
        CancellingStatus status;
        status.cancelAfter = after;
        in.status = &status;
        w = bvxpkg::writePackageSections(in);
        EXPECT_TRUE(w.ok);
        EXPECT_TRUE(w.cancelled);
        ASSERT_EQ(w.sections.size(), 2u);
        SectionReader meshes(readFile(bvxsys::toUtf8(w.sections[0].path)));
        EXPECT_EQ(meshes.i32(), meshCount);
        const std::int64_t first = meshes.i64();
        EXPECT_EQ(first == 0, after == 1); // an all-zero table when cancelled inside
        if (after == meshCount) {
            EXPECT_EQ(status.progress, std::vector<int>({25, 50, 75, 100}));
        }
    }
}

// The GD&T annotations and the sketches the markup tool files (PMI of kinds 2, 4, 5 and 8; the
// circle and the rectangle of kind 2), each drawn by its polyline: every one reaches the
// package as a polyline of the view it was filed in.
TEST(PackageSections, EveryAnnotationKindIsCarriedInItsView)
{
    DocumentBuilder b(GeometryForm::Records);
    b.addNode(L"Part");
    b.addTriangleStrip(0, {P3(0, 0, 0), P3(0, 1, 0), P3(1, 0, 0), P3(1, 1, 0)});
    const struct {
        int type;
        const wchar_t* name;
    } kinds[] = {{2, L"Balloon (1)"}, {4, L"Datum_Tag_A"}, {5, L"B1"},
                 {8, L"F1"},          {2, L"Circle (1)"},  {2, L"Rectangle (1)"}};
    std::vector<int> annotations;
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto record = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(kinds[i].type));
        record->setName(kinds[i].name);
        const int pmi = b.doc().pmi->pmis.insert(record);
        b.doc().pmi->nodePmis.addChild(0, pmi);
        b.doc().pmi->pmiNode.insert(pmi, 0, -1);
        const float x = 10.0f + static_cast<float>(i);
        b.addPmiPolyline(pmi, {P3(x, 0, 0), P3(x, 1, 0), P3(x, 1, 1)});
        annotations.push_back(pmi);
    }
    b.addView(0, L"Annotations", annotations, {});
    const auto doc = b.build();
    Package p = writePackage(doc, bvxpkg::ExportOptions());

    const auto lines = p.at("polylines").offsetRecords();
    const auto shown = p.at("mvpolylines").listOfLists();
    ASSERT_EQ(shown.size(), 1u);
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(bvxsys::toUtf8(kinds[i].name));
        int found = -1;
        // A record: the point count, then the points.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            std::int32_t count = 0;
            float x = 0.0f;
            if (lines[k].size() >= 8) {
                std::memcpy(&count, lines[k].data(), 4);
                std::memcpy(&x, lines[k].data() + 4, 4);
            }
            if (count == 3 && x == 10.0f + static_cast<float>(i))
                found = static_cast<int>(k);
        }
        ASSERT_GE(found, 0) << "not in the package";
        EXPECT_NE(std::find(shown[0].begin(), shown[0].end(), found), shown[0].end()) << "not in its view";
    }
}
