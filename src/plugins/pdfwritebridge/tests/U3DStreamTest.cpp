// The U3D stream of small models read back by the test walker: block order, sizes and padding,
// names, transforms and counts; the cube byte for byte against its golden stream.
#include "Fixtures.h"
#include "SceneCollector.h"
#include "U3DWriter.h"

#include "testsupport/U3DReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace pdf3dtest;
namespace u3d = bvxtest::u3d;

std::vector<std::uint8_t> streamOf(const Model& m)
{
    return bvxpdf3d::U3DWriter().write(bvxpdf3d::collectScene(m.doc).scene);
}

TEST(U3DStream, CubeMatchesItsGoldenStream)
{
    const std::vector<std::uint8_t> bytes = streamOf(cube());
    const std::string golden = std::string(BVX_TEST_DATA_DIR) + "/cube.u3d";
    std::ifstream in(golden, std::ios::binary);
    const std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes != expected) {
        const std::string actual = std::string(BVX_TEST_BIN_DIR) + "/cube.u3d";
        std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        FAIL() << "the cube's stream differs from " << golden << "; this build's stream is " << actual;
    }

    const u3d::Stream s = u3d::read(bytes);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.major, 0);
    EXPECT_EQ(s.profile, 12u); // without compression, with the unit named
    EXPECT_EQ(s.encoding, 106u);
    // Header, the root's and the part's chains, the mesh's chain, shader, material, base mesh.
    std::vector<std::uint32_t> types;
    for (const u3d::Block& b : s.blocks)
        types.push_back(b.type);
    EXPECT_EQ(types,
              (std::vector<std::uint32_t>{0x00443355, 0xFFFFFF14, 0xFFFFFF14, 0xFFFFFF14, 0xFFFFFF53,
                                          0xFFFFFF54, 0xFFFFFF3B}));
    EXPECT_EQ(s.modifierTypes, (std::vector<std::uint32_t>{0xFFFFFF21, 0xFFFFFF22, 0xFFFFFF45, 0xFFFFFF31}));
    ASSERT_EQ(s.nodes.size(), 2u);
    EXPECT_TRUE(s.nodes[0].group);
    EXPECT_EQ(s.nodes[0].name, "Root");
    EXPECT_EQ(s.nodes[0].parents, (std::vector<std::string>{""}));
    EXPECT_EQ(s.nodes[1].name, "Cube");
    EXPECT_EQ(s.nodes[1].chain, "Cube");
    EXPECT_EQ(s.nodes[1].parents, (std::vector<std::string>{"Root"}));
    EXPECT_EQ(s.nodes[1].visibility, 3u);
    const u3d::Mesh* mesh = s.mesh(s.nodes[1].resource);
    ASSERT_TRUE(mesh && mesh->base);
    EXPECT_EQ(mesh->faces, 12u);
    EXPECT_EQ(mesh->facePositions.size(), 12u);
    EXPECT_EQ(mesh->minResolution, mesh->positions);
    EXPECT_EQ(mesh->maxResolution, mesh->positions);
    ASSERT_EQ(s.shadings.size(), 1u);
    EXPECT_EQ(s.shadings[0].name, "Cube");
    const u3d::Shader* shader = s.shader(s.shadings[0].shaders.at(0).at(0));
    ASSERT_TRUE(shader);
    const u3d::Material* material = s.material(shader->material);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->diffuse, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(material->opacity, 1.0f);
}

