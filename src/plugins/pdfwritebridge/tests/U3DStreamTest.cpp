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
    // Header, the node's chain, the mesh's chain, shader, material, base mesh.
    std::vector<std::uint32_t> types;
    for (const u3d::Block& b : s.blocks)
        types.push_back(b.type);
    EXPECT_EQ(types, (std::vector<std::uint32_t>{0x00443355, 0xFFFFFF14, 0xFFFFFF14, 0xFFFFFF53, 0xFFFFFF54,
                                                 0xFFFFFF3B}));
    EXPECT_EQ(s.modifierTypes, (std::vector<std::uint32_t>{0xFFFFFF22, 0xFFFFFF45, 0xFFFFFF31}));
    ASSERT_EQ(s.nodes.size(), 1u);
    EXPECT_EQ(s.nodes[0].name, "Cube");
    EXPECT_EQ(s.nodes[0].chain, "Cube");
    EXPECT_EQ(s.nodes[0].parents, (std::vector<std::string>{""}));
    EXPECT_EQ(s.nodes[0].visibility, 3u);
    const u3d::Mesh* mesh = s.mesh(s.nodes[0].resource);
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
    for (const u3d::ModelNode& n : s.nodes) {
        names.push_back(n.name);
        EXPECT_EQ(n.chain, n.name);
        ASSERT_TRUE(s.mesh(n.resource)) << n.resource;
    }
    EXPECT_EQ(names, c.nodes);
    EXPECT_EQ(s.meshes.size(), c.meshes);
    EXPECT_EQ(s.shaders.size(), c.materials);
    EXPECT_EQ(s.materials.size(), c.materials);
    EXPECT_EQ(s.placedTriangles(), c.triangles);
    // Each node's shading modifier names a shader, and that shader a material, of the stream.
    ASSERT_EQ(s.shadings.size(), s.nodes.size());
    for (const u3d::ShadingModifier& sh : s.shadings) {
        const u3d::Shader* shader = s.shader(sh.shaders.at(0).at(0));
        ASSERT_TRUE(shader);
        EXPECT_TRUE(s.material(shader->material));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, U3DModels,
    ::testing::Values(Case{"Cube", cube, {"Cube"}, 1, 1, 12},
                      Case{"TwoInstances", twoInstances, {"Bolt", "Bolt (2)"}, 1, 1, 24},
                      Case{"TwoMaterials", twoMaterials, {"Plate", "Plate (2)"}, 2, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(U3DStream, InstancesShareTheirMeshAndKeepTheirPlaces)
{
    const u3d::Stream s = u3d::read(streamOf(twoInstances()));
    ASSERT_EQ(s.nodes.size(), 2u);
    EXPECT_EQ(s.nodes[0].resource, s.nodes[1].resource);
    EXPECT_EQ(s.nodes[0].matrices.at(0)[12], 0.0f);
    EXPECT_EQ(s.nodes[1].matrices.at(0)[12], 10.0f);
    EXPECT_EQ(s.nodes[1].matrices.at(0)[0], 1.0f);
    EXPECT_EQ(s.nodes[1].matrices.at(0)[15], 1.0f);
}

TEST(U3DStream, MaterialsCarryTheirColoursAndOpacity)
{
    const u3d::Stream s = u3d::read(streamOf(twoMaterials()));
    ASSERT_EQ(s.materials.size(), 2u);
    EXPECT_EQ(s.materials[0].diffuse, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(s.materials[0].opacity, 1.0f);
    EXPECT_EQ(s.materials[1].diffuse, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(s.materials[1].opacity, 0.5f);
    // The hidden part is left out of the stream and of its box.
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(twoMaterials().doc);
    EXPECT_EQ(collected.box.max[0], 1.0f);
}

// Positions are in metres; the stream is in the model's unit, as the camera is.
TEST(U3DStream, NodesAreScaledToTheModelUnit)
{
    Model m = twoInstances();
    m.td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    const bvxpdf3d::CollectedScene collected = bvxpdf3d::collectScene(m.doc);
    ASSERT_EQ(collected.scene.nodes.size(), 2u);
    EXPECT_FLOAT_EQ(collected.scene.nodes[1].matrix[12], 10000.0f);
    EXPECT_FLOAT_EQ(collected.scene.nodes[1].matrix[0], 1000.0f);
    EXPECT_FLOAT_EQ(collected.box.max[0], 11000.0f);
    EXPECT_FLOAT_EQ(collected.box.max[2], 2000.0f);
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
                         ::testing::Values(KnownStream{"OneSmallPart", 1, 1, 3, 940, 0x31c60cddul},
                                           KnownStream{"SevenParts", 7, 20, 300, 3127468, 0x7c901e8aul}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
