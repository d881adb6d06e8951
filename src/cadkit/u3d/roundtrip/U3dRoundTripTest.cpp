// The viewer's own 3D PDF and U3D output read back through the kit: every model of the 3D PDF
// exporter's test table, written as a bare U3D file and as a 3D PDF, read in this process and in
// a reader process (the PDF also the importer's way: its stream first, then that stream as a
// file), gives the triangles, box, names and material colours it was written from. And the
// hostile PDF streams end the read with their reason.
#include "../tests/U3dTestModel.h"

#include "cadkit/engine/Engine.h"
#include "data/SCFactory.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDelayImporter.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"
#include "plugins/pdfwritebridge/PDFWriteBridge.h"
#include "plugins/pdfwritebridge/SceneCollector.h"
#include "plugins/pdfwritebridge/U3DWriter.h"
#include "plugins/pdfwritebridge/tests/Fixtures.h"
#include "testsupport/RecordingStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

namespace bvxcad::u3dtest {
namespace {

namespace fs = std::filesystem;

// A folder of this run's own, removed when the run ends.
fs::path scratch()
{
    struct Folder {
        fs::path path;
        Folder()
        {
            const char* tmp = std::getenv("TMPDIR");
            path = fs::path(tmp ? tmp : "/tmp") / ("u3d-roundtrip-" + std::to_string(::getpid()));
            fs::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

void put(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// What a model read back is compared on.
struct Summary {
    std::size_t triangles = 0;
    std::array<double, 6> box{};
    std::map<std::string, std::size_t> trianglesPerName;
    std::map<std::string, Vec3> colourPerName;
};

Summary summary(const ModelFile& m)
{
    Summary s;
    const std::vector<Triangle> tris = triangles(m);
    s.triangles = tris.size();
    s.box = box(tris);
    for (const Triangle& t : tris) {
        ++s.trianglesPerName[t.node];
        s.colourPerName[t.node] = t.colour;
    }
    return s;
}

// The same from the scene the exporter wrote: each model node placed through its parents.
Summary summary(const bvxpdf3d::StreamScene& scene)
{
    Summary s;
    std::vector<Triangle> tris;
    for (const bvxpdf3d::StreamNode& n : scene.nodes) {
        if (n.kind != bvxpdf3d::StreamNode::Model)
            continue;
        const bvxpdf3d::StreamMesh& mesh = scene.meshes.at(n.mesh);
        Mat4 world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (auto at = static_cast<std::size_t>(&n - scene.nodes.data()); at != bvxpdf3d::StreamNode::kWorld;
             at = scene.nodes[at].parent) {
            Mat4 m;
            for (std::size_t i = 0; i < 16; ++i)
                m[i] = scene.nodes[at].matrix[i];
            world = u3dtest::multiply(m, world);
        }
        const std::string name = bvxsys::toUtf8(n.name);
        for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
            const std::size_t shading = mesh.triangleShadings.empty() ? 0 : mesh.triangleShadings.at(t / 3);
            const auto& d = scene.materials.at(n.materials.at(shading)).diffuse;
            s.colourPerName[name] = {d[0], d[1], d[2]};
            Triangle tri;
            for (std::size_t c = 0; c < 3; ++c) {
                const double p[3] = {mesh.positions[3 * mesh.triangles[t + c]], mesh.positions[3 * mesh.triangles[t + c] + 1],
                                     mesh.positions[3 * mesh.triangles[t + c] + 2]};
                tri.corners[c] = u3dtest::apply(world, p);
            }
            tris.push_back(tri);
            ++s.trianglesPerName[name];
        }
    }
    s.triangles = tris.size();
    s.box = box(tris);
    return s;
}

void expectSame(const Summary& got, const Summary& want)
{
    EXPECT_EQ(got.triangles, want.triangles);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(got.box[k], want.box[k], 1e-5) << k;
    EXPECT_EQ(got.trianglesPerName, want.trianglesPerName);
    ASSERT_EQ(got.colourPerName.size(), want.colourPerName.size());
    for (const auto& [name, c] : want.colourPerName)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got.colourPerName.at(name)[k], c[k], 1e-6) << name;
}

struct Case {
    const char* name;
    pdf3dtest::Model (*model)();
};

class ExporterModels : public ::testing::TestWithParam<Case> {};

TEST_P(ExporterModels, ReadBackAsU3DAndAs3DPdf)
{
    const pdf3dtest::Model m = GetParam().model();
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(m.doc);
    ASSERT_FALSE(collected.scene.nodes.empty());
    const Summary want = summary(collected.scene);
    const fs::path folder = scratch();
    const fs::path u3d = folder / (std::string(GetParam().name) + ".u3d");
    put(u3d, bvxpdf3d::U3DWriter().write(collected.scene));
    const fs::path pdf = folder / (std::string(GetParam().name) + ".pdf");
    bvxpdf3d::PDFWriteBridge bridge;
    ASSERT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, nullptr, nullptr), 0);

    const std::unique_ptr<Kit> here = engine::makeKit();
    const std::unique_ptr<Kit> reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (Kit* kit : {here.get(), reader.get()})
        for (const fs::path& file : {u3d, pdf}) {
            SCOPED_TRACE(file.filename().string() + (kit == here.get() ? " in this process" : " in a reader"));
            std::shared_ptr<const ModelFile> model;
            const Result r = kit->load(file, {}, nullptr, model);
            ASSERT_EQ(r.status, Status::Ok) << r.message;
            ASSERT_TRUE(model);
            expectSame(summary(*model), want);
            // The unit the model was written in comes back with it, so it reads at its size.
            EXPECT_TRUE(model->unitFromFile);
            EXPECT_NEAR(model->unitMm, 1000 * collected.scene.metresPerUnit, 1e-9);
        }
    // The importer's way for a PDF: the stream, then the stream as a U3D file of its own.
    std::vector<Stream3D> streams;
    ASSERT_EQ(reader->pdf3DStreams(pdf, streams).status, Status::Ok);
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].kind, Stream3D::U3d);
    const fs::path stream = folder / "stream.u3d";
    put(stream, streams[0].bytes);
    std::shared_ptr<const ModelFile> model;
    const Result r = reader->load(stream, {}, nullptr, model);
    ASSERT_EQ(r.status, Status::Ok) << r.message;
    expectSame(summary(*model), want);
}