// Every face of the cube points outwards: its winding agrees with the normals.
TEST(U3DStream, TrianglesKeepTheirWindingAndNormals)
{
    const u3d::Stream s = u3d::read(streamOf(cube()));
    ASSERT_EQ(s.error, "");
    const u3d::Mesh& m = s.meshes.at(0);
    for (std::size_t f = 0; f < m.facePositions.size(); ++f) {
        float p[3][3], n[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) {
                p[c][k] = m.positionData[3 * m.facePositions[f][static_cast<std::size_t>(c)] + static_cast<std::size_t>(k)];
                n[k] += m.normalData[3 * m.faceNormals[f][static_cast<std::size_t>(c)] + static_cast<std::size_t>(k)];
            }
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float centre[3] = {p[0][0] + p[1][0] + p[2][0] - 1.5f, p[0][1] + p[1][1] + p[2][1] - 1.5f,
                                 p[0][2] + p[1][2] + p[2][2] - 1.5f};
        EXPECT_GT(cross[0] * centre[0] + cross[1] * centre[1] + cross[2] * centre[2], 0) << "face " << f;
        EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0) << "face " << f;
    }
}

struct Case {
    const char* name;
    Model (*model)();
    std::vector<std::string> nodes;
    std::size_t meshes, materials, triangles;
};

class U3DModels : public ::testing::TestWithParam<Case> {};

