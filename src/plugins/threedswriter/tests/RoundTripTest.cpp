// 3DS files written by the exporter and read back by the built-in reader and by assimp, and
// damaged files that every reader must refuse or read in part without harm.
#include "Exporter3ds.h"
#include "plugins/meshformats/TDSDocument.h"

#include "plugins/meshformats/testing/MeshTestSupport.h"
#include "plugins/meshformats/testing/Models.h"
#include "plugins/meshformats/testing/ReaderFixture.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#ifdef BVX_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

std::string writeModel()
{
    const std::string path = meshtest::tempDir() + "/model.3ds";
    bvx3ds::exporter3ds exporter;
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(exporter.save(wide.c_str(), meshtest::toDocument(meshtest::wheelAndAxle()), nullptr, nullptr), 0);
    return path;
}

TEST(RoundTrip3ds, BuiltInReaderReadsTheWrittenFile)
{
    auto r = meshtest::readWith<bvxmesh::TDSDocument>(writeModel());
    ASSERT_EQ(r.status, 0);
    // The file's root, then one node per tag: Root, Wheel, Axle.
    ASSERT_EQ(r.topo->nodes.size(), 4);
    EXPECT_STREQ(r.topo->nodes.getValue(2).name(), L"Wheel");
    EXPECT_STREQ(r.topo->nodes.getValue(3).name(), L"Axle");
    EXPECT_EQ(r.topo->nodeTree.getValue(1), (std::vector<int>{2, 3}));
    int wheel = 0;
    for (int m : r.topo->nodeMeshes.getValue(2))
        wheel += meshtest::stripTriangles(*r.scene->meshes.getValue(m));
    EXPECT_EQ(wheel, 2);
    const bvxsg::MMaterial& mat = r.scene->meshMaterials.getValue(r.topo->nodeMaterial.getValue(2));
    EXPECT_FLOAT_EQ(mat.diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(mat.diffuse[3], 1.0f);
}

#ifdef BVX_HAVE_ASSIMP
TEST(RoundTrip3ds, AssimpReadsTheWrittenFile)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(writeModel(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    unsigned faces = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i)
        faces += scene->mMeshes[i]->mNumFaces;
    EXPECT_EQ(faces, 3u);
}
#endif

TEST(RoundTrip3ds, DamagedFilesReadCleanly)
{
    const std::string good = meshtest::readFile(writeModel());
    ASSERT_GT(good.size(), 100u);
    const std::string path = meshtest::tempDir() + "/bad.3ds";
    std::vector<std::string> inputs;
    for (std::size_t n = 0; n < good.size(); n += 7)
        inputs.push_back(good.substr(0, n));   // every kind of truncation
    std::string shortChunk = good;
    shortChunk[2] = 3;   // a main chunk shorter than its header
    shortChunk[3] = shortChunk[4] = shortChunk[5] = 0;
    inputs.push_back(shortChunk);
    std::string huge = good;
    huge[8] = huge[9] = huge[10] = huge[11] = '\xff';   // the editor chunk reaches past the end
    inputs.push_back(huge);
    inputs.push_back(std::string(300, '\xff'));
    for (const std::string& bytes : inputs) {
        meshtest::writeFile(path, bytes);
        auto r = meshtest::readWith<bvxmesh::TDSDocument>(path);
        EXPECT_EQ(r.status, 0);
        for (const auto& m : r.scene->meshes)
            ASSERT_TRUE(m);
    }
}

} // namespace