// The viewer's way: the importer back end (with the kit module behind it) opens the exporter's
// PDF and U3D file into a document with the exporter's node names and meshes.
TEST_P(ExporterModels, OpenThroughTheImporter)
{
    const pdf3dtest::Model m = GetParam().model();
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(m.doc);
    std::set<std::wstring> names;
    for (const bvxpdf3d::StreamNode& n : collected.scene.nodes)
        names.insert(n.name);
    const fs::path folder = scratch();
    const fs::path u3d = folder / (std::string(GetParam().name) + "-import.u3d");
    put(u3d, bvxpdf3d::U3DWriter().write(collected.scene));
    const fs::path pdf = folder / (std::string(GetParam().name) + "-import.pdf");
    bvxpdf3d::PDFWriteBridge bridge;
    ASSERT_EQ(bridge.save(pdf.wstring().c_str(), m.doc, nullptr, nullptr), 0);

    const std::wstring backEnd = bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/etc/cadbridge.so");
    bvx::DLLFuncPtrHelper<bvximp::IDelayImporter> binding(backEnd, "create", "destroy");
    ASSERT_TRUE(binding.isValid()) << binding.error();
    bvximp::IDelayImporter* importer = nullptr;
    ASSERT_EQ(binding.create(importer), 0);
    for (const fs::path& file : {u3d, pdf}) {
        SCOPED_TRACE(file.filename().string());
        const std::wstring path = bvxsys::fromUtf8(file.string());
        std::shared_ptr<bvximp::IDocument> doc = importer->createDocument(bvxsg::createFactory(), path.c_str(), false);
        ASSERT_TRUE(doc);
        bvxtest::RecordingStatus status;
        ASSERT_EQ(doc->load(-1, -1, nullptr, &status), 0) << bvxsys::toUtf8(status.last);
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
        auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
        ASSERT_TRUE(topo && res);
        std::set<std::wstring> read;
        for (int i = 0; i < topo->nodes.size(); ++i)
            if (names.count(topo->nodes.getValue(i).name()))
                read.insert(topo->nodes.getValue(i).name());
        EXPECT_EQ(read, names);
        EXPECT_GE(res->meshPrimitives.size(), 1);
    }
    EXPECT_EQ(binding.destroy(importer), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ExporterModels,
                         ::testing::Values(Case{"Cube", pdf3dtest::cube},
                                           Case{"TwoInstances", pdf3dtest::twoInstances},
                                           Case{"TwoMaterials", pdf3dtest::twoMaterials},
                                           Case{"Assembly", pdf3dtest::assembly}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests' own encoder's compressed file (meshes from resolution updates, a point set and a
// line set) comes out of a reader process as it reads in this one.
TEST(U3dReaderProcess, GivesWhatThisProcessReads)
{
    const fs::path folder = scratch() / "encoded";
    const fs::path script = fs::path(BVX_TEST_DATA_DIR).parent_path().parent_path() / "tests" / "u3d_encoder.py";
    ASSERT_EQ(std::system(("python3 '" + script.string() + "' '" + folder.string() + "'").c_str()), 0);
    const std::unique_ptr<Kit> here = engine::makeKit();
    const std::unique_ptr<Kit> reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    std::shared_ptr<const ModelFile> a, b;
    ASSERT_EQ(here->load(folder / "compressed.u3d", {}, nullptr, a).status, Status::Ok);
    ASSERT_EQ(reader->load(folder / "compressed.u3d", {}, nullptr, b).status, Status::Ok);
    expectSame(summary(*b), summary(*a));
    const Marks ma = marks(*a), mb = marks(*b);
    EXPECT_EQ(mb.points.size(), ma.points.size());
    EXPECT_EQ(mb.lines.size(), ma.lines.size());
    EXPECT_GT(mb.points.size(), 0u);
    EXPECT_GT(mb.lines.size(), 0u);
    EXPECT_EQ(summary(*b).triangles, 80u);
}

// A one-page PDF whose 3D annotation holds `stream` as a U3D stream.
std::string pdfWith(const std::vector<std::uint8_t>& stream)
{
    std::string pdf = "%PDF-1.6\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [4 0 R] >> endobj\n"
                      "4 0 obj << /Type /Annot /Subtype /3D /Rect [0 0 100 100] /3DD 5 0 R >> endobj\n"
                      "5 0 obj << /Type /3D /Subtype /U3D /Length " +
        std::to_string(stream.size()) + " >> stream\n";
    pdf.append(stream.begin(), stream.end());
    return pdf + "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

TEST(U3dPdfRoad, HostileStreamsEndTheReadWithTheirReason)
{
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(pdf3dtest::twoInstances().doc);
    const std::vector<std::uint8_t> good = bvxpdf3d::U3DWriter().write(collected.scene);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        const char* message;
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> b = good;
        b.resize(b.size() - 30);
        cases.push_back({"truncated", b, "claims"});
    }
    {
        // A mesh block that claims far more data than the stream holds.
        std::vector<std::uint8_t> b = good;
        const std::uint32_t huge = 0x7FFFFFF0u;
        std::uint32_t headerData = 0; // the file header block's data size (a multiple of four here)
        std::memcpy(&headerData, good.data() + 4, 4);
        const std::size_t header = 12 + headerData;
        std::memcpy(b.data() + header + 4, &huge, 4);
        cases.push_back({"huge block", b, "claims"});
    }
    {
        // The second node's parent becomes the first, and the first's the second.
        Data file = Data::header();
        file.groupChain("Nut", "Bolt").groupChain("Bolt", "Nut");
        cases.push_back({"cycle", file.bytes, "own ancestor"});
    }
    const fs::path folder = scratch();
    const std::unique_ptr<Kit> reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = folder / (std::string(c.name) + ".pdf");
        const std::string text = pdfWith(c.stream);
        std::ofstream(pdf, std::ios::binary) << text;
        std::shared_ptr<const ModelFile> model;
        const Result r = reader->load(pdf, {}, nullptr, model);
        EXPECT_EQ(r.status, Status::ReadFailed);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_FALSE(model);
    }
}

} // namespace
} // namespace bvxcad::u3dtest