TEST_P(U3DModels, NodesMeshesAndMaterials)
{
    const Case& c = GetParam();
    const Model m = c.model();
    const u3d::Stream s = u3d::read(streamOf(m));
    ASSERT_EQ(s.error, "");
    EXPECT_TRUE(s.unknown.empty());
    std::vector<std::string> names;
    std::size_t models = 0;
    for (const u3d::ModelNode& n : s.nodes) {
        names.push_back(n.name);
        EXPECT_EQ(n.chain, n.name);
        if (!n.group) {
            ++models;
            ASSERT_TRUE(s.mesh(n.resource)) << n.resource;
        }
    }
    EXPECT_EQ(names, c.nodes);
    EXPECT_EQ(s.meshes.size(), c.meshes);
    EXPECT_EQ(s.shaders.size(), c.materials);
    EXPECT_EQ(s.materials.size(), c.materials);
    EXPECT_EQ(s.placedTriangles(), c.triangles);
    // Each model node's shading modifier names a shader per shading of its mesh, and that
    // shader a material, of the stream.
    ASSERT_EQ(s.shadings.size(), models);
    for (const u3d::ShadingModifier& sh : s.shadings) {
        const u3d::ModelNode* node = s.node(sh.name);
        ASSERT_TRUE(node && !node->group) << sh.name;
        EXPECT_EQ(sh.shaders.size(), s.mesh(node->resource)->shadings);
        for (const std::vector<std::string>& list : sh.shaders) {
            ASSERT_EQ(list.size(), 1u);
            const u3d::Shader* shader = s.shader(list[0]);
            ASSERT_TRUE(shader);
            EXPECT_TRUE(s.material(shader->material));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, U3DModels,
    ::testing::Values(Case{"Cube", cube, {"Root", "Cube"}, 1, 1, 12},
                      Case{"TwoInstances", twoInstances, {"Root", "Bolt", "Bolt (2)"}, 1, 1, 24},
                      Case{"TwoMaterials", twoMaterials, {"Root", "Plate"}, 1, 2, 3},
                      Case{"Assembly", assembly, {"Root", "Frame", "Bolt:1", "Bolt:2", "Plate"}, 2, 3, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(U3DStream, InstancesShareTheirMeshAndKeepTheirPlaces)
{
    const u3d::Stream s = u3d::read(streamOf(twoInstances()));
    ASSERT_EQ(s.nodes.size(), 3u);
    EXPECT_EQ(s.nodes[1].resource, s.nodes[2].resource);
    EXPECT_EQ(s.nodes[1].matrices.at(0)[12], 0.0f);
    EXPECT_EQ(s.nodes[2].matrices.at(0)[12], 10.0f);
    EXPECT_EQ(s.nodes[2].matrices.at(0)[0], 1.0f);
    EXPECT_EQ(s.nodes[2].matrices.at(0)[15], 1.0f);
}

// The stream's node tree is the document's: groups for the assemblies, one model node per
// placed part under its own name with its bodies' colours as its shadings, instances sharing
// their mesh; hidden and empty nodes left out, and the bodies' own places kept in the mesh.
TEST(U3DStream, NodeTreeFollowsTheDocument)
{
    const u3d::Stream s = u3d::read(streamOf(assembly()));
    ASSERT_EQ(s.error, "");
    struct Expected {
        const char* name;
        bool group;
        const char* parent;
        std::array<float, 3> translation;
        std::vector<std::array<float, 3>> colours; // per shading
    };
    const Expected expected[] = {{"Root", true, "", {0, 0, 0}, {}},
                                 {"Frame", true, "Root", {10, 0, 0}, {}},
                                 {"Bolt:1", false, "Frame", {0, 5, 0}, {{1, 0, 0}, {0, 0, 1}}},
                                 {"Bolt:2", false, "Frame", {0, -5, 0}, {{1, 0, 0}, {0, 0, 1}}},
                                 {"Plate", false, "Root", {0, 0, 0}, {{0, 1, 0}}}};
    ASSERT_EQ(s.nodes.size(), std::size(expected));
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        const u3d::ModelNode& n = s.nodes[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(n.name, e.name);
        EXPECT_EQ(n.group, e.group);
        ASSERT_EQ(n.parents, (std::vector<std::string>{e.parent}));
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(n.matrices[0][12 + k], e.translation[k]);
        if (e.group)
            continue;
        const u3d::ShadingModifier* shading = s.shading(n.name);
        const u3d::Mesh* mesh = s.mesh(n.resource);
        ASSERT_TRUE(shading && mesh);
        ASSERT_EQ(shading->shaders.size(), e.colours.size());
        ASSERT_EQ(mesh->shadings, e.colours.size());
        for (std::size_t c = 0; c < e.colours.size(); ++c)
            EXPECT_EQ(s.material(s.shader(shading->shaders[c].at(0))->material)->diffuse, e.colours[c]) << c;
    }
    // The two placements of the bolt share its mesh; its shank stands on the head, 3 above.
    EXPECT_EQ(s.nodes[2].resource, s.nodes[3].resource);
    const u3d::Mesh* bolt = s.mesh(s.nodes[2].resource);
    float top = -1;
    for (std::size_t v = 2; v < bolt->positionData.size(); v += 3)
        top = std::max(top, bolt->positionData[v]);
    EXPECT_FLOAT_EQ(top, 7.0f);
    std::vector<std::uint32_t> shadings(24, 0);
    std::fill(shadings.begin() + 12, shadings.end(), 1u);
    EXPECT_EQ(bolt->faceShadings, shadings);
}

TEST(U3DStream, MaterialsCarryTheirColoursAndOpacity)
{
    const u3d::Stream s = u3d::read(streamOf(twoMaterials()));
    // One node of one mesh with a shading per colour.
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].shadings, 2u);
    EXPECT_EQ(s.meshes[0].faceShadings, (std::vector<std::uint32_t>{0, 0, 1}));
    ASSERT_EQ(s.materials.size(), 2u);
    EXPECT_EQ(s.materials[0].diffuse, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(s.materials[0].opacity, 1.0f);
    EXPECT_EQ(s.materials[1].diffuse, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(s.materials[1].opacity, 0.5f);
    // The hidden part is left out of the stream and of its box.
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(twoMaterials().doc);
    EXPECT_EQ(collected.box.max[0], 1.0f);
}

// Positions are in metres; the stream is in the model's unit, as the camera is: the top node
// scales, the nodes below keep their matrices to it.
TEST(U3DStream, NodesAreScaledToTheModelUnit)
{
    Model m = twoInstances();
    m.td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(m.doc);
    ASSERT_EQ(collected.scene.nodes.size(), 3u);
    EXPECT_FLOAT_EQ(collected.scene.nodes[0].matrix[0], 1000.0f);
    EXPECT_FLOAT_EQ(collected.scene.nodes[2].matrix[12], 10.0f);
    EXPECT_FLOAT_EQ(collected.scene.nodes[2].matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(collected.box.max[0], 11000.0f);
    EXPECT_FLOAT_EQ(collected.box.max[2], 2000.0f);
}

// A scene that names what it lacks is refused before any byte goes out.
TEST(U3DStream, MalformedScenesAreRefused)
{
    const bvxpdf3d::StreamScene good = bvxpdf3d::collectScene(twoMaterials().doc).scene;
    ASSERT_EQ(good.nodes.size(), 2u);
    struct Case {
        const char* name;
        void (*spoil)(bvxpdf3d::StreamScene&);
    };
    const Case cases[] = {
        {"parent after the node", [](bvxpdf3d::StreamScene& s) { s.nodes[0].parent = 1; }},
        {"mesh missing", [](bvxpdf3d::StreamScene& s) { s.nodes[1].mesh = 5; }},
        {"a shading without material", [](bvxpdf3d::StreamScene& s) { s.nodes[1].materials.pop_back(); }},
        {"material missing", [](bvxpdf3d::StreamScene& s) { s.nodes[1].materials[0] = 9; }},
    };
    struct Count : bvxpdf3d::StreamSink {
        std::size_t bytes = 0;
        bool put(const void*, std::size_t size) override
        {
            bytes += size;
            return true;
        }
    };
    Count whole;
    EXPECT_TRUE(bvxpdf3d::U3DWriter().writeTo(good, whole));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bvxpdf3d::StreamScene s = good;
        c.spoil(s);
        Count count;
        EXPECT_FALSE(bvxpdf3d::U3DWriter().writeTo(s, count));
        EXPECT_EQ(count.bytes, 0u);
    }
}

TEST(U3DStream, BrokenStreamsAreReported)
{
    std::vector<std::uint8_t> bytes = streamOf(cube());
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 8);
    EXPECT_NE(u3d::read(cut).error, "");
    std::vector<std::uint8_t> bigger = bytes;
    bigger[12 + 12] += 4; // the header's file size
    EXPECT_NE(u3d::read(bigger).error, "");
}

} // namespace

namespace {

// The bytes of larger streams, kept from the writer that built each stream whole: the streamed
// writer gives the same, handed over in runs that together are the whole stream.
struct KnownStream {
    const char* name;
    int parts, rows, columns;
    std::size_t size;
    unsigned long crc;
};

class KnownStreams : public ::testing::TestWithParam<KnownStream> {};

TEST_P(KnownStreams, SameBytesWholeOrInRuns)
{
    const KnownStream& k = GetParam();
    const auto collected = bvxpdf3d::collectScene(sheets(k.parts, k.rows, k.columns).doc);
    const std::vector<std::uint8_t> whole = bvxpdf3d::U3DWriter().write(collected.scene);
    EXPECT_EQ(whole.size(), k.size);
    EXPECT_EQ(crc32(0, whole.data(), static_cast<uInt>(whole.size())), k.crc);
    struct Runs : bvxpdf3d::StreamSink {
        std::vector<std::uint8_t> bytes;
        std::size_t largest = 0;
        bool put(const void* data, std::size_t size) override
        {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
            largest = std::max(largest, size);
            return true;
        }
    } runs;
    ASSERT_TRUE(bvxpdf3d::U3DWriter().writeTo(collected.scene, runs));
    EXPECT_EQ(runs.bytes, whole);
    EXPECT_LE(runs.largest, 256u * 1024u);
    // A sink that refuses stops the writer.
    struct Refusing : bvxpdf3d::StreamSink {
        int calls = 0;
        bool put(const void*, std::size_t) override { return ++calls < 2; }
    } refusing;
    EXPECT_FALSE(bvxpdf3d::U3DWriter().writeTo(collected.scene, refusing));
    EXPECT_EQ(refusing.calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Sheets, KnownStreams,
                         ::testing::Values(KnownStream{"OneSmallPart", 1, 1, 3, 1064, 0x8990cccful},
                                           KnownStream{"SevenParts", 7, 20, 300, 3127616, 0x80299145ul}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
